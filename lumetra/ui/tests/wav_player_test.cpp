// The wave player on the null device and the virtual clock: the order and times of its messages,
// pause and resume, stop and replay, the segments cut at pin events (pins past 31 ignored), the
// start levels from the emulator's pin settings, and the failures that must not give a silent play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lumetra/emulation/pcm_data.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/model/tests/doc_test_support.h"
#include "lumetra/ui/wav_player.h"
#include "platform/audio/wave_device.h"
#include "platform/fw/fw.h"
#include "platform/msg/clock.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

struct Posted {
  UINT msg;
  WPARAM w;
  LPARAM l;
  uint64_t at;
};

// A window that records what is posted to it, with the virtual time of its arrival.
class Recorder {
 public:
  explicit Recorder(uint64_t origin) : m_origin(origin) {
    m_wnd.Attach(msg::create_target([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m >= LMT_MSG_PIN_LEVEL && m <= LMT_MSG_PLAY_FINISHED) log.push_back({m, w, l, msg::clock::now_ms() - m_origin});
      return 0;
    }));
  }
  ~Recorder() {
    HWND h = m_wnd.Detach();
    ::DestroyWindow(h);
  }
  CWnd* Wnd() { return &m_wnd; }
  std::vector<Posted> Only(UINT m) const {
    std::vector<Posted> out;
    for (const Posted& p : log)
      if (p.msg == m) out.push_back(p);
    return out;
  }
  std::vector<Posted> log;

 private:
  uint64_t m_origin;
  CWnd m_wnd;
};

// 8000 Hz, 16-bit mono: 16 bytes per millisecond.
std::unique_ptr<C_PCMData> Sound(int samples) {
  auto pcm = std::make_unique<C_PCMData>();
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = 8000;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = 16000;
  pcm->SetFormat(&f);
  pcm->SetSigned(1);
  std::vector<int16_t> s(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>(i);
  pcm->SetData(s.data(), static_cast<unsigned>(s.size() * 2));
  return pcm;
}

constexpr int PinCode(int pin) { return 253 - pin; }

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio::SetWaveOutDevice(audio::WaveOutKind::Null);
    // The stand-in's pins: 0..11 configured, mode pin % 3 (on/off, level, stepped), high by default
    // for odd pins, 4 + pin steps.
    ASSERT_NE(m_emu.Accessor(), nullptr);
    SetPinPropertySettingSource([this] { return m_emu.Setting(); });
    m_origin = msg::clock::now_ms();
  }
  void TearDown() override {
    m_player.reset();
    SetPinPropertySettingSource(nullptr);
    audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  }
  // The owner's order for a fresh play.
  void Start(int first, int last, bool pinWindow = true, bool notifyWindow = true) {
    m_player = std::make_unique<C_WavPlayer>();
    m_player->SetSource(m_pcm.get());
    if (pinWindow) m_player->SetPinWindow(m_pins.Wnd());
    if (notifyWindow) m_player->SetNotifyWindow(m_notify.Wnd());
    m_player->SetSampleCount(m_pcm->GetDataSize() / 2);
    m_player->SetRange(first, last);
    m_player->Close();
    ASSERT_EQ(m_player->Prepare(), 1);
    m_player->Play();
  }
  void Run(uint64_t ms) { msg::advance_and_pump(ms); }

  msg::clock::ScopedVirtualClock m_clock{5000};
  uihost::ScopedScript m_script;
  doctest::Emulator m_emu;
  uint64_t m_origin = 0;
  Recorder m_pins{5000};
  Recorder m_notify{5000};
  std::unique_ptr<C_PCMData> m_pcm = Sound(8000);
  std::unique_ptr<C_WavPlayer> m_player;
};

