// MD4 coding by analysis by synthesis: every coefficient pair and nearby step is tried through the weighting filter.
#include "audio/codecs/md4_enc_dec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/progress_callback_agent.h"

namespace {

constexpr int16_t kThresholds[16] = {440,  882,   1765,  2648,  3531,  4415,  5739,  7064,
                                     8831, 10597, 12363, 15013, 17663, 20754, 24287, 30027};
constexpr int16_t kSteps[16] = {64, 128, 256, 384, 512, 640, 832, 1024, 1280, 1536, 1792, 2176, 2560, 3008, 3520, 4352};
// Coefficient value of index k is k - 4; indices 1..7 are used.
constexpr int kCodeOfIndex[8] = {0, 7, 3, 5, 0, 4, 2, 6};
constexpr int kLimit = 32766;
constexpr int kFirstLimit = 127 * 256;  // the first sample travels as a 7-bit magnitude and a sign

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

inline int16_t ToDomain(WORD s) { return static_cast<int16_t>((static_cast<int>(s & 0xFFF) - 2048) * 16); }

int RoundFirst(float x) {
  const int v = static_cast<int>(x);
  const int r = (v >= 0 ? v + 128 : v - 128) / 256 * 256;
  return std::clamp(r, -kFirstLimit, kFirstLimit);
}

}  // namespace

C_MD4EncDec::C_MD4EncDec(int sampleBits, BYTE endByte) : C_PipelinedBlockEncDec(sampleBits, endByte, kTwoPiPrecise) {}

const int16_t* C_MD4EncDec::Thresholds() { return kThresholds; }
const int16_t* C_MD4EncDec::Steps() { return kSteps; }

int C_MD4EncDec::CoefficientCode(int index) { return index >= 1 && index <= 7 ? kCodeOfIndex[index] : 7; }

int C_MD4EncDec::CoefficientIndex(int code) {
  for (int k = 1; k <= 7; ++k)
    if (kCodeOfIndex[k] == code) return k;
  return 1;
}

void C_MD4EncDec::ResetMd4Coder() {
  m_pipeline.Reset();
  m_filter.Reset();
  m_g1Powers[0] = m_g2Powers[0] = 1.0f;
  for (int k = 1; k <= 10; ++k) {
    m_g1Powers[static_cast<size_t>(k)] = m_g1Powers[static_cast<size_t>(k - 1)] * 0.9f;
    m_g2Powers[static_cast<size_t>(k)] = m_g2Powers[static_cast<size_t>(k - 1)] * 0.5f;
  }
  float zero[11] = {};
  m_filter.SetCoefficients(zero, m_g1Powers.data(), m_g2Powers.data());
}

bool C_MD4EncDec::RunTrial(const float* x, int n, int first, int i, int j, int step, double bound, double* error,
                           int* codes) {
  const int a1 = i - 4, a2 = j - 4;
  m_filter.Restore();
  double total = 0.0;
  {
    const double y = m_filter.IirFilterSample(x[0] - static_cast<float>(first));
    total += y * y;
  }
  int y1 = first >> 8, y2 = 0;
  // The code range whose candidates stay inside the 16-bit range.
  for (int m = 1; m < n; ++m) {
    const int M = Round2(y1 * a1) + Round2(y2 * a2);
    if (M < -255 || M > 255) return false;
    const int base = M * 256;
    const int lo = std::max(-7, CeilDiv(-kLimit - base, step));
    const int hi = std::min(7, FloorDiv(kLimit - base, step));
    if (lo > hi) return false;
    const float s0 = m_filter.ZeroInputResponse();
    const float aim = s0 + x[m] - static_cast<float>(base);
    // |aim - c step| is smallest at the code nearest aim / step; in rising order the first strictly
    // smallest wins, so the lower code takes a tie.
    const int near = std::clamp(static_cast<int>(std::floor(aim / static_cast<float>(step))), lo, hi);
    int c = near;
    float bestScore = 3.4e38f;
    for (int k = std::max(lo, near - 1); k <= std::min(hi, near + 1); ++k) {
      const float score = std::fabs(aim - static_cast<float>(k * step));
      if (score < bestScore) {
        bestScore = score;
        c = k;
      }
    }
    const int winner = base + c * step;
    const double y = m_filter.IirFilterSample(x[m] - static_cast<float>(winner));
    total += y * y;
    if (total > bound) return false;
    if (codes) codes[m] = c;
    y2 = y1;
    y1 = winner >> 8;
  }
  *error = total;
  return true;
}

