// The simulation dialog on its own, with a library configuration of the test's making: the LED
// painting rules, levels of enabled and disabled pins, the colour flyer's pins, the colour commands,
// conversion once (and again after a failure), loop, and closing while it converts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lumetra/emulation/pcm_data.h"
#include "lumetra/model/view_services.h"
#include "lumetra/ui/simulation_dlg.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/audio/wave_device.h"
#include "platform/msg/clock.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

// Gives 0.1 s of 8 kHz sound, or nothing when told to fail; `during` runs while it converts.
class TestConfig final : public I_FWLibConfig {
 public:
  int Refresh() override { return 1; }
  void ApplyDefaults() override {}
  int GetTargetFormat() override { return 0; }
  int GetAudioOutput() override { return 0; }
  int GetSystemClock() override { return 0; }
  int GetDefaultPinCount() override { return 0; }
  int ShowSettingDialog() override { return 0; }
  int GetPCMData(I_PCMData** out) override {
    ++calls;
    if (during) during();
    *out = nullptr;
    if (fail) return 0;
    auto* pcm = new C_PCMData();
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    pcm->SetFormat(&f);
    pcm->SetSigned(1);
    std::vector<int16_t> samples(800, 1000);
    pcm->SetData(samples.data(), static_cast<unsigned>(samples.size() * 2));
    *out = pcm;
    return 1;
  }
  int calls = 0;
  bool fail = false;
  std::function<void()> during;
};

COLORREF Centre(HWND hwnd) {
  const gdi::Surface shot = lmtui::Capture(hwnd);
  return gdi::PixelToColor(shot.Row(shot.Height() / 2)[shot.Width() / 2]);
}

class SimulationDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { audio::SetWaveOutDevice(audio::WaveOutKind::Null); }
  void TearDown() override { audio::SetWaveOutDevice(audio::WaveOutKind::Auto); }
  // Runs the dialog with pins 0, 2 and 5 enabled.
  void Run(std::function<void(C_SimulationDlg&, HWND)> act, std::vector<int> enabled = {0, 2, 5}) {
    C_SimulationDlg dlg(&m_config);
    for (int pin = 0; pin < 32; ++pin) dlg.SetPinEnabled(pin, 0);
    for (int pin : enabled) dlg.SetPinEnabled(pin, 1);
    dlg.m_nRedPin = m_red;
    dlg.m_nGreenPin = m_green;
    dlg.m_nBluePin = m_blue;
    dlg.m_player.SetRange(0, 799);
    dlg.m_player.SetSampleCount(800);
    uihost::answer_dialog([&](HWND h) {
      act(dlg, h);
      return IDCANCEL;
    });
    dlg.DoModal();
  }
  msg::clock::ScopedVirtualClock m_clock;
  uihost::ScopedScript m_script;
  TestConfig m_config;
  int m_red = 0, m_green = 0, m_blue = 0;
};

TEST_F(SimulationDlgTest, LedsPaintTheirLevelInTheirColourAndDisabledPinsStayGrey) {
  Run([](C_SimulationDlg& dlg, HWND h) {
    struct Case {
      int mode;
      COLORREF colour;
    };
    const Case cases[] = {{0, RGB(200, 0, 0)},   {1, RGB(0, 200, 0)},   {2, RGB(0, 0, 200)}, {3, RGB(200, 200, 0)},
                          {4, RGB(200, 0, 200)}, {5, RGB(0, 200, 200)}, {9, RGB(200, 0, 0)}};
    for (const Case& c : cases) {
      dlg.SetLedColor(0, c.mode);
      ::SendMessage(h, LMT_MSG_PIN_LEVEL, 0, 200);
      EXPECT_EQ(Centre(dlg.m_wndLed[0].m_hWnd), c.colour) << c.mode;
    }
    EXPECT_EQ(dlg.GetLedColor(0), 0) << "a mode past the last is red again";
    // The level is taken modulo 256; a pin that is off ignores what is posted for it.
    ::SendMessage(h, LMT_MSG_PIN_LEVEL, 0, 0x1FF);
    EXPECT_EQ(Centre(dlg.m_wndLed[0].m_hWnd), RGB(255, 0, 0));
    ::SendMessage(h, LMT_MSG_PIN_LEVEL, 1, 200);
    ::SendMessage(h, LMT_MSG_PIN_START, 1, 200);
    EXPECT_EQ(dlg.GetPinLevel(1), 0);
    EXPECT_EQ(Centre(dlg.m_wndLed[1].m_hWnd), LMT_LED_OFF_COLOR);
    // Pins outside the LEDs are dropped.
    ::SendMessage(h, LMT_MSG_PIN_LEVEL, 40, 200);
    ::SendMessage(h, LMT_MSG_PIN_START, 2, 120);
    EXPECT_EQ(dlg.GetPinLevel(2), 120);
  });
}

