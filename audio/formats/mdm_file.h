// The MDM container formats of the K720-class chips: MDM, the reversible MDR and the 6-bit MD6.
#pragma once

#include "audio/formats/mpm_file.h"

constexpr DWORD MDM_TYPE_ID = 15;
constexpr DWORD MDR_TYPE_ID = 48;
constexpr DWORD MD6_TYPE_ID = 17;
constexpr BYTE MDM_END_BYTE = 255;

// Raw frames and silence commands of the MDM family (and of MD4, with other kind bytes).
namespace mdm_frames {
// kind byte, first >> 4, [event word], 8-bit count - 1, further samples >> 4; the scratch gets every sample.
void WriteRaw(BYTE kindByte, const WORD* samples, DWORD count, bool withEvent, WORD eventWord, C_MpmStream* file,
              C_MpmStream* scratch);
// kind byte, [event word], 16-bit run.
void WriteSilence(BYTE kindByte, DWORD run, bool withEvent, WORD eventWord, C_MpmStream* file);
}  // namespace mdm_frames

class C_MdmFile : public C_MpmFile {
 public:
  explicit C_MdmFile(const char* magic = "KMDM");

  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override;
  int GetFrameStartValue(const WORD* reconstruction, int index, int defaultValue) override;
  BYTE GetKindCode(int kind) override;
  DWORD GetMaxRawRun() override { return 256; }
  int GetFrameLength(int kind) override;
  bool WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups, bool withEvent,
                       WORD eventWord, C_MpmStream* file) override;
  bool WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord, C_MpmStream* file,
                     C_MpmStream* scratch) override;
  bool WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) override;
  virtual bool UsesKqCodec() { return true; }

  // The first byte of an MDM coded frame for a block starting at a 12-bit sample.
  static BYTE CodedFrameByte(int firstSample, int tableIndex, BYTE code);

 protected:
  DWORD CodecBlockBytes(BYTE header) const override;
};

// Reversible MDM: two end bytes open the stream, every frame ends with a mirror of its first bytes.
class C_MdrFile : public C_MdmFile {
 public:
  C_MdrFile();
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;
  bool WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups, bool withEvent,
                       WORD eventWord, C_MpmStream* file) override;
  bool WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord, C_MpmStream* file,
                     C_MpmStream* scratch) override;
  bool WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) override;
};

// 6-bit MDPCM blocks of 66 and 18 samples.
class C_Mdm6BitFile : public C_MdmFile {
 public:
  C_Mdm6BitFile();
  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override;
  bool UsesKqCodec() override { return false; }
  bool WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups, bool withEvent,
                       WORD eventWord, C_MpmStream* file) override;

 protected:
  DWORD CodecBlockBytes(BYTE header) const override;
};

I_WavFile* MakeMdm();
I_WavFile* MakeMdr();
I_WavFile* MakeMd6();
