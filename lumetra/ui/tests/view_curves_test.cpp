// The view's Curve commands in the running program: the values each dialog opens with, the curves laid
// on every edit pin with an undo step, re-editing by kind, Duplicate, and the curve-points import and
// export through their dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/tests/doc_test_support.h"
#include "lumetra/ui/color_flyer_dlg.h"
#include "lumetra/ui/ctrl_point_curve_dlgs.h"
#include "lumetra/ui/curve_generator_dlgs.h"
#include "lumetra/ui/curve_to_points_dlg.h"
#include "lumetra/ui/duplicate_curve_dlg.h"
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
#include "tests/support/temp_folder.h"
#include "tests/support/uitest.h"

namespace {

// At 8000 samples a second this is one second of sound: samples 0 to 7999, 8 samples to a
// millisecond. The position, range and interval numbers in the tests follow from it.
constexpr int kFrames = 8000;

// The buffer starts empty, so a control that does not exist reads as "". Text longer than 255
// characters is cut.
std::string Text(HWND dlg, int id) {
  char buffer[256] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

// Each test starts with a one-second sound loaded, every pin enabled, pins 0 and 2 as edit pins
// and samples 1000 to 3000 selected. Pin 1 stays outside the edit mask, so tests can use it to see
// that a command leaves other pins alone. Tests drive the view by command, key or direct call,
// then read the result through Pin, Top and Value.
class ViewCurvesTest : public lmtui::ViewFixture {
 protected:
  void SetUp() override {
    // The null output is chosen before the view exists, so tests that press Play need no sound
    // hardware. TearDown goes the other way round: the view is closed first, then the automatic
    // choice comes back.
    audio::SetWaveOutDevice(audio::WaveOutKind::Null);
    ASSERT_NO_FATAL_FAILURE(ViewFixture::SetUp());
    m_wav = m_dir + "/one_second.wav";
    ASSERT_TRUE(doctest::WriteWave(m_wav, 8000, kFrames));
    // A fatal failure inside a helper only leaves that helper. The wrapper makes SetUp stop as
    // well, so the lines below never run on a view that failed to start.
    ASSERT_NO_FATAL_FAILURE(StartView({m_wav}));
    EnableAllPins();
    EditPins(0x5);  // pins 0 and 2
    Select(1000, 3000);
    msg::pump_messages();
  }
  void TearDown() override {
    ViewFixture::TearDown();
    audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  }
  C_LMTPwmPinCtrlCurve* Pin(int pin) { return lmtui::Inside(v).m_pCurveAgent->GetPinCurve(pin); }
  // The last curve in a pin's list is the top one. The pin must hold at least one curve, or the
  // index becomes -1.
  C_LMTUnitCtrlCurve* Top(int pin) { return Pin(pin)->GetAt(Pin(pin)->GetCount() - 1); }
  // The agent's return code is dropped and out starts at 0, so a call that writes nothing also
  // reads as 0.
  int Value(int pin, uint32_t sample) {
    uint16_t out = 0;
    lmtui::Inside(v).m_pCurveAgent->GetPinValue(pin, sample, &out);
    return out;
  }
  // Lays a ramp on pin 0 so that the selection's ends read vs and ve.
  void PinValues(int vs, int ve) {
    // Equal ends take a level curve, different ends a ramp. Both values must lie in 0 to 255,
    // since they are narrowed to uint8_t, and the positions repeat the selection made in SetUp.
    // Each call adds another curve on top of pin 0, so a test that counts curves takes its count
    // after the last call.
    C_LMTUnitCtrlCurve* c =
        vs == ve ? lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(0, 1000, 3000, static_cast<uint8_t>(vs), 0)
                 : lmtui::Inside(v).m_pCurveAgent->AddRampCurve(0, 1000, 3000, 0, static_cast<uint8_t>(vs),
                                                                static_cast<uint8_t>(ve), 0);
    ASSERT_NE(c, nullptr);
    // Adding a curve and rendering it are separate steps; the values are read back only after
    // both.
    lmtui::Inside(v).m_pCurveAgent->RenderCurve(0, c);
    ASSERT_EQ(Value(0, 1000), vs);
    ASSERT_EQ(Value(0, 3000), ve);
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so the view starts,
  // plays and closes under the virtual clock.
  msg::clock::ScopedVirtualClock m_clock;
  std::string m_wav;
};

TEST_F(ViewCurvesTest, LevelHighAndLowNeedNoDialogAndLayACurveOnEveryEditPin) {
  // Mask 0x5 covers pins 0 and 2, so those two must each gain one curve while pin 1 keeps its
  // count.
  const int before[3] = {Pin(0)->GetCount(), Pin(1)->GetCount(), Pin(2)->GetCount()};
  v->SendMessage(WM_COMMAND, ID_CURVE_LEVEL_HIGH, 0);
  EXPECT_EQ(Pin(0)->GetCount(), before[0] + 1);
  EXPECT_EQ(Pin(1)->GetCount(), before[1]);
  EXPECT_EQ(Pin(2)->GetCount(), before[2] + 1);
  EXPECT_EQ(Value(2, 2000), 255);
  EXPECT_EQ(Top(2)->GetStart(), 1000u);
  EXPECT_EQ(Top(2)->GetEnd(), 3000u);
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  EXPECT_TRUE(v->GetDocument()->IsChanged());
  v->SendMessage(WM_COMMAND, ID_CURVE_LEVEL_LOW, 0);
  EXPECT_EQ(Value(0, 2000), 0);
  // Without a selection nothing happens.
  v->ClearSelection();
  const int count = Pin(0)->GetCount();
  v->SendMessage(WM_COMMAND, ID_CURVE_LEVEL_HIGH, 0);
  EXPECT_EQ(Pin(0)->GetCount(), count);
}

TEST_F(ViewCurvesTest, ACurveCommandWithNoEditPinLeavesTheDocumentAndTheUndoListAlone) {
  // These two checks show that the fixture itself leaves no undo step and no change, so the same
  // checks after the commands speak for the commands alone.
  ASSERT_FALSE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  ASSERT_FALSE(v->GetDocument()->IsChanged());
  EditPins(0);
  v->SendMessage(WM_COMMAND, ID_CURVE_LEVEL_HIGH, 0);
  for (UINT id : {ID_CURVE_LEVEL_CONTROL, ID_CURVE_RAMP_UP, ID_CURVE_SINE, ID_CURVE_ENVELOPE})
    Command(id, [](HWND) { return IDOK; });
  for (int pin = 0; pin < 3; ++pin) EXPECT_EQ(Value(pin, 2000), 0) << pin;
  EXPECT_FALSE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  EXPECT_FALSE(v->GetDocument()->IsChanged());
  // With an edit pin the same command takes its step.
  EditPins(0x1);
  // The counter-check: only the mask differs from the first call above, so it was the empty mask
  // that kept the document and the undo list untouched.
  v->SendMessage(WM_COMMAND, ID_CURVE_LEVEL_HIGH, 0);
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  EXPECT_TRUE(v->GetDocument()->IsChanged());
}

TEST_F(ViewCurvesTest, LevelControlOpensWithTheAverageOrTheMiddle) {
  PinValues(100, 50);
  Command(ID_CURVE_LEVEL_CONTROL, [](HWND h) {
    // (100 + 50) / 2 = 75. Only pin 0 holds the ramp and pin 2 still reads 0, so the dialog takes
    // its values from the first edit pin and not from a mean over both.
    EXPECT_EQ(Text(h, IDC_LEVEL_VALUE), "75");
    EXPECT_EQ(Text(h, IDC_CURVE_START), "1000");
    EXPECT_EQ(Text(h, IDC_CURVE_END), "3000");
    EXPECT_EQ(Text(h, IDC_CURVE_START_RANGE), "(0 ~ 7999) Sample\n");
    ui::test::retype(::GetDlgItem(h, IDC_LEVEL_VALUE), "40");
    ui::test::retype(::GetDlgItem(h, IDC_CURVE_END), "2000");
    return IDOK;
  });
  // PinValues never touches pin 2, so a level curve on top of it can only come from the dialog.
  auto* level = dynamic_cast<C_LMTLevelCtrlCurve*>(Top(2));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetLevel(), 40);
  EXPECT_EQ(level->GetEnd(), 2000u);
  EXPECT_EQ(Value(0, 1500), 40);
  // Both values 0 (another pin first): the dialog opens with 128. Cancel lays nothing.
  EditPins(0x2);
  const int count = Pin(1)->GetCount();
  Command(ID_CURVE_LEVEL_CONTROL, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_LEVEL_VALUE), "128");
    return IDCANCEL;
  });
  EXPECT_EQ(Pin(1)->GetCount(), count);
}

