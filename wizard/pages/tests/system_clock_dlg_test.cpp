// The "System Clock Setting" dialog run by script: choices, divider, Rosc and the rate table.
#include "wizard/pages/system_clock_dlg.h"

#include <gtest/gtest.h>

#include "platform/msg/uihost.h"
#include "platform/ui/listview.h"
#include "tests/support/uitest.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// The buffer starts empty, so a control that cannot be read yields an empty string; text beyond
// 255 characters is cut.
std::string Text(HWND dlg, int id) {
  char buffer[256] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

// The sample-rate column of the table.
std::vector<int> Rates(HWND dlg) {
  HWND list = ::GetDlgItem(dlg, IDC_CLOCK_RATES);
  std::vector<int> out;
  const int n = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buffer[32] = "";
    LVITEM item{};
    // Sub-item 1 is the second column. The row goes in wParam, while column and buffer go in the
    // item.
    item.iSubItem = 1;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    // atoi gives 0 for text that does not start with a number, so a malformed cell fails the
    // comparison instead of being skipped.
    out.push_back(std::atoi(buffer));
  }
  return out;
}

// The script is queued before DoModal because that call returns only once the dialog has closed.
// The script runs act on the open dialog, then presses the button that ends it. Capturing act by
// reference works because this frame outlives the modal run.
INT_PTR RunClock(C_SystemClockDlgK720& d, const std::function<void(HWND)>& act, int button = IDOK) {
  uihost::answer_dialog([&, button](HWND h) {
    act(h);
    ui::test::press(h, button);
    return 0;
  });
  return d.DoModal();
}

class SystemClockDialog : public ::testing::Test {
 protected:
  uihost::ScopedScript m_script;
};

TEST_F(SystemClockDialog, FixedClockRunsAn8192OscillatorAtHalf) {
  C_SystemClockDlgK720 d("K720R224");
  // With this flag an 8192000 Hz oscillator is halved to 4096000 Hz, hence OSC/2 below.
  d.m_nFixedClock = 1;
  d.m_nFosc = 8192000;
  EXPECT_EQ(RunClock(d, [](HWND h) {
              EXPECT_EQ(Text(h, IDC_CLOCK_DIVIDER), "OSC/2");
              EXPECT_EQ(Text(h, IDC_CLOCK_ROSC), "150K");
              // These are 32000 divided by 1 to 8 with the fraction dropped, for example 32000 / 3
              // = 10666.
              EXPECT_EQ(Rates(h), (std::vector<int>{32000, 16000, 10666, 8000, 6400, 5333, 4571, 4000}));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_CLOCK_CHOICE0)));
              // Choice buttons have consecutive ids, so the offset is the choice number; 5 is the
              // 8192 kHz one.
              EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_CLOCK_CHOICE0 + 5)));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_CLOCK_EDIT)));
              EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_CLOCK_CAPTION0)));
              pagetest::ExpectGolden(h, "system_clock_fixed_8192.png");
            }),
            IDOK);
  // The member reports the oscillator itself, not the halved clock.
  EXPECT_EQ(d.m_nFosc, 8192000u);
  EXPECT_EQ(d.m_nChoice, 5);
}

TEST_F(SystemClockDialog, ChoosingAndTypingAFrequency) {
  C_SystemClockDlgK720 d("K720R224");
  d.m_nFosc = 8192000;
  EXPECT_EQ(RunClock(d, [](HWND h) {
              EXPECT_EQ(Text(h, IDC_CLOCK_DIVIDER), "OSC/1");
              EXPECT_EQ(Rates(h).size(), 14u);
              // Choice 1 is 4096000 Hz, which shortens the table from 14 rows to 7.
              ui::test::press(h, IDC_CLOCK_CHOICE0 + 1);
              EXPECT_EQ(Text(h, IDC_CLOCK_ROSC), "300K");
              EXPECT_EQ(Rates(h), (std::vector<int>{16000, 10666, 8000, 6400, 5333, 4571, 4000}));
              ui::test::press(h, IDC_CLOCK_OTHERS);
              EXPECT_EQ(Text(h, IDC_CLOCK_ROSC), "Others");
              EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_CLOCK_EDIT)));
              // The box takes kHz: 20000 means 20 MHz, above the 10 MHz limit, so it is rewritten
              // as 10000. The focus notification is sent by hand to act as the user leaving the
              // box.
              ui::test::retype(::GetDlgItem(h, IDC_CLOCK_EDIT), "20000");
              ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_CLOCK_EDIT, EN_KILLFOCUS),
                            reinterpret_cast<LPARAM>(::GetDlgItem(h, IDC_CLOCK_EDIT)));
              EXPECT_EQ(Text(h, IDC_CLOCK_EDIT), "10000");
              ui::test::retype(::GetDlgItem(h, IDC_CLOCK_EDIT), "1000");
              ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_CLOCK_EDIT, EN_KILLFOCUS),
                            reinterpret_cast<LPARAM>(::GetDlgItem(h, IDC_CLOCK_EDIT)));
              // 1000 kHz is 1000000 Hz, and 1000000 / 128 = 7812.5 is cut to 7812.
              EXPECT_EQ(Rates(h), (std::vector<int>{7812}));
              pagetest::ExpectGolden(h, "system_clock_others.png");
            }),
            IDOK);
  // The typed kHz come back as Hz, and choice 7 is the "Others" entry.
  EXPECT_EQ(d.m_nFosc, 1000000u);
  EXPECT_EQ(d.m_nChoice, 7);
}

TEST_F(SystemClockDialog, K720CShowsOnlyItsThreeChoices) {
  C_SystemClockDlgK720 d("K720C001");
  d.m_nFosc = 3584000;
  EXPECT_EQ(RunClock(d, [](HWND h) {
              EXPECT_EQ(Text(h, IDC_CLOCK_CHOICE0), "3.58M");
              EXPECT_EQ(Text(h, IDC_CLOCK_GROUP), "Oscillator Clock Setting Fosc (OSC Hz)");
              EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_CLOCK_CHOICE0 + 3)));
              EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_CLOCK_EDIT)));
              EXPECT_EQ(Rates(h), (std::vector<int>{14000, 9333, 7000, 5600, 4666, 4000}));
              // The third choice means 8192000 Hz on this chip, whereas K720R224 has 4608000 Hz
              // there.
              ui::test::press(h, IDC_CLOCK_CHOICE0 + 2);
              pagetest::ExpectGolden(h, "system_clock_k720c.png");
            }),
            IDOK);
  EXPECT_EQ(d.m_nFosc, 8192000u);
}

TEST_F(SystemClockDialog, FixedChipsStartAt4096) {
  C_SystemClockDlgK720 d("k720a050");
  // This frequency is a valid choice elsewhere, yet the dialog replaces it with 4096000 Hz for
  // this chip.
  d.m_nFosc = 9216000;
  EXPECT_EQ(RunClock(d, [](HWND h) {
              EXPECT_EQ(Text(h, IDC_CLOCK_EDIT), "4096");
              // Without the fixed-clock flag only "8192" stays disabled.
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_CLOCK_CHOICE0 + 5)));
              EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_CLOCK_CHOICE0 + 6)));
            }, IDCANCEL),
            IDCANCEL);
  // The replacement is made in the member itself, so cancelling does not bring 9216000 back.
  EXPECT_EQ(d.m_nFosc, 4096000u);
}

}  // namespace
