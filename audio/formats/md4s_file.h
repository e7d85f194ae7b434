// The MD4S speech formats: M4S (".M4S", "MD4S") and Q4S (".Q4S", "QM4S"), MD4S-coded speech in the MPM container
// with companded raw records and silence markers.
#pragma once

#include "audio/formats/mpm_file.h"

constexpr DWORD MD4S_TYPE_ID = 51;
constexpr DWORD QM4S_TYPE_ID = 52;

// Frame stream: the codec's output for each coded stretch (its first block carries the stretch's event word),
// companded records (kind byte 0x20, or 0xA0 with an event word: companded first sample, [event word],
// count - 1, the other samples companded), silence markers (0x40, or 0xC0 with an event word: [event word],
// 16-bit run) and the end byte 0x00. After Open the file reports the MPM type id and codec kind.
class C_MD4SFile : public C_MpmFile {
 public:
  explicit C_MD4SFile(const char* magic = "MD4S");

  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override;
  C_WavData* PrepareSamples(C_WavData* sound) override;
  void BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) override;
  int GetFrameStartValue(const WORD* reconstruction, int index, int defaultValue) override;
  BYTE GetKindCode(int kind) override;
  DWORD GetMaxRawRun() override;
  int GetFrameLength(int kind) override;
  bool WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord, C_MpmStream* file,
                     C_MpmStream* scratch) override;
  bool WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) override;
  bool WriteCodedFrames(const WORD* samples, DWORD start, DWORD count, int previous, int* out, WORD eventWord,
                        int paddingMode, bool withEvent, C_MpmStream* file, C_MpmStream* scratch) override;
};

class C_QM4SFile : public C_MD4SFile {
 public:
  C_QM4SFile() : C_MD4SFile("QM4S") {}
};

I_WavFile* MakeMd4sFile();
I_WavFile* MakeQm4sFile();
