// The MCI sequencer over the MIDI player stand-in: lengths from the tempo map, play from a position, end, errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/midi_synth.h"
#include "platform/audio/mmsystem.h"
#include "platform/audio/sequencer.h"
#include "platform/audio/wave_device.h"
#include "tests/support/sequencer_driver.h"
#include "tests/support/temp_folder.h"

namespace {

// Tests the MCI sequencer and the FluidSynth renderer with MIDI files built in memory. Vlq, Track
// and Smf write the bytes: variable-length delta times, events, then headers and track lengths.
// The Sequencer tests put their own clock under the device and move time by adding to now, so
// nothing waits and positions are exact. The MidiSynth tests render or try to play a short note;
// the first is skipped where FluidSynth or the font is absent.
void Vlq(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t tmp[4];
  int n = 0;
  do {
    // Low seven bits come first here, and the last loop writes them back to front with the top bit
    // set on all but the final byte: 11520 becomes 0xDA 0x00.
    tmp[n++] = v & 0x7F;
    v >>= 7;
  } while (v);
  while (n--) out.push_back(static_cast<uint8_t>(tmp[n] | (n ? 0x80 : 0)));
}

struct Track {
  std::vector<uint8_t> bytes;
  void Tempo(uint32_t delta, uint32_t us) {
    Vlq(bytes, delta);
    // Microseconds per beat in three bytes, high byte first: 500000 is 07 A1 20.
    bytes.insert(bytes.end(), {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
  }
  void Note(uint32_t delta, uint8_t status, uint8_t key) {
    Vlq(bytes, delta);
    bytes.insert(bytes.end(), {status, key, 0x40});
  }
  // Leaves out the status byte, so it must directly follow a Note or another Running. After a 0x90
  // status the velocity 0 makes it a note off.
  void Running(uint32_t delta, uint8_t key) {
    Vlq(bytes, delta);
    bytes.insert(bytes.end(), {key, 0x00});
  }
  void End(uint32_t delta) {
    Vlq(bytes, delta);
    bytes.insert(bytes.end(), {0xFF, 0x2F, 0x00});
  }
};

// More than one track makes it a format 1 file. The track count goes into one byte, so at most 255
// tracks fit.
std::vector<uint8_t> Smf(uint16_t division, const std::vector<Track>& tracks) {
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(tracks.size() > 1 ? 1 : 0), 0,
                            uint8_t(tracks.size()), uint8_t(division >> 8), uint8_t(division)};
  for (const auto& t : tracks) {
    uint32_t n = static_cast<uint32_t>(t.bytes.size());
    f.insert(f.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    f.insert(f.end(), t.bytes.begin(), t.bytes.end());
  }
  return f;
}

// 120 beats per minute, 96 ticks per beat: 11520 ticks last 60 seconds.
std::vector<uint8_t> SixtySeconds() {
  Track t;
  t.Tempo(0, 500000);
  t.Note(0, 0x90, 60);
  t.Running(11520, 60);  // running-status note off at the end
  t.End(0);
  return Smf(96, {t});
}

class Sequencer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    // The lambda holds this fixture, so TearDown has to remove it before the fixture is gone.
    audio::test::SetSequencerClock([this] { return now; });
    audio::test::ClearSequencerLog();
  }
  void TearDown() override {
    mciSendCommand(0xFFFF, MCI_CLOSE, 0, 0);
    audio::test::SetSequencerClock(nullptr);
  }
  std::string Write(const char* name, const std::vector<uint8_t>& data) {
    return tmp.Write(name, std::string(data.begin(), data.end()));
  }
  MCIERROR Open(const std::string& path, MCIDEVICEID* id) {
    MCI_OPEN_PARMS op{};
    op.lpstrDeviceType = "sequencer";
    op.lpstrElementName = path.c_str();
    MCIERROR rc = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&op));
    *id = op.wDeviceID;
    return rc;
  }
  DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS sp{};
    sp.dwItem = item;
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&sp)), 0u);
    return static_cast<DWORD>(sp.dwReturn);
  }

  testsupport::TempFolder tmp{"seq_test"};
  std::string dir = tmp.Path();
  // Starts above zero, so a position taken from the raw clock instead of the time since play would
  // show.
  uint64_t now = 10000;
};

