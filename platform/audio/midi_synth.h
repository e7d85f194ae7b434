// MIDI files made audible through FluidSynth (loaded at run time) with a General MIDI sound font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

// The sound font: TOOLSET_SOUNDFONT, else Debian's General MIDI font (fluid-soundfont-gm).
std::string MidiSoundFontPath();

// Whether FluidSynth and the sound font are there; why not in *why.
bool MidiSynthAvailable(std::string* why = nullptr);

// Renders the file from fromMs to toMs as interleaved 16-bit stereo at `rate`; false with a reason.
bool RenderMidi(const std::string& path, uint32_t fromMs, uint32_t toMs, int rate, std::vector<int16_t>* out,
                std::string* why = nullptr);

// A play of one sequencer device on the wave-out device, on a thread of its own; Stop ends it.
class MidiSynthPlay {
 public:
  MidiSynthPlay();
  ~MidiSynthPlay();
  MidiSynthPlay(const MidiSynthPlay&) = delete;
  MidiSynthPlay& operator=(const MidiSynthPlay&) = delete;
  // False with a reason when nothing will sound (no FluidSynth, no font, no sound output).
  bool Start(const std::string& path, uint32_t fromMs, uint32_t toMs, std::string* why);
  void Stop();

 private:
  struct Impl;
  Impl* m_impl;
};

// The last reason a MIDI play was silent (empty after one that sounded), for messages and tests.
std::string MidiPreviewSilentReason();

}  // namespace audio