TEST_F(SimulationDlgTest, TheFlyerMixesItsThreePinsAndReplacesPinsThatAreOff) {
  m_red = 1;    // off: the list's current entry (PIN1) is taken
  m_green = 2;  // on: kept
  m_blue = 5;
  Run([](C_SimulationDlg& dlg, HWND h) {
    EXPECT_EQ(dlg.m_nRedPin, 0);
    EXPECT_EQ(dlg.m_nGreenPin, 2);
    EXPECT_EQ(dlg.m_nBluePin, 5);
    char text[16] = "";
    dlg.m_lists[1].GetLBText(dlg.m_lists[1].GetCurSel(), text);
    EXPECT_STREQ(text, "PIN3");
    EXPECT_EQ(dlg.m_lists[0].GetCount(), 3);
    ::SendMessage(h, LMT_MSG_PIN_LEVEL, 0, 10);
    ::SendMessage(h, LMT_MSG_PIN_LEVEL, 2, 20);
    ::SendMessage(h, LMT_MSG_PIN_LEVEL, 5, 30);
    EXPECT_EQ(Centre(dlg.m_wndLed[32].m_hWnd), RGB(10, 20, 30));
    // Another pin chosen in a list drives that colour.
    ui::test::choose(dlg.m_lists[2].m_hWnd, 0);
    EXPECT_EQ(dlg.m_nBluePin, 0);
    ::SendMessage(h, LMT_MSG_PIN_LEVEL, 0, 40);
    EXPECT_EQ(Centre(dlg.m_wndLed[32].m_hWnd), RGB(40, 20, 40));
  });
  // No pin on: the lists are empty and the remembered pins stay as they were.
  m_red = 4;
  Run(
      [](C_SimulationDlg& dlg, HWND) {
        EXPECT_EQ(dlg.m_lists[0].GetCount(), 0);
        EXPECT_EQ(dlg.m_nRedPin, 4);
      },
      {});
}

TEST_F(SimulationDlgTest, DoubleClickAndTheMenuChangeOneLedOrAllOfThem) {
  Run([](C_SimulationDlg& dlg, HWND h) {
    ui::test::double_click_at(dlg.m_wndLed[0].m_hWnd, POINT{3, 3});
    EXPECT_EQ(dlg.GetLedColor(0), 1);
    EXPECT_EQ(dlg.GetLedColor(2), 0);
    for (int i = 0; i < 5; ++i) ui::test::double_click_at(dlg.m_wndLed[0].m_hWnd, POINT{3, 3});
    EXPECT_EQ(dlg.GetLedColor(0), 0) << "six colours, then red again";
    // A pin that is off and the flyer take no colour commands.
    ui::test::double_click_at(dlg.m_wndLed[1].m_hWnd, POINT{3, 3});
    ui::test::double_click_at(dlg.m_wndLed[32].m_hWnd, POINT{3, 3});
    EXPECT_EQ(dlg.GetLedColor(1), 0);
    EXPECT_EQ(dlg.m_wndLed[32].m_nColorMode, 0);
    // The menu's "Sky Blue" with change-all checked: every lit LED, not the dark ones.
    ::CheckDlgButton(h, IDC_SIM_CHANGE_ALL, BST_CHECKED);
    uihost::answer_popup_menu(ID_LED_COLOR_RED + 5);
    ui::test::right_click_at(dlg.m_wndLed[5].m_hWnd, POINT{3, 3});
    for (int pin : {0, 2, 5}) EXPECT_EQ(dlg.GetLedColor(pin), 5) << pin;
    EXPECT_EQ(dlg.GetLedColor(1), 0);
    bool popup = false;
    for (const uihost::Record& r : uihost::records()) popup = popup || r.kind == uihost::Kind::PopupMenu;
    EXPECT_TRUE(popup);
  });
}