TEST_F(ViewCurvesTest, InMillisecondsThePositionsAreShownAndReadInMilliseconds) {
  v->OnTimeUnit(IDC_UNIT_TIME);
  ASSERT_TRUE(v->IsTimeUnitMs());
  Select(1000, 3000);
  Command(ID_CURVE_LEVEL_CONTROL, [](HWND h) {
    // 1000 / 8 = 125 and 3000 / 8 = 375. The last sample gives 7999 / 8 = 999.875, which is cut to
    // 999 in the range text.
    EXPECT_EQ(Text(h, IDC_CURVE_START), "125");
    EXPECT_EQ(Text(h, IDC_CURVE_END), "375");
    EXPECT_EQ(Text(h, IDC_CURVE_END_RANGE), "(0 ~ 999) msec\n");
    ui::test::retype(::GetDlgItem(h, IDC_CURVE_END), "500");
    return IDOK;
  });
  EXPECT_EQ(Top(0)->GetStart(), 1000u);
  // 500 msec typed in the dialog is 500 * 8 = 4000 samples; the untouched start goes from 125 back
  // to exactly 1000.
  EXPECT_EQ(Top(0)->GetEnd(), 4000u);
}

TEST_F(ViewCurvesTest, RampFlashingAndSineOpenWithTheDocumentedValues) {
  PinValues(0, 0);
  Command(ID_CURVE_RAMP_DOWN, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_RAMP_INITIAL), "255");
    EXPECT_EQ(Text(h, IDC_RAMP_FINAL), "0");
    char caption[128] = "";
    ::GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Ramp Down Control Curve Dialog");
    return IDOK;
  });
  auto* ramp = dynamic_cast<C_LMTRampCtrlCurve*>(Top(2));
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->GetInitialLevel(), 255);
  EXPECT_EQ(ramp->GetFinalLevel(), 0);
  Command(ID_CURVE_RAMP_UP, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_RAMP_INITIAL), "255");  // pin 0 now starts at 255
    EXPECT_EQ(Text(h, IDC_RAMP_FINAL), "255");
    return IDCANCEL;
  });
  struct Row {
    int vs, ve;
    const char* high;
    // The levels offered depend on the pin's two end values. Different values give the higher and
    // the lower one (30 and 90 give 90 and 30). Equal values keep one side and push the other to
    // its limit: 200 stays as the high level over 0, while 100 becomes the low level under 255.
    const char* low;
  } rows[] = {{200, 200, "200", "0"}, {100, 100, "255", "100"}, {30, 90, "90", "30"}};
  for (const Row& r : rows) {
    PinValues(r.vs, r.ve);
    Command(ID_CURVE_FLASHING, [&](HWND h) {
      EXPECT_EQ(Text(h, IDC_FREQ_INTEGER), "3");
      EXPECT_EQ(Text(h, IDC_FREQ_FRACTION), "0");
      EXPECT_EQ(Text(h, IDC_FLASH_DUTY), "50");
      EXPECT_EQ(Text(h, IDC_HIGH_LEVEL), r.high) << r.vs;
      EXPECT_EQ(Text(h, IDC_LOW_LEVEL), r.low) << r.vs;
      // Cancelling keeps the rows apart: the sine dialog and the next row see only what PinValues
      // laid.
      return IDCANCEL;
    });
    Command(ID_CURVE_SINE, [&](HWND h) {
      EXPECT_EQ(Text(h, IDC_HIGH_LEVEL), r.high) << r.vs;
      EXPECT_EQ(Text(h, IDC_LOW_LEVEL), r.low) << r.vs;
      return IDCANCEL;
    });
  }
  const int count = Pin(0)->GetCount();
  Command(ID_CURVE_FLASHING, [](HWND h) {
    ui::test::retype(::GetDlgItem(h, IDC_FREQ_FRACTION), "50");
    return IDOK;
  });
  EXPECT_EQ(Pin(0)->GetCount(), count + 1);
  EXPECT_EQ(Top(0)->GetKind(), LMT_CURVE_FLASH);
  Command(ID_CURVE_SINE, [](HWND) { return IDOK; });
  EXPECT_EQ(Top(2)->GetKind(), LMT_CURVE_SINE);
}

