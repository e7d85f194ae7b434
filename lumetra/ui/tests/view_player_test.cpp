// The editor view's player box in the running program on the null device and the virtual clock:
// play, pause, stop and Space with the button rules, progress and end, the silence-muted copy, and
// the live keys that lay curves and events while the sound plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/wav_data.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/tests/doc_test_support.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "lumetra/ui/tests/view_fixture.h"
#include "lumetra/ui/tests/view_inside.h"
#include "platform/audio/wave_device.h"
#include "platform/fs/fs.h"
#include "platform/msg/clock.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

constexpr int kRate = 8000;
constexpr int kFrames = 16000;  // two seconds

// Each test starts with the two-second wave loaded and the player stopped. Sound time moves on
// through msg::advance_and_pump, so a wait in milliseconds turns into samples at 8 per
// millisecond: 500 ms is 4000 samples.
class ViewPlayerTest : public lmtui::ViewFixture {
 protected:
  void SetUp() override {
    // The device is chosen before the program starts, so the view's player finds the null device
    // from its first play on.
    audio::SetWaveOutDevice(audio::WaveOutKind::Null);
    // A failed ASSERT inside a called function returns from that function alone; the wrapper makes
    // SetUp stop as well, before later steps use a view that was not made.
    ASSERT_NO_FATAL_FAILURE(ViewFixture::SetUp());
    m_wav = m_dir + "/two_seconds.wav";
    ASSERT_TRUE(doctest::WriteWave(m_wav, kRate, kFrames));
    ASSERT_NO_FATAL_FAILURE(StartView({m_wav}));
    ASSERT_TRUE(v->HasSound());
    msg::pump_messages();
  }
  // The program is closed first, while the null device is still chosen. The choice lives outside
  // the fixture, so without the reset it would carry over into the tests that follow.
  void TearDown() override {
    ViewFixture::TearDown();
    audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  }
  bool Enabled(int id) { return v->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  // One digit per control in the order play, pause, stop, with-silence, 1 for enabled: "1001" is
  // the stopped state, "0110" playing and "1000" paused.
  std::string Buttons() {
    std::string s;
    for (int id : {IDC_PLAY, IDC_PAUSE, IDC_STOP, IDC_WITH_SILENCE}) s += Enabled(id) ? '1' : '0';
    return s;
  }
  // A key as the keyboard gives it: to the focus window, which the view has taken.
  void Key(UINT message, UINT vk) {
    // The message is zeroed, so lParam holds no repeat count or previous-state bit: a repeated key
    // down looks exactly like the first one.
    MSG m{};
    m.hwnd = ::GetFocus() ? ::GetFocus() : v->m_hWnd;
    m.message = message;
    m.wParam = vk;
    ui::test::deliver(m);
  }
  // Holds a key for ms milliseconds with the keyboard's auto-repeat every 50 ms.
  void Hold(UINT vk, uint64_t ms) {
    // The first key down comes at once, then one after each full 50 ms, then the key up. Hold('E',
    // 100) sends downs at 0, 50 and 100 ms; a time that is no multiple of 50 is cut down, so 120
    // also holds for 100 ms.
    Key(WM_KEYDOWN, vk);
    for (uint64_t t = 50; t <= ms; t += 50) {
      msg::advance_and_pump(50);
      Key(WM_KEYDOWN, vk);
    }
    Key(WM_KEYUP, vk);
  }
  // Hides the base method of the same name, hence the qualified call, which would otherwise
  // recurse. Bit n of the mask stands for pin n counted from 0, so 0x3 edits pins 0 and 1. All
  // pins are enabled first so that the mask can name any of them.
  void EditPins(int32_t mask) {
    EnableAllPins();
    ViewFixture::EditPins(mask);
  }
  int EventCount() { return lmtui::Inside(v).m_pContentMgr->GetWavData()->GetEventMgr()->GetEventList()->GetCount(); }

  // As a member the clock is in place before SetUp and goes after TearDown, so the program runs on
  // virtual time from start to close.
  msg::clock::ScopedVirtualClock m_clock;
  std::string m_wav;
};

TEST_F(ViewPlayerTest, PlayPauseStopAndSpaceFollowTheButtonRules) {
  // Play, pause, stop, with-silence.
  EXPECT_EQ(Buttons(), "1001");
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  // With false the question is silent; with true a running play also brings up the busy box.
  EXPECT_EQ(v->IsPlaying(false), 1);
  EXPECT_EQ(Buttons(), "0110");
  // The form passes its focus on to its first control: keys still go through the view.
  EXPECT_TRUE(::GetFocus() == v->m_hWnd || ::IsChild(v->m_hWnd, ::GetFocus()));
  // 500 ms of 2000 ms is 25 percent, so the slider check against 20 leaves some room for the steps
  // in which the position is reported.
  msg::advance_and_pump(500);
  // Progress: the slider shows the percent and the play line the position's column.
  EXPECT_GT(lmtui::Inside(v).m_playSlider.GetPos(), 20);
  EXPECT_GT(lmtui::Inside(v).m_wndWaveForm.GetPlayColumn(), 0);
  // Space pauses: only play stays on (it resumes); the silence box stays off while paused.
  Key(WM_KEYDOWN, VK_SPACE);
  Key(WM_KEYUP, VK_SPACE);
  // A paused player also answers 0 here, so only IsPaused tells a pause from a stop.
  EXPECT_EQ(v->IsPlaying(false), 0);
  EXPECT_EQ(lmtui::Inside(v).m_player.IsPaused(), 1);
  EXPECT_EQ(Buttons(), "1000");
  // The handler is called directly because the disabled button would not pass a click on. It has
  // to keep the rule itself and leave the pause as it is.
  v->OnStop();
  EXPECT_EQ(lmtui::Inside(v).m_player.IsPaused(), 1) << "Stop is off while paused";
  // Space acts on the key down: the play has resumed although no key up is sent.
  Key(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(v->IsPlaying(false), 1);
  EXPECT_EQ(Buttons(), "0110");
  ui::test::click(lmtui::Inside(v).m_btnStop.m_hWnd);
  EXPECT_EQ(v->IsPlaying(false), 0);
  // -1 means that no play line is shown, since 0 is a column of its own.
  EXPECT_EQ(lmtui::Inside(v).m_wndWaveForm.GetPlayColumn(), -1);
  EXPECT_EQ(lmtui::Inside(v).m_playSlider.GetPos(), 0);
  EXPECT_EQ(Buttons(), "1001");
  // A whole play ends by itself: the end message stops the player and resets the line and slider.
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  // The sound lasts 2000 ms; the further 100 ms let the end message arrive and be handled.
  msg::advance_and_pump(2100);
  EXPECT_EQ(v->IsPlaying(false), 0);
  EXPECT_EQ(lmtui::Inside(v).m_wndWaveForm.GetPlayColumn(), -1);
  EXPECT_EQ(lmtui::Inside(v).m_playSlider.GetPos(), 0);
  EXPECT_EQ(Buttons(), "1001");
}

TEST_F(ViewPlayerTest, TheBusyBoxWarnsWhileTheSoundPlays) {
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  EXPECT_EQ(v->IsPlaying(true), 1);
  const auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Busying...");
  EXPECT_EQ(shown[0].text, "Please waiting for Playing end");
  v->StopPlaying();
  EXPECT_EQ(v->IsPlaying(true), 0);
  // Still one record: asking with true after the stop shows no second box.
  EXPECT_EQ(uihost::records().size(), 1u);
}

TEST_F(ViewPlayerTest, TheSliderPausesWhileDraggedAndResumesOnRelease) {
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  // The view gets what the slider would send its parent: the scroll code in the low word, the
  // position 10 in the high word, and the slider's handle in lParam to name the sender.
  v->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10),
                 reinterpret_cast<LPARAM>(lmtui::Inside(v).m_playSlider.m_hWnd));
  EXPECT_EQ(lmtui::Inside(v).m_player.IsPaused(), 1);
  v->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                 reinterpret_cast<LPARAM>(lmtui::Inside(v).m_playSlider.m_hWnd));
  EXPECT_EQ(v->IsPlaying(false), 1);
  EXPECT_EQ(Buttons(), "0110");
}

