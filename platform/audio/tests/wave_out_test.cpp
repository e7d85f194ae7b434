// Wave-out on the null device and the virtual clock: done order and times, position, pause, reset, close; ALSA without a card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/mmsystem.h"
#include "platform/audio/wave_device.h"
#include "platform/msg/clock.h"

namespace {

// Drives the wave-out calls and checks what the caller gets back: result codes, header flags,
// positions and callback messages. With the null device on a virtual clock, buffers are queued,
// time is advanced by hand, and the events that Record stored are compared with times worked out
// from 16 bytes per millisecond. The fixture opens the handle before a test and closes it
// afterwards unless the test did so. The device choice is process-wide, so tests that change it
// end by setting Auto again.
struct Event {
  UINT msg;
  WAVEHDR* hdr;
  uint64_t at;
};

// The instance value carries the address of the test's event vector, which must outlive the open
// handle. For WOM_OPEN and WOM_CLOSE p1 is 0, so hdr is null; at holds the virtual time at which
// the message arrived.
void Record(HWAVEOUT, UINT uMsg, DWORD_PTR inst, DWORD_PTR p1, DWORD_PTR) {
  reinterpret_cast<std::vector<Event>*>(inst)->push_back({uMsg, reinterpret_cast<WAVEHDR*>(p1), msg::clock::now_ms()});
}

// 8000 samples per second, 16-bit mono: 16 bytes per millisecond.
WAVEFORMATEX Pcm16Mono8k() {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = 8000;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = 16000;
  return f;
}

class NullWaveOut : public ::testing::Test {
 protected:
  void SetUp() override {
    audio::SetWaveOutDevice(audio::WaveOutKind::Null);
    WAVEFORMATEX f = Pcm16Mono8k();
    ASSERT_EQ(waveOutOpen(&hwo, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(&Record),
                          reinterpret_cast<DWORD_PTR>(&events), CALLBACK_FUNCTION),
              static_cast<MMRESULT>(MMSYSERR_NOERROR));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].msg, static_cast<UINT>(WOM_OPEN));
    // WOM_OPEN is dropped so that a test counts its own events from index 0.
    events.clear();
  }
  void TearDown() override {
    if (hwo) {
      // Reset returns the headers still queued; without it the close would answer
      // WAVERR_STILLPLAYING.
      waveOutReset(hwo);
      EXPECT_EQ(waveOutClose(hwo), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    }
    audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  }
  // Prepares and writes one silent buffer of the given size, and keeps its header and data in the
  // fixture, since the device queue holds only pointers.
  WAVEHDR* Queue(size_t bytes) {
    buffers.emplace_back(bytes, '\0');
    auto* h = new WAVEHDR{};
    h->lpData = buffers.back().data();
    h->dwBufferLength = static_cast<DWORD>(bytes);
    headers.emplace_back(h);
    EXPECT_EQ(waveOutPrepareHeader(hwo, h, sizeof(WAVEHDR)), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    EXPECT_EQ(waveOutWrite(hwo, h, sizeof(WAVEHDR)), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    return h;
  }
  DWORD Bytes() {
    MMTIME t{};
    t.wType = TIME_BYTES;
    EXPECT_EQ(waveOutGetPosition(hwo, &t, sizeof t), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    EXPECT_EQ(t.wType, static_cast<UINT>(TIME_BYTES));
    return t.u.cb;
  }

  // Starts at 1000 ms, the base of the absolute times expected below.
  msg::clock::ScopedVirtualClock clock_{1000};
  HWAVEOUT hwo = nullptr;
  std::vector<Event> events;
  std::vector<std::string> buffers;
  // Held by pointer so that a header's address stays the same when the vector grows.
  std::vector<std::unique_ptr<WAVEHDR>> headers;
};

TEST_F(NullWaveOut, ThreeBuffersComeBackDoneInOrderAtTheirPlayingTimes) {
  WAVEHDR* a = Queue(1600);  // 100 ms
  WAVEHDR* b = Queue(3200);  // 200 ms
  WAVEHDR* c = Queue(800);   //  50 ms
  EXPECT_TRUE(a->dwFlags & WHDR_INQUEUE);
  msg::clock::advance(99);
  EXPECT_TRUE(events.empty());
  msg::clock::advance(1);
  ASSERT_EQ(events.size(), 1u);
  // One step crosses two ends, at 1300 and 1350 ms; each event must carry its own end time, not
  // the 1400 ms reached by the step.
  msg::clock::advance(300);
  ASSERT_EQ(events.size(), 3u);
  WAVEHDR* order[] = {a, b, c};
  uint64_t times[] = {1100, 1300, 1350};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].msg, static_cast<UINT>(WOM_DONE));
    EXPECT_EQ(events[i].hdr, order[i]);
    EXPECT_EQ(events[i].at, times[i]) << i;
    EXPECT_TRUE(order[i]->dwFlags & WHDR_DONE);
    EXPECT_FALSE(order[i]->dwFlags & WHDR_INQUEUE);
  }
}

