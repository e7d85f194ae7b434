// Speech exported to a format that keeps only coded samples, reopened through the factory: its
// sample buffer holds at least the sound's length and stays above the format's signal-to-noise bound.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/tests/codecs/speech_sample.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace format_test {

inline void ExpectCodedSpeechRoundTrip(DWORD typeId, const std::string& file, double boundDb) {
  const std::vector<WORD>& speech = speech_sample::Speech8k();
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox not available";
  audio_test::ScratchDir dir;
  std::vector<BYTE> raw(speech.size() * 2);
  std::memcpy(raw.data(), speech.data(), raw.size());
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, raw));
  ASSERT_EQ(sound->ExportAs(typeId, dir.File(file).c_str()), 1);
  FilePtr f = OpenThroughFactory(dir.File(file));
  ASSERT_TRUE(f);
  const DWORD n = f->GetWavInfo()->GetSampleCount();
  ASSERT_GE(n, speech.size());
  EXPECT_GE(speech_sample::SnrDb(speech, reinterpret_cast<const WORD*>(f->GetSampleBuffer()), n), boundDb);
}

}  // namespace format_test