TEST_F(ViewPlayerTest, WithSilenceRegionsTheRegionsPlayAsSilence) {
  C_WavData* sound = lmtui::Inside(v).m_pContentMgr->GetWavData();
  // The arguments are start and length: the region covers samples 1000 to 2999, which is why 999
  // and 3000 below must keep their values.
  sound->GetEventMgr()->AddRegion(1000, 2000);
  auto sample = [](C_WavData* d, int i) { return reinterpret_cast<const int16_t*>(d->GetData())[i]; };
  // The wave must not be zero here by itself, or the silence checks would pass without any muting.
  ASSERT_NE(sample(sound, 1500), 0);
  ui::test::click(v->GetDlgItem(IDC_WITH_SILENCE)->m_hWnd);
  EXPECT_EQ(lmtui::Inside(v).m_bWithSilence, 1);
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  ASSERT_NE(lmtui::Inside(v).m_pPlayData, nullptr);
  EXPECT_EQ(sample(lmtui::Inside(v).m_pPlayData, 999), sample(sound, 999));
  for (int i : {1000, 1500, 2999}) EXPECT_EQ(sample(lmtui::Inside(v).m_pPlayData, i), 0) << i;
  EXPECT_EQ(sample(lmtui::Inside(v).m_pPlayData, 3000), sample(sound, 3000));
  // The played bytes are the muted copy; the document's sound keeps its samples.
  I_PCMData* source = lmtui::Inside(v).m_player.GetSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(static_cast<const int16_t*>(source->GetData())[1500], 0);
  EXPECT_NE(sample(sound, 1500), 0);
  // The silence box is disabled during a play, so the sound has to stop before the box can be
  // clicked again.
  v->StopPlaying();
  ui::test::click(v->GetDlgItem(IDC_WITH_SILENCE)->m_hWnd);
  EXPECT_EQ(lmtui::Inside(v).m_bWithSilence, 0);
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  EXPECT_EQ(sample(lmtui::Inside(v).m_pPlayData, 1500), sample(sound, 1500));
}

