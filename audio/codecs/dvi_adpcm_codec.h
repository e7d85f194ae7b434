// Decoder of IMA/DVI ADPCM WAVE data blocks.
#pragma once

#include "audio/codecs/ms_adpcm_enc_dec.h"

class C_DVIADPCMCodec : public C_MSADPCMEncDec {
 public:
  int DecodeBlock(const C_WavFileCodecInfo& record, const BYTE* block, BYTE* output, DWORD blockBytes,
                  DWORD outputBytes, DWORD* written = nullptr) override;
};
