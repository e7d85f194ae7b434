// Decoder of the K720 speech word stream (magic "K20M"): 5-bit delta pairs and command words.
#pragma once

#include "audio/codecs/rbf_decoder_base.h"

class C_K720MPMDecoder : public C_RBFDecoderBase {
 public:
  DWORD GetMagic() const override { return RbfMagic('K', '2', '0', 'M'); }
  // Estimates 4 bytes per word that is not shaped like a command word.
  bool Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits, WORD* containerBits,
               DWORD* formatFlag) override;
  bool Decode(const BYTE* data, DWORD size, FILE* output) override;
  int GetKind() const override { return 2; }
  // Offset of the end word; 0 when it is not found at or below the limit.
  DWORD FindEnd(const BYTE* data, DWORD size, DWORD limit) override;
  bool WriteEnd(FILE* file) override;

  // The event number of an event code byte: the position of the code in the pair table, 0 when absent.
  static DWORD EventOfCode(BYTE code);
};