TEST_F(ViewCurvesTest, TriangleSplineAndEnvelopeOpenWithTheirValuesAndLayTheirKinds) {
  PinValues(40, 160);
  C_TriangleCtrlCurveDlg* triangle = nullptr;
  Command(ID_CURVE_TRIANGLE, [&](HWND h) {
    // The lookup gives the C++ object attached to the window, or null when there is none, hence
    // the checks before each use. The pointer is used only while the dialog is open.
    triangle = static_cast<C_TriangleCtrlCurveDlg*>(CWnd::FromHandlePermanent(h));
    EXPECT_EQ(Text(h, IDC_FREQ_INTEGER), "3");
    int n = 0;
    const tagLMTCurveCtrlPoint* p = triangle ? triangle->m_wndEditor.GetTrianglePoints(&n) : nullptr;
    EXPECT_EQ(n, 3);
    if (p) {
      // The middle of the selection is (1000 + 3000) / 2 = 2000.
      EXPECT_EQ(p[1].position, 2000u) << "peak in the middle";
      EXPECT_EQ(p[1].level, 160) << "peak level = the higher value";
      EXPECT_EQ(p[0].level, 40);
    }
    return IDOK;
  });
  auto* t = dynamic_cast<C_LMTTriangleCtrlCurve*>(Top(2));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetPeakPosition(), 2000u);
  EXPECT_EQ(t->GetHighLevel(), 160);
  EXPECT_EQ(t->GetLowLevel(), 40);
  // Spline: the two end points at the pin's values; without "Splines" a straight-line curve.
  PinValues(40, 160);
  Command(ID_CURVE_SPLINE, [&](HWND h) {
    auto* d = static_cast<C_SplineCtrlCurveDlg*>(CWnd::FromHandlePermanent(h));
    int n = 0;
    const tagLMTCurveCtrlPoint* p = d ? d->m_wndEditor.GetCtrlPoints(&n) : nullptr;
    EXPECT_EQ(n, 2);
    if (p && n == 2) {
      EXPECT_EQ(p[0].position, 1000u);
      EXPECT_EQ(p[0].level, 40);
      EXPECT_EQ(p[1].position, 3000u);
      EXPECT_EQ(p[1].level, 160);
    }
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_SPLINE_MODE)));
    // One click clears the box, which is why both pins get a polyline instead of a spline.
    ui::test::click(::GetDlgItem(h, IDC_SPLINE_MODE));
    return IDOK;
  });
  EXPECT_EQ(Top(0)->GetKind(), LMT_CURVE_POLYLINE);
  EXPECT_EQ(Top(2)->GetKind(), LMT_CURVE_POLYLINE);
  Command(ID_CURVE_ENVELOPE, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_GROUP_SIZE), "256");
    return IDOK;
  });
  EXPECT_EQ(Top(0)->GetKind(), LMT_CURVE_ENVELOP);
  EXPECT_EQ(Top(2)->GetKind(), LMT_CURVE_ENVELOP);
}

