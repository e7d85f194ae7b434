// MD4S coding: the chunk plan with the block-length choice, the block coder over the shared search, the stream.
#include "audio/codecs/md4s_enc_dec.h"

#include <algorithm>
#include <cstdlib>

#include "audio/byte_order.h"
#include "audio/codecs/md4s_tables.h"
#include "audio/progress_callback_agent.h"

namespace {

// Added to a sixteenth of the largest index in ChooseBlockLength, so a spread of up to 4 between
// the quarters keeps the long block.
constexpr int kShortConstant = 4;
constexpr int kDrainCalls = 16;
constexpr int kLastStep = md4s_tables::kEntries - 1;

inline int CodeNibble(int code) { return (code + 8) & 15; }
// Both -8 and 8 pack to nibble 0, since (8 + 8) & 15 is 0; the block's range bit tells which one
// is meant.
inline int NibbleCode(int nibble, int range) { return range && nibble == 0 ? 8 : nibble - 8; }

}  // namespace

// The magnitude is cut to 0..511 first, so the top segment ends at (511 - 416) / 12 + 120 = 127
// and never reaches the sign bit. For example, 5000 gives m = 78 and code (78 - 32) / 2 + 32 = 55,
// which ExpandSample turns back into 64 * 79 = 5056.
BYTE CompandSample(int value) {
  const bool negative = value < 0;
  const int m = std::min(std::abs(value), 32767) >> 6;
  int b;
  if (m < 32)
    b = m;
  else if (m < 96)
    b = (m - 32) / 2 + 32;
  else if (m < 224)
    b = (m - 96) / 4 + 64;
  else if (m < 416)
    b = (m - 224) / 8 + 96;
  else
    b = (m - 416) / 12 + 120;
  return static_cast<BYTE>((negative ? 0x80 : 0) | b);
}

// The coarser segments return a value inside the interval that CompandSample merged: code 64
// stands for m = 96..99 and gives 98. The largest result is 64 * 506 = 32384, so it fits 16 bits.
// Codes 0 and 0x80 both give 0.
int ExpandSample(BYTE code) {
  const int b = code & 127;
  int m;
  if (b < 32)
    m = b;
  else if (b < 64)
    m = 2 * b - 31;
  else if (b < 96)
    m = 4 * b - 158;
  else if (b < 120)
    m = 8 * b - 540;
  else
    m = 12 * b - 1018;
  return (code & 0x80) ? -64 * m : 64 * m;
}

C_MD4SEncDec::C_MD4SEncDec(int sampleBits)
    : C_MDPCMEncDec(0, sampleBits),
      m_search(md4s_tables::kMd4sThresholds.data(), md4s_tables::kMd4sSteps.data(), kMd4sPrediction) {}

// A bound, not the exact size: a single raw sample needs the full 3 bytes, while a long block
// takes at most 37 bytes for 65 samples. The product wraps for large counts, so Encode checks the
// count before it calls this.
DWORD C_MD4SEncDec::GetEncodedSize(int, int, DWORD count, WORD, int) { return 3 * count; }

// Fits one coefficient pair to the whole chunk, takes the largest prediction error of each quarter
// and compares their threshold indices. It reads 65 samples, so the caller must have that many
// left.
int C_MD4SEncDec::ChooseBlockLength(const int16_t* chunk, const int16_t* thresholds, int constant) const {
  int x[kMd4sLongLength];
  for (int m = 0; m < kMd4sLongLength; ++m) x[m] = chunk[m];
  // The chunk starts from its first sample as the chip gets it, as a long block does.
  const int first = ExpandSample(CompandSample(chunk[0]));
  x[0] = first;
  int c1 = 0, c2 = 0;
  C_Md4sBlockSearch::PairBound(x, 1, kMd4sLongLength, first, first, &c1, &c2);
  int groupMax[4] = {};
  int p1 = first, p2 = first;
  for (int m = 1; m < kMd4sLongLength; ++m) {
    const int e = std::abs(x[m] - (c1 * p1 + c2 * p2) / 4);
    // Sample 1 is left out because its prediction sees only the first sample repeated as history.
    // Samples 2..16 form quarter 0 and 49..64 quarter 3.
    if (m > 1) groupMax[(m - 1) / 16] = std::max(groupMax[(m - 1) / 16], e);
    p2 = p1;
    p1 = x[m];
  }
  int hi = -1, lo = 1 << 30;
  for (int g = 0; g < 4; ++g) {
    // An error beyond every threshold stands for itself, a large index.
    const int index = C_Md4sBlockSearch::ThresholdIndex(groupMax[g], thresholds, groupMax[g]);
    hi = std::max(hi, index);
    lo = std::min(lo, index);
  }
  // With constant 4 and hi = 20 the limit is 4 + 1 = 5: lo = 14 gives a spread of 6 and the short
  // length, lo = 15 a spread of 5 and the long one.
  return constant + hi / 16 < hi - lo ? m_shortLength : kMd4sLongLength;
}

