// Decoder of the MD4 chip coding (magic "KMD4"): second-order predicted blocks of 4-bit codes.
#pragma once

#include "audio/codecs/rbf_decoder_base.h"

// Coded blocks (types 5 to 8) hold their codes two per byte, the high nibble first: types 5 and 6 carry
// 16 codes in 8 bytes, types 7 and 8 64 codes in 32 bytes, after a 3-byte header (5 with the event bytes),
// so a block is 11, 13, 35 or 37 bytes long. Samples follow the MD4 codec's own reconstruction: the start
// byte is the sign-magnitude high byte of the 16-bit value and every output is (y >> 4) + 2048.
class C_MD4Decoder : public C_EndMarkedDecoder {
 public:
  C_MD4Decoder();
  DWORD GetMagic() const override { return RbfMagic('K', 'M', 'D', '4'); }
  int GetKind() const override { return 1; }

  static int CoefficientOfCode(int code);

 private:
  DWORD BlockLength(const BYTE* data, DWORD size, DWORD offset) const override;
  bool DecodeBlock(const BYTE* block) override;
};
