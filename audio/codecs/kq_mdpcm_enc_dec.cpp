// KQ MDPCM: MDPCM blocks with an absolute first sample, each code picked through a noise-shaping weighting filter.
#include "audio/codecs/kq_mdpcm_enc_dec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/byte_order.h"
#include "audio/progress_callback_agent.h"

namespace {

// Encodes 12-bit samples as delta blocks whose codes are chosen by running each candidate through
// a weighting filter, and decodes the block stream. A pipeline holds blocks back until enough
// later samples are buffered for the LPC analysis, so one call of CodeBlock may accept a block,
// give back an older one, or both. The callers therefore offer a block again while older ones come
// out, and drain the pipeline at the end. The last reconstructed sample and the filter state carry
// over between blocks, so the coder has to be reset before each encoding.
constexpr float kGamma1 = 0.9f;
constexpr float kGamma2 = 0.5f;
constexpr int kLimit = 32767;
constexpr float kSearchBound = 1000000.0f;

// The MDPCM table scaled to the 16-bit domain.
struct S_ScaledTable {
  int16_t thresholds[16];
  int16_t steps[16];
};

constexpr S_ScaledTable MakeBlockTable() {
  S_ScaledTable t{};
  for (int k = 0; k < 16; ++k) {
    t.thresholds[k] = static_cast<int16_t>(mdpcm_tables::kMdpcm[k].threshold * 16);
    t.steps[k] = static_cast<int16_t>(mdpcm_tables::kMdpcm[k].step * 16);
  }
  return t;
}

// The free-frame table scaled: the last threshold (3967 x 16) does not fit 16 bits and wraps negative, so it
// never matches; the last entry is the fallback anyway.
constexpr S_ScaledTable MakeFreeFrameTable() {
  S_ScaledTable t{};
  for (int k = 0; k < 16; ++k) {
    t.thresholds[k] = static_cast<int16_t>(static_cast<uint16_t>(mdpcm_tables::kFreeFrame[k].threshold * 16));
    t.steps[k] = static_cast<int16_t>(mdpcm_tables::kFreeFrame[k].step * 16);
  }
  return t;
}

constexpr S_ScaledTable kBlockTable = MakeBlockTable();
constexpr S_ScaledTable kFreeFrameTable = MakeFreeFrameTable();
static_assert(kBlockTable.thresholds[0] == 1968 && kBlockTable.thresholds[15] == 31728);
static_assert(kBlockTable.steps[0] == 128 && kBlockTable.steps[15] == 2048);
static_assert(kFreeFrameTable.thresholds[0] == 3952 && kFreeFrameTable.thresholds[14] == 31728);
static_assert(kFreeFrameTable.steps[15] == 4096 && kFreeFrameTable.thresholds[15] < 0);

// Maps 0 to -32768, 2048 to 0 and 4095 to 32752; bits above the twelfth are dropped first.
inline int16_t ToDomain(WORD s) { return static_cast<int16_t>((static_cast<int>(s & 0xFFF) - 2048) * 16); }

// Holds for codes -15 to 15: -3 becomes 19 and FromSignMagnitude turns 19 back into -3. A
// magnitude of 16 would lose its value in the mask.
inline int SignMagnitude(int c) { return c < 0 ? (16 | (-c & 15)) : (c & 15); }
inline int FromSignMagnitude(int code) { return (code & 16) ? -(code & 15) : (code & 15); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Pipeline

C_BlockPipeline::C_BlockPipeline(float twoPi) { MakeHammingWindow(m_window.data(), twoPi); }

void C_BlockPipeline::Reset() {
  m_buffer.fill(0.0f);
  // The fill starts past 48 zeros that stand in as history, so the first block already sits where
  // Block() points.
  m_fill = kHistory;
  m_queued = 0;
  m_lpc.fill(0.0f);
  m_lastGood.fill(0.0f);
}

bool C_BlockPipeline::Take(const int16_t* samples, int n, int kind, int start) {
  // A refusal changes nothing, so the same samples can be offered again after an Advance. Beside
  // the 48 history samples there is room for 192 pending ones.
  if (n <= 0 || n > kSize - m_fill || m_queued >= kQueue) return false;
  for (int i = 0; i < n; ++i) m_buffer[static_cast<size_t>(m_fill + i)] = samples[i];
  m_fill += n;
  m_queue[static_cast<size_t>(m_queued++)] = {n, kind, start};
  return true;
}

bool C_BlockPipeline::Ready(bool newSamples) const {
  if (m_queued == 0) return false;
  // With new samples still coming, a block waits for its look-ahead: one block of 60 fills 108 and
  // waits, a second makes 168 and releases the first. When draining, whatever is pending may go.
  return m_fill >= kReady || (!newSamples && m_fill > kHistory);
}

const float* C_BlockPipeline::Analyze() {
  float windowed[kHammingLength];
  for (int i = 0; i < kHammingLength; ++i) windowed[i] = m_buffer[static_cast<size_t>(i)] * m_window[static_cast<size_t>(i)];
  int status = 1;
  float c[kOrder + 1] = {};
  AnalyzeLpc(windowed, c, kHammingLength, kOrder, status);
  // A nonzero status stores the new set as both current and last good. Otherwise the last good set
  // is reused, which is all zeros until an analysis has succeeded since Reset.
  if (status) {
    CopyCoefficients(c, m_lastGood.data(), kOrder);
    CopyCoefficients(c, m_lpc.data(), kOrder);
  } else {
    CopyCoefficients(m_lastGood.data(), m_lpc.data(), kOrder);
  }
  return m_lpc.data();
}

void C_BlockPipeline::Advance() {
  if (m_queued == 0) return;
  const int length = m_queue[0].length;
  // The move leaves the 48 samples before the next block as its history. With two blocks of 60,
  // old positions 60 to 107 land on 0 to 47 and the second block starts at 48.
  std::copy(m_buffer.begin() + length, m_buffer.end(), m_buffer.begin());
  std::fill(m_buffer.end() - length, m_buffer.end(), 0.0f);
  m_fill -= length;
  for (int i = 1; i < m_queued; ++i) m_queue[static_cast<size_t>(i - 1)] = m_queue[static_cast<size_t>(i)];
  --m_queued;
}

// ---------------------------------------------------------------------------------------------------------
// Coders on the block pipeline

C_PipelinedBlockEncDec::C_PipelinedBlockEncDec(int sampleBits, BYTE endByte, float twoPi)
    : C_MDPCMEncDec(0, sampleBits), m_pipeline(twoPi) {
  m_endByte = endByte;
}

DWORD C_PipelinedBlockEncDec::GetEncodedSize(int longLength, int shortLength, DWORD count, WORD lastSample,
                                             int paddingMode) {
  PlanBlocks(count, lastSample, longLength, shortLength, paddingMode);
  // Allows three bytes per block where PutBlock spends two beyond the block's length, which leaves
  // room for the end byte once there is a block.
  return count + 3 * (m_padSamples + m_shortBlocks + m_longBlocks);
}

DWORD C_PipelinedBlockEncDec::Encode(int longLength, int shortLength, DWORD count, const WORD* samples,
                                     BYTE* output, DWORD outputSize, int paddingMode, int initialValue,
                                     I_ProgressCallback* progress) {
  // A block of 190 plus 48 history samples takes 238 of the 240 buffer places, so a longer limit
  // needs a larger pipeline buffer.
  if (longLength <= 0 || shortLength <= 0 || longLength > 190 || shortLength > 190 || !output ||
      (count && !samples))
    return 0;
  m_longLength = longLength;
  m_shortLength = shortLength;
  ResetCoder();
  const WORD last = count ? samples[count - 1] : 2048;
  // The call also plans the blocks: m_longBlocks and m_shortBlocks, read below, are set through
  // it, so it has to stay ahead of the loops.
  if (outputSize < GetEncodedSize(longLength, shortLength, count, last, paddingMode)) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  m_output = output;
  m_outputIndex = 0;
  StartCoding(initialValue);
  const double total =
      static_cast<double>(m_longBlocks) * longLength + static_cast<double>(m_shortBlocks) * shortLength;
  DWORD first = 0;
  for (DWORD b = 0; b < m_longBlocks; ++b, first += static_cast<DWORD>(longLength)) {
    EncodeBlock(samples, count, first, longLength, 1, paddingMode);
    agent.Advance(longLength * 100.0 / total);
  }
  // The position runs on from the long blocks, so the short ones cover the samples that follow
  // them.
  for (DWORD b = 0; b < m_shortBlocks; ++b, first += static_cast<DWORD>(shortLength)) {
    EncodeBlock(samples, count, first, shortLength, 0, paddingMode);
    agent.Advance(shortLength * 100.0 / total);
  }
  // Blocks may still wait for look-ahead here, so they are written before the end byte.
  DrainCoder();
  m_output[m_outputIndex] = m_endByte;
  m_output = nullptr;
  agent.Finish();
  return m_outputIndex + 1;
}

DWORD C_PipelinedBlockEncDec::CountSamples(int longLength, int shortLength, const BYTE* data, DWORD dataSize,
                                           bool* complete) {
  if (complete) *complete = false;
  if (!data || longLength <= 0 || shortLength <= 0) return 0;
  DWORD pos = 0, total = 0;
  while (pos < dataSize) {
    const BYTE header = data[pos];
    if (header == m_endByte) {
      if (complete) *complete = true;
      return total;
    }
    // The end byte is tested first because its upper bits may also exceed the table range. Any
    // other header with an index of 16 or more stops the count with complete still false.
    if ((header >> 1) >= 16) return total;
    const DWORD n = static_cast<DWORD>((header & 1) ? longLength : shortLength);
    // Comparing with the bytes left avoids an overflow of pos + n + 2; a cut-off block is not
    // counted.
    if (dataSize - pos < n + 2) return total;
    pos += n + 2;
    total += n;
  }
  return total;
}

// ---------------------------------------------------------------------------------------------------------
// KQ MDPCM

C_KQMDPCMEncDec::C_KQMDPCMEncDec(int sampleBits, BYTE endByte)
    : C_PipelinedBlockEncDec(sampleBits, endByte, kTwoPiShort) {}

const int16_t* C_KQMDPCMEncDec::Thresholds() { return kBlockTable.thresholds; }
const int16_t* C_KQMDPCMEncDec::Steps() { return kBlockTable.steps; }

int C_KQMDPCMEncDec::RoundToPrecision(int value, int precision) {
  if (precision < 5 || precision > 12) return value;
  // Precision 9 gives a grain of 128, so 200 becomes 256 and -200 becomes -256. A half goes
  // upward: 64 becomes 128 and -64 becomes 0.
  const int grain = 1 << (16 - precision);
  int rounded = (value + (grain >> 1)) & ~(grain - 1);
  // Held inside the 16-bit range on the same grid.
  while (rounded >= kLimit) rounded -= grain;
  while (rounded <= -kLimit) rounded += grain;
  return rounded;
}

// Leaves m_lastReconstruction as it was, so each encoder sets it afterwards, through StartCoding
// or SetLastReconstruction.
void C_KQMDPCMEncDec::ResetBlockCoder() {
  m_pipeline.Reset();
  m_filter.Reset();
  float zero[11] = {};
  m_filter.SetCoefficients(zero, kGamma1, kGamma2);
}

// Takes first and codes second, so the two result flags are independent. The block that comes back
// is the oldest pending one, and its length may differ from n; callers must use the returned
// count.
int C_KQMDPCMEncDec::CodeBlock(int* stepIndex, int* count, int* codes, int* blockLength, const int16_t* samples,
                               int n, int kind, const int16_t* thresholds, const int16_t* steps, int precision) {
  int flags = 0;
  if (n > 0 && m_pipeline.Take(samples, n, kind, m_lastReconstruction)) flags |= kBlockTaken;
  if (!m_pipeline.Ready(n > 0)) return flags;

  const C_BlockPipeline::S_Pending block = m_pipeline.Front();
  const float* c = m_pipeline.Analyze();
  m_filter.SetCoefficients(c, kGamma1, kGamma2);
  const float* x = m_pipeline.Block();
  const int L = block.length;

  // The largest jump between neighbouring input samples, the first measured from the last
  // reconstruction, picks one step for the whole block.
  int largest = 0;
  int before = m_lastReconstruction;
  for (int i = 0; i < L; ++i) {
    const int v = static_cast<int>(x[i]);
    largest = std::max(largest, std::min(std::abs(v - before), kLimit));
    before = v;
  }
  int step = 0;
  const int index = QuantizeByThresholds(largest, thresholds, steps, step);

  // Candidates build on the reconstructed value and not on the input, so coding errors do not pile
  // up in a decoder that adds the same steps.
  int r = m_lastReconstruction;
  for (int i = 0; i < L; ++i) {
    const float target = x[i];
    // Even an absolute first sample is searched only within 15 steps of the previous
    // reconstruction; what differs is that it is rounded and stored as a value.
    const bool absolute = block.kind == 2 && i == 0;
    int best = 0;
    float bestScore = kSearchBound;
    for (int q = -15; q <= 15; ++q) {
      int candidate = r + q * step;
      if (absolute) candidate = RoundToPrecision(candidate, precision);
      // Each candidate has to be scored from the same filter state, so the effect of the previous
      // trial is undone first.
      m_filter.RestoreWeighting();
      const float score = std::fabs(m_filter.WeightSample(target - static_cast<float>(candidate)));
      // The strict comparison keeps the lowest code on a tie; if no score is under the bound, code
      // 0 stays.
      if (score < bestScore) {
        bestScore = score;
        best = q;
      }
    }
    // Steps the code back when it would leave the 16-bit range: from 32000 with step 4096, code 1
    // would give 36096, so it drops to 0. The clamp below covers what three tries do not.
    for (int k = 0; k < 3 && r + best * step >= kLimit; ++k) --best;
    for (int k = 0; k < 3 && r + best * step <= -kLimit; ++k) ++best;
    int value = r + best * step;
    if (absolute) value = RoundToPrecision(value, precision);
    value = std::clamp(value, -kLimit + 1, kLimit - 1);
    // The last trial is seldom the chosen one, so the filter is rewound, run once with the final
    // value and saved. That moves its state on by exactly one sample.
    m_filter.RestoreWeighting();
    m_filter.WeightSample(target - static_cast<float>(value));
    m_filter.SaveWeighting();
    // For kind 2 the first entry is the sample value itself, which PutBlock writes as two bytes;
    // the other entries are sign-magnitude codes.
    codes[i] = absolute ? value : SignMagnitude(best);
    r = value;
  }
  m_lastReconstruction = r;
  *stepIndex = index;
  *count = L;
  *blockLength = L;
  // Must come last, because x points into the buffer that this shifts.
  m_pipeline.Advance();
  return flags | kBlockProduced;
}

void C_KQMDPCMEncDec::PutBlock(int stepIndex, int length, const int* codes) {
  // A long block with index 3 gets header 7. When both lengths are equal every block is marked
  // long, which decodes to the same length.
  m_output[m_outputIndex++] = static_cast<BYTE>((length == m_longLength ? 1 : 0) | (stepIndex << 1));
  const uint16_t first = static_cast<uint16_t>(static_cast<int16_t>(codes[0]));
  LeWriter::U16To(m_output + m_outputIndex, first);
  m_outputIndex += 2;
  for (int i = 1; i < length; ++i)
    m_output[m_outputIndex++] = static_cast<BYTE>(static_cast<int8_t>(FromSignMagnitude(codes[i])));
}

void C_KQMDPCMEncDec::EncodeBlock(const WORD* samples, DWORD count, DWORD first, int blockLength, int, int) {
  int16_t block[C_BlockPipeline::kSize];
  for (int i = 0; i < blockLength; ++i) {
    const DWORD pos = first + static_cast<DWORD>(i);
    // Positions past the input become 0, the mid level 2048; the padding mode is not consulted
    // here.
    block[i] = pos < count ? ToDomain(samples[pos]) : 0;
  }
  int codes[C_BlockPipeline::kSize];
  for (;;) {
    int index = 0, n = 0, length = blockLength;
    const int flags =
        CodeBlock(&index, &n, codes, &length, block, blockLength, 2, Thresholds(), Steps(), m_sampleBits);
    // What is written may be an earlier block than the one offered, hence n and not blockLength.
    if (flags & kBlockProduced) PutBlock(index, n, codes);
    if (flags & kBlockTaken) break;
    if (!(flags & kBlockProduced)) break;  // cannot happen: a full pipeline always codes a block
  }
}

void C_KQMDPCMEncDec::StartCoding(int initialValue) {
  // An initial value of 3000 becomes 952 x 16 = 15232; 2048 starts from 0.
  m_lastReconstruction = (std::clamp(initialValue, 0, 4095) - 2048) * 16;
}

void C_KQMDPCMEncDec::DrainCoder() {
  int codes[C_BlockPipeline::kSize];
  for (;;) {
    int index = 0, n = 0, length = 0;
    // Passing no samples lifts the look-ahead condition, so each call codes one pending block
    // until none is left.
    if (!(CodeBlock(&index, &n, codes, &length, nullptr, 0, 2, Thresholds(), Steps(), m_sampleBits) &
          kBlockProduced))
      break;
    PutBlock(index, n, codes);
  }
}

DWORD C_KQMDPCMEncDec::Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output,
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
    if (index >= m_tableEntries) break;  // a corrupt header: stop rather than index past the table
    const DWORD n = static_cast<DWORD>((header & 1) ? longLength : shortLength);
    // Both the input and the output must hold the whole block, so a partial one is dropped before
    // any sample is written.
    if (dataSize - pos < n + 2 || outputCount - done < n) break;
    const int step = m_stepTable[index].step;
    // Codes are added in 12-bit units, so the first sample is scaled back: -4096 gives -256 + 2048
    // = 1792.
    int value = LeReader::I16At(data + pos + 1) / 16 + 2048;
    value = std::clamp(value, 0, 4095);
    output[done++] = static_cast<WORD>(value);
    for (DWORD k = 1; k < n; ++k) {
      value = std::clamp(value + static_cast<int8_t>(data[pos + 2 + k]) * step, 0, 4095);
      output[done++] = static_cast<WORD>(value);
    }
    pos += n + 2;
    agent.Advance(perSample * n);
  }
  agent.Finish();
  return done;
}

