// APM blocks: type in the low two bits of the first byte; silence, event, full (512 codes) and short blocks.
#include "audio/codecs/apm_decoder.h"

#include <algorithm>

namespace {
constexpr int kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
}  // namespace

C_APMDecoder::C_APMDecoder() {
  // Equals (8 + i mod 8) << (i div 8): entry 0 is 8, entry 9 is (4 + 32) / 2 = 18, entry 63 is
  // 1920.
  for (int i = 0; i < 64; ++i)
    m_steps[static_cast<size_t>(i)] = static_cast<int16_t>(((1 << (i / 8 + 1)) * (i & 7) + (1 << (i / 8 + 4))) / 2);
}

// Samples are unsigned 12-bit values around 2048, and index must enter within 0 to 63. Code 5 at
// index 0 after 2048 gives d = 1 + 8 + 2 = 11, so the result is 2059 and the index becomes 4.
int C_APMDecoder::DecodeCode(int code, int& index, int previous) const {
  const int step = m_steps[static_cast<size_t>(index)];
  int d = step >> 3;
  if (code & 4) d += step;
  if (code & 2) d += step >> 1;
  if (code & 1) d += step >> 2;
  if (code & 8) d = -d;
  index = std::clamp(index + kIndexAdjust[code & 7], 0, 63);
  const int v = previous - 2048 + d;
  if (v >= 2048) return 4095;
  if (v < -2048) return 0;
  return v + 2048;
}

int C_APMDecoder::DecodeSilence(const BYTE* b, DWORD left) {
  if (left < 2) return 0;
  // The low six bits of the count come from the first byte, the high six from the second, in units
  // of 16 samples. Bytes 4 and 4 give (64 | 1) * 16 = 1040.
  const DWORD count = ((((b[1] & 0xFC) << 4) | (b[0] >> 2)) & 0xFFF) * 16u;
  if (!PutRun(2048, count)) return -1;
  if (count) m_previous = 2048;
  m_position += count;
  return 2;
}

int C_APMDecoder::DecodeEvent(const BYTE* b, DWORD left) {
  if (left < 4) return 0;
  // The event is tied to the position of the sample stored in the same block, so it is added
  // before the position moves.
  AddEvent(m_position, b[1], b[0] >> 2);
  const int sample = (b[2] >> 4) | (b[3] << 4);
  if (!Put(static_cast<WORD>(sample))) return -1;
  m_previous = sample;
  m_position += 1;
  return 4;
}

int C_APMDecoder::DecodeFullBlock(const BYTE* b, DWORD left) {
  // Three header bytes and 256 bytes of two codes each. With the header's own 12-bit sample the
  // block yields 513 samples.
  if (left < 259) return 0;
  int index = b[0] >> 2;
  int value = (b[1] >> 4) | (b[2] << 4);
  if (!Put(static_cast<WORD>(value))) return -1;
  for (int i = 0; i < 512; ++i) {
    const BYTE packed = b[3 + i / 2];
    // The high nibble is the earlier code. The index and the value carry over from code to code,
    // so the order matters.
    value = DecodeCode((i & 1) ? (packed & 15) : (packed >> 4), index, value);
    if (!Put(static_cast<WORD>(value))) return -1;
  }
  m_previous = value;
  m_position += 513;
  return 259;
}

int C_APMDecoder::DecodeShortBlock(const BYTE* b, DWORD left) {
  if (left < 4) return 0;
  const DWORD count = b[1];
  // The count is in bytes, each holding two codes: a count of 10 takes 14 bytes and yields 21
  // samples.
  if (left < count + 4) return 0;
  int index = b[0] >> 2;
  int value = (b[2] >> 4) | (b[3] << 4);
  if (!Put(static_cast<WORD>(value))) return -1;
  for (DWORD i = 0; i < 2 * count; ++i) {
    const BYTE packed = b[4 + i / 2];
    value = DecodeCode((i & 1) ? (packed & 15) : (packed >> 4), index, value);
    if (!Put(static_cast<WORD>(value))) return -1;
  }
  m_previous = value;
  m_position += 2 * count + 1;
  return static_cast<int>(count + 4);
}

bool C_APMDecoder::Walk(const BYTE* data, DWORD size) {
  DWORD at = 0;
  while (true) {
    if (at + 2 > size) return false;
    // Tested before the switch, because a zero first byte also has the type bits of silence. Data
    // that runs out before this end mark makes the walk fail.
    if (data[at] == 0 && data[at + 1] == 0) return Flush();
    const BYTE* b = data + at;
    const DWORD left = size - at;
    int used = 0;
    switch (b[0] & 3) {
      case 0:
        used = DecodeSilence(b, left);
        break;
      case 1:
        used = DecodeShortBlock(b, left);
        break;
      case 2:
        used = DecodeEvent(b, left);
        break;
      default:
        used = DecodeFullBlock(b, left);
        break;
    }
    // Zero (incomplete block) and negative (write error) both end the walk; otherwise the position
    // moves forward, so the loop terminates.
    if (used <= 0) return false;
    ++m_blockCount;
    at += static_cast<DWORD>(used);
  }
}

bool C_APMDecoder::Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits,
                           WORD* containerBits, DWORD* formatFlag) {
  auto walk = [&] {
    // The predictor returns to the middle level for each pass, so measuring leaves nothing behind
    // for decoding.
    m_previous = 2048;
    return Walk(data, size);
  };
  return MeasureByWalk(data, 0, walk, outBytes, channels, bits, containerBits, formatFlag);
}

bool C_APMDecoder::Decode(const BYTE* data, DWORD size, FILE* output) {
  return DecodeByWalk(data, output, [&] {
    m_previous = 2048;
    return Walk(data, size);
  });
}

bool C_APMDecoder::WriteEnd(FILE* file) {
  const BYTE end[2] = {0, 0};
  return WriteBytes(file, end, 2);
}
