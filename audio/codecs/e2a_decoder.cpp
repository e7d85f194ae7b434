// E2A blocks: silence, event, full blocks of 64-code groups and short blocks, each group with its own predictor.
#include "audio/codecs/e2a_decoder.h"

#include <algorithm>

#include "audio/byte_order.h"

namespace {

constexpr int kFirstCoefficients[8] = {8, 10, 12, 14, 16, 18, 20, 22};
// Sixteenths with bit 7 as the sign: 136 is 128 + 8, or -8/16, and 130 is -2/16.
constexpr int kSecondCoefficients[8] = {136, 134, 132, 130, 0, 2, 4, 6};
constexpr int kAdjustTables[4][8] = {{-1, -1, -1, -1, 2, 4, 6, 8},
                                     {-2, -2, -2, -2, 5, 7, 9, 11},
                                     {-1, -1, -1, -1, 4, 6, 8, 10},
                                     {-2, -2, -2, -2, 2, 4, 8, 10}};
constexpr WORD kSilence = 0x8000;

}  // namespace

C_E2ADecoder::C_E2ADecoder() { m_bits = 16; }

// Each set bit adds a separately shifted operand, so the rounding differs from a multiplication:
// Term(10, 100) is 50 + 12 = 62, not 62.5. The encoder's Term must round the same way, or the two
// predictions drift apart.
int C_E2ADecoder::Term(int coefficient, int operand) {
  int t = 0;
  if (coefficient & 16) t += operand;
  for (int bit = 3; bit >= 0; --bit)
    if (coefficient & (1 << bit)) t += operand >> (4 - bit);
  return (coefficient & 0x80) ? -t : t;
}

// The first byte holds the table in bits 0-1 and the index limit in bits 2-7, the second the two
// coefficient numbers. A second byte of 42 selects 12 and 2.
C_E2ADecoder::S_Group C_E2ADecoder::ReadGroup(BYTE h0, BYTE h1) {
  return {h0 & 3, h0 >> 2, kFirstCoefficients[h1 & 7], kSecondCoefficients[(h1 >> 3) & 7]};
}

// Raw, event and decoded samples pass through here, so the two-sample history follows the output.
// The older value must be moved first.
bool C_E2ADecoder::PutSample(int value) {
  m_beforeLast = m_last;
  m_last = value & 0xFFFF;
  return Put(static_cast<WORD>(m_last));
}

int C_E2ADecoder::DecodeE2aCode(int code, int& index, const S_Group& group) {
  const int x1 = m_last - 0x8000;
  const int x2 = m_beforeLast - 0x8000;
  const int p = std::clamp(Term(group.first, x1) + Term(group.second, x2), -32768, 32767);
  // The inherited steps are on a 12-bit scale; times 16 they fit 16-bit samples, from 128 to
  // 30720.
  const int step = m_steps[static_cast<size_t>(index)] * 16;
  int d = step >> 3;
  if (code & 4) d += step;
  if (code & 2) d += step >> 1;
  if (code & 1) d += step >> 2;
  if (code & 8) d = -d;
  index = std::clamp(index + kAdjustTables[group.table][code & 7], 0, 63);
  // The group's limit applies after the table step, so it bounds the step of the next code, not of
  // this one.
  index = std::min(index, group.largestIndex);
  return std::clamp(p + d, -32768, 32767) + 0x8000;
}

int C_E2ADecoder::DecodeSilence(const BYTE* b, DWORD left) {
  if (left < 2) return 0;
  // The count is in single samples here, not in units of 16 as in the base class.
  const DWORD count = (((b[1] & 0xFC) << 4) | (b[0] >> 2)) & 0xFFF;
  if (!PutRun(kSilence, count)) return -1;
  // Both history values are set, so the next prediction starts from silence.
  m_last = m_beforeLast = kSilence;
  m_position += count + 1;
  return 2;
}

int C_E2ADecoder::DecodeEvent(const BYTE* b, DWORD left) {
  if (left < 4) return 0;
  AddEvent(m_position, b[1], b[0] >> 2);
  if (!PutSample(LeReader::U16At(b + 2))) return -1;
  m_position += 1;
  return 4;
}

int C_E2ADecoder::DecodeFullBlock(const BYTE* b, DWORD left) {
  const DWORD groups = (b[0] >> 2) + 1u;
  // A first byte of 63 means 16 groups: 3 + 34 * 16 = 547 bytes, giving 1025 samples.
  const DWORD length = 3 + 34 * groups;
  if (left < length) return 0;
  // One word: the first sample's bits 15-6 over the block's starting step index.
  const WORD head = LeReader::U16At(b + 1);
  int index = head & 0x3F;
  // The low six bits belong to the index and are masked off: a word of 0x8005 gives sample 0x8000
  // and index 5.
  if (!PutSample(static_cast<WORD>(head & 0xFFC0))) return -1;
  const BYTE* g = b + 3;
  for (DWORD n = 0; n < groups; ++n, g += 34) {
    // Each group brings its own table, limit and coefficients, while the step index and the sample
    // history run on across groups.
    const S_Group group = ReadGroup(g[0], g[1]);
    for (int i = 0; i < 64; ++i) {
      const BYTE packed = g[2 + i / 2];
      if (!PutSample(DecodeE2aCode((i & 1) ? (packed & 15) : (packed >> 4), index, group))) return -1;
    }
  }
  m_position += 64 * groups + 1;
  return static_cast<int>(length);
}

int C_E2ADecoder::DecodeShortBlock(const BYTE* b, DWORD left) {
  const DWORD count = b[0] >> 2;
  // An odd count leaves the last low nibble unused: 5 codes take 3 bytes plus the 5 header bytes.
  const DWORD length = (count + 1) / 2 + 5;
  if (left < length) return 0;
  // One word: the first sample's bits 15-6 over the block's starting step index.
  const WORD head = LeReader::U16At(b + 1);
  int index = head & 0x3F;
  if (!PutSample(static_cast<WORD>(head & 0xFFC0))) return -1;
  const S_Group group = ReadGroup(b[3], b[4]);
  for (DWORD i = 0; i < count; ++i) {
    const BYTE packed = b[5 + i / 2];
    if (!PutSample(DecodeE2aCode((i & 1) ? (packed & 15) : (packed >> 4), index, group))) return -1;
  }
  m_position += count + 1;
  return static_cast<int>(length);
}

bool C_E2ADecoder::Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits,
                           WORD* containerBits, DWORD* formatFlag) {
  Reset();
  // A null file makes this a counting pass through the same block functions that Decode uses.
  BeginOutput(nullptr);
  m_last = m_beforeLast = kSilence;
  if (!data || !Walk(data, size)) return false;
  // The walk has recorded events on its way; they are dropped, and the byte count is what the
  // measurement keeps.
  m_events.clear();
  m_measuredBytes = m_byteCount;
  ReportFormat(m_byteCount, 0, outBytes, channels, bits, containerBits, formatFlag);
  return true;
}

bool C_E2ADecoder::Decode(const BYTE* data, DWORD size, FILE* output) {
  Reset();
  if (!data || !output) return false;
  BeginOutput(output);
  m_last = m_beforeLast = kSilence;
  return Walk(data, size);
}