// The two flags are independent. A call may take samples without producing a block while the
// pipeline fills, or produce one without taking the samples, in which case Encode offers the same
// chunk again.
int C_MD4SEncDec::CodeBlock(const int16_t* samples, int n) {
  ++m_calls;
  C_BlockPipeline& pipeline = m_search.Pipeline();
  int flags = 0;
  if (n > 0 && pipeline.Take(samples, n, 2, 0)) flags |= kBlockTaken;
  if (!pipeline.Ready(n > 0)) return flags;

  const int L = pipeline.Front().length;
  m_search.Analyze();
  const float* x = pipeline.Block();
  const int A = static_cast<int>(x[0]);
  const BYTE firstCode = CompandSample(A);
  const int first = ExpandSample(firstCode);
  // A long block starts afresh from its first sample; a short one keeps the previous reconstruction.
  const int y2 = L > m_shortLength ? first : m_y1;
  const int y1 = first;

  int xi[C_Md4sBlockSearch::kMaxBlock];
  for (int m = 0; m < L; ++m) xi[m] = static_cast<int>(x[m]);
  int g1 = 0, g2 = 0;
  // The bound is the smallest peak error that any pair reaches without codes, so its threshold
  // index places the step search. The window of t - 10 to t + 2 is clipped to the table: t = 5
  // searches steps 0..7.
  const int bound = C_Md4sBlockSearch::PairBound(xi, 1, L, y1, y2, &g1, &g2);
  const int t = C_Md4sBlockSearch::ThresholdIndex(bound, md4s_tables::kMd4sThresholds.data(), kLastStep);
  const int fromStep = std::max(t - 10, 0), toStep = std::min(t + 2, kLastStep);

  // Search starts from the filter as it stands, so the companding error of the first sample has to
  // go in before it.
  m_search.FeedFilter(static_cast<float>(A - y1));
  const S_Md4sChoice choice = m_search.Search(x, 1, L, y1, y2, fromStep, toStep, 2, g1, g2, t);
  int codes[C_Md4sBlockSearch::kMaxBlock] = {};
  int recon[C_Md4sBlockSearch::kMaxBlock] = {};
  recon[0] = first;
  // Search yields only the parameters; this second run of the winner fills in codes and
  // reconstructions from index 1 and leaves the filter ready for the next block.
  m_search.Apply(choice, x, 1, L, y1, y2, 2, codes, recon);
  PutBlock(L, choice, firstCode, codes);
  for (int m = 0; m < L; ++m) m_reconstruction.push_back(static_cast<int16_t>(recon[m]));
  m_y2 = recon[L - 2];
  // The last reconstruction becomes y2 of the next block if that one is short.
  m_y1 = recon[L - 1];
  m_coded += static_cast<DWORD>(L);
  pipeline.Advance();
  return flags | kBlockProduced;
}

void C_MD4SEncDec::PutBlock(int length, const S_Md4sChoice& choice, BYTE firstCode, const int* codes) {
  const bool isLong = length > m_shortLength;
  // Encode clears the written flag, so each stream carries the value at most once, in its first
  // block.
  const bool extra = m_extraEnabled && !m_extraWritten;
  // The index is stored plus one because a step field of 0 marks the raw tail. Step index 4 with
  // range 1 in a long block without the extra value gives 5 | 0x20 | 0x40 = 0x65.
  m_output[m_outputIndex++] = static_cast<BYTE>(((choice.stepIndex + 1) & 31) | (choice.range ? 0x20 : 0) |
                                                (isLong ? 0x40 : 0) | (extra ? 0x80 : 0));
  // Coefficients -7..7 become 1..15, one nibble each: c1 = 2 and c2 = -1 give 0x7A.
  m_output[m_outputIndex++] = static_cast<BYTE>((choice.c1 + 8) | ((choice.c2 + 8) << 4));
  m_output[m_outputIndex++] = firstCode;
  if (extra) {
    LeWriter::U16To(m_output + m_outputIndex, m_extraValue);
    m_outputIndex += 2;
    m_extraWritten = true;
  }
  const int codeBytes = isLong ? 32 : 8;
  for (int k = 0; k < codeBytes; ++k) {
    // Code 0 does not exist, as the first sample has its own byte. Byte 0 holds codes 1 and 2; the
    // last byte holds 63 and 64 in a long block, 15 and 16 in a short one.
    const int i = 1 + 2 * k;
    const int lo = i < length ? CodeNibble(codes[i]) : 0;
    const int hi = i + 1 < length ? CodeNibble(codes[i + 1]) : 0;
    m_output[m_outputIndex++] = static_cast<BYTE>(lo | (hi << 4));
  }
}