// At 50 ms 50 * 16 = 800 bytes have played, and at 150 ms 2400, which is 800 into the second
// buffer. After that the count stays at the 3200 queued.
TEST_F(NullWaveOut, PositionAdvancesWithTheClockAndStopsAtTheQueuedEnd) {
  Queue(1600);
  Queue(1600);
  EXPECT_EQ(Bytes(), 0u);
  msg::clock::advance(50);
  EXPECT_EQ(Bytes(), 800u);
  msg::clock::advance(100);
  EXPECT_EQ(Bytes(), 2400u);
  msg::clock::advance(1000);
  EXPECT_EQ(Bytes(), 3200u);
  MMTIME t{};
  t.wType = TIME_SAMPLES;
  waveOutGetPosition(hwo, &t, sizeof t);
  EXPECT_EQ(t.u.sample, 1600u);
  // A buffer written after the device ran dry starts playing when it is written.
  Queue(160);
  // 160 bytes last 10 ms, so 5 ms add 80 to the 3200 already played.
  msg::clock::advance(5);
  EXPECT_EQ(Bytes(), 3280u);
  msg::clock::advance(5);
  EXPECT_EQ(events.size(), 3u);
}

// 40 ms play 640 of 1600 bytes and leave 960, which is 60 ms. With the 500 ms pause the end moves
// from 1100 to 1000 + 40 + 500 + 60 = 1600.
TEST_F(NullWaveOut, PauseFreezesAndRestartContinues) {
  WAVEHDR* a = Queue(1600);
  msg::clock::advance(40);
  EXPECT_EQ(waveOutPause(hwo), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  DWORD frozen = Bytes();
  EXPECT_EQ(frozen, 640u);
  msg::clock::advance(500);
  EXPECT_EQ(Bytes(), frozen);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(waveOutRestart(hwo), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  msg::clock::advance(59);
  EXPECT_TRUE(events.empty());
  msg::clock::advance(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].hdr, a);
  EXPECT_EQ(events[0].at, 1600u);
}

// At 150 ms the first buffer is done and the second half played, so close is refused. Reset hands
// back the other two at the current time, 1150, rather than at the times they would have ended.
TEST_F(NullWaveOut, ResetReturnsEveryQueuedBufferAtOnceAndClearsThePosition) {
  WAVEHDR* a = Queue(1600);
  WAVEHDR* b = Queue(1600);
  WAVEHDR* c = Queue(1600);
  msg::clock::advance(150);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(waveOutClose(hwo), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
  EXPECT_EQ(waveOutReset(hwo), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].hdr, a);
  EXPECT_EQ(events[1].hdr, b);
  EXPECT_EQ(events[2].hdr, c);
  EXPECT_EQ(events[2].at, 1150u);
  EXPECT_TRUE(c->dwFlags & WHDR_DONE);
  EXPECT_EQ(Bytes(), 0u);
  msg::clock::advance(1000);
  EXPECT_EQ(events.size(), 3u);  // nothing left to finish
  EXPECT_EQ(waveOutClose(hwo), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  // Tells TearDown that the handle is already closed.
  hwo = nullptr;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].msg, static_cast<UINT>(WOM_CLOSE));
}

