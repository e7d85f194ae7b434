// Which device wave-out plays on: a null device on the process clock, or ALSA for real output.
#pragma once

#include <string>

namespace audio {

enum class WaveOutKind {
  Auto,  // ALSA when a sound card is there; the null device on the virtual clock; else no device
  Null,  // consumes buffers at the format's byte rate on the process clock (silent)
  Alsa,  // real output through ALSA ("default", or the name in TOOLSET_ALSA_DEVICE)
};

// Process setting; starts from TOOLSET_WAVE_DEVICE ("auto", "null", "alsa"), default Auto.
void SetWaveOutDevice(WaveOutKind kind);
WaveOutKind GetWaveOutDevice();
// Auto resolved for the present machine and clock.
WaveOutKind EffectiveWaveOutDevice();
bool AlsaCardPresent();
// Why the last waveOutOpen failed, in words (for example that no sound card was found).
std::string LastWaveOutError();

}  // namespace audio
