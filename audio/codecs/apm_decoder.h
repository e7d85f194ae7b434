// Decoder of the APM chip coding (magic "KADM"): 4-bit ADPCM blocks, silence runs and events.
#pragma once

#include <array>

#include "audio/codecs/rbf_decoder_base.h"

class C_APMDecoder : public C_RBFDecoderBase {
 public:
  C_APMDecoder();

  DWORD GetMagic() const override { return RbfMagic('K', 'A', 'D', 'M'); }
  bool Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits, WORD* containerBits,
               DWORD* formatFlag) override;
  bool Decode(const BYTE* data, DWORD size, FILE* output) override;
  int GetKind() const override { return 2; }
  DWORD FindEnd(const BYTE*, DWORD, DWORD) override { return 0; }
  bool WriteEnd(FILE* file) override;

  // Block operations on the block at data (left bytes available): bytes used, 0 when the block is
  // incomplete, negative after a write error.
  virtual int DecodeSilence(const BYTE* data, DWORD left);
  virtual int DecodeEvent(const BYTE* data, DWORD left);
  virtual int DecodeFullBlock(const BYTE* data, DWORD left);
  virtual int DecodeShortBlock(const BYTE* data, DWORD left);

  int GetStep(int index) const { return m_steps[static_cast<size_t>(index)]; }

 protected:
  bool Walk(const BYTE* data, DWORD size);
  int DecodeCode(int code, int& index, int previous) const;

  std::array<int16_t, 64> m_steps{};
  int m_previous = 2048;
};