TEST_F(NullWaveOut, HeaderRulesAndStaleHandles) {
  WAVEHDR h{};
  char data[16] = {};
  h.lpData = data;
  h.dwBufferLength = sizeof data;
  EXPECT_EQ(waveOutWrite(hwo, &h, sizeof h), static_cast<MMRESULT>(WAVERR_UNPREPARED));
  EXPECT_EQ(waveOutPrepareHeader(hwo, &h, sizeof h), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(waveOutPrepareHeader(hwo, &h, sizeof h - 1), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  EXPECT_EQ(waveOutWrite(hwo, &h, sizeof h), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(waveOutWrite(hwo, &h, sizeof h), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
  EXPECT_EQ(waveOutUnprepareHeader(hwo, &h, sizeof h), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
  // 16 bytes last 1 ms, after which the header leaves the queue and may be unprepared.
  msg::clock::advance(1);
  EXPECT_EQ(waveOutUnprepareHeader(hwo, &h, sizeof h), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_FALSE(h.dwFlags & WHDR_PREPARED);
  EXPECT_EQ(waveOutClose(hwo), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(waveOutWrite(hwo, &h, sizeof h), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
  EXPECT_EQ(waveOutReset(hwo), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
  hwo = nullptr;
  EXPECT_EQ(waveOutClose(nullptr), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
}

TEST(WaveOutDevices, BadFormatsAreRefused) {
  msg::clock::ScopedVirtualClock clock;
  audio::SetWaveOutDevice(audio::WaveOutKind::Null);
  // A non-null start value shows that a failed open clears the handle.
  HWAVEOUT h = reinterpret_cast<HWAVEOUT>(1);
  WAVEFORMATEX f = Pcm16Mono8k();
  f.wBitsPerSample = 12;
  EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), static_cast<MMRESULT>(WAVERR_BADFORMAT));
  EXPECT_EQ(h, nullptr);
  f = Pcm16Mono8k();
  f.wFormatTag = 2;
  EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), static_cast<MMRESULT>(WAVERR_BADFORMAT));
  EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, nullptr, 0, 0, CALLBACK_NULL), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
}

TEST(WaveOutDevices, AutoOnTheVirtualClockIsTheNullDevice) {
  msg::clock::ScopedVirtualClock clock;
  audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  // The virtual clock is tested before any look for a card, so the result does not depend on the
  // machine.
  EXPECT_EQ(audio::EffectiveWaveOutDevice(), audio::WaveOutKind::Null);
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  WAVEOUTCAPS caps;
  EXPECT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
}

TEST(WaveOutDevices, WithoutASoundCardAlsaFailsClearlyAndTheNullDeviceStillWorks) {
  if (audio::AlsaCardPresent()) GTEST_SKIP() << "this machine has a sound card";
  audio::SetWaveOutDevice(audio::WaveOutKind::Alsa);
  WAVEFORMATEX f = Pcm16Mono8k();
  HWAVEOUT h = nullptr;
  // waveOutOpen also prints the failure to standard error, so both that output and
  // LastWaveOutError can be checked.
  testing::internal::CaptureStderr();
  MMRESULT rc = waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, static_cast<MMRESULT>(MMSYSERR_NODRIVER));
  EXPECT_EQ(h, nullptr);
  // This text comes from the path where libasound loads and the device name is the default one.
  EXPECT_NE(audio::LastWaveOutError().find("no sound card"), std::string::npos) << audio::LastWaveOutError();
  EXPECT_NE(err.find("no sound card"), std::string::npos) << err;
  char text[MAXERRORLENGTH];
  waveOutGetErrorText(rc, text, sizeof text);
  EXPECT_NE(std::string(text).find("sound"), std::string::npos);

  // Auto on the real clock finds no device at all, which callers report to the user.
  audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  if (!msg::clock::is_virtual()) {
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
  }

  msg::clock::ScopedVirtualClock clock;
  audio::SetWaveOutDevice(audio::WaveOutKind::Null);
  std::vector<Event> events;
  ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(&Record),
                        reinterpret_cast<DWORD_PTR>(&events), CALLBACK_FUNCTION),
            static_cast<MMRESULT>(MMSYSERR_NOERROR));
  char data[160] = {};
  WAVEHDR hdr{};
  hdr.lpData = data;
  hdr.dwBufferLength = sizeof data;
  waveOutPrepareHeader(h, &hdr, sizeof hdr);
  waveOutWrite(h, &hdr, sizeof hdr);
  msg::clock::advance(10);
  // WOM_OPEN was not cleared here, so it is event 0, and WOM_DONE, after 160 / 16 = 10 ms, is
  // event 1.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].msg, static_cast<UINT>(WOM_DONE));
  EXPECT_EQ(waveOutClose(h), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
}

}  // namespace
