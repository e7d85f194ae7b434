// New ADPCM: the 4-bit ADPCM stream with each code chosen by analysis by synthesis under an order-12
// perceptual weighting of the error.
#include "audio/codecs/new_adpcm_enc_dec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/progress_callback_agent.h"

namespace {

constexpr int kStepCount = 64;
constexpr int kMid = 2048;
constexpr float kNoScore = 1000000.0f;
constexpr float kNumeratorGamma = 0.95f;
constexpr float kDenominatorGamma = 0.55f;
// Indexed by the low three code bits: magnitudes 0 to 3 lower the step index by one, 4 to 7 raise
// it by 2 to 8, so the step widens quickly and narrows slowly.
constexpr int16_t kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

void S_NewAdpcmAnalysisState::Reset() {
  buffer.fill(0);
  fill = kNewAdpcmHistory;
  queueLength.fill(0);
  queueKind.fill(0);
  queueHead = 0;
  queueCount = 0;
  lastReconstruction = 0;
  stepIndex = 0;
  coefficients.fill(0.0f);
  lastGoodCoefficients.fill(0.0f);
  filter.SetCoefficients(coefficients.data(), kNumeratorGamma, kDenominatorGamma);
  filter.Reset();
  MakeHammingWindow(window.data(), kTwoPiShort);
}

C_NewADPCMEncDec::C_NewADPCMEncDec() : C_ADPCMEncDec(12, kStepCount) { ResetAnalysis(); }

C_NewADPCMEncDec::~C_NewADPCMEncDec() = default;

// Bits 0 to 2 add a quarter, a half and the whole of the step to a fixed eighth, each term rounded
// down; bit 3 is the sign. With step 16, code 5 gives 2 + 4 + 16 = 22 and code 13 gives -22.
int C_NewADPCMEncDec::CodeDifference(int code, int step) {
  int d = step >> 3;
  if (code & 1) d += step >> 2;
  if (code & 2) d += step >> 1;
  if (code & 4) d += step;
  return (code & 8) ? -d : d;
}

// Clears the encoder pipeline and the decoder value together: encoding also runs the decoder, and
// both must start from the same zero state to stay in step.
void C_NewADPCMEncDec::ResetAnalysis() {
  m_state.Reset();
  m_decoderStepIndex = 0;
  m_decoderValue = 0;
  m_tracePos = 0;
}

void C_NewADPCMEncDec::ResetEncoder(DWORD sampleCount, DWORD flags) {
  C_ADPCMEncDec::ResetEncoder(sampleCount, flags);
  ResetAnalysis();
}

void C_NewADPCMEncDec::ResetDecoder() {
  C_ADPCMEncDec::ResetDecoder();
  ResetAnalysis();
}

DWORD C_NewADPCMEncDec::GetDecodedSize(DWORD sampleCount, DWORD flags) {
  // 4 x count bytes alone is too small for short sounds, whose closing codes outnumber their samples.
  const uint64_t perSample = 4ull * sampleCount;
  const uint64_t perCode = C_ADPCMEncDec::GetDecodedSize(sampleCount, flags);
  return static_cast<DWORD>(std::min<uint64_t>(std::max(perSample, perCode), 0xFFFFFFFFull));
}

// Continues from the member state and stores it back, so a stream may be handed over in runs. The
// mask accepts a code as -8..7 or as 0..15: -3 and 13 are the same.
void C_NewADPCMEncDec::ReconstructCodes(int16_t* output, DWORD count, const int16_t* codes, bool recordSteps) {
  int value = m_decoderValue;
  int index = m_decoderStepIndex;
  for (DWORD i = 0; i < count; ++i) {
    const int code = codes[i] & 15;
    value += CodeDifference(code, m_steps[static_cast<size_t>(index)]);
    index = std::clamp(index + kIndexAdjust[code & 7], 0, kStepCount - 1);
    // The encoder never leaves the range; a foreign stream is held in it as the 4-bit decoder does.
    value = std::clamp(value, m_smallestDiff, m_largestDiff);
    if (output) output[i] = static_cast<int16_t>(value);
    if (recordSteps) m_stepIndices.push_back(static_cast<BYTE>(index));
  }
  m_decoderValue = static_cast<int16_t>(value);
  m_decoderStepIndex = static_cast<int16_t>(index);
}

// One call can both take and emit, so both flags may come back together. On entry kind tags the
// new run; when a block comes out it is replaced by that block's own tag. With 512-sample runs the
// first call gives fill 560, and 560 - 512 = 48 is too little look-ahead; the second gives 1072,
// and the 560 left over lets the first block out.
int C_NewADPCMEncDec::AnalyzeBlock(int& outCount, int16_t* outCodes, int& outStepIndex, int16_t& kind, int count,
                                   const int16_t* newSamples) {
  S_NewAdpcmAnalysisState& s = m_state;
  int flags = 0;
  outCount = 0;
  if (count > 0 && newSamples && count <= kNewAdpcmBufferSize - s.fill && s.queueCount < kNewAdpcmQueueSize) {
    std::memcpy(&s.buffer[static_cast<size_t>(s.fill)], newSamples, sizeof(int16_t) * static_cast<size_t>(count));
    const int tail = (s.queueHead + s.queueCount) % kNewAdpcmQueueSize;
    s.queueLength[static_cast<size_t>(tail)] = count;
    s.queueKind[static_cast<size_t>(tail)] = kind;
    ++s.queueCount;
    s.fill += count;
    // The last windows read these zeros while draining, when no look-ahead follows.
    std::fill(s.buffer.begin() + s.fill, s.buffer.end(), int16_t{0});
    flags |= kNewAdpcmTookSamples;
  }
  if (s.queueCount == 0) return flags;
  const int L = s.queueLength[static_cast<size_t>(s.queueHead)];
  const bool enough = s.fill - L >= kHammingLength;
  const bool draining = count == 0 && s.fill > kNewAdpcmHistory;
  if (!enough && !draining) return flags;

  float windowed[kHammingLength];
  int reconstruction = s.lastReconstruction;
  int stepIndex = s.stepIndex;
  int g = 0;
  // Only the first segment may be short, so the rest are whole: 100 samples split into 36 and 64,
  // and 512 into eight of 64.
  int segment = L % kNewAdpcmSegment;
  if (segment == 0) segment = kNewAdpcmSegment;
  while (g < L) {
    // The window of the segment starts 48 samples before it (the block begins at buffer position 48).
    for (int i = 0; i < kHammingLength; ++i)
      windowed[i] = static_cast<float>(s.buffer[static_cast<size_t>(g + i)]) * s.window[static_cast<size_t>(i)];
    int status = 1;
    s.coefficients.fill(0.0f);
    AnalyzeLpc(windowed, s.coefficients.data(), kHammingLength, kNewAdpcmOrder, status);
    // Any status but 0 falls back to the last good set, which is all zeros until an analysis
    // succeeds.
    if (status == 0)
      CopyCoefficients(s.lastGoodCoefficients.data(), s.coefficients.data(), kNewAdpcmOrder);
    else
      CopyCoefficients(s.coefficients.data(), s.lastGoodCoefficients.data(), kNewAdpcmOrder);
    s.filter.SetCoefficients(s.coefficients.data(), kNumeratorGamma, kDenominatorGamma);

    for (int j = 0; j < segment; ++j) {
      const int p = g + j;
      const float input = s.buffer[static_cast<size_t>(kNewAdpcmHistory + p)];
      const int step = m_steps[static_cast<size_t>(stepIndex)];
      float best = kNoScore;
      int bestCode = -8;
      // Stands when no candidate lies in range. The mask turns c into the stream's bits, so -8 is
      // the smallest negative difference and -1 the largest.
      int bestValue = reconstruction + CodeDifference(-8 & 15, step);
      for (int c = -8; c <= 7; ++c) {
        const int candidate = reconstruction + CodeDifference(c & 15, step);
        if (candidate < m_smallestDiff || candidate > m_largestDiff) continue;  // scores 1 000 000
        // Each trial has to begin from the filter state kept after the previous sample, not from
        // the one the last candidate left.
        s.filter.RestoreWeighting();
        const float score = std::fabs(s.filter.WeightSample(input - static_cast<float>(candidate)));
        if (score < best) {
          best = score;
          bestCode = c;
          bestValue = candidate;
        }
      }
      // The winner is run once more because the filter now holds the state of the last candidate
      // tried; only then is it saved for the next sample.
      s.filter.RestoreWeighting();
      s.filter.WeightSample(input - static_cast<float>(bestValue));
      s.filter.SaveWeighting();
      reconstruction = bestValue;
      stepIndex = std::clamp(stepIndex + kIndexAdjust[bestCode & 7], 0, kStepCount - 1);
      if (outCodes) outCodes[p] = static_cast<int16_t>(bestCode);
    }
    g += segment;
    segment = kNewAdpcmSegment;
  }
  s.lastReconstruction = reconstruction;
  s.stepIndex = stepIndex;
  outCount = L;
  outStepIndex = stepIndex;
  kind = s.queueKind[static_cast<size_t>(s.queueHead)];
  // Shifting by the block length leaves the 48 samples before the next block at the front, so that
  // block again starts at position 48.
  std::memmove(s.buffer.data(), s.buffer.data() + L, sizeof(int16_t) * static_cast<size_t>(s.fill - L));
  s.fill -= L;
  std::fill(s.buffer.begin() + s.fill, s.buffer.end(), int16_t{0});
  s.queueHead = (s.queueHead + 1) % kNewAdpcmQueueSize;
  --s.queueCount;
  return flags | kNewAdpcmBlockOut;
}

// Queues the samples in runs, then drains, so nothing waits for a later call. The coder state
// carries on into the next call, as Encode needs between its header samples and the sound, but the
// buffers are cleared, so their codes must be used before then.
void C_NewADPCMEncDec::AnalyzeSamples(DWORD count, const WORD* samples) {
  m_codes.clear();
  m_stepIndices.clear();
  m_codes.reserve(count);
  m_stepIndices.reserve(count);
  if (count && !samples) return;
  int16_t chunk[kNewAdpcmChunk];
  std::vector<int16_t> block(kNewAdpcmBufferSize);
  auto take = [&](int n) {
    const size_t at = m_codes.size();
    m_codes.insert(m_codes.end(), block.begin(), block.begin() + n);
    // Replaying the emitted codes gives the step index after each one, which keeps m_stepIndices
    // as long as m_codes, and moves the decoder state to the end of the stream.
    ReconstructCodes(nullptr, static_cast<DWORD>(n), m_codes.data() + at, true);
  };
  DWORD pos = 0;
  while (pos < count) {
    const int n = static_cast<int>(std::min<DWORD>(kNewAdpcmChunk, count - pos));
    for (int i = 0; i < kNewAdpcmChunk; ++i)
      chunk[i] = i < n ? static_cast<int16_t>(static_cast<int>(samples[pos + static_cast<DWORD>(i)]) - kMid) : 0;
    while (true) {
      int outCount = 0, outStep = 0;
      m_blockKind = 0;
      const int flags = AnalyzeBlock(outCount, block.data(), outStep, m_blockKind, n, chunk);
      m_returnedKind = m_blockKind;
      if (flags & kNewAdpcmBlockOut) take(outCount);
      if (flags & kNewAdpcmTookSamples) break;
      // Neither taken nor emitted cannot happen with 512-sample runs in a 2210-sample buffer; stop rather
      // than spin.
      if (!(flags & kNewAdpcmBlockOut)) return;
    }
    pos += static_cast<DWORD>(n);
  }
  // More than one block can be waiting: after 512 samples a last run of 100 gives fill 660, and
  // 660 - 512 = 148 is below 160, so both remain for this loop.
  for (int i = 0; i < kNewAdpcmQueueSize; ++i) {
    int outCount = 0, outStep = 0;
    const int flags = AnalyzeBlock(outCount, block.data(), outStep, m_blockKind, 0, nullptr);
    if (!(flags & kNewAdpcmBlockOut)) break;
    take(outCount);
  }
}

DWORD C_NewADPCMEncDec::Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
                               I_ProgressCallback* progress) {
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  ResetEncoder(count, flags);
  // The second size covers short sounds, where six header codes and the closing codes outweigh 2 x
  // count.
  const size_t traceSize = std::max<size_t>(2ull * count + kAdpcmMaxClosingCodes,
                                            static_cast<size_t>(count) + 6 + kAdpcmMaxClosingCodes + 4);
  m_trace.assign(traceSize, 0);
  DWORD codeIndex = 0;
  auto fail = [&]() {
    agent.Finish();
    return DWORD{0};
  };
  auto putAll = [&](bool report) {
    const double step = count ? 100.0 / count : 0.0;
    for (size_t i = 0; i < m_codes.size(); ++i) {
      if (!PutCode(output, outputSize, codeIndex, m_codes[i] & 15)) return false;
      SetTrace(codeIndex, m_stepIndices[i]);
      ++codeIndex;
      if (report) agent.Advance(step);
    }
    return true;
  };
  if (m_headerFlag) {
    const WORD top[6] = {4095, 4095, 4095, 4095, 4095, 4095};
    AnalyzeSamples(6, top);
    if (m_codes.size() != 6 || !putAll(false)) return fail();
  }
  if (count && !samples) return fail();
  AnalyzeSamples(count, samples);
  // AnalyzeSamples returns nothing, so an early stop shows only as a code count that falls short.
  if (m_codes.size() != count || !putAll(true)) return fail();
  // The base class members take over the end state of the stream before Terminate is asked for the
  // closing codes.
  m_stepIndex = m_decoderStepIndex;
  m_prediction = m_decoderValue;
  int closing[kAdpcmMaxClosingCodes];
  const int n = Terminate(closing, codeIndex);
  for (int i = 0; i < n; ++i)
    if (!PutCode(output, outputSize, codeIndex++, closing[i])) return fail();
  m_tracePos = codeIndex;
  agent.Finish();
  return codeIndex == 0 ? 0 : m_bytePos + 1;
}

