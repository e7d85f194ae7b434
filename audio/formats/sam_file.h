// The SAM sound file (".SAM", "KSAM"): stereo 4-bit ADPCM of 12-bit samples in 1024-frame blocks, MPM layout.
#pragma once

#include "audio/formats/eam_file.h"

constexpr DWORD SAM_TYPE_ID = 41;
constexpr DWORD SAM_BLOCK_FRAMES = 1024;

class C_SamFile : public C_EamFile {
 public:
  C_SamFile();

  std::unique_ptr<C_ADPCMEncDec> CreateCodec() override;
  C_WavData* PrepareSamples(C_WavData* sound) override;
  bool EncodeSegment(DWORD first, DWORD count, const S_EamEvent* event, DWORD flags) override;
  bool WriteEventMarker(const S_EamEvent& event, const WORD* frame) override;
};

I_WavFile* MakeSamFile();
