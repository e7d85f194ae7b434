// The bundled sample data, made the same way every time: a tone as a RIFF WAVE file, and an effect (.wio)
// file with curves on three pins, user events and a silence region over a shorter tone.
#pragma once

#include <string>

// 16-bit mono PCM: a tone of `hz` with a slow level swell, `samples` long at `rate`.
bool LMTMakeToneWave(const std::string& path, int samples, int rate, double hz);

// Where the sample effect file puts its marks (positions in samples of a 2000-sample sound at 8 kHz).
struct S_LMTSampleLayout {
  static constexpr int kSamples = 2000;
  static constexpr int kRate = 8000;
  static constexpr int kLevelPin = 0, kLevelStart = 200, kLevelEnd = 799;
  static constexpr int kRampPin = 1, kRampStart = 0, kRampEnd = 1999;
  static constexpr int kFlashPin = 2, kFlashStart = 1000, kFlashEnd = 1399;
  static constexpr int kEventPositions[3] = {100, 500, 1500};
  static constexpr int kRegionStart = 1800, kRegionLength = 150;
  // The voice the effect is imported over: twice as long, another tone.
  static constexpr int kVoiceSamples = 2 * kSamples;
  static constexpr double kVoiceHz = 660.0;
};

// The effect file; its sound is written to a private temporary file first. False when any step fails.
bool LMTMakeSampleWio(const std::string& path);
// The sample project's effect resource: the editor's batch import (SCALE) of the voice into the effect
// file, so its curves on enabled pins, its events and its region span the voice.
bool LMTMakeSampleVoiceWio(const std::string& path);
