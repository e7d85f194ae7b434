// The enhanced MDPCM file (MD5) and the stereo MDPCM file (SMM), variants of the MDM file.
#pragma once

#include "audio/formats/mdm_file.h"

constexpr DWORD EMM_TYPE_ID = 19;
constexpr DWORD SMM_TYPE_ID = 42;

// Enhanced MDPCM blocks: kind code | step index << 3, the first sample >> 4, [event], the further codes.
class C_EmmFile : public C_MdmFile {
 public:
  C_EmmFile();
  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override;
  bool UsesKqCodec() override { return false; }
  bool WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups, bool withEvent,
                       WORD eventWord, C_MpmStream* file) override;

 protected:
  DWORD CodecBlockBytes(BYTE header) const override;
};

// Two channels: stereo blocks of a left and a right MDPCM block, stereo raw records.
class C_SmmFile : public C_MdmFile {
 public:
  C_SmmFile();
  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override;
  bool UsesKqCodec() override { return false; }
  WORD PreparedChannels(WORD) override { return 2; }
  bool WriteScratchHeader(C_MpmStream* scratch, DWORD rate, DWORD count) override;
  bool MixDown(C_WavData* copy) override;
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;
  bool EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                   const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file, C_MpmStream* scratch) override;
  // samples: the interleaved frames of the sound; start and length count frames.
  bool WriteRawRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out, bool withEvent,
                     DWORD eventOffset, WORD eventWord, C_MpmStream* file, C_MpmStream* scratch) override;

 protected:
  DWORD CodecBlockBytes(BYTE header) const override;
  void PutSilence(C_MpmStream* scratch, int value, DWORD length) override;

 private:
  // Codes interleaved frames (their count a whole-block multiple) as stereo blocks.
  bool WriteStereoCoded(const std::vector<WORD>& frames, bool withEvent, WORD eventWord, C_MpmStream* file,
                        C_MpmStream* scratch);
  // Raw stereo records of interleaved frames; the event (if any) rides on the record ending at its frame.
  bool WriteStereoRaw(std::vector<WORD> frames, bool atSoundStart, bool atSoundEnd, bool withEvent,
                      DWORD eventOffset, WORD eventWord, C_MpmStream* file, C_MpmStream* scratch);
  std::vector<WORD> Frames(DWORD first, DWORD count) const;

  int m_heldLeft = MPM_START_VALUE;
  int m_heldRight = MPM_START_VALUE;
};

I_WavFile* MakeEmm();
I_WavFile* MakeSmm();