TEST_F(SimulationDlgTest, PlayConvertsOnceAndLoopsWithoutConvertingAgain) {
  Run([&](C_SimulationDlg& dlg, HWND h) {
    ::CheckDlgButton(h, IDC_SIM_LOOP, BST_CHECKED);
    ui::test::click(::GetDlgItem(h, IDC_SIM_PLAY));
    EXPECT_EQ(m_config.calls, 1);
    EXPECT_EQ(dlg.m_player.IsPlaying(), 1);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_SIM_PROGRESS)));
    msg::advance_and_pump(250);
    EXPECT_EQ(dlg.m_player.IsPlaying(), 1) << "the loop starts the sound over";
    EXPECT_EQ(m_config.calls, 1);
    ::CheckDlgButton(h, IDC_SIM_LOOP, BST_UNCHECKED);
    msg::advance_and_pump(250);
    EXPECT_EQ(dlg.m_player.IsPlaying(), 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_SIM_PLAY)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_SIM_PROPERTY)));
  });
}

// The space key, wherever the focus is in the dialog: pause while playing, else play (or resume).
TEST_F(SimulationDlgTest, TheSpaceKeyPausesWhilePlayingAndPlaysOtherwise) {
  Run([&](C_SimulationDlg& dlg, HWND h) {
    ::SetFocus(::GetDlgItem(h, IDC_SIM_LOOP));
    ui::test::key(VK_SPACE);
    EXPECT_EQ(m_config.calls, 1);
    EXPECT_EQ(dlg.m_player.IsPlaying(), 1);
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_SIM_LOOP), BST_UNCHECKED) << "the key is taken, not the check box's";
    ui::test::key(VK_SPACE);
    EXPECT_EQ(dlg.m_player.IsPlaying(), 0) << "paused";
    ui::test::key(VK_SPACE);
    EXPECT_EQ(dlg.m_player.IsPlaying(), 1) << "resumed";
    EXPECT_EQ(m_config.calls, 1) << "no second conversion";
  });
}

TEST_F(SimulationDlgTest, AFailedConversionIsTriedAgainAndClosingWaitsForIt) {
  m_config.fail = true;
  Run([&](C_SimulationDlg& dlg, HWND h) {
    // Closing while it converts: the busy box, and the dialog stays.
    m_config.during = [&] {
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, IDC_SIM_PROGRESS)));
      EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_SIM_PLAY)));
      uihost::answer_message_box(IDOK);
      ::SendMessage(h, WM_CLOSE, 0, 0);
      EXPECT_TRUE(::IsWindow(h));
    };
    ui::test::click(::GetDlgItem(h, IDC_SIM_PLAY));
    m_config.during = nullptr;
    EXPECT_EQ(dlg.m_player.IsPlaying(), 0) << "nothing to play";
    EXPECT_EQ(dlg.m_bNeedsConvert, 1);
    bool boxed = false;
    for (const auto& r : uihost::records())
      boxed = boxed || (r.caption == "Busying..." && r.text == "Please waiting for Converting end");
    EXPECT_TRUE(boxed);
    m_config.fail = false;
    ui::test::click(::GetDlgItem(h, IDC_SIM_PLAY));
    EXPECT_EQ(m_config.calls, 2);
    EXPECT_EQ(dlg.m_player.IsPlaying(), 1);
    EXPECT_EQ(dlg.m_bNeedsConvert, 0);
  });
}

}  // namespace
