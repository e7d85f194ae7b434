// Why a sound file could not be opened, in words a user can act on.
#pragma once

#include <string>

// What the editor and the batch import read, for messages.
#define SOUND_ACCEPTED_TEXT                                                                     \
  "accepted: RIFF WAVE files of 8-, 16- or 32-bit integer PCM, MS ADPCM or IMA ADPCM samples, " \
  "and the chip sound formats"

// A short cause for a file the sound factory refused, e.g. "a FLAC file" or "a WAVE of 32-bit
// floating-point samples"; "no such file" when it does not exist.
std::string DescribeRefusedSound(const char* path);
