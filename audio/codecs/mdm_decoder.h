// Decoder of the MDM chip coding (magic "KMdM") and its reversible variant MDR (magic "QMDR").
#pragma once

#include "audio/codecs/rbf_decoder_base.h"

class C_MDMDecoder : public C_RBFDecoderBase {
 public:
  DWORD GetMagic() const override { return RbfMagic('K', 'M', 'd', 'M'); }
  bool Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits, WORD* containerBits,
               DWORD* formatFlag) override;
  bool Decode(const BYTE* data, DWORD size, FILE* output) override;
  int GetKind() const override { return 1; }
  // The last block start at or below the limit, or the end marker's offset.
  DWORD FindEnd(const BYTE* data, DWORD size, DWORD limit) override;
  bool WriteEnd(FILE* file) override;

 private:
  // Walks the blocks, writing when an output was begun; stops at the end marker.
  bool Walk(const BYTE* data, DWORD size);
  // Length of the block at offset, 0 when it is not complete within the data.
  static DWORD BlockLength(const BYTE* data, DWORD size, DWORD offset);
};

class C_MDRDecoder : public C_MDMDecoder {
 public:
  DWORD GetMagic() const override { return RbfMagic('Q', 'M', 'D', 'R'); }
};