// ---------------------------------------------------------------------------------------------------------
// KQ free-frame

C_KQMdpcmCodecFreeFrameSize::C_KQMdpcmCodecFreeFrameSize() = default;

const int16_t* C_KQMdpcmCodecFreeFrameSize::Thresholds() { return kFreeFrameTable.thresholds; }
const int16_t* C_KQMdpcmCodecFreeFrameSize::Steps() { return kFreeFrameTable.steps; }

DWORD C_KQMdpcmCodecFreeFrameSize::Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize,
                                          int initialValue, int fadeOut, I_ProgressCallback* progress) {
  if (!output || (count && !samples) || outputSize < GetEncodedSize(count)) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  SetOutputLimit(outputSize);
  m_coder.ResetBlockCoder();
  // Follows the value a reader of the pairs would reach, starting from the same point as the
  // coder; the fade-out depends on it.
  int running = (std::clamp(initialValue, 0, 4095) - 2048) * 16;
  m_coder.SetLastReconstruction(running);
  const double total = static_cast<double>(count + (count & 1));
  int codes[C_BlockPipeline::kSize];
  auto put = [&](int index, int n) -> bool {
    for (int i = 0; i < n; ++i) {
      const int c = FromSignMagnitude(codes[i]);
      running += c * Steps()[index];
      if (!PutPair(output, index, c)) return false;
    }
    return true;
  };
  DWORD taken = 0;
  while (taken < count) {
    bool padLast = false;
    const int n = FrameSize(count - taken, padLast);
    int16_t frame[kFreeFrameMaxLength];
    for (int i = 0; i < n; ++i) {
      // The last sample is repeated when a frame reaches past the input.
      const DWORD pos = std::min<DWORD>(taken + static_cast<DWORD>(i), count - 1);
      frame[i] = ToDomain(samples[pos]);
    }
    for (;;) {
      int index = 0, got = 0, length = n;
      // Kind 0 means no absolute sample, so every entry is a code and becomes one pair.
      const int flags = m_coder.CodeBlock(&index, &got, codes, &length, frame, n, 0, Thresholds(), Steps(), 16);
      if ((flags & kBlockProduced) && !put(index, got)) return 0;
      if ((flags & kBlockTaken) || !(flags & kBlockProduced)) break;
    }
    taken += std::min<DWORD>(static_cast<DWORD>(n), count - taken);
    agent.Advance(std::min<DWORD>(static_cast<DWORD>(n), count) * 100.0 / (total ? total : 1.0));
  }
  for (;;) {
    int index = 0, got = 0, length = 0;
    if (!(m_coder.CodeBlock(&index, &got, codes, &length, nullptr, 0, 0, Thresholds(), Steps(), 16) &
          kBlockProduced))
      break;
    if (!put(index, got)) return 0;
  }
  // Runs after draining, since running must include the last pairs. A value of 8000 is handed on
  // as 500 + 2048 = 2548; at mid level nothing is added.
  if (fadeOut && running != 0) {
    int value = running / 16 + 2048;
    Terminate(output, value);
    if (Overflowed()) return 0;
  }
  agent.Finish();
  return GetOutputIndex();
}
