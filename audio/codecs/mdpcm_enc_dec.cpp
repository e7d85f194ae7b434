// MDPCM: one quantizer step per block chosen by the block's largest difference, one signed code per sample.
#include "audio/codecs/mdpcm_enc_dec.h"

#include <algorithm>
#include <cstdlib>

#include "audio/progress_callback_agent.h"

namespace {
// Codes samples in long blocks followed by short ones, each a header byte and one signed code per
// position. Encode relies on GetEncodedSize to run PlanBlocks, then EncodeBlock measures each
// block, picks a step and writes codes against m_runningValue. That member holds what the decoder
// will have at the same point and carries over between blocks. Decode repeats the arithmetic,
// including CoarsenFirst after a block's first code, so a change to either side's rounding must be
// made in both.
constexpr int kTop = 4095;
constexpr int kMid = 2048;
// With the guard, table index 0 travels as header index 14 (so no header equals the end byte).
constexpr int kGuardHeaderIndex = 14;
}  // namespace

C_MDPCMEncDec::C_MDPCMEncDec(int zeroHeaderGuard, int sampleBits)
    : C_MDPCMEncDec(zeroHeaderGuard, sampleBits, mdpcm_tables::kMdpcm.data(),
                    static_cast<int>(mdpcm_tables::kMdpcm.size()), 15) {}

C_MDPCMEncDec::C_MDPCMEncDec(int zeroHeaderGuard, int sampleBits, const S_MdpcmStep* table, int entries,
                             int largestCode)
    : m_tableEntries(static_cast<int16_t>(entries)),
      m_largestCode(static_cast<int16_t>(largestCode)),
      m_smallestCode(static_cast<int16_t>(-largestCode)),
      m_stepTable(table),
      m_zeroHeaderGuard(zeroHeaderGuard),
      m_sampleBits(static_cast<int16_t>(sampleBits)) {}

C_MDPCMEncDec::~C_MDPCMEncDec() = default;

// Toward the middle the value comes to rest in 2040..2047: 2100 goes to 2084, 2068, 2052 and 2044,
// then stays. Toward zero it rests in 0..7. With any other mode it holds.
int C_MDPCMEncDec::PadMove(int p, int paddingMode) {
  if (paddingMode == kMdpcmPadToMid) {
    if (p > 2055) return p - 16;
    if (p < 2032) return p + 16;
    if (p >= 2048) return p - 8;
    if (p < 2040) return p + 8;
    return p;
  }
  if (paddingMode == kMdpcmPadToZero) {
    if (p > 16) return p - 16;
    if (p >= 8) return p - 8;
    return p;
  }
  return p;
}

int C_MDPCMEncDec::CoarsenFirst(int value) const {
  if (m_sampleBits >= 12 || m_sampleBits <= 0) return value;
  const int shift = 12 - m_sampleBits;
  const int16_t rel = static_cast<int16_t>(value - kMid);
  // The shift rounds down, not toward zero. With 8 sample bits the grid is 16 wide, so 2050
  // becomes 2048 but 2047 becomes 2032.
  return static_cast<int16_t>((rel >> shift) << shift) + kMid;
}

int C_MDPCMEncDec::HeaderIndex(BYTE header) const {
  int index = header >> 1;
  // With the guard on, header index 14 always means table entry 0, so entry 14 itself can't be
  // reached.
  if (m_zeroHeaderGuard && index == kGuardHeaderIndex) index = 0;
  if (index >= m_tableEntries) return -1;
  return index;
}

void C_MDPCMEncDec::PlanBlocks(DWORD count, WORD, int longLength, int shortLength, int) {
  if (longLength <= 0 || shortLength <= 0) {
    m_longBlocks = m_shortBlocks = 0;
    m_padSamples = 0;
    return;
  }
  const DWORD L = static_cast<DWORD>(longLength), S = static_cast<DWORD>(shortLength);
  // An empty sound still gets one short block, made up wholly of padding.
  if (count <= S) {
    m_longBlocks = 0;
    m_shortBlocks = 1;
    m_padSamples = static_cast<WORD>(S - count);
    return;
  }
  m_longBlocks = count / L;
  const DWORD rest = count % L;
  // Rounded up so the tail is covered: 100 samples with lengths 64 and 16 give one long block,
  // three short ones and 12 padding samples.
  m_shortBlocks = (rest + S - 1) / S;
  m_padSamples = static_cast<WORD>(m_shortBlocks * S + m_longBlocks * L - count);
}

