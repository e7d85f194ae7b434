// Q720 MD4 coding: the chunk plan, the block coder over the shared search, the decoder check and the word packing.
#include "audio/codecs/q720_md4_enc_dec.h"

#include <algorithm>
#include <cstdlib>

#include "audio/byte_order.h"
#include "audio/codecs/md4s_tables.h"
#include "audio/progress_callback_agent.h"

namespace {

// Encodes 16-bit samples into blocks of 4-bit codes and checks each block by decoding it again.
// EncodeQ720 cuts the input into long or short chunks and hands them to CodeBlock, whose pipeline
// may hold chunks back, so taking a chunk and producing a block are separate events and the
// pipeline is drained at the end. The last two reconstructed samples carry over as prediction
// history, with a separate pair for the check, so blocks must be coded in order. A failed check or
// a missing sample makes the whole encoding return 0.
constexpr int kShortConstant = 7;
constexpr int kDrainCalls = 16;
constexpr int kLastStep = md4s_tables::kEntries - 1;
constexpr int kCheckLow = -1022, kCheckHigh = 1023;

}  // namespace

// Packs five codes into two 10-bit words, splitting the fifth between their low bits: 1, 2, 3, 4,
// 5 become 73 and 209. Negative codes keep their low four bits, so -3 is stored as 13, and a group
// of fewer than five is filled with zeros.
void PackQ720Group(const int* codes, int count, WORD* out) {
  int c[5] = {};
  for (int i = 0; i < 5 && i < count; ++i) c[i] = codes[i] & 15;
  out[0] = static_cast<WORD>((c[0] << 6) | (c[1] << 2) | ((c[4] >> 2) & 3));
  out[1] = static_cast<WORD>((c[2] << 6) | (c[3] << 2) | (c[4] & 3));
}

C_Q720MD4EncDec::C_Q720MD4EncDec(int sampleBits)
    : C_MDPCMEncDec(0, sampleBits),
      m_search(md4s_tables::kQ720Thresholds.data(), md4s_tables::kQ720Steps.data(), kQ720Prediction) {}

// Covers the worst case in words: a block of one sample takes two header words and two code words,
// and longer blocks need less per sample.
DWORD C_Q720MD4EncDec::GetEncodedSize(int, int, DWORD count, WORD, int) { return 4 * count; }

// The step index is stored plus one in the low five bits. The second word holds the two
// coefficients as 4-bit fields above the two type bits.
void C_Q720MD4EncDec::MakeBlockHeader(WORD* out, int stepIndex, int c1, int c2) {
  out[0] = static_cast<WORD>(kQ720BlockHead | ((stepIndex + 1) & 31));
  out[1] = static_cast<WORD>(((c1 & 15) << 6) | ((c2 & 15) << 2) | kTypeMd4);
}

void C_Q720QM4EncDec::MakeBlockHeader(WORD* out, int stepIndex, int c1, int c2) {
  C_Q720MD4EncDec::MakeBlockHeader(out, stepIndex, c1, c2);
  out[1] = static_cast<WORD>((out[1] & ~3) | kTypeQm4);
}

// Measures how evenly a long chunk can be predicted. The peak error of each of the four groups is
// turned into a threshold index, and a wide spread between the indices selects the short length:
// with constant 7, indices from 3 to 12 give 7 < 9 and so short, while 13 to 20 give 8 < 7, which
// fails, and so long.
int C_Q720MD4EncDec::ChooseBlockLength(const int16_t* chunk, const int16_t* thresholds, int constant) const {
  int x[kQ720LongLength];
  for (int m = 0; m < kQ720LongLength; ++m) x[m] = chunk[m];
  int c1 = 0, c2 = 0;
  C_Md4sBlockSearch::PairBound(x, 0, kQ720LongLength, m_y1, m_y2, &c1, &c2);
  // Samples 3..60 in four groups of 15 positions counted from the chunk's second sample.
  int groupMax[4] = {};
  int p1 = m_y1, p2 = m_y2;
  for (int m = 0; m < kQ720LongLength; ++m) {
    const int e = std::abs(x[m] - (c1 * p1 + c2 * p2) / 4);
    if (m >= 3 && m <= 60) groupMax[(m - 1) / 15] = std::max(groupMax[(m - 1) / 15], e);
    // The history here is the input itself, not reconstructed samples, since nothing of this chunk
    // has been coded yet.
    p2 = p1;
    p1 = x[m];
  }
  int hi = -1, lo = 1 << 30;
  for (int g = 0; g < 4; ++g) {
    const int index = C_Md4sBlockSearch::ThresholdIndex(groupMax[g], thresholds, groupMax[g]);
    hi = std::max(hi, index);
    lo = std::min(lo, index);
  }
  return constant + hi / 16 < hi - lo ? m_shortLength : kQ720LongLength;
}