TEST_F(ViewPlayerTest, ASelectionPlaysOnlyItsSamples) {
  // Columns and samples are set together: the differing columns mark a selection, while the
  // samples bound the play. 4000 to 8000 is 4000 samples, or 500 ms, so the 600 ms wait below
  // passes its end.
  lmtui::Inside(v).m_nSelAnchorColumn = 100;
  lmtui::Inside(v).m_nSelEndColumn = 300;
  lmtui::Inside(v).m_nSelAnchorSample = 4000;
  lmtui::Inside(v).m_nSelEndSample = 8000;
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  EXPECT_EQ(lmtui::Inside(v).m_player.GetStartSample(), 4000);
  EXPECT_EQ(lmtui::Inside(v).m_player.GetEndSample(), 8000);
  msg::advance_and_pump(600);
  EXPECT_EQ(v->IsPlaying(false), 0) << "half a second of selection has ended";
  // One sample under two columns gives a range that cannot be played: nothing pretends to play.
  lmtui::Inside(v).m_nSelAnchorSample = lmtui::Inside(v).m_nSelEndSample = 500;
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  EXPECT_EQ(lmtui::Inside(v).m_player.GetStartSample(), 500);
  EXPECT_EQ(lmtui::Inside(v).m_player.GetEndSample(), 500);
  EXPECT_EQ(v->IsPlaying(false), 0);
  EXPECT_EQ(Buttons(), "1001");
}

