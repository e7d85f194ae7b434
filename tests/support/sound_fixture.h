// Sound fixtures made in the test: speech spoken by espeak-ng and brought to the wanted rate by sox,
// plain PCM WAVE files, and the running of outside programs (an argument vector, never a shell).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace testsupport {

// The full path of a program found on PATH, or "" when it is not installed.
std::string FindProgram(const std::string& name);

struct SpeechOptions {
  int rate = 8000;     // samples a second of the result
  std::string voice;   // espeak-ng's -v voice; empty: its default
  bool dither = true;  // sox's dither when it reduces the resampled signal to 16 bits
};

// 16-bit mono speech of the text; empty when espeak-ng or sox is missing or fails (tests skip then).
std::vector<int16_t> Speech(const std::string& text, const SpeechOptions& options = {});
// The same speech as a 16-bit mono PCM RIFF WAVE file; false when it could not be made.
bool WriteSpeechWave(const std::string& path, const std::string& text, const SpeechOptions& options = {});

// The bytes of a 16-bit PCM RIFF WAVE file (44-byte header) holding the samples, channels interleaved.
std::string PcmWave(int rate, const std::vector<int16_t>& samples, int channels = 1);
// count samples of a rising saw: sample i is (i * step) & 0x7FFF.
std::vector<int16_t> Ramp(int count, int step);

}  // namespace testsupport