TEST_F(PlayerTest, MessagesComeInTheDocumentedOrderAtTheirTimes) {
  // Pin 1 (level mode) at 2000, pin 4 (level mode) at 4000, and an event of pin 40 that no pin holds.
  m_pcm->Events().Append(2000, PinCode(1), 100);
  m_pcm->Events().Append(3000, PinCode(40), 255);
  m_pcm->Events().Append(4000, PinCode(4), 200);
  Start(0, 7999);
  EXPECT_EQ(m_player->GetSegmentCount(), 3) << "the event of pin 40 cuts no segment";
  msg::pump_messages();
  // 32 start levels first, pin by pin: playing from sample 0 gives each configured pin its default.
  ASSERT_EQ(m_pins.log.size(), 32u);
  for (int pin = 0; pin < 32; ++pin) {
    EXPECT_EQ(m_pins.log[static_cast<size_t>(pin)].msg, LMT_MSG_PIN_START);
    EXPECT_EQ(m_pins.log[static_cast<size_t>(pin)].w, static_cast<WPARAM>(pin));
    EXPECT_EQ(m_pins.log[static_cast<size_t>(pin)].l, pin < 12 && pin % 2 ? 255 : 0) << pin;
  }
  Run(1100);
  // The headers go out at 2, 4 and 6 ms; each event's level comes when its segment has played.
  const auto levels = m_pins.Only(LMT_MSG_PIN_LEVEL);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].w, 1u);
  EXPECT_EQ(levels[0].l, 100);
  EXPECT_EQ(levels[0].at, 2u + 250u);
  EXPECT_EQ(levels[1].w, 4u);
  EXPECT_EQ(levels[1].l, 200);
  EXPECT_EQ(levels[1].at, 2u + 500u);
  const auto ends = m_pins.Only(LMT_MSG_PIN_END);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].at, 2u + 1000u);
  EXPECT_EQ(m_pins.log.back().msg, LMT_MSG_PIN_END) << "nothing for the pin window after the end";
  // The notify window: progress every 40 ms, percent never falling, then the end right after 0x0902.
  const auto progress = m_notify.Only(LMT_MSG_PLAY_PROGRESS);
  ASSERT_GE(progress.size(), 25u);
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].at, 40u * (i + 1)) << i;
    if (i) {
      EXPECT_GE(progress[i].w, progress[i - 1].w);
    }
    EXPECT_LE(progress[i].w, 100u);
  }
  // At 400 ms the device has played 398 ms: sample 3184, 39 percent.
  EXPECT_EQ(progress[9].l, 3184);
  EXPECT_EQ(progress[9].w, 39u);
  const auto finished = m_notify.Only(LMT_MSG_PLAY_FINISHED);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].at, ends[0].at);
  // The player does not stop itself: the timer still runs until the owner stops it.
  EXPECT_EQ(m_player->IsPlaying(), 1);
  EXPECT_NE(m_player->GetTimerId(), 0u);
  m_player->Stop();
  EXPECT_EQ(m_player->GetTimerId(), 0u);
  EXPECT_EQ(m_player->IsPlaying(), 0);
}

TEST_F(PlayerTest, PauseKeepsTheTimerAndFreezesThePositionAndPlayResumes) {
  Start(0, 7999);
  Run(200);
  m_player->Pause();
  const int frozen = m_player->GetPlayPosition();
  const size_t before = m_notify.Only(LMT_MSG_PLAY_PROGRESS).size();
  Run(400);
  const auto progress = m_notify.Only(LMT_MSG_PLAY_PROGRESS);
  EXPECT_EQ(progress.size(), before + 10) << "progress continues while paused";
  EXPECT_EQ(progress.back().l, frozen);
  EXPECT_TRUE(m_notify.Only(LMT_MSG_PLAY_FINISHED).empty());
  EXPECT_EQ(m_player->IsPaused(), 1);
  EXPECT_EQ(m_player->IsPlaying(), 0);
  // Play while paused resumes (no new start levels) and the end comes 400 ms late.
  const size_t starts = m_pins.Only(LMT_MSG_PIN_START).size();
  m_player->Play();
  EXPECT_EQ(m_player->IsPlaying(), 1);
  Run(1000);
  EXPECT_EQ(m_pins.Only(LMT_MSG_PIN_START).size(), starts);
  const auto finished = m_notify.Only(LMT_MSG_PLAY_FINISHED);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].at, 2u + 1000u + 400u);
}