// Repeats the decoder's integer arithmetic with its own history and fails when the prediction sum
// leaves its range. Coefficients count in quarters: with c1 = 4, c2 = 0 and a last value of 2560,
// d is 40 and the prediction 20 * 128 = 2560, to which code times step is added.
bool C_Q720MD4EncDec::CheckQ720Block(int* out, const int* codes, int count, int stepIndex, int c1, int c2,
                                     const int16_t* steps) {
  const int step = steps[stepIndex];
  for (int m = 0; m < count; ++m) {
    const int d = c1 * (m_checkY1 >> 8) + c2 * (m_checkY2 >> 8);
    if (d < kCheckLow || d > kCheckHigh) return false;
    const int y = (d >> 1) * 128 + codes[m] * step;
    if (out) out[m] = y;
    m_checkY2 = m_checkY1;
    m_checkY1 = y;
  }
  return true;
}

int C_Q720MD4EncDec::CodeBlock(const int16_t* samples, int n) {
  C_BlockPipeline& pipeline = m_search.Pipeline();
  int flags = 0;
  // Both flags can be set by one call. A call with n = 0 offers no input and only pushes out
  // blocks that are still waiting.
  if (n > 0 && pipeline.Take(samples, n, 0, 0)) flags |= kBlockTaken;
  if (!pipeline.Ready(n > 0)) return flags;

  const int L = pipeline.Front().length;
  m_search.Analyze();
  const float* x = pipeline.Block();
  // The sample before the block is the previous block's last input (0 at the start).
  m_search.FeedFilter(x[-1] - static_cast<float>(m_y1));

  int xi[C_Md4sBlockSearch::kMaxBlock];
  for (int m = 0; m < L; ++m) xi[m] = static_cast<int>(x[m]);
  int g1 = 0, g2 = 0;
  const int bound = C_Md4sBlockSearch::PairBound(xi, 0, L, m_y1, m_y2, &g1, &g2);
  const int t = C_Md4sBlockSearch::ThresholdIndex(bound, md4s_tables::kQ720Thresholds.data(), kLastStep);
  // Limits the search to ten steps below and two above the estimate, cut off at the table's ends:
  // t = 4 starts at 0 instead of -6.
  const int fromStep = std::max(t - 10, 0), toStep = std::min(t + 2, kLastStep);
  const S_Md4sChoice choice = m_search.Search(x, 0, L, m_y1, m_y2, fromStep, toStep, 1, g1, g2, t);
  int codes[C_Md4sBlockSearch::kMaxBlock] = {};
  int recon[C_Md4sBlockSearch::kMaxBlock] = {};
  m_search.Apply(choice, x, 0, L, m_y1, m_y2, 1, codes, recon);

  int checked[C_Md4sBlockSearch::kMaxBlock] = {};
  if (!CheckQ720Block(checked, codes, L, choice.stepIndex, choice.c1, choice.c2, md4s_tables::kQ720Steps.data()) ||
      !std::equal(checked, checked + L, recon))
    m_checkFailed = true;

  MakeBlockHeader(m_words + m_wordIndex, choice.stepIndex, choice.c1, choice.c2);
  m_wordIndex += 2;
  // A block of 16 samples gives four groups, the last with a single code, so 8 words follow the
  // two header words.
  for (int g = 0; g < L; g += 5) {
    PackQ720Group(codes + g, L - g, m_words + m_wordIndex);
    m_wordIndex += 2;
  }
  for (int m = 0; m < L; ++m) m_reconstruction.push_back(static_cast<int16_t>(recon[m]));
  // Must precede the update of m_y1, since a block of one sample moves the old m_y1 into m_y2.
  m_y2 = L >= 2 ? recon[L - 2] : m_y1;
  m_y1 = recon[L - 1];
  pipeline.Advance();
  return flags | kBlockProduced;
}