// Has a side effect Encode depends on: it stores the block plan. The size is an upper bound; the
// plan of 100 samples, 4 blocks and 12 padding samples gives 234, while the stream takes 117
// bytes.
DWORD C_MDPCMEncDec::GetEncodedSize(int longLength, int shortLength, DWORD count, WORD lastSample, int paddingMode) {
  PlanBlocks(count, lastSample, longLength, shortLength, paddingMode);
  return count + 2 * (m_padSamples + m_shortBlocks + m_longBlocks) + 102;
}

void C_MDPCMEncDec::EncodeBlock(const WORD* samples, DWORD count, DWORD first, int blockLength, int longFlag,
                                int paddingMode) {
  // First pass: the largest difference decides the step.
  int previous = m_runningValue;
  int largest = 0;
  for (int k = 0; k < blockLength; ++k) {
    const DWORD pos = first + static_cast<DWORD>(k);
    // Padding follows the ideal path here, since the coded values aren't known until a step is
    // chosen. The second pass pads from the coded value instead.
    const int v = pos < count ? MapSample(samples[pos]) : PadMove(previous, paddingMode);
    largest = std::max(largest, std::abs(v - previous));
    previous = v;
  }
  int index = m_tableEntries - 1;
  for (int i = 0; i < m_tableEntries; ++i) {
    if (m_stepTable[i].threshold >= largest) {
      index = i;
      break;
    }
  }
  // Entry 14 would be read back as entry 0, so the next entry is used in its place.
  if (m_zeroHeaderGuard && index == kGuardHeaderIndex) index = kGuardHeaderIndex + 1;
  const int step = m_stepTable[index].step;
  const int headerIndex = (m_zeroHeaderGuard && index == 0) ? kGuardHeaderIndex : index;
  m_output[m_outputIndex++] = static_cast<BYTE>((longFlag ? 1 : 0) | (headerIndex << 1));

  // Second pass: one code per position against the value the decoder will hold.
  const int half = step / 2;
  for (int k = 0; k < blockLength; ++k) {
    const DWORD pos = first + static_cast<DWORD>(k);
    const int target = pos < count ? MapSample(samples[pos]) : PadMove(m_runningValue, paddingMode);
    const int difference = target - m_runningValue;
    // Rounds to the nearest code, halves away from zero.
    int q = difference <= 0 ? (difference - half) / step : (difference + half) / step;
    q = std::clamp<int>(q, m_smallestCode, m_largestCode);
    m_runningValue += q * step;
    // Takes back whole steps until the value fits 0..4095, changing the code along with it so that
    // the decoder lands on the same value.
    while (m_runningValue > kTop) {
      --q;
      m_runningValue -= step;
    }
    while (m_runningValue < 0) {
      ++q;
      m_runningValue += step;
    }
    m_output[m_outputIndex++] = static_cast<BYTE>(static_cast<int8_t>(q));
    // Done after the code is written, so the next position is coded against the rounded value the
    // decoder will also hold.
    if (k == 0) m_runningValue = CoarsenFirst(m_runningValue);
  }
}

DWORD C_MDPCMEncDec::Encode(int longLength, int shortLength, DWORD count, const WORD* samples, BYTE* output,
                            DWORD outputSize, int paddingMode, int initialValue, I_ProgressCallback* progress) {
  if (longLength <= 0 || shortLength <= 0 || !output || (count && !samples)) return 0;
  const WORD last = count ? samples[count - 1] : static_cast<WORD>(kMid);
  // Must come before the block counts are used below, because this call sets them.
  if (outputSize < GetEncodedSize(longLength, shortLength, count, last, paddingMode)) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  m_output = output;
  m_runningValue = std::clamp(initialValue, 0, kTop);
  m_outputIndex = 0;
  const double total = static_cast<double>(m_longBlocks) * longLength + static_cast<double>(m_shortBlocks) * shortLength;
  DWORD first = 0;
  for (DWORD b = 0; b < m_longBlocks; ++b) {
    EncodeBlock(samples, count, first, longLength, 1, paddingMode);
    first += static_cast<DWORD>(longLength);
    agent.Advance(longLength * 100.0 / total);
  }
  for (DWORD b = 0; b < m_shortBlocks; ++b) {
    EncodeBlock(samples, count, first, shortLength, 0, paddingMode);
    first += static_cast<DWORD>(shortLength);
    agent.Advance(shortLength * 100.0 / total);
  }
  m_output[m_outputIndex] = m_endByte;
  m_output = nullptr;
  agent.Finish();
  // The end byte was stored without moving the index, hence the extra one.
  return m_outputIndex + 1;
}