int C_MD4EncDec::CodeMd4Block(int* stepIndex, int* count, int* codes, int* blockLength, const int16_t* samples,
                              int n, int* coefficientCode1, int* coefficientCode2) {
  int flags = 0;
  if (n > 0 && m_pipeline.Take(samples, n, 2, 0)) flags |= kBlockTaken;
  if (!m_pipeline.Ready(n > 0)) return flags;

  const int L = m_pipeline.Front().length;
  const float* c = m_pipeline.Analyze();
  m_filter.SetCoefficients(c, m_g1Powers.data(), m_g2Powers.data());
  const float* x = m_pipeline.Block();
  const int first = RoundFirst(x[0]);

  // The smallest over all pairs of the largest prediction error bounds the steps worth trying.
  double bound = 1e30;
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 7; ++j) {
      double worst = 0.0;
      for (int m = 0; m < L; ++m) {
        const double xm = m == 0 ? first : x[m];
        const double x1 = m >= 1 ? (m == 1 ? first : x[m - 1]) : 0.0;
        const double x2 = m >= 2 ? (m == 2 ? first : x[m - 2]) : 0.0;
        worst = std::max(worst, std::fabs(xm - ((i - 4) * x1 + (j - 4) * x2) / 2.0));
        if (worst >= bound) break;
      }
      bound = std::min(bound, worst);
    }
  int t = 15;
  for (int k = 0; k < 16; ++k)
    if (kThresholds[k] >= bound) {
      t = k;
      break;
    }
  const int fromStep = std::max(t - 5, 0), toStep = std::min(t + 1, 15);

  m_filter.Save();
  double best = 1e30;
  S_Trial winner;
  bool found = false;
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 7; ++j)
      for (int s = fromStep; s <= toStep; ++s) {
        double error = 0.0;
        if (RunTrial(x, L, first, i, j, kSteps[s], best, &error, nullptr) && error < best) {
          best = error;
          winner = {i, j, s, error};
          found = true;
        }
      }
  if (!found) winner = {4, 4, 15, 0.0};  // coefficients 0 and the largest step always fit
  int trialCodes[C_BlockPipeline::kSize] = {};
  double error = 0.0;
  if (!RunTrial(x, L, first, winner.i, winner.j, kSteps[winner.stepIndex], 1e300, &error, trialCodes)) {
    // Unreachable for the pair (0, 0): keep the block coded as silence after its first sample.
    std::fill(trialCodes, trialCodes + L, 0);
  }
  m_filter.Save();
  codes[0] = first;
  for (int m = 1; m < L; ++m) codes[m] = trialCodes[m];
  *stepIndex = winner.stepIndex;
  *count = L;
  *blockLength = L;
  *coefficientCode1 = CoefficientCode(winner.i);
  *coefficientCode2 = CoefficientCode(winner.j);
  m_pipeline.Advance();
  return flags | kBlockProduced;
}

void C_MD4EncDec::PutBlock(int stepIndex, int length, int code1, int code2, const int* codes) {
  m_output[m_outputIndex++] = static_cast<BYTE>((length == m_longLength ? 1 : 0) | (stepIndex << 1));
  m_output[m_outputIndex++] = static_cast<BYTE>((code1 & 15) | ((code2 & 15) << 4));
  const int high = codes[0] / 256;
  m_output[m_outputIndex++] = static_cast<BYTE>(high < 0 ? (0x80 | -high) : high);
  for (int m = 1; m < length; ++m) {
    const int c = codes[m];
    m_output[m_outputIndex++] = static_cast<BYTE>(2 * std::abs(c) + (c < 0 ? 1 : 0));
  }
}

void C_MD4EncDec::EncodeBlock(const WORD* samples, DWORD count, DWORD first, int blockLength, int, int) {
  int16_t block[C_BlockPipeline::kSize];
  for (int i = 0; i < blockLength; ++i) {
    const DWORD pos = first + static_cast<DWORD>(i);
    block[i] = pos < count ? ToDomain(samples[pos]) : 0;
  }
  int codes[C_BlockPipeline::kSize];
  for (;;) {
    int index = 0, n = 0, length = blockLength, c1 = 0, c2 = 0;
    const int flags = CodeMd4Block(&index, &n, codes, &length, block, blockLength, &c1, &c2);
    if (flags & kBlockProduced) PutBlock(index, n, c1, c2, codes);
    if ((flags & kBlockTaken) || !(flags & kBlockProduced)) break;
  }
}

void C_MD4EncDec::DrainCoder() {
  int codes[C_BlockPipeline::kSize];
  for (;;) {
    int index = 0, n = 0, length = 0, c1 = 0, c2 = 0;
    if (!(CodeMd4Block(&index, &n, codes, &length, nullptr, 0, &c1, &c2) & kBlockProduced)) break;
    PutBlock(index, n, c1, c2, codes);
  }
}

DWORD C_MD4EncDec::Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output,
                          DWORD outputCount, int, I_ProgressCallback* progress) {
  m_decodedToEnd = false;
  if (!data || !output || longLength <= 0 || shortLength <= 0) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  const DWORD total = CountSamples(longLength, shortLength, data, dataSize);
  const double perSample = total ? 100.0 / total : 0.0;
  DWORD pos = 0, done = 0;
  while (pos < dataSize) {
    const BYTE header = data[pos];
    if (header == m_endByte) {
      m_decodedToEnd = true;
      break;
    }
    const int index = header >> 1;
    if (index >= 16) break;  // a corrupt header: stop rather than index past the steps
    const DWORD n = static_cast<DWORD>((header & 1) ? longLength : shortLength);
    if (dataSize - pos < n + 2 || outputCount - done < n) break;
    const int step = kSteps[index];
    const int a1 = CoefficientIndex(data[pos + 1] & 15) - 4, a2 = CoefficientIndex(data[pos + 1] >> 4) - 4;
    const BYTE s = data[pos + 2];
    int y1 = (s & 0x80) ? -(s & 0x7F) : (s & 0x7F), y2 = 0;
    output[done++] = static_cast<WORD>(y1 * 16 + 2048);
    for (DWORD k = 1; k < n; ++k) {
      const int o = data[pos + 2 + k];
      const int c = (o & 1) ? -(o >> 1) : (o >> 1);
      const int u = static_cast<int16_t>(c * step + Round2(y2 * a2) * 256 + Round2(y1 * a1) * 256);
      output[done++] = static_cast<WORD>(std::clamp((u >> 4) + 2048, 0, 4095));
      y2 = y1;
      y1 = u >> 8;
    }
    pos += n + 2;
    agent.Advance(perSample * n);
  }
  agent.Finish();
  return done;
}
