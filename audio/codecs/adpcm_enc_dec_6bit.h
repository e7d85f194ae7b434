// The 6-bit member of the ADPCM family: a sign bit and a 5-bit magnitude, one code per byte.
#pragma once

#include "audio/codecs/adpcm_enc_dec.h"

class C_ADPCMEncDec6Bit : public C_ADPCMEncDec {
 public:
  C_ADPCMEncDec6Bit();

  DWORD GetEncodedSize(DWORD sampleCount, DWORD flags) override;
  DWORD GetDecodedSize(DWORD sampleCount, DWORD flags) override;
  // The base stream rules (preamble, marker rule, closing codes) with the sign and marker codes of six
  // bits; 0 on any failure, so no writer stores a truncated stream.
  DWORD Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
               I_ProgressCallback* progress) override;
  void ResetEncoder(DWORD sampleCount, DWORD flags) override;
  void ResetDecoder() override;
  bool PutCode(BYTE* output, DWORD outputSize, DWORD codeIndex, int code) override;
  bool GetCode(const BYTE* input, DWORD inputSize, DWORD codeIndex, int& code) override;
  int Quantize(int difference, int stepIndex) override;
  int Dequantize(int prediction, int code, int16_t& stepIndex) override;

  // One sample through quantizer, range check and marker rule for any code width.
  bool EncodeWideSample(WORD sample, int& code);
};
