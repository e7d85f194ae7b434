// The level, ramp, flashing and sine dialogs: opening captures, the joined check lines in their order,
// the one "Check Value Range" box that keeps the dialog open, and the fields read back after OK.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumetra/ui/curve_generator_dlgs.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

// Works for each dialog class that has these five position fields. The limits are fixed at 0 and
// 7999, which is where the "(0 ~ 7999)" range texts below come from. Unit 0 reads as Sample in
// them and unit 1 as msec.
template <class Dlg>
void Positions(Dlg& d, int start, int end, int unit = 0) {
  d.m_nStartPos = start;
  d.m_nEndPos = end;
  d.m_nUnit = unit;
  d.m_nLowestPos = 0;
  d.m_nHighestPos = 7999;
}

// The message boxes among what was shown.
std::vector<uihost::Record> Boxes() {
  std::vector<uihost::Record> out;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) out.push_back(r);
  return out;
}

std::string Text(HWND dlg, int id) {
  // The buffer starts as an empty string, so a control without text gives "". Text beyond 255
  // characters would be cut.
  char buffer[256] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

// Runs the dialog; while it is up, act looks at it and types; then OK is pressed.
INT_PTR RunDialog(CDialog& d, const std::function<void(HWND)>& act) {
  // The script has to be in place before DoModal, which does not return until the dialog ends.
  // Capturing act by reference holds for the same reason: it outlives the modal loop. The pressed
  // OK ends the dialog, so the script returns 0 and not a button.
  uihost::answer_dialog([&](HWND h) {
    act(h);
    ui::test::press(h, IDOK);
    return 0;
  });
  return d.DoModal();
}

class CurveDialogs : public ::testing::Test {
 protected:
  uihost::ScopedScript m_script;
};

TEST_F(CurveDialogs, LevelOpensWithItsValuesAndRangesAndMatchesTheGoldenImage) {
  C_LevelCtrlCurveDlg d;
  d.m_nLevel = 128;
  Positions(d, 100, 900);
  EXPECT_EQ(RunDialog(d, [](HWND h) {
              EXPECT_EQ(Text(h, IDC_LEVEL_VALUE), "128");
              EXPECT_EQ(Text(h, IDC_CURVE_START), "100");
              EXPECT_EQ(Text(h, IDC_CURVE_START_RANGE), "(0 ~ 7999) Sample\n");
              EXPECT_EQ(Text(h, IDC_CURVE_END_RANGE), "(0 ~ 7999) Sample\n");
              // The capture comes before the edits, so the golden image shows level 128 and not
              // the 200 typed next.
              lmtui::ExpectGolden(lmtui::Capture(h), "level_curve_dlg");
              ui::test::retype(::GetDlgItem(h, IDC_LEVEL_VALUE), "200");
              ui::test::click(::GetDlgItem(h, IDC_CURVE_INVERT));
            }),
            IDOK);
  // The 200 was typed into the edit control only, so finding it here shows that OK carried the
  // controls back into the fields.
  EXPECT_EQ(d.m_nLevel, 200u);
  EXPECT_EQ(d.m_bInvert, 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CurveDialogs, RampDownChangesItsCaption) {
  C_RampCtrlCurveDlg d;
  // The direction is set before DoModal because the caption is read as soon as the dialog is up.
  // Going from 255 down to 0 also meets the ramp-down rule that the final value is the lower one;
  // otherwise OK would be refused.
  d.m_bRampUp = 0;
  d.m_nInitialLevel = 255;
  d.m_nFinalLevel = 0;
  Positions(d, 0, 10, 1);
  EXPECT_EQ(RunDialog(d, [](HWND h) {
              char caption[128] = "";
              ::GetWindowText(h, caption, sizeof caption);
              EXPECT_STREQ(caption, "Ramp Down Control Curve Dialog");
              EXPECT_EQ(Text(h, IDC_CURVE_START_RANGE), "(0 ~ 7999) msec\n");
              lmtui::ExpectGolden(lmtui::Capture(h), "ramp_down_curve_dlg");
            }),
            IDOK);
}

TEST_F(CurveDialogs, FlashingAndSineMatchTheirGoldenImages) {
  C_FlashingCtrlCurveDlg f;
  // These values must pass the checks as well as fill the picture, because RunDialog presses OK
  // and IDOK is expected.
  f.m_nFreqInteger = 3;
  f.m_nDuty = 50;
  f.m_nHighLevel = 255;
  Positions(f, 0, 4000);
  EXPECT_EQ(RunDialog(f, [](HWND h) { lmtui::ExpectGolden(lmtui::Capture(h), "flashing_curve_dlg"); }), IDOK);
  C_SineCtrlCurveDlg s;
  // Integer part 3 and fraction 25 stand for 3.25 Hz: the fraction counts hundredths.
  s.m_nFreqInteger = 3;
  s.m_nFreqFraction = 25;
  s.m_nHighLevel = 200;
  s.m_nLowLevel = 10;
  Positions(s, 0, 4000);
  EXPECT_EQ(RunDialog(s, [](HWND h) { lmtui::ExpectGolden(lmtui::Capture(h), "sine_curve_dlg"); }), IDOK);
}

TEST_F(CurveDialogs, FailedChecksShowOneBoxAndKeepTheDialogOpen) {
  C_LevelCtrlCurveDlg d;
  // Start and end are equal at first. Typing 9000 as the start then breaks two rules at once: it
  // is above 7999, and the end of 50 is not larger than it. With level 256, three lines are due in
  // the one box.
  Positions(d, 50, 50);
  uihost::answer_dialog([&](HWND h) {
    ui::test::retype(::GetDlgItem(h, IDC_LEVEL_VALUE), "256");
    ui::test::retype(::GetDlgItem(h, IDC_CURVE_START), "9000");
    EXPECT_TRUE(ui::test::press(h, IDOK));
    EXPECT_TRUE(::IsWindow(h)) << "still open";
    // Taken after the refusal and before the corrections, so the image holds the dialog as the
    // refused OK left it.
    lmtui::ExpectGolden(lmtui::Capture(h), "level_curve_dlg_refused");
    ui::test::retype(::GetDlgItem(h, IDC_LEVEL_VALUE), "255");
    // Only the start is corrected. The end keeps its 50, which is larger than 10, so the second OK
    // passes without another box.
    ui::test::retype(::GetDlgItem(h, IDC_CURVE_START), "10");
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nLevel, 255u);
  EXPECT_EQ(d.m_nStartPos, 10);
  const auto shown = Boxes();
  // A fatal assertion, because shown[0] below must not be read from an empty vector. A count of
  // one also shows that the accepted OK raised no box.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Check Value Range");
  EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(shown[0].text,
            "Level Control Value out of range (0,255)\n"
            "Start Position out of range (0,7999) Sample\n"
            "End Position must be larger than Start Position\n");
}

TEST_F(CurveDialogs, TextThatIsNoNumberIsReportedByTheExchange) {
  C_LevelCtrlCurveDlg d;
  Positions(d, 0, 10);
  uihost::answer_dialog([&](HWND h) {
    // An empty edit cannot be turned into a position, so OK fails while the controls are being
    // read, before the range checks have a value to look at. That is why the caption at the end
    // must differ from the one of the range box.
    ui::test::retype(::GetDlgItem(h, IDC_CURVE_END), "");
    ui::test::press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h));
    // OK left the dialog open, so the script hands back IDCANCEL to end it; DoModal then returns
    // that value.
    return IDCANCEL;
  });
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  const auto shown = Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].caption, "Check Value Range");
}