TEST_F(ViewCurvesTest, AdjustCurveMapsTheLevelsThroughTheGammaCurve) {
  PinValues(100, 100);
  auto invert = [](HWND h) {
    ui::test::press(h, IDC_GAMMA_INVERT);
    return IDOK;
  };
  // A selection of 511 samples holds fewer than two groups of 256: nothing changes.
  Select(1000, 1510);
  // One count serves both commands: the first must leave it as it is, so the second has to bring
  // it to exactly one more.
  const int before = Pin(0)->GetCount();
  Command(ID_CURVE_ADJUST, invert);
  EXPECT_EQ(Pin(0)->GetCount(), before);
  Select(1000, 3000);
  Command(ID_CURVE_ADJUST, invert);
  ASSERT_EQ(Pin(0)->GetCount(), before + 1);
  EXPECT_EQ(Top(0)->GetKind(), LMT_CURVE_SPLINE);
  // Inverting maps a level to 255 - level: 100 becomes 155 on pin 0, and 0 becomes 255 on pin 2.
  EXPECT_EQ(Value(0, 1000), 155);
  EXPECT_EQ(Value(0, 2000), 155);
  EXPECT_EQ(Value(2, 2000), 255) << "pin 2 was 0";
}

TEST_F(ViewCurvesTest, ReEditingASplineKeepsItsKindAndTakesTheEditedPoints) {
  const tagLMTCurveCtrlPoint points[3] = {{1000, 10}, {1500, 200}, {3000, 30}};
  C_LMTUnitCtrlCurve* c = lmtui::Inside(v).m_pCurveAgent->AddSplineCurve(1, 1000, 3000, 0, points, 3, 0);
  ASSERT_NE(c, nullptr);
  lmtui::Inside(v).m_pCurveAgent->RenderCurve(1, c);
  // The handler is queued first because EditCurve opens the dialog itself and returns only when it
  // has closed; the handler therefore presses OK on its own. Pin 1 is not an edit pin: re-editing
  // works on the pin it is given.
  uihost::answer_dialog([](HWND h) {
    auto* d = static_cast<C_SplineCtrlCurveDlg*>(CWnd::FromHandlePermanent(h));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_SPLINE_MODE))) << "the kind cannot change";
    int n = 0;
    EXPECT_NE(d ? d->m_wndEditor.GetCtrlPoints(&n) : nullptr, nullptr);
    EXPECT_EQ(n, 3);
    ui::test::press(h, IDC_SPLINE_FLAT);
    ui::test::press(h, IDOK);
    return 0;
  });
  v->EditCurve(Pin(1), c);
  EXPECT_EQ(c->GetKind(), LMT_CURVE_SPLINE);
  auto* spline = static_cast<C_LMTSplineCtrlCurve*>(c);
  ASSERT_EQ(spline->GetCount(), 2);
  // Flattening drops the middle point (1500, 200) and leaves the ends 10 and 30. Sample 2000 is
  // halfway, so it reads 10 + 20 / 2 = 20.
  EXPECT_EQ(Value(1, 2000), 20) << "the straight spline from 10 to 30";
}

TEST_F(ViewCurvesTest, DoubleClickReEditsByKindAndMovesTheCurveToTheTop) {
  C_LMTUnitCtrlCurve* flash = lmtui::Inside(v).m_pCurveAgent->AddFlashCurve(1, 500, 1500, 0, 2, 30, 200, 20, 5, 1, 0);
  ASSERT_NE(flash, nullptr);
  lmtui::Inside(v).m_pCurveAgent->RenderCurve(1, flash);
  // Added after the flash curve, so the level curve is on top at first. That makes the later check
  // that flash is the top curve show a real move.
  C_LMTUnitCtrlCurve* level = lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(1, 4000, 5000, 90, 0);
  lmtui::Inside(v).m_pCurveAgent->RenderCurve(1, level);
  // The fraction kept with one decimal place shows in hundredths.
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Text(h, IDC_FREQ_INTEGER), "2");
    EXPECT_EQ(Text(h, IDC_FREQ_FRACTION), "50");
    EXPECT_EQ(Text(h, IDC_FLASH_DUTY), "30");
    EXPECT_EQ(Text(h, IDC_CURVE_START), "500");
    ui::test::retype(::GetDlgItem(h, IDC_FLASH_DUTY), "70");
    ui::test::retype(::GetDlgItem(h, IDC_CURVE_START), "600");
    ui::test::press(h, IDOK);
    return 0;
  });
  v->EditCurve(Pin(1), flash);
  auto* f = static_cast<C_LMTFlashCtrlCurve*>(flash);
  EXPECT_EQ(f->GetDutyPercent(), 70);
  // The frequency is still 2.5: the fraction went in as 5 with one digit, was shown as 50 and is
  // stored as 50 with two digits.
  EXPECT_EQ(f->GetFrequencyFraction(), 50);
  EXPECT_EQ(f->GetFractionDigits(), 2);
  EXPECT_EQ(flash->GetStart(), 600u);
  EXPECT_EQ(Top(1), flash) << "brought to the top";
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Text(h, IDC_LEVEL_VALUE), "90");
    ui::test::retype(::GetDlgItem(h, IDC_LEVEL_VALUE), "10");
    ui::test::click(::GetDlgItem(h, IDC_CURVE_INVERT));
    ui::test::press(h, IDOK);
    return 0;
  });
  v->EditCurve(Pin(1), level);
  EXPECT_EQ(static_cast<C_LMTLevelCtrlCurve*>(level)->GetLevel(), 10);
  EXPECT_EQ(level->GetInvert(), 1);
  // Inverted, level 10 reads 255 - 10 = 245. Without a new rendering the pin would still show the
  // old level.
  EXPECT_EQ(Value(1, 4500), 245) << "inverted level 10, rendered again";
}