DWORD C_Q720MD4EncDec::EncodeQ720(int longLength, int shortLength, DWORD count, const WORD* samples, WORD* output,
                                  DWORD outputSize, int, int, I_ProgressCallback* progress) {
  if (longLength != kQ720LongLength || shortLength <= 0 || shortLength >= longLength || !output ||
      (count && !samples))
    return 0;
  m_longLength = longLength;
  m_shortLength = shortLength;
  m_search.Reset();
  m_y1 = m_y2 = m_checkY1 = m_checkY2 = 0;
  m_checkFailed = false;
  m_reconstruction.clear();
  // Checking the worst case up front allows CodeBlock to write its words without testing the
  // remaining space.
  if (outputSize < GetEncodedSize(longLength, shortLength, count, 0, 0)) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  m_words = output;
  m_wordIndex = 0;

  std::vector<int16_t> in(count);
  for (DWORD i = 0; i < count; ++i) in[i] = static_cast<int16_t>(samples[i]);
  const DWORD L = static_cast<DWORD>(longLength), S = static_cast<DWORD>(shortLength);
  DWORD fed = 0;
  bool stuck = false;
  while (fed < count && !m_checkFailed && !stuck) {
    const DWORD left = count - fed;
    // With less than a long chunk left, the rest goes out in short chunks, and the final one may
    // be shorter still.
    DWORD len = left >= L ? L : std::min(left, S);
    if (len == L)
      len = static_cast<DWORD>(ChooseBlockLength(in.data() + fed, md4s_tables::kQ720Thresholds.data(),
                                                 kShortConstant));
    // Offers the same chunk again until the pipeline takes it. A call that only produces a block
    // counts as progress; one that does neither would repeat forever and ends the encoding.
    for (;;) {
      const int flags = CodeBlock(in.data() + fed, static_cast<int>(len));
      if (flags & kBlockTaken) break;
      if (!(flags & kBlockProduced) || m_checkFailed) {
        stuck = !(flags & kBlockProduced);
        break;
      }
    }
    if (m_checkFailed || stuck) break;
    fed += len;
    agent.Advance(100.0 * len / static_cast<double>(count));
  }
  // Empties the pipeline, stopping at the first call that yields no block.
  for (int k = 0; k < kDrainCalls && !m_checkFailed && !stuck; ++k)
    if (!(CodeBlock(nullptr, 0) & kBlockProduced)) break;
  m_words = nullptr;
  // A failed check would end the stream early: the encoding fails instead of leaving a short stream.
  if (m_checkFailed || stuck || m_reconstruction.size() != count) return 0;
  agent.Finish();
  return m_wordIndex;
}

DWORD C_Q720MD4EncDec::Encode(int longLength, int shortLength, DWORD count, const WORD* samples, BYTE* output,
                              DWORD outputSize, int paddingMode, int initialValue, I_ProgressCallback* progress) {
  if (!output) return 0;
  std::vector<WORD> words(4 * static_cast<size_t>(count));
  // The size is passed on in words, so the output needs room for 8 bytes per sample even though
  // the result is usually smaller.
  const DWORD n = EncodeQ720(longLength, shortLength, count, samples, words.data(), outputSize / 2, paddingMode,
                             initialValue, progress);
  for (DWORD i = 0; i < n; ++i) LeWriter::U16To(output + 2 * i, words[i]);
  // The result is in bytes, two per word, and a failed encoding stays 0.
  return 2 * n;
}

DWORD C_Q720MD4EncDec::Decode(int, int, const BYTE*, DWORD, WORD*, DWORD, int, I_ProgressCallback* progress) {
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  agent.Finish();
  return 0;
}
