// MDM blocks: coded groups of sign and magnitude nibbles, silence runs and raw 8-bit runs; byte 255 ends.
#include "audio/codecs/mdm_decoder.h"

#include <algorithm>

#include "audio/byte_order.h"

namespace {
// Turns tagged blocks into 12-bit samples, one block per call. BlockLength derives a block's size
// from the low bits of its tag and gives 0 when the data ends before the block does. DecodeBlock
// walks the same layout with no size check of its own, so the two must change together.
constexpr BYTE kEnd = 255;
}  // namespace

C_MDMDecoder::C_MDMDecoder() : C_EndMarkedDecoder(kEnd, 0) {}

DWORD C_MDMDecoder::BlockLength(const BYTE* data, DWORD size, DWORD offset) const {
  const BYTE t = data[offset];
  const DWORD left = size - offset;
  const bool event = t & 1;
  DWORD length = 0;
  switch (t & 7) {
    case 0:
    case 1:
    case 2:
    case 3:
      length = 2 + (event ? 2 : 0) + 5 * ((t & 2) ? 2 : 8);
      break;
    case 4:
    case 5:
      length = event ? 5 : 3;
      break;
    default: {
      const DWORD countAt = event ? 4 : 2;
      // The count byte itself must lie inside the data before it is read.
      if (left <= countAt) return 0;
      length = data[offset + countAt] + (event ? 5 : 3);
      break;
    }
  }
  return length <= left ? length : 0;
}

bool C_MDMDecoder::DecodeBlock(const BYTE* b) {
  const BYTE t = b[0];
  const bool event = t & 1;
  switch (t & 7) {
    case 4:
    case 5:
      return DecodeSilenceRun(b, event);
    case 6:
    case 7:
      return DecodeRawRun(b, event);
    default:
      break;
  }
  const int groups = (t & 2) ? 2 : 8;
  // Tag 138 followed by byte 100 gives two groups, a step of 16 and a start value of 1608.
  const int step = 8 * (((t >> 3) & 15) + 1);
  int value = b[1] * 16 + (t >> 7) * 8;
  DWORD q = 2;
  if (event) {
    AddEventWordAt(m_position, b + 2);
    q = 4;
  }
  if (!Put(static_cast<WORD>(value))) return false;
  for (int g = 0; g < groups; ++g, q += 5) {
    const BYTE sign = b[q];
    for (int i = 0; i < 8; ++i) {
      const BYTE m = b[q + 1 + i / 2];
      // Signs and magnitudes both run from the lowest bits up.
      const int magnitude = (i & 1) ? (m >> 4) : (m & 15);
      value = static_cast<int16_t>((sign >> i) & 1 ? value - magnitude * step : value + magnitude * step);
      value = std::clamp(value, 0, 4095);
      if (!Put(static_cast<WORD>(value))) return false;
    }
  }
  m_position += 1 + 8 * groups;
  return true;
}
