// The real-valued spin button on a dialog's spin control and its buddy edit: range and position
// count, formatting with decimals and trimmed zeros, stepping with and without wrapping.
#include <gtest/gtest.h>

#include <string>

#include "lumetra/app/num_spin_ctrl.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

std::string Text(HWND dlg, int id) {
  char buffer[256] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

TEST(NumSpinCtrl, FormatsWithDecimalsAndTrimmedZeros) {
  C_NumSpinCtrl s;
  EXPECT_EQ(s.FormatValue(2.5), "2.5") << "general format";
  s.SetDecimals(2);
  EXPECT_EQ(s.FormatValue(1.50), "1.5");
  EXPECT_EQ(s.FormatValue(2.00), "2");
  EXPECT_EQ(s.FormatValue(1.5e20), "1.5e+20");
  s.m_bTrimZeros = 0;
  EXPECT_EQ(s.FormatValue(1.5), "1.50");
  s.SetDecimals(0);
  EXPECT_EQ(s.FormatValue(4000), "4000");
}

TEST(NumSpinCtrl, StepsTheBuddysValueInsideItsRange) {
  uihost::ScopedScript script;
  C_SilenceConditionDlg d;
  uihost::answer_dialog([&](HWND h) {
    C_NumSpinCtrl spin;
    EXPECT_TRUE(spin.SubclassDlgItem(IDC_SILENCE_PCM_SPIN, CWnd::FromHandle(h)));
    if (!spin.m_hWnd) return IDCANCEL;
    // The value lives in the buddy's text, not in the spin's integer position.
    spin.ModifyStyle(UDS_SETBUDDYINT, 0);
    spin.SetValueRange(4000, 44100, 100);
    EXPECT_EQ(spin.GetPositionCount(), 401);
    spin.SetDecimals(0);
    spin.SetValueAndPosition(4000);
    EXPECT_EQ(Text(h, IDC_SILENCE_PCM_RANGE), "4000");
    EXPECT_EQ(spin.GetPos32(), 0);
    ui::test::spin(spin.m_hWnd, 2);
    EXPECT_EQ(Text(h, IDC_SILENCE_PCM_RANGE), "4200");
    spin.SetValueAndPosition(44100);
    EXPECT_EQ(spin.GetPos32(), 401);
    ui::test::spin(spin.m_hWnd, 1);
    EXPECT_EQ(Text(h, IDC_SILENCE_PCM_RANGE), "44100") << "no wrap: stays at the maximum";
    spin.ModifyStyle(0, UDS_WRAP);
    ui::test::spin(spin.m_hWnd, 1);
    EXPECT_EQ(Text(h, IDC_SILENCE_PCM_RANGE), "4000") << "wrap: from the maximum to the minimum";
    // A step of 0 changes nothing; more than 32767 steps keep one step per click.
    spin.SetValueRange(0, 10, 0);
    EXPECT_EQ(spin.GetPositionCount(), 401);
    spin.ModifyStyle(UDS_WRAP, 0);
    spin.SetValueRange(0, 100000, 1);
    EXPECT_EQ(spin.GetPositionCount(), 32767);
    spin.SetValueAndPosition(50);
    ui::test::spin(spin.m_hWnd, 1);
    EXPECT_EQ(Text(h, IDC_SILENCE_PCM_RANGE), "51");
    spin.UnsubclassWindow();
    return IDCANCEL;
  });
  d.DoModal();
}

}  // namespace
