// The MD4 container formats: MD4 and QM4, MD4-coded blocks in the MPM container with the MDM family's rules.
#pragma once

#include "audio/formats/mpm_file.h"

constexpr DWORD MD4_TYPE_ID = 47;
constexpr DWORD QM4_TYPE_ID = 50;

// Coded frame: kind | step index << 4, the coefficient byte, the first-sample byte, [event word], then the
// codes two per byte in the codec's form (2|c| + sign), the even code in the high nibble as the chip's
// decoder reads them.
class C_Md4File : public C_MpmFile {
 public:
  explicit C_Md4File(const char* magic = "KMD4");

  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override;
  int GetFrameStartValue(const WORD* reconstruction, int index, int defaultValue) override;
  DWORD GetMaxRawRun() override { return 256; }
  int GetFrameLength(int kind) override;
  bool WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups, bool withEvent,
                       WORD eventWord, C_MpmStream* file) override;
  bool WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord, C_MpmStream* file,
                     C_MpmStream* scratch) override;
  bool WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) override;

 protected:
  DWORD CodecBlockBytes(BYTE header) const override;
};

class C_QM4File : public C_Md4File {
 public:
  C_QM4File() : C_Md4File("KQM4") {}
};

I_WavFile* MakeMd4();
I_WavFile* MakeQm4();
