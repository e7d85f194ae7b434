// The read-only sound file of RBF resource binaries (compiled chip sound data); reports the MDM type 15.
#pragma once

#include "audio/formats/wav_file.h"

constexpr DWORD RBF_TYPE_ID = 15;

class C_RBFFile : public C_WavFile {
 public:
  C_RBFFile() = default;
  ~C_RBFFile() override = default;

  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  bool Load(int loadArgument) override;
  // RBF files are made by other tools; this class never writes one.
  bool Save(LPCSTR) override { return false; }
};

I_WavFile* MakeRbfFile();