TEST_F(PlayerTest, StopThenPlayReplaysThePreparedRangeFromItsStart) {
  m_pcm->Events().Append(800, PinCode(1), 50);
  Start(0, 1599);  // 200 ms, events at 100 ms
  Run(50);
  m_player->Stop();
  Run(300);
  EXPECT_TRUE(m_pins.Only(LMT_MSG_PIN_LEVEL).empty()) << "the reset's buffers post nothing";
  EXPECT_TRUE(m_pins.Only(LMT_MSG_PIN_END).empty());
  const uint64_t again = msg::clock::now_ms() - m_origin;
  m_player->Play();
  Run(300);
  const auto levels = m_pins.Only(LMT_MSG_PIN_LEVEL);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].at, again + 2 + 100);
  ASSERT_EQ(m_pins.Only(LMT_MSG_PIN_END).size(), 1u);
  EXPECT_EQ(m_pins.Only(LMT_MSG_PIN_END)[0].at, again + 2 + 200);
}

TEST_F(PlayerTest, SegmentsFollowTheEventsInsideTheRange) {
  struct Row {
    const char* name;
    std::vector<tagPCMEvent> events;
    int first, last;
    std::vector<int> lengths;  // bytes per segment
    std::vector<int> pins;
  } rows[] = {
      {"no events: one buffer", {}, 0, 999, {2000}, {0}},
      {"an event at the start sample cuts nothing", {{100, PinCode(1), 9}}, 100, 199, {200}, {0}},
      {"two events at one position: only the first", {{50, PinCode(1), 9}, {50, PinCode(4), 9}}, 0, 99, {100, 100}, {1, 0}},
      {"events outside the range are ignored", {{10, PinCode(1), 9}, {500, PinCode(4), 9}}, 100, 199, {200}, {0}},
      {"codes past the pin events and pins past 31", {{20, 207, 9}, {30, PinCode(32), 9}, {40, 208, 9}}, 0, 99, {200}, {0}},
      {"the end is cut to the data", {{7000, PinCode(2), 9}}, 6000, 90000, {2000, 2000}, {2, 0}},
  };
  for (const Row& r : rows) {
    m_pcm = Sound(8000);
    for (const tagPCMEvent& e : r.events) m_pcm->Events().Append(e.position, e.code, e.value);
    C_WavPlayer player;
    player.SetSource(m_pcm.get());
    player.SetRange(r.first, r.last);
    ASSERT_EQ(player.Prepare(), 1) << r.name;
    ASSERT_EQ(player.GetSegmentCount(), static_cast<int>(r.lengths.size())) << r.name;
    for (size_t i = 0; i < r.lengths.size(); ++i) {
      EXPECT_EQ(player.GetSegment(static_cast<int>(i))->length, r.lengths[i]) << r.name << " " << i;
      EXPECT_EQ(player.GetSegment(static_cast<int>(i))->pin, r.pins[i]) << r.name << " " << i;
    }
    EXPECT_EQ(player.GetHeaderCount(), player.GetSegmentCount());
  }
}

TEST_F(PlayerTest, StartAndEndLevelsComeFromTheEventsBeforeThePosition) {
  // Pin 1 is in level mode, pin 2 stepped (2 steps of the largest count, 15), pin 20 not configured.
  m_pcm->Events().Append(100, PinCode(1), 80);
  m_pcm->Events().Append(200, PinCode(2), 5);
  m_pcm->Events().Append(300, PinCode(1), 90);
  m_pcm->Events().Append(300, PinCode(20), 90);
  m_pcm->Events().Append(400, PinCode(44), 90);
  C_WavPlayer player;
  player.SetSource(m_pcm.get());
  player.SetSampleCount(8000);
  player.SetRange(250, 1000);
  EXPECT_EQ(player.GetStartLevel(1), 80);
  EXPECT_EQ(player.GetStartLevel(2), 5 * 255 / 15);
  EXPECT_EQ(player.GetStartLevel(20), 0);
  EXPECT_EQ(player.GetPinLevelAt(1, 299), 80);
  EXPECT_EQ(player.GetPinLevelAt(1, 300), 90);
  EXPECT_EQ(player.GetPinLevelAt(1, 99), 0);
  EXPECT_EQ(player.GetPinLevelAt(44, 1000), 0) << "no pin 44";
  // Ending before the sound's end keeps the last level; reaching the end gives the default level.
  EXPECT_EQ(player.GetEndLevel(1), 90);
  player.SetRange(0, 7999);
  EXPECT_EQ(player.GetEndLevel(1), 255);
  EXPECT_EQ(player.GetEndLevel(2), 0);
}

