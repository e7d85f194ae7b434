// The PCM wave files the preview stand-in plays.
#pragma once

#include <string>

namespace qualmor {

struct Pcm {
  int rate = 0, channels = 0, bits = 0;
  std::string samples;
};

// A RIFF WAVE file of 8- or 16-bit PCM, one or two channels; every chunk is checked against the
// size of the bytes, and a cut data chunk gives what is there.
bool ParsePcm(const std::string& bytes, Pcm& out);

}  // namespace qualmor