TEST_F(ViewCurvesTest, DuplicatePlacesCopiesAfterTheSelectedCurves) {
  // Copies of a plain curve go to the edit pins, so the mask is narrowed to the pin that is
  // counted.
  EditPins(0x1);
  C_LMTUnitCtrlCurve* c = lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(0, 1000, 2000, 200, 0);
  lmtui::Inside(v).m_pCurveAgent->RenderCurve(0, c);
  c->SetSelected(1);
  std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>> list;
  int repeatMax = 0;
  int64_t length = 0, freeLength = 0;
  // The length is end minus start, 2000 - 1000 = 1000. After the curve 7999 - 2000 = 5999 samples
  // are free, and 5999 / 1000 gives five whole copies. The list owns clones, so it can be used
  // again after the command below.
  ASSERT_EQ(v->GatherSelectedCurves(list, &repeatMax, &length, &freeLength), 1);
  EXPECT_EQ(length, 1000);
  EXPECT_EQ(freeLength, 5999);
  EXPECT_EQ(repeatMax, 5);
  const int before = Pin(0)->GetCount();
  // Six copies do not fit: the check refuses them, then three are taken.
  Command(ID_CURVE_DUPLICATE, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_DUPLICATE_TIMES), "1");
    ui::test::retype(::GetDlgItem(h, IDC_DUPLICATE_TIMES), "6");
    // This OK is refused and the dialog stays open, so the count can be corrected before the
    // returned IDOK closes it.
    ui::test::press(h, IDOK);
    ui::test::retype(::GetDlgItem(h, IDC_DUPLICATE_TIMES), "3");
    return IDOK;
  });
  ASSERT_EQ(Pin(0)->GetCount(), before + 3);
  for (int k = 1; k <= 3; ++k) {
    C_LMTUnitCtrlCurve* copy = Pin(0)->GetAt(before + k - 1);
    // Copy k is shifted by k lengths, so neighbours share a border sample: the first runs from
    // 2000 to 3000, the third from 4000 to 5000.
    EXPECT_EQ(copy->GetStart(), 1000u + 1000u * k);
    EXPECT_EQ(copy->GetEnd(), 2000u + 1000u * k);
  }
  EXPECT_EQ(Value(0, 4500), 200);
  bool refused = false;
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) refused = r.text == "Repeat Times out of range (1,5)\n";
  EXPECT_TRUE(refused);
  // A copy that would end past the sound is left out.
  v->DuplicateCurves(list, 7, 0, length);
  EXPECT_EQ(Pin(0)->GetCount(), before + 3 + 5);
}

TEST_F(ViewCurvesTest, DuplicatingAColourCurveCopiesItsWholeGroupOnItsOwnPins) {
  const tagLMTColorEntry colours[2] = {{1000, RGB(255, 0, 0), 0}, {1999, RGB(0, 0, 255), 0}};
  C_LMTUnitCtrlCurve *r = nullptr, *g = nullptr, *b = nullptr;
  ASSERT_NE(lmtui::Inside(v).m_pCurveAgent->AddColorFlyerGroup(&r, &g, &b, 3, 4, 5, 1000, 1999, 0, colours, 2, 0),
            nullptr);
  for (auto [pin, c] : {std::pair{3, r}, std::pair{4, g}, std::pair{5, b}})
    lmtui::Inside(v).m_pCurveAgent->RenderCurve(pin, c);
  const int groups = lmtui::Inside(v).m_pCurveAgent->GetGroupList()->GetCount();
  const int before[3] = {Pin(3)->GetCount(), Pin(4)->GetCount(), Pin(5)->GetCount()};
  std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>> list;
  // Only the red curve goes into the list, yet green and blue must be copied with it. The clone
  // belongs to the caller, and the list takes it over.
  C_LMTUnitCtrlCurve* copy = nullptr;
  r->Clone(&copy);
  list.emplace_back(copy);
  v->DuplicateCurves(list, 2, 500, 999);
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->GetGroupList()->GetCount(), groups + 2);
  for (int pin = 3; pin <= 5; ++pin) {
    ASSERT_EQ(Pin(pin)->GetCount(), before[pin - 3] + 2) << pin;
    // The step is the length plus the interval, 999 + 500 = 1499, so the first copy starts at 2499
    // and the second, on top, at 3998.
    EXPECT_EQ(Top(pin)->GetStart(), 1000u + 2 * 1499u) << pin;
  }
  EXPECT_EQ(Value(3, 2499), 255) << "red at the start of the first copy";
  EXPECT_EQ(Pin(0)->GetCount(), 1) << "the edit pins get no copy of a colour curve";
}

