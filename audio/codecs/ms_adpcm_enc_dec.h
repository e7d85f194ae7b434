// Decoder of Microsoft ADPCM WAVE data blocks; also the base of the IMA ADPCM decoder.
#pragma once

#include "platform/core/wintypes.h"

class C_WavFileCodecInfo;

class C_MSADPCMEncDec {
 public:
  C_MSADPCMEncDec() = default;
  virtual ~C_MSADPCMEncDec() = default;

  // Bytes of 16-bit output that data bytes of the record's coding decode to (partial last block included);
  // 0 for a record that cannot be decoded (no channels, block align or samples per block, or blocks too small
  // for their samples per block).
  static DWORD GetDecodedSize(const C_WavFileCodecInfo& record, DWORD dataBytes);
  // Decodes every block of the input; always 1.
  int DecodeBlocks(const C_WavFileCodecInfo& record, const BYTE* input, DWORD inputBytes, BYTE* output,
                   DWORD outputBytes);
  // Decodes one block; written (when given) receives the bytes of output it produced.
  virtual int DecodeBlock(const C_WavFileCodecInfo& record, const BYTE* block, BYTE* output, DWORD blockBytes,
                          DWORD outputBytes, DWORD* written = nullptr);
};
