// The AD4 sound file (".AD4", "KE2A"): Enhanced ADPCM2 records of 16-bit samples in the MPM layout, with the
// predictor state carried from segment to segment.
#pragma once

#include "audio/formats/eam_file.h"

constexpr DWORD E2A_TYPE_ID = 20;

class C_E2aFile : public C_EamFile {
 public:
  C_E2aFile();

  std::unique_ptr<C_ADPCMEncDec> CreateCodec() override;
  C_WavData* PrepareSamples(C_WavData* sound) override;
  void ApplyLevelProcessing(WORD* samples, DWORD words) override;
  void BeforeEncode(C_ADPCMEncDec* codec) override;
  void AfterEncode(C_ADPCMEncDec* codec) override;
  bool WriteFullBlocks(const BYTE* record, int blocks, const WORD* decoded, const BYTE* steps) override;
  bool WritePartialBlock(const BYTE* record, int codes, const WORD* decoded, const BYTE* steps) override;
  bool WriteEventMarker(const S_EamEvent& event, const WORD* frame) override;
  bool WriteSilentEventMarker(const S_EamEvent& event) override;
  bool WriteSilenceRecords(DWORD count) override;
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_EamEvent>& events,
                   const std::vector<S_EamSegment>& segments, C_MpmStream* file, C_MpmStream* scratch) override;

 private:
  void Carry(const WORD* decoded, size_t n, BYTE lastStep);
  int m_lastValue = 0;    // last sample - 0x8000
  int m_beforeLast = 0;   // the one before it - 0x8000
  int m_lastStep = 0;
};

I_WavFile* MakeE2aFile();