// run is a stored call, so a row's dialog is built and checked only when the loop reaches it.
struct CheckRow {
  const char* name;
  std::function<std::string()> run;
  const char* expected;
};

template <class Dlg>
std::string Check(const std::function<void(Dlg&)>& set) {
  Dlg d;
  // Valid positions go in before set runs. A row therefore gets no position lines unless it
  // overwrites the positions itself. No window is opened: CollectErrors works on the fields as
  // they stand.
  Positions(d, 0, 100);
  set(d);
  return d.CollectErrors();
}

TEST_F(CurveDialogs, CheckLinesAreJoinedInTheirOrder) {
  using F = C_FlashingCtrlCurveDlg;
  using S = C_SineCtrlCurveDlg;
  using R = C_RampCtrlCurveDlg;
  using L = C_LevelCtrlCurveDlg;
  auto flash = [](uint32_t i, uint32_t fr, uint32_t duty, uint32_t hi, uint32_t lo) {
    // Both lambdas capture by value. The row runs long after the call to flash has returned, so
    // references to its parameters would dangle.
    return [=] {
      return Check<F>([=](F& d) {
        d.m_nFreqInteger = i;
        d.m_nFreqFraction = fr;
        d.m_nDuty = duty;
        d.m_nHighLevel = hi;
        d.m_nLowLevel = lo;
      });
    };
  };
  // The frequency is judged as a whole and by its parts. 100 and 0 give 100.00, which is the
  // accepted limit, while 100 and 1 give 100.01 and fail. A fraction of 150 on 3 still totals
  // 4.50, so only the decimal line appears. 101 and 5 break both the integer limit and the total.
  // Low level 300 against high level 256 fails its own range and the comparison, so both lines are
  // expected.
  const CheckRow rows[] = {
      {"100.00 Hz", flash(100, 0, 50, 255, 0), ""},
      {"100.01 Hz", flash(100, 1, 50, 255, 0), "Frequency value out of range (0.01 ~ 100.00)\n"},
      {"0 Hz", flash(0, 0, 50, 255, 0), "Frequency value out of range (0.01 ~ 100.00)\n"},
      {"fraction 150", flash(3, 150, 50, 255, 0), "Frequency decimal value out of range (0 ~ 99)\n"},
      {"integer 101", flash(101, 5, 50, 255, 0),
       "Frequency integer value out of range (0,100)\nFrequency value out of range (0.01 ~ 100.00)\n"},
      {"duty and levels", flash(3, 0, 101, 256, 300),
       "Duty Cycle value out of range (0 ~ 100)\nHigh Level Value out of range (0,255)\n"
       "Low Level Value out of range (0,255)\nLow Level Value can't be great than High Level Value\n"},
      {"sine without a duty check",
       [] {
         return Check<S>([](S& d) {
           // 0 and 1 make 0.01 Hz, the lowest accepted frequency, so the reversed levels are the
           // only complaint.
           d.m_nFreqInteger = 0;
           d.m_nFreqFraction = 1;
           d.m_nHighLevel = 10;
           d.m_nLowLevel = 20;
         });
       },
       "Low Level Value can't be great than High Level Value\n"},
      {"ramp up with equal values",
       [] {
         return Check<R>([](R& d) {
           // Equal values are refused in both directions. m_bRampUp is not set here, and the word
           // "larger" in the expected line shows that a new dialog ramps up.
           d.m_nInitialLevel = d.m_nFinalLevel = 9;
         });
       },
       "Final Control Value must be larger than Initial Control Value\n"},
      {"ramp down with equal values",
       [] {
         return Check<R>([](R& d) {
           d.m_bRampUp = 0;
           d.m_nInitialLevel = d.m_nFinalLevel = 9;
         });
       },
       "Final Control Value must be less than Initial Control Value\n"},
      {"ramp values out of range",
       [] {
         return Check<R>([](R& d) {
           // Both values exceed 255 and the final one is also the smaller. The order check is
           // still made after the range checks have failed, which gives three lines.
           d.m_nInitialLevel = 300;
           d.m_nFinalLevel = 256;
         });
       },
       "Initial Control Value out of range (0,255)\nFinal Control Value out of range (0,255)\n"
       "Final Control Value must be larger than Initial Control Value\n"},
      {"level 255", [] { return Check<L>([](L& d) { d.m_nLevel = 255; }); }, ""},
      {"positions outside both bounds, msec",
       [] {
         return Check<L>([](L& d) {
           d.m_nUnit = 1;
           // One step outside each bound. The end is still larger than the start, so no order line
           // follows.
           d.m_nStartPos = -1;
           d.m_nEndPos = 8000;
         });
       },
       "Start Position out of range (0,7999) msec\nEnd Position out of range (0,7999) msec\n"},
      {"start equal to end",
       [] {
         return Check<L>([](L& d) { d.m_nStartPos = d.m_nEndPos = 40; });
       },
       "End Position must be larger than Start Position\n"},
  };
  // The row name is added to a failure, and EXPECT lets the remaining rows run after one has
  // failed.
  for (const CheckRow& r : rows) EXPECT_EQ(r.run(), r.expected) << r.name;
}

}  // namespace