TEST_F(ViewPlayerTest, HoldingHForOneSecondLaysALevelHighCurveOnEveryEditPin) {
  EditPins(0x3);
  const int before[3] = {lmtui::Inside(v).m_pCurveAgent->GetPinCurve(0)->GetCount(),
                         lmtui::Inside(v).m_pCurveAgent->GetPinCurve(1)->GetCount(),
                         lmtui::Inside(v).m_pCurveAgent->GetPinCurve(2)->GetCount()};
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  msg::advance_and_pump(250);
  // Read from the player rather than worked out, and with no time passing before the key down, so
  // the curve must start at exactly this sample.
  const int start = lmtui::Inside(v).m_player.GetPlayPosition();
  Key(WM_KEYDOWN, 'H');
  // Hold would release the key at its end; the loop keeps it down so that the preview can be
  // looked at. Ten steps of 50 ms make 500 ms, or 4000 samples, which is kRate / 2.
  for (int t = 50; t <= 500; t += 50) {
    msg::advance_and_pump(50);
    Key(WM_KEYDOWN, 'H');
  }
  // Half-way the preview curve follows the play position and is drawn highlighted.
  ASSERT_NE(lmtui::Inside(v).m_pLiveCurve, nullptr);
  EXPECT_EQ(lmtui::Inside(v).m_pLiveCurve->GetKind(), LMT_CURVE_LEVEL);
  EXPECT_EQ(static_cast<int>(lmtui::Inside(v).m_pLiveCurve->GetStart()), start);
  EXPECT_EQ(static_cast<int>(lmtui::Inside(v).m_pLiveCurve->GetEnd()), start + kRate / 2);
  // Handles the waiting paint messages, so that the picture shows the preview at its present end.
  msg::pump_messages();
  lmtui::ExpectGolden(lmtui::Capture(v->m_hWnd), "view_live_key");
  for (int t = 550; t <= 1000; t += 50) {
    msg::advance_and_pump(50);
    Key(WM_KEYDOWN, 'H');
  }
  Key(WM_KEYUP, 'H');
  EXPECT_EQ(lmtui::Inside(v).m_pLiveCurve, nullptr);
  EXPECT_EQ(lmtui::Inside(v).m_nLiveKey, 0);
  for (int pin = 0; pin < 2; ++pin) {
    C_LMTPwmPinCtrlCurve* list = lmtui::Inside(v).m_pCurveAgent->GetPinCurve(pin);
    ASSERT_EQ(list->GetCount(), before[pin] + 1) << pin;
    // The new curve is the last in the list; the cast gives null for a curve of another kind.
    auto* level = dynamic_cast<C_LMTLevelCtrlCurve*>(list->GetAt(list->GetCount() - 1));
    ASSERT_NE(level, nullptr) << pin;
    EXPECT_EQ(level->GetLevel(), 255);
    EXPECT_EQ(static_cast<int>(level->GetStart()), start);
    EXPECT_EQ(static_cast<int>(level->GetEnd()), start + kRate) << "one second of samples";
    // Starts at 0 so that a call which leaves it untouched cannot pass for the level 255.
    uint16_t value = 0;
    list->GetValue(static_cast<uint32_t>(start + kRate / 2), &value);
    EXPECT_EQ(value, 255) << "rendered";
  }
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->GetPinCurve(2)->GetCount(), before[2]) << "pin 2 is not an edit pin";
  EXPECT_TRUE(v->GetDocument()->IsChanged());
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  EXPECT_EQ(v->IsPlaying(false), 1) << "the live key does not stop the play";
}