DWORD C_NewADPCMEncDec::Decode(const BYTE* input, DWORD inputSize, WORD* output, DWORD outputBytes,
                               I_ProgressCallback* progress) {
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  ResetDecoder();
  m_stepIndices.clear();
  if (!input || !output) {
    agent.Finish();
    return 0;
  }
  // The step index follows the codes alone; a trace left by an earlier encoding plays no part.
  const uint64_t total = std::min<uint64_t>(2ull * inputSize, outputBytes / 2);
  m_stepIndices.reserve(static_cast<size_t>(total));
  int16_t codes[kNewAdpcmChunk];
  int16_t values[kNewAdpcmChunk];
  uint64_t done = 0;
  while (done < total) {
    const int n = static_cast<int>(std::min<uint64_t>(kNewAdpcmChunk, total - done));
    for (int i = 0; i < n; ++i) {
      const uint64_t k = done + static_cast<uint64_t>(i);
      const BYTE b = input[k / 2];
      codes[i] = static_cast<int16_t>((k & 1) ? (b & 15) : (b >> 4));
    }
    ReconstructCodes(values, static_cast<DWORD>(n), codes, true);
    // Adding kMid undoes the shift made in AnalyzeSamples. Header and closing codes pass through
    // here like any other and yield values too.
    for (int i = 0; i < n; ++i) output[done + static_cast<uint64_t>(i)] = static_cast<WORD>(values[i] + kMid);
    done += static_cast<uint64_t>(n);
    agent.Advance(100.0 * n / static_cast<double>(2ull * inputSize));
  }
  agent.Finish();
  return static_cast<DWORD>(2 * done);
}