TEST_F(ViewCurvesTest, TheDuplicateDialogLimitsTimesAndInterval) {
  // CollectErrors works on the members alone, so the dialog is never opened.
  C_DuplicateCurveDlg d;
  d.m_nMaxRepeat = 150;
  d.m_nCurveLength = 100;
  d.m_nFreeLength = 100000;
  d.m_nRepeatTimes = 100;
  // The upper limit stays at 99 although m_nMaxRepeat allows 150.
  EXPECT_EQ(d.CollectErrors(), "Repeat Times out of range (1,99)\n");
  d.m_nRepeatTimes = 10;
  d.m_nInterval = 9901;
  // Ten copies share 100000 free samples, 10000 each; less the curve's 100 this leaves an interval
  // of at most 9900. 9901 is the first value refused.
  EXPECT_EQ(d.CollectErrors(), "Interval out of range (0,9900)\n");
  d.m_nUnit = 1;
  d.m_nInterval = 1238;
  // In milliseconds the limit is 9900 / 8 = 1237.5, cut to 1237.
  EXPECT_EQ(d.CollectErrors(), "Interval out of range (0,1237)\n");
}

TEST_F(ViewCurvesTest, PointsToCurveReadsTheChosenFileIntoCurves) {
  const std::string file = m_dir + "/points.csv";
  // The first column is the time in milliseconds, so its rows fall on samples 0, 800 and 1600. The
  // next columns go to pins 0 and 1 in order, whatever the edit mask says, and H reads as 255, L
  // as 0.
  ASSERT_TRUE(pfs::WriteFileAtomic(file, "UNIT,MS,MS\r\nMODE,SPLINE,LEVEL\r\n0,0,L\r\n100,H,H\r\n200,L,L\r\n"));
  const int before[2] = {Pin(0)->GetCount(), Pin(1)->GetCount()};
  uihost::answer_file_dialog(file);
  v->SendMessage(WM_COMMAND, ID_CURVE_POINTS_TO_CURVE, 0);
  ASSERT_EQ(Pin(0)->GetCount(), before[0] + 1);
  EXPECT_EQ(Top(0)->GetKind(), LMT_CURVE_SPLINE);
  EXPECT_EQ(Value(0, 800), 255);
  ASSERT_EQ(Pin(1)->GetCount(), before[1] + 1);
  // A LEVEL column becomes a polyline that holds each level until the next row: 0 up to sample
  // 799, 255 from 800, and 0 again from 1600 to the end of the sound.
  EXPECT_EQ(Top(1)->GetKind(), LMT_CURVE_POLYLINE);
  EXPECT_EQ(Value(1, 799), 0);
  EXPECT_EQ(Value(1, 1200), 255);
  EXPECT_EQ(Value(1, 7999), 0);
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  EXPECT_EQ(v->ReadCurvePoints((m_dir + "/missing.csv").c_str()), 0);
}

TEST_F(ViewCurvesTest, CurveToPointsWritesTheEditPinsThroughItsDialog) {
  v->SendMessage(WM_COMMAND, ID_CURVE_LEVEL_HIGH, 0);
  const std::string file = m_dir + "/out.csv";
  // The offered name lies in the home folder: a fixed one keeps the capture the same everywhere.
  const char* home = getenv("HOME");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string savedHome = home ? home : "";
  setenv("HOME", "/home/lumetra", 1);
  Command(ID_CURVE_CURVE_TO_POINTS, [&](HWND h) {
    EXPECT_EQ(Text(h, IDC_POINTS_INTERVAL), "0.2");
    EXPECT_EQ(Text(h, IDC_POINTS_FILE), "/home/lumetra/points.csv");
    // Captured before anything is typed, so the golden image shows the dialog as it opens.
    lmtui::ExpectGolden(lmtui::Capture(h), "curve_to_points_dlg");
    uihost::answer_file_dialog(m_dir + "/chosen.csv");
    ui::test::press(h, IDC_POINTS_BROWSE);
    EXPECT_EQ(Text(h, IDC_POINTS_FILE), m_dir + "/chosen.csv");
    // Typing replaces the path that Browse filled in, and the file is written to the typed one.
    ui::test::retype(::GetDlgItem(h, IDC_POINTS_FILE), file);
    ui::test::choose(::GetDlgItem(h, IDC_POINTS_UNIT), 1);
    ui::test::retype(::GetDlgItem(h, IDC_POINTS_INTERVAL), "5");
    return IDOK;
  });
  // The environment belongs to the whole process, so later tests must find HOME as it was,
  // including not set at all.
  if (home)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
  // Milliseconds with an interval raised to 10: rows every 80 samples over the second.
  const std::string text = testsupport::ReadFile(file);
  EXPECT_EQ(text.substr(0, 47), "UNIT,MSEC,MSEC,MSEC\r\nMODE,LEVEL,LEVEL,LEVEL\r\n0,");
  // 130 msec is sample 1040, the first row inside the curve from 1000 to 3000. Pin 1 is not an
  // edit pin, so its field stays empty but keeps its comma.
  EXPECT_NE(text.find("\r\n130,255,,255\r\n"), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find("\r\n990,0,,0\r\n"), std::string::npos);
  // 1000 msec would be sample 8000, one past the end, so 990 is the last row.
  EXPECT_EQ(text.find("\r\n1000,"), std::string::npos);
  EXPECT_EQ(v->WriteCurvePoints((m_dir + "/zero.csv").c_str(), 2, 0.0), 0) << "interval 0 is refused";
  EXPECT_FALSE(pfs::FileExists(m_dir + "/zero.csv"));
}

