// MD4 blocks: silence runs, raw 8-bit runs and coded blocks with two predictor coefficients; byte 0 ends.
#include "audio/codecs/md4_decoder.h"

#include <algorithm>

#include "audio/byte_order.h"

namespace {

// Decodes blocks whose type byte sets the layout: the low nibble selects silence, raw or coded
// data, even types carry event bytes, and the high nibble selects the step of coded blocks.
// BlockLength measures a block against the bytes left, while DecodeBlock does no bounds check and
// relies on that length having been accepted first.
constexpr BYTE kEnd = 0;
// Steps by the high nibble of the type byte (the MD4 codec's step table).
constexpr int kSteps[16] = {64, 128, 256, 384, 512, 640, 832, 1024, 1280, 1536, 1792, 2176, 2560, 3008, 3520, 4352};

// Halves rounding halves away from zero.
inline int Half(int v) { return v >= 0 ? (v + 1) / 2 : (v - 1) / 2; }

}  // namespace

int C_MD4Decoder::CoefficientOfCode(int code) {
  static constexpr int kMap[7] = {0, -3, 2, -2, 1, -1, 3};
  return code >= 0 && code < 7 ? kMap[code] : -3;
}

C_MD4Decoder::C_MD4Decoder() : C_EndMarkedDecoder(kEnd, 1) {}

DWORD C_MD4Decoder::BlockLength(const BYTE* data, DWORD size, DWORD offset) const {
  const BYTE type = data[offset] & 15;
  const DWORD left = size - offset;
  const bool event = (type & 1) == 0;
  DWORD length = 0;
  switch (type) {
    case 1:
    case 2:
      length = event ? 5 : 3;
      break;
    case 3:
    case 4: {
      const DWORD countAt = event ? 4 : 2;
      // The count byte must lie within the data before it is read; for type 3 a count of 10 gives
      // 13 bytes.
      if (left <= countAt) return 0;
      length = data[offset + countAt] + (event ? 5 : 3);
      break;
    }
    case 5:
    case 6:
      length = (event ? 5 : 3) + 8;
      break;
    case 7:
    case 8:
      length = (event ? 5 : 3) + 32;
      break;
    default:
      return 0;  // no rule for this type
  }
  return length <= left ? length : 0;
}

bool C_MD4Decoder::DecodeBlock(const BYTE* b) {
  const BYTE t = b[0];
  const int type = t & 15;
  const bool event = (type & 1) == 0;
  if (type <= 2) return DecodeSilenceRun(b, event);
  if (type <= 4) return DecodeRawRun(b, event);
  const int step = kSteps[t >> 4];
  const int c1 = CoefficientOfCode(b[1] & 15);
  const int c2 = CoefficientOfCode(b[1] >> 4);
  const int s = b[2];
  // Sign and magnitude: 130 stands for -2.
  int x1 = s < 128 ? s : 128 - s;
  int x2 = 0;
  DWORD q = 3;
  if (event) {
    AddEventWordAt(m_position, b + 3);
    q = 5;
  }
  if (!Put(static_cast<WORD>(x1 * 16 + 2048))) return false;
  const int codes = type <= 6 ? 16 : 64;
  for (int i = 0; i < codes; ++i) {
    const BYTE packed = b[q + i / 2];
    const int o = (i & 1) ? (packed & 15) : (packed >> 4);
    // The lowest bit is the sign, so 4 means 2 and 5 means -2.
    const int r = (o & 1) ? -(o >> 1) : (o >> 1);
    // Prediction uses only the high bytes of the last two values. With c1 = 2, x1 = 10, c2 = -1,
    // x2 = 4, r = 2 and step 64 it gives 256 * (10 - 2) + 128 = 2176, output as 2184.
    const int16_t y = static_cast<int16_t>(256 * (Half(c1 * x1) + Half(c2 * x2)) + r * step);
    x2 = x1;
    x1 = y >> 8;
    if (!Put(static_cast<WORD>((y >> 4) + 2048))) return false;
  }
  m_position += 1 + codes;
  return true;
}