TEST_F(Sequencer, PlaysFromAPositionAndEndsExactlyAtTheLength) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(Write("song.mid", SixtySeconds()), &id), 0u);
  ASSERT_NE(id, 0u);
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 60000u);
  MCI_PLAY_PARMS play{};
  play.dwFrom = 30000;
  EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), static_cast<DWORD>(MCI_MODE_PLAY));
  now += 5000;
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 35000u);
  // The clock now stands 105000 ms after the play from 30000, well past the end, so the position
  // is held at the 60000 length and the mode turns to stop.
  now += 100000;
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 60000u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), static_cast<DWORD>(MCI_MODE_STOP));
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, 0), 0u);
  EXPECT_EQ(mciSendCommand(id, MCI_STATUS, 0, 0), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
  auto log = audio::test::SequencerLog();
  ASSERT_GE(log.size(), 4u);
  EXPECT_NE(log[0].find("open "), std::string::npos);
  EXPECT_NE(std::find(log.begin(), log.end(), "play from 30000"), log.end());
  EXPECT_EQ(log.back(), "close");
}

TEST_F(Sequencer, PauseHoldsThePositionAndResumeGoesOn) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(Write("song.mid", SixtySeconds()), &id), 0u);
  mciSendCommand(id, MCI_PLAY, 0, 0);
  now += 1000;
  mciSendCommand(id, MCI_PAUSE, 0, 0);
  // Time spent paused must not count: 1000 before the pause plus 500 after the resume gives 1500.
  now += 7000;
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 1000u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), static_cast<DWORD>(MCI_MODE_PAUSE));
  mciSendCommand(id, MCI_RESUME, 0, 0);
  now += 500;
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 1500u);
  MCI_PLAY_PARMS bad{};
  bad.dwFrom = 70000;
  EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&bad)),
            static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
}

TEST_F(Sequencer, LengthFollowsTempoChangesAcrossTracks) {
  Track conductor;
  conductor.Tempo(0, 500000);   // 96 ticks = 500 ms
  conductor.Tempo(96, 1000000); // next 96 ticks = 1000 ms
  conductor.End(0);
  Track notes;
  notes.Note(0, 0x90, 64);
  // Only this track reaches tick 192, while the tempo change is in the other one. Timed apart, the
  // tracks would give 500 and 1000 ms; merged by tick they give 500 + 1000.
  notes.Note(192, 0x80, 64);
  notes.End(0);
  uint32_t ms = 0;
  std::vector<uint8_t> f = Smf(96, {conductor, notes});
  ASSERT_TRUE(audio::MidiDataLengthMs(f.data(), f.size(), &ms));
  EXPECT_EQ(ms, 1500u);
}