// Records what the update pass decides.
class EnableProbe : public CCmdUI {
 public:
  explicit EnableProbe(UINT id) { m_nID = id; }
  void Enable(BOOL on) override {
    if (asked) return;  // the handler's answer, not the framework's fallback
    enabled = on != FALSE;
    asked = true;
    // Tells DoUpdate that the enable state is settled, so it does not apply its own default
    // afterwards.
    m_bEnableChanged = TRUE;
  }
  bool enabled = false;
  bool asked = false;
};

// False means either that the handler disabled the command or that nothing answered for it.
bool Enabled(CLumetraView* view, UINT id) {
  EnableProbe probe(id);
  probe.DoUpdate(view, TRUE);
  return probe.asked && probe.enabled;
}

TEST_F(ViewCurvesTest, TheCurveMenuFollowsItsEnableRules) {
  const UINT curves[] = {ID_CURVE_LEVEL_HIGH, ID_CURVE_LEVEL_LOW, ID_CURVE_LEVEL_CONTROL, ID_CURVE_RAMP_UP,
                         ID_CURVE_RAMP_DOWN,  ID_CURVE_FLASHING,  ID_CURVE_SINE,          ID_CURVE_TRIANGLE,
                         ID_CURVE_SPLINE,     ID_CURVE_ENVELOPE,  ID_CURVE_ADJUST};
  struct Row {
    const char* name;
    std::function<void()> set;
    bool curve, points;
  } rows[] = {
      {"a selection in the curve edit area", [&] { lmtui::Inside(v).m_nActiveArea = 1; }, true, true},
      {"a selection in the wave form", [&] { lmtui::Inside(v).m_nActiveArea = 0; }, true, true},
      {"the user event area", [&] { lmtui::Inside(v).m_nActiveArea = 2; }, false, true},
      {"one sample under two columns",
       [&] {
         lmtui::Inside(v).m_nActiveArea = 1;
         Select(500, 500);
       },
       false, true},
      {"no content",
       [&] {
         Select(1000, 3000);
         lmtui::Inside(v).m_bContentLoaded = 0;
       },
       false, false},
  };
  for (const Row& r : rows) {
    // The rows build on each other and must run in this order: each set() changes only part of the
    // state. The last one restores the selection and keeps active area 1 from the row before, so
    // only the missing content can disable the commands.
    r.set();
    for (UINT id : curves) EXPECT_EQ(Enabled(v, id), r.curve) << r.name << " " << id;
    EXPECT_EQ(Enabled(v, ID_CURVE_POINTS_TO_CURVE), r.points) << r.name;
    EXPECT_EQ(Enabled(v, ID_CURVE_CURVE_TO_POINTS), r.points) << r.name;
  }
  lmtui::Inside(v).m_bContentLoaded = 1;
  // A command run by its key while its rule says no does nothing.
  lmtui::Inside(v).m_nActiveArea = 2;
  const int count = Pin(0)->GetCount();
  v->SendMessage(WM_COMMAND, ID_CURVE_LEVEL_HIGH, 0);
  EXPECT_EQ(Pin(0)->GetCount(), count);
  // Duplicate needs a selected curve that fits again after itself.
  lmtui::Inside(v).m_nActiveArea = 1;
  EXPECT_FALSE(Enabled(v, ID_CURVE_DUPLICATE));
  C_LMTUnitCtrlCurve* c = lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(0, 1000, 2000, 200, 0);
  c->SetSelected(1);
  // The curve is 1000 samples long with 5999 free after it, so one more copy fits.
  EXPECT_TRUE(Enabled(v, ID_CURVE_DUPLICATE));
}

TEST_F(ViewCurvesTest, ShiftLettersAreTheCurveKeysAlsoWhileTheSoundPlays) {
  lmtui::Inside(v).m_nActiveArea = 1;
  ui::test::key('H', true);
  EXPECT_EQ(Value(0, 2000), 255);
  EXPECT_EQ(Value(2, 2000), 255);
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  ASSERT_EQ(v->IsPlaying(false), 1);
  ui::test::key('L', true);
  EXPECT_EQ(Value(0, 2000), 0) << "Shift+L is Level Low, not a live key";
  EXPECT_EQ(lmtui::Inside(v).m_nLiveKey, 0);
  Command(ID_CURVE_RAMP_UP, [](HWND) { return IDCANCEL; });
  uihost::answer_dialog([](HWND h) {
    char caption[128] = "";
    ::GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Flashing Control Curve Dialog");
    return IDCANCEL;
  });
  ui::test::key('F', true);
  // The caption is checked inside the handler, which would stay silent if no dialog came up. An
  // empty queue proves that it ran.
  EXPECT_EQ(uihost::pending(), 0u) << "Shift+F opened the flashing dialog";
}