DWORD C_MDPCMEncDec::CountSamples(int longLength, int shortLength, const BYTE* data, DWORD dataSize, bool* complete) {
  if (complete) *complete = false;
  if (!data || longLength <= 0 || shortLength <= 0) return 0;
  DWORD pos = 0, total = 0;
  while (pos < dataSize) {
    const BYTE header = data[pos];
    // Tested before the index is looked up, since header 0 would otherwise pass as a short block
    // with table entry 0.
    if (header == m_endByte) {
      if (complete) *complete = true;
      return total;
    }
    if (HeaderIndex(header) < 0) return total;
    const DWORD n = static_cast<DWORD>((header & 1) ? longLength : shortLength);
    // pos is below dataSize here, so the subtraction can't wrap.
    if (dataSize - pos - 1 < n) return total;
    pos += 1 + n;
    total += n;
  }
  return total;
}

DWORD C_MDPCMEncDec::Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output,
                            DWORD outputCount, int initialValue, I_ProgressCallback* progress) {
  m_decodedToEnd = false;
  if (!data || !output || longLength <= 0 || shortLength <= 0) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  // Used only to scale the progress; the loop below makes its own checks.
  const DWORD total = CountSamples(longLength, shortLength, data, dataSize);
  const double perSample = total ? 100.0 / total : 0.0;
  int value = initialValue;
  DWORD pos = 0, done = 0;
  while (pos < dataSize) {
    const BYTE header = data[pos];
    if (header == m_endByte) {
      m_decodedToEnd = true;
      break;
    }
    const int index = HeaderIndex(header);
    if (index < 0) break;
    const DWORD n = static_cast<DWORD>((header & 1) ? longLength : shortLength);
    // A block is decoded whole or not at all, so the output may end with unused room.
    if (dataSize - pos - 1 < n || outputCount - done < n) break;
    ++pos;
    const int step = m_stepTable[index].step;
    for (DWORD k = 0; k < n; ++k) {
      value += static_cast<int8_t>(data[pos++]) * step;
      // Coarsening comes before the store, so the block's first output sample is already the
      // rounded one.
      if (k == 0) value = CoarsenFirst(value);
      value = std::clamp(value, 0, kTop);
      output[done++] = static_cast<WORD>(value);
    }
    agent.Advance(perSample * n);
  }
  agent.Finish();
  return done;
}

C_MDPCMEncDec6Bit::C_MDPCMEncDec6Bit()
    : C_MDPCMEncDec(0, 16, mdpcm_tables::kMdpcm6Bit.data(), static_cast<int>(mdpcm_tables::kMdpcm6Bit.size()), 31) {}

int C_MDPCMEncDec6Bit::MapSample(int sample) const { return (sample >= 2041 && sample <= 2055) ? kMid : sample; }

// Division truncates toward zero, so values round toward 2048 from both sides: 2045 becomes 2048
// and 2043 becomes 2044.
int C_MDPCMEncDec6Bit::CoarsenFirst(int value) const { return (value - kMid) / 4 * 4 + kMid; }

C_EnhancedMDPCMCodec::C_EnhancedMDPCMCodec(int zeroHeaderGuard, int sampleBits)
    : C_MDPCMEncDec(zeroHeaderGuard, sampleBits, mdpcm_tables::kEnhanced.data(),
                    static_cast<int>(mdpcm_tables::kEnhanced.size()), 15) {}