DWORD C_MD4SEncDec::Encode(int longLength, int shortLength, DWORD count, const WORD* samples, BYTE* output,
                           DWORD outputSize, int, int, I_ProgressCallback* progress) {
  // The block layout holds 64 or 16 codes after the first sample.
  if (longLength != kMd4sLongLength || shortLength != kMd4sShortLength || !output || (count && !samples)) return 0;
  if (count > 0xFFFFFFFFu / 3) return 0;  // the output size would not fit its 32-bit count
  m_longLength = longLength;
  m_shortLength = shortLength;
  m_search.Reset();
  m_y1 = m_y2 = 0;
  m_calls = 0;
  m_coded = 0;
  m_extraWritten = false;
  m_reconstruction.clear();
  m_longBlocks = m_shortBlocks = 0;
  if (outputSize < GetEncodedSize(longLength, shortLength, count, 0, 0)) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  m_output = output;
  m_outputIndex = 0;

  std::vector<int16_t> in(count);
  for (DWORD i = 0; i < count; ++i) in[i] = static_cast<int16_t>(samples[i]);
  const DWORD L = static_cast<DWORD>(longLength), S = static_cast<DWORD>(shortLength);
  // The chunk plan first: it depends on the input alone, and a call limit it passes fails the encoding at once.
  std::vector<BYTE> plan;
  if (count >= L) {
    // The first chunk is long without a test, and short ones fill in once fewer than 65 samples
    // remain. A count of 100 gives 65, 17 and 17, leaving 1 sample for the raw tail.
    for (DWORD at = 0; count - at >= S;) {
      DWORD len = count - at >= L ? L : S;
      if (len == L && at > 0)
        len = static_cast<DWORD>(ChooseBlockLength(in.data() + at, md4s_tables::kMd4sThresholds.data(),
                                                   kShortConstant));
      plan.push_back(static_cast<BYTE>(len));
      at += len;
    }
  }
  const bool limited = m_callLimit != 0;
  if (limited && plan.size() > m_callLimit) {
    m_output = nullptr;
    return 0;
  }
  DWORD fed = 0;
  bool cut = false;
  if (count >= L) {
    for (size_t chunk = 0; !cut && chunk < plan.size(); ++chunk) {
      const DWORD len = plan[chunk];
      // A refused chunk is offered again as long as each call produces a block and so makes room.
      for (;;) {
        if (limited && m_calls >= m_callLimit) {
          cut = true;
          break;
        }
        const int flags = CodeBlock(in.data() + fed, static_cast<int>(len));
        if (flags & kBlockTaken) break;
        if (!(flags & kBlockProduced)) {
          cut = true;  // the pipeline refuses the chunk without making room: cannot happen with these lengths
          break;
        }
      }
      if (cut) break;
      (len == L ? m_longBlocks : m_shortBlocks) += 1;
      fed += len;
      agent.Advance(100.0 * len / static_cast<double>(count));
    }
    // Blocks still waiting in the pipeline are coded with empty calls until one produces nothing.
    // These calls count toward the limit too.
    for (int k = 0; k < kDrainCalls && (!limited || m_calls < m_callLimit); ++k)
      if (!(CodeBlock(nullptr, 0) & kBlockProduced)) break;
  }
  m_output = nullptr;
  // A coder call limit that leaves fed samples uncoded, or a tail too long for its count byte, would cut the
  // stream short: the encoding fails instead.
  if (cut || m_coded != fed || count - m_coded > kMd4sMaxRawRun) {
    m_outputIndex = 0;
    return 0;
  }
  if (m_coded < count) {
    // The count byte holds 0..255 for 1..256 samples and comes after the first sample, the order
    // Decode reads. Sounds under 65 samples consist of this tail alone.
    output[m_outputIndex++] = kMd4sRawTail;
    output[m_outputIndex++] = CompandSample(in[m_coded]);
    output[m_outputIndex++] = static_cast<BYTE>(count - m_coded - 1);
    for (DWORD i = m_coded + 1; i < count; ++i) output[m_outputIndex++] = CompandSample(in[i]);
  }
  agent.Finish();
  return m_outputIndex;
}

