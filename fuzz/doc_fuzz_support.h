// Shared set-up of the document-model fuzzers: a small sound, a scripted UI host and a private clipboard.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/wav_data.h"
#include "audio/formats/wav_file.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"
#include "platform/msg/uihost.h"

#include <unistd.h>

namespace fuzzdoc {

// A private folder for the run's fixed files and clipboard store; left behind on purpose (the process ends).
inline const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/fuzz-doc-XXXXXX";
    const char* made = mkdtemp(name);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

// Message boxes are answered by an empty script, whose records are cleared on each input.
inline void QuietUi() {
  static bool installed = [] {
    uihost::install();
    setenv("TOOLSET_CLIPBOARD_DIR", Folder().c_str(), 1);
    return true;
  }();
  (void)installed;
  uihost::reset();
}

inline void FillRamp(std::vector<int16_t>& s) {
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i % 37) * 800 - 12000);
}

// A 16-bit mono WAVE file of `frames` samples at `rate`, written once; its path.
inline std::string SoundFile(uint32_t rate, uint32_t frames) {
  const std::string path = Folder() + "/sound-" + std::to_string(rate) + "-" + std::to_string(frames) + ".wav";
  if (access(path.c_str(), R_OK) == 0) return path;
  std::vector<int16_t> s(frames);
  FillRamp(s);
  C_WavData d;
  d.SetFormat(rate, 0, 1, 16, 16, TRUE);
  d.SetData(s.data(), static_cast<DWORD>(s.size() * 2));
  d.ExportAs(WAV_TYPE_WAVE, path.c_str());
  return path;
}

// A sound with its presentation, for readers that fill a curve agent.
struct SoundModel {
  C_WavData sound;
  C_LMTWaveformPresentationData presentation;
  explicit SoundModel(uint32_t frames) {
    std::vector<int16_t> s(frames);
    FillRamp(s);
    sound.SetFormat(8000, 0, 1, 16, 16, 1);
    sound.SetData(s.data(), static_cast<DWORD>(s.size() * 2));
    presentation.Attach(&sound);
  }
};

}  // namespace fuzzdoc