TEST_F(ViewPlayerTest, ShiftHAndKeysWhilePausedAreNoLiveKeys) {
  EditPins(0x1);
  const int before = lmtui::Inside(v).m_pCurveAgent->GetPinCurve(0)->GetCount();
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  msg::advance_and_pump(100);
  ui::set_key_state(VK_SHIFT, true);
  EXPECT_EQ(v->MapLiveKey('H'), 0);
  Key(WM_KEYDOWN, 'H');
  EXPECT_EQ(lmtui::Inside(v).m_nLiveKey, 0);
  // Shift has to be up again before the letters are mapped, since with it down H gives 0.
  ui::set_key_state(VK_SHIFT, false);
  Key(WM_KEYUP, 'H');
  // The ten letters and nothing else.
  const std::string letters = "EHLCUDFSTN";
  // Paired with the letters by index: E gives 1, H gives 11 and N gives 20. The codes are not
  // consecutive, as 19 is left out.
  const int codes[] = {1, 11, 12, 13, 14, 15, 16, 17, 18, 20};
  for (size_t i = 0; i < letters.size(); ++i) EXPECT_EQ(v->MapLiveKey(static_cast<UINT>(letters[i])), codes[i]);
  EXPECT_EQ(v->MapLiveKey('A'), 0);
  EXPECT_EQ(v->MapLiveKey(VK_LEFT), 0);
  Key(WM_KEYDOWN, VK_SPACE);  // pause
  Hold('H', 300);
  // The count was taken before both attempts, so it covers the Shift+H press as well as the hold
  // while paused.
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->GetPinCurve(0)->GetCount(), before);
}

TEST_F(ViewPlayerTest, TappingEAddsOneEventPerPress) {
  const int before = EventCount();
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  for (int i = 0; i < 3; ++i) {
    msg::advance_and_pump(200);
    // Three key downs and one key up per round: nine downs in all, yet three events.
    Hold('E', 100);  // auto-repeat adds nothing more
  }
  EXPECT_EQ(EventCount(), before + 3);
  EXPECT_TRUE(v->GetDocument()->IsChanged());
}

TEST_F(ViewPlayerTest, EveryLiveKeyLaysItsKindOfCurve) {
  EditPins(0x1);
  struct Row {
    UINT key;
    int kind;
  } rows[] = {{'L', LMT_CURVE_LEVEL},  {'C', LMT_CURVE_LEVEL}, {'U', LMT_CURVE_RAMP},     {'D', LMT_CURVE_RAMP},
              {'F', LMT_CURVE_FLASH},  {'S', LMT_CURVE_SINE},  {'T', LMT_CURVE_TRIANGLE}, {'N', LMT_CURVE_ENVELOP}};
  C_LMTPwmPinCtrlCurve* list = lmtui::Inside(v).m_pCurveAgent->GetPinCurve(0);
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  for (const Row& r : rows) {
    const int before = list->GetCount();
    msg::advance_and_pump(20);
    // Each row takes 20 + 150 = 170 ms, so the eight rows need 1360 ms of the 2000 ms sound.
    // Twelve rows would need 2040 ms and run past its end, where no live key works.
    Hold(r.key, 150);
    ASSERT_EQ(list->GetCount(), before + 1) << static_cast<char>(r.key);
    EXPECT_EQ(list->GetAt(before)->GetKind(), r.kind) << static_cast<char>(r.key);
  }
}

TEST_F(ViewPlayerTest, AKeyReleasedAfterThePositionWentBackEndsAtTheRangeEnd) {
  EditPins(0x1);
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  // The live key's state is set by hand, as if the key went down at sample 12000 and the position
  // then jumped back to 300.
  lmtui::Inside(v).m_nLiveKey = LMT_LIVE_LEVEL_HIGH;
  lmtui::Inside(v).m_nLiveStart = 12000;
  lmtui::Inside(v).m_nLiveEnd = 300;
  // With true the curve is finished and laid on the edit pin. The end 300 lies before the start
  // 12000, so the range's last sample, 15999, takes its place.
  v->UpdateLiveCurve(true);
  C_LMTPwmPinCtrlCurve* list = lmtui::Inside(v).m_pCurveAgent->GetPinCurve(0);
  C_LMTUnitCtrlCurve* c = list->GetAt(list->GetCount() - 1);
  EXPECT_EQ(c->GetStart(), 12000u);
  EXPECT_EQ(c->GetEnd(), static_cast<uint32_t>(kFrames - 1));
}

}  // namespace