TEST_F(PlayerTest, WithoutWindowsNothingIsPosted) {
  m_pcm->Events().Append(100, PinCode(1), 80);
  Start(0, 799, false, false);
  Run(300);
  EXPECT_TRUE(m_pins.log.empty());
  EXPECT_TRUE(m_notify.log.empty());
}

TEST_F(PlayerTest, NothingToPlayIsRefused) {
  C_WavPlayer player;
  player.SetRange(0, 10);
  EXPECT_EQ(player.Prepare(), 0) << "no source";
  C_PCMData empty;
  player.SetSource(&empty);
  EXPECT_EQ(player.Prepare(), 0) << "no data";
  player.SetSource(m_pcm.get());
  for (auto range : {std::pair{5, 5}, std::pair{9, 3}, std::pair{-1, 10}, std::pair{0, -4}}) {
    player.SetRange(range.first, range.second);
    EXPECT_EQ(player.Prepare(), 0) << range.first << ".." << range.second;
  }
  EXPECT_EQ(player.GetPlayPosition(), 0) << "closed device";
}

TEST_F(PlayerTest, ADeviceThatDoesNotOpenIsReportedAndNothingPretendsToPlay) {
  audio::SetWaveOutDevice(audio::WaveOutKind::Alsa);
  setenv("TOOLSET_ALSA_DEVICE", "no-such-pcm-device", 1);
  C_WavPlayer player;
  player.SetSource(m_pcm.get());
  player.SetRange(0, 799);
  EXPECT_EQ(player.Prepare(), 0);
  EXPECT_FALSE(player.IsOpen());
  unsetenv("TOOLSET_ALSA_DEVICE");
  const auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Device Error");
  EXPECT_EQ(shown[0].text.rfind("Please confirm Sound Card is OK\n(", 0), 0u) << shown[0].text;
  EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONERROR));
}

TEST(PlayerDevice, WithoutAnyDeviceTheConstructionWarns) {
  msg::clock::use_real();
  if (audio::AlsaCardPresent()) GTEST_SKIP() << "this machine has a sound card";
  uihost::ScopedScript script;
  audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  { C_WavPlayer player; }
  const auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Device Error");
  EXPECT_EQ(shown[0].text, "Please confirm Sound Card is OK");
}

// On a machine with a sound card the same play goes out through ALSA in real time.
TEST(PlayerDevice, ASoundCardPlaysTheRangeToItsEnd) {
  msg::clock::use_real();
  if (!audio::AlsaCardPresent()) GTEST_SKIP() << "no sound card";
  audio::SetWaveOutDevice(audio::WaveOutKind::Alsa);
  uihost::ScopedScript script;
  auto pcm = Sound(1600);  // 200 ms
  Recorder notify(0);
  C_WavPlayer player;
  player.SetSource(pcm.get());
  player.SetNotifyWindow(notify.Wnd());
  player.SetRange(0, 1599);
  ASSERT_EQ(player.Prepare(), 1) << audio::LastWaveOutError();
  player.Play();
  for (int i = 0; i < 300 && notify.Only(LMT_MSG_PLAY_FINISHED).empty(); ++i) {
    ::Sleep(5);
    msg::pump_messages();
  }
  EXPECT_EQ(notify.Only(LMT_MSG_PLAY_FINISHED).size(), 1u);
  player.Close();
  audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
}

}  // namespace
