// Decoder of the MDM chip coding (magic "KMdM") and its reversible variant MDR (magic "QMDR").
#pragma once

#include "audio/codecs/rbf_decoder_base.h"

class C_MDMDecoder : public C_EndMarkedDecoder {
 public:
  C_MDMDecoder();
  DWORD GetMagic() const override { return RbfMagic('K', 'M', 'd', 'M'); }
  int GetKind() const override { return 1; }

 private:
  DWORD BlockLength(const BYTE* data, DWORD size, DWORD offset) const override;
  bool DecodeBlock(const BYTE* block) override;
};

class C_MDRDecoder : public C_MDMDecoder {
 public:
  DWORD GetMagic() const override { return RbfMagic('Q', 'M', 'D', 'R'); }
};
