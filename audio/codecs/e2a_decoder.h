// Decoder of the E2A chip coding (magic "KE2A"): enhanced ADPCM with a second-order predictor, 16-bit output.
#pragma once

#include "audio/codecs/apm_decoder.h"

class C_E2ADecoder : public C_APMDecoder {
 public:
  C_E2ADecoder();

  DWORD GetMagic() const override { return RbfMagic('K', 'E', '2', 'A'); }
  bool Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits, WORD* containerBits,
               DWORD* formatFlag) override;
  bool Decode(const BYTE* data, DWORD size, FILE* output) override;

  int DecodeSilence(const BYTE* data, DWORD left) override;
  int DecodeEvent(const BYTE* data, DWORD left) override;
  int DecodeFullBlock(const BYTE* data, DWORD left) override;
  int DecodeShortBlock(const BYTE* data, DWORD left) override;

  // The prediction term of a coefficient in sixteenths (bit 7 negates) applied to an operand.
  static int Term(int coefficient, int operand);

 private:
  struct S_Group {
    int table;
    int largestIndex;
    int first;
    int second;
  };
  bool PutSample(int value);
  int DecodeE2aCode(int code, int& index, const S_Group& group);
  static S_Group ReadGroup(BYTE h0, BYTE h1);

  int m_last = 0x8000;
  int m_beforeLast = 0x8000;
};