TEST_F(ViewCurvesTest, PointsToCurveWaitsForThePlayToEnd) {
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  ASSERT_EQ(v->IsPlaying(false), 1);
  v->SendMessage(WM_COMMAND, ID_CURVE_POINTS_TO_CURVE, 0);
  const auto shown = uihost::records();
  // Exactly one record: the box is shown and no file dialog opens beside it.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Busying...");
}

TEST_F(ViewCurvesTest, ColourCommandsNeedExactlyThreeEditPins) {
  struct Case {
    int32_t pins;
    const char* text;
  };
  // Four pins and two pins: too many and too few are refused with different texts.
  const Case cases[] = {{0xF, "You can only enable 3 I/O pin."}, {0x3, "Please Selected 3 I/O pins for Color Flyer."}};
  for (const Case& c : cases)
    for (UINT id : {ID_CURVE_COLOR_FLYER, ID_CURVE_COLOR_ENVELOP}) {
      EditPins(c.pins);
      const int before = Pin(0)->GetCount();
      uihost::answer_message_box(IDOK);
      v->SendMessage(WM_COMMAND, id, 0);
      const auto shown = uihost::records();
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.back().caption, "Warning");
      // The latest record is compared, since earlier rounds of the loop show boxes of their own.
      EXPECT_EQ(shown.back().text, c.text);
      EXPECT_EQ(Pin(0)->GetCount(), before);
    }
}

TEST_F(ViewCurvesTest, ColourFlyerBuildsOneGroupOnTheChosenChannelsAndReEditsIt) {
  EditPins((1 << 2) | (1 << 5) | (1 << 6));
  Command(ID_CURVE_COLOR_FLYER, [](HWND h) {
    // Labels count pins from 1 and follow the mask upwards: "03" is pin 2, and the second row,
    // "06" below, is pin 5.
    EXPECT_EQ(Text(h, IDC_COLOR_PIN_LABEL1), "03");
    EXPECT_EQ(Text(h, IDC_CURVE_START), "1000");
    ui::test::press(h, IDC_COLOR_RED_PIN1 + 1);  // red on pin 5, green moves to pin 2
    return IDOK;
  });
  ASSERT_EQ(Top(5)->GetKind(), LMT_CURVE_COLOR_FLYER);
  ASSERT_EQ(Top(2)->GetKind(), LMT_CURVE_COLOR_FLYER);
  int gi = 0, red = 0, green = 0, blue = 0;
  ASSERT_EQ(lmtui::Inside(v).m_pCurveAgent->GetColorGroupPins(Top(2), &gi, &red, &green, &blue), 0);
  EXPECT_EQ(red, 5);
  EXPECT_EQ(green, 2);
  EXPECT_EQ(blue, 6);
  // The first key is red: the red pin starts high, the others low.
  EXPECT_EQ(Value(5, 1000), 255);
  EXPECT_EQ(Value(2, 1000), 0);
  EXPECT_TRUE(v->GetDocument()->IsChanged());
  // Re-editing opens on the group's pins by number, with its channels and keys; OK writes them back.
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Text(h, IDC_COLOR_PIN_LABEL1 + 1), "06");
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_COLOR_RED_PIN1 + 1), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_COLOR_GREEN_PIN1), static_cast<UINT>(BST_CHECKED));
    ui::test::press(h, IDC_COLOR_RED_PIN1 + 2);  // red on pin 6
    ui::test::retype(::GetDlgItem(h, IDC_CURVE_END), "2500");
    ui::test::press(h, IDOK);
    return 0;
  });
  // Passing the blue curve is enough: any curve of the group opens the dialog for all three pins.
  // Moving red to pin 6 hands blue its old pin 5, which is why pin 5 starts low afterwards.
  v->EditCurve(Pin(6), Top(6));
  ASSERT_EQ(lmtui::Inside(v).m_pCurveAgent->GetColorGroupPins(Top(6), &gi, &red, &green, &blue), 0);
  EXPECT_EQ(red, 6);
  EXPECT_EQ(Top(2)->GetEnd(), 2500u);
  EXPECT_EQ(Value(6, 1000), 255);
  EXPECT_EQ(Value(5, 1000), 0);
}

TEST_F(ViewCurvesTest, ColorEnvelopOpensTheEnvelopeTemplate) {
  EditPins(0x7);
  Command(ID_CURVE_COLOR_ENVELOP, [](HWND) { return IDOK; });
  const auto shown = uihost::records();
  ASSERT_FALSE(shown.empty());
  // For a dialog the record's style holds the template id, which tells the envelope dialog from
  // the flyer's.
  EXPECT_EQ(shown.back().style, IDD_COLOR_ENVELOP);
  EXPECT_EQ(Top(0)->GetKind(), LMT_CURVE_COLOR_ENVELOP);
}

}  // namespace