TEST_F(Sequencer, BadFilesAndRequestsAreRefused) {
  MCIDEVICEID id = 0;
  EXPECT_EQ(Open(dir + "/missing.mid", &id), static_cast<MCIERROR>(MCIERR_FILE_NOT_FOUND));
  std::vector<uint8_t> good = SixtySeconds();
  // Cuts off the end event and the last byte of the note off, while the track header still gives
  // the full length.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
  EXPECT_EQ(Open(Write("cut.mid", truncated), &id), static_cast<MCIERROR>(MCIERR_INVALID_FILE));
  std::vector<uint8_t> div0 = good;
  // The division sits in bytes 12 and 13, after the 8-byte chunk head, the format and the track
  // count.
  div0[12] = 0;
  div0[13] = 0;
  std::string err;
  uint32_t ms;
  EXPECT_FALSE(audio::MidiDataLengthMs(div0.data(), div0.size(), &ms, &err));
  EXPECT_NE(err.find("division 0"), std::string::npos);
  EXPECT_EQ(Open(Write("text.mid", {'h', 'e', 'l', 'l', 'o'}), &id), static_cast<MCIERROR>(MCIERR_INVALID_FILE));
  MCI_OPEN_PARMS op{};
  op.lpstrDeviceType = "waveaudio";
  op.lpstrElementName = "x.mid";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&op)),
            static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME));
  ASSERT_EQ(Open(Write("ok.mid", good), &id), 0u);
  MCI_SET_PARMS set{};
  set.dwTimeFormat = 2;
  EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)),
            static_cast<MCIERROR>(MCIERR_BAD_TIME_FORMAT));
  // The device is open, so the complaint is the absent MCI_STATUS_ITEM flag; after a close the
  // same call reports the device id.
  EXPECT_EQ(mciSendCommand(id, MCI_STATUS, 0, 0), static_cast<MCIERROR>(MCIERR_MISSING_PARAMETER));
  char text[128];
  EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, text, sizeof text));
  EXPECT_NE(std::string(text).find("file"), std::string::npos);
}

}  // namespace

namespace {

// A middle C held for one second at 120 beats per minute, a rest, then the end.
std::vector<uint8_t> OneSecondNote() {
  Track t;
  t.Tempo(0, 500000);
  t.Note(0, 0x90, 60);
  t.Running(192, 60);
  // Half a second of rest keeps the file running past the 1000 ms the tests ask for.
  t.End(96);
  return Smf(96, {t});
}

double Rms(const std::vector<int16_t>& pcm, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < pcm.size(); ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

TEST(MidiSynth, AFileIsRenderedAudiblyWithTheGeneralMidiFont) {
  std::string why;
  if (!audio::MidiSynthAvailable(&why)) GTEST_SKIP() << why;
  testsupport::TempFolder folder("midisynth");
  const std::string path = folder.Write("note.mid", [] {
    const auto b = OneSecondNote();
    return std::string(b.begin(), b.end());
  }());
  // One render (the font is large to load): from 250 ms to 1 s of the held note, stereo at 22050 Hz.
  std::vector<int16_t> pcm;
  ASSERT_TRUE(audio::RenderMidi(path, 250, 1000, 22050, &pcm, &why)) << why;
  // 250 ms is 5512 whole frames, so 22050 - 5512 = 16538 frames or 33076 samples.
  ASSERT_EQ(pcm.size(), static_cast<size_t>(22050 - 22050 / 4) * 2);
  EXPECT_GT(Rms(pcm, 0, pcm.size()), 50.0);
}

TEST(MidiSynth, WithoutASoundCardAPlayIsSilentAndSaysWhy) {
  // Forces the null device so the outcome is the same on a machine with a sound card; the setting
  // outlives the play object and is put back below.
  audio::SetWaveOutDevice(audio::WaveOutKind::Null);
  testsupport::TempFolder folder("midisynth");
  const auto b = OneSecondNote();
  const std::string path = folder.Write("note.mid", std::string(b.begin(), b.end()));
  audio::MidiSynthPlay play;
  std::string why;
  // Start checks the device before FluidSynth, so this text comes out whether or not the library
  // is installed.
  EXPECT_FALSE(play.Start(path, 0, 1000, &why));
  EXPECT_EQ(why, "no sound card to play on");
  EXPECT_EQ(audio::MidiPreviewSilentReason(), why);
  audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  // A missing font is named.
  setenv("TOOLSET_SOUNDFONT", "/no/such/font.sf2", 1);
  EXPECT_FALSE(audio::MidiSynthAvailable(&why));
  EXPECT_NE(why.find("/no/such/font.sf2"), std::string::npos) << why;
  unsetenv("TOOLSET_SOUNDFONT");
}

}  // namespace
