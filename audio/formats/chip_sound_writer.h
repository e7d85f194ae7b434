// Steps shared by the sound writers: the writer slot of every format's row, and for the KAM, KMD and APM
// writers the cut-off field and the 12-bit mono copy.
#pragma once

#include "audio/wav_data.h"
#include "audio/formats/wav_file.h"

namespace chip_sound {

// The writer slot of a format: binds the sound to a file object of the format and saves it.
template <class T>
int WriteWith(C_WavData* sound, LPCSTR path) {
  if (!sound || !path) return 0;
  T file;
  file.SetContext(sound->GetContext());
  file.AttachData(sound);
  const bool ok = file.Save(path);
  file.DetachData();
  return ok ? 1 : 0;
}

// trunc((rate div 2) x 0.85), as the chips' headers carry it.
inline WORD CutOff(DWORD rate) { return static_cast<WORD>(static_cast<DWORD>((rate / 2) * 0.85)); }

inline bool IsChipReady(C_WavData* sound) {
  C_WavInfo* f = sound->GetWavInfo();
  return f->GetBits() == 12 && f->GetContainerBits() == 16 && !f->IsSigned() && f->GetChannels() == 1;
}

// A new sound of 12 significant bits in 16-bit containers, unsigned, one channel; null when the sound cannot
// be converted. The caller releases it.
inline C_WavData* MakeChipCopy(C_WavData* sound) {
  if (!sound) return nullptr;
  C_WavData* copy = sound->Convert(12, 16, FALSE, nullptr);
  if (!copy) return nullptr;
  copy->MixToMono();
  if (copy->GetWavInfo()->GetChannels() != 1) {
    copy->Release();
    return nullptr;
  }
  return copy;
}

// The sound itself (with an extra reference) when it is already chip-ready, else a chip-ready copy.
inline C_WavData* ChipReady(C_WavData* sound) {
  if (!sound) return nullptr;
  if (IsChipReady(sound)) {
    sound->AddRef();
    return sound;
  }
  return MakeChipCopy(sound);
}

// Releases a sound from ChipReady or MakeChipCopy when the scope ends.
struct SoundRef {
  C_WavData* sound = nullptr;
  explicit SoundRef(C_WavData* s) : sound(s) {}
  ~SoundRef() {
    if (sound) sound->Release();
  }
  SoundRef(const SoundRef&) = delete;
  SoundRef& operator=(const SoundRef&) = delete;
  C_WavData* operator->() const { return sound; }
  explicit operator bool() const { return sound != nullptr; }
};

}  // namespace chip_sound