// Walks the headers without decoding codes. A record cut short ends the walk with the total so far
// and leaves complete false; empty data counts as complete with 0 samples.
DWORD C_MD4SEncDec::CountSamples(int longLength, int shortLength, const BYTE* data, DWORD dataSize,
                                 bool* complete) {
  if (complete) *complete = false;
  if (!data || longLength <= 0 || shortLength <= 0) return 0;
  DWORD pos = 0, total = 0;
  while (pos < dataSize) {
    const BYTE h = data[pos];
    if ((h & 31) == 0) {
      if (h != kMd4sRawTail || dataSize - pos < 3) return total;
      const DWORD n = data[pos + 2] + 1u;
      // The tail takes n + 2 bytes: marker, count and n samples. Comparing with the bytes left,
      // not adding to pos, keeps the test from wrapping.
      if (dataSize - pos < n + 2) return total;
      if (complete) *complete = pos + n + 2 == dataSize;
      return total + n;
    }
    const DWORD bytes = 3 + ((h & 0x80) ? 2 : 0) + ((h & 0x40) ? 32 : 8);
    if (dataSize - pos < bytes) return total;
    pos += bytes;
    total += static_cast<DWORD>((h & 0x40) ? longLength : shortLength);
  }
  if (complete) *complete = true;
  return total;
}

DWORD C_MD4SEncDec::Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output,
                           DWORD outputCount, int, I_ProgressCallback* progress) {
  m_decodedToEnd = false;
  if (!data || !output || longLength != kMd4sLongLength || shortLength != kMd4sShortLength) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  const int16_t* steps = md4s_tables::kMd4sSteps.data();
  DWORD pos = 0, done = 0;
  int y1 = 0, y2 = 0;
  while (pos < dataSize) {
    const BYTE h = data[pos];
    if ((h & 31) == 0) {
      if (h != kMd4sRawTail || dataSize - pos < 3) break;
      const DWORD n = data[pos + 2] + 1u;
      // A tail or block that does not fit the remaining output is left out whole, so no record is
      // written in part.
      if (dataSize - pos < n + 2 || outputCount - done < n) break;
      output[done++] = static_cast<WORD>(static_cast<int16_t>(ExpandSample(data[pos + 1])));
      for (DWORD i = 1; i < n; ++i)
        output[done++] = static_cast<WORD>(static_cast<int16_t>(ExpandSample(data[pos + 2 + i])));
      m_decodedToEnd = pos + n + 2 == dataSize;
      break;
    }
    const bool isLong = h & 0x40, extra = h & 0x80;
    const int range = (h >> 5) & 1;
    const DWORD n = static_cast<DWORD>(isLong ? longLength : shortLength);
    const DWORD bytes = 3 + (extra ? 2 : 0) + (isLong ? 32 : 8);
    if (dataSize - pos < bytes || outputCount - done < n) break;
    const int step = steps[(h & 31) - 1];
    const int c1 = (data[pos + 1] & 15) - 8, c2 = (data[pos + 1] >> 4) - 8;
    const int first = ExpandSample(data[pos + 2]);
    // y2 must be set first, while y1 still holds the last sample of the previous block.
    y2 = isLong ? first : y1;
    y1 = first;
    output[done++] = static_cast<WORD>(static_cast<int16_t>(first));
    const BYTE* codes = data + pos + 3 + (extra ? 2 : 0);
    for (DWORD m = 1; m < n; ++m) {
      const BYTE packed = codes[(m - 1) / 2];
      const int nibble = (m & 1) ? (packed & 15) : (packed >> 4);
      // Coefficients are quarters, so a sum of 4 times 64 restores the 256 dropped by the shift.
      // With y1 = y2 = 5056 (high byte 19), c1 = 7, c2 = -3, code 2 and step 100, y is 64 * 76 +
      // 200 = 5064.
      const int y = 64 * (c1 * (y1 >> 8) + c2 * (y2 >> 8)) + NibbleCode(nibble, range) * step;
      output[done++] = static_cast<WORD>(static_cast<int16_t>(y));
      y2 = y1;
      y1 = y;
    }
    pos += bytes;
    if (pos == dataSize) m_decodedToEnd = true;
  }
  agent.Finish();
  return done;
}
