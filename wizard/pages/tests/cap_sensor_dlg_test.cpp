// The "Cap Sensor Setting" dialog over the chips' touch pins, and the mask bits of used pads.
#include "wizard/pages/cap_sensor_dlg.h"

#include <gtest/gtest.h>

#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "project/synth_lib_config_info_mgr.h"
#include "tests/support/uitest.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// Each test gets its own m_config: it stores thresholds there, builds the dialog on it, runs it,
// and then reads the config back to see what the closing button wrote.
class CapSensor : public ::testing::Test {
 protected:
  // Runs the dialog; act sees it before the button is pressed.
  INT_PTR Run(C_CapSensorDlg& d, const std::function<void(HWND, C_TouchKeysDlg&)>& act, int button = IDOK) {
    // The script has to be in place before DoModal, which blocks until a button ends the dialog.
    // Capturing d and act by reference works because both outlive that call.
    uihost::answer_dialog([&, button](HWND h) {
      EXPECT_NE(d.TouchKeys(), nullptr);
      // EXPECT_NE does not stop the test, so the pointer is checked again before it is
      // dereferenced.
      if (d.TouchKeys()) act(h, *d.TouchKeys());
      ui::test::press(h, button);
      return 0;
    });
    return d.DoModal();
  }
  uihost::ScopedScript m_script;
  C_SynthLibConfigInfoMgr m_config;
};

// The sign of a stored threshold carries the check mark: 50 shows as a checked 50, -80 as an
// unchecked 80.
TEST_F(CapSensor, RowsNameTheTouchPinsAndShowTheStoredThresholds) {
  m_config.SetTouchKeyThreshold(0, 50, 0);
  m_config.SetTouchKeyThreshold(1, 5, 0);     // unset: the default, unchecked
  m_config.SetTouchKeyThreshold(2, -80, 0);   // kept but unused
  C_CapSensorDlg d(&m_config, "K720A050");
  EXPECT_EQ(Run(d,
                [&](HWND h, C_TouchKeysDlg& keys) {
                  C_SvEnhListCtrl& list = keys.List();
                  ASSERT_EQ(list.GetItemCount(), 4);
                  EXPECT_STREQ(list.GetItemText(0, 0).GetString(), "BP1.0");
                  EXPECT_STREQ(list.GetItemText(3, 0).GetString(), "BP1.3");
                  EXPECT_STREQ(list.GetItemText(0, 1).GetString(), "50");
                  EXPECT_TRUE(list.GetCheck(0));
                  EXPECT_STREQ(list.GetItemText(1, 1).GetString(), "0");
                  EXPECT_FALSE(list.GetCheck(1));
                  EXPECT_STREQ(list.GetItemText(2, 1).GetString(), "80");
                  EXPECT_FALSE(list.GetCheck(2));
                  char caption[64] = "";
                  ::GetWindowText(h, caption, sizeof caption);
                  EXPECT_STREQ(caption, "Cap Sensor Setting");
                  // Handles the messages still queued before the window is compared with the
                  // stored image.
                  msg::pump_messages();
                  pagetest::ExpectGolden(h, "cap_sensor.png");
                }),
            IDOK);
  EXPECT_EQ(m_config.GetTouchKeyThreshold(0, 0), 50);
  // OK writes the unchecked 80 back as -80, so the value survives being switched off.
  EXPECT_EQ(m_config.GetTouchKeyThreshold(2, 0), -80);
  EXPECT_EQ(m_config.GetTouchKeyThreshold(4, 0), -1);  // no fifth key on this chip
}

TEST_F(CapSensor, AllTwentyFourKeysAreLoadedAndStored) {
  // A different value for each key exposes a swapped row: key 23 must show 123.
  for (int k = 0; k < kTouchKeyCount; ++k) m_config.SetTouchKeyThreshold(k, 100 + k, 0);
  C_CapSensorDlg d(&m_config, "K720T224");
  EXPECT_EQ(Run(d,
                [&](HWND, C_TouchKeysDlg& keys) {
                  C_SvEnhListCtrl& list = keys.List();
                  ASSERT_EQ(list.GetItemCount(), 24);
                  EXPECT_STREQ(list.GetItemText(23, 0).GetString(), "BP6.3");
                  EXPECT_STREQ(list.GetItemText(23, 1).GetString(), "123");
                  EXPECT_TRUE(list.GetCheck(23));
                  list.SetItemText(20, 1, "60");
                  // Clearing the check keeps the number and flips its sign on OK, so 112 is stored
                  // as -112.
                  list.SetCheck(12, FALSE);
                }),
            IDOK);
  EXPECT_EQ(m_config.GetTouchKeyThreshold(20, 0), 60);
  EXPECT_EQ(m_config.GetTouchKeyThreshold(12, 0), -112);
  EXPECT_EQ(m_config.GetTouchKeyThreshold(23, 0), 123);
}

TEST_F(CapSensor, CancelLeavesTheThresholds) {
  m_config.SetTouchKeyThreshold(0, 50, 0);
  C_CapSensorDlg d(&m_config, "K720A050");
  // With OK this unchecked row would be stored as -50; the 50 read back shows that Cancel wrote
  // nothing.
  EXPECT_EQ(Run(d, [&](HWND, C_TouchKeysDlg& keys) { keys.List().SetCheck(0, FALSE); }, IDCANCEL), IDCANCEL);
  EXPECT_EQ(m_config.GetTouchKeyThreshold(0, 0), 50);
}

TEST_F(CapSensor, SensitivityEditsAreHeldToTenToTwoHundred) {
  C_CapSensorDlg d(&m_config, "K720A050");
  Run(d, [&](HWND, C_TouchKeysDlg& keys) {
    struct Row {
      const char* typed;
      // Numbers are pulled to the nearer limit, while text that is no number becomes 0, not the
      // lower limit 10.
      const char* kept;
    } rows[] = {{"300", "200"}, {"5", "10"}, {"abc", "0"}, {"75", "75"}};
    for (const Row& r : rows) {
      int cell[2] = {0, 1};
      std::string text = r.typed;
      // The cell is row, then column. The handler corrects the string in place through lParam, so
      // text is compared after the call.
      keys.SendMessage(WM_ENHLIST_CELL_EDITED, reinterpret_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(&text));
      EXPECT_EQ(text, r.kept) << r.typed;
    }
    int cell[2] = {0, 1};
    std::vector<std::string> choices;
    keys.SendMessage(WM_ENHLIST_GET_CHOICES, reinterpret_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(&choices));
    // Each whole number from 10 to 200 is offered: 200 - 10 + 1 = 191.
    ASSERT_EQ(choices.size(), 191u);
    EXPECT_EQ(choices.front(), "10");
    EXPECT_EQ(choices.back(), "200");
    // Column 0 holds the pin name and has no choices. The vector still carries the 191 entries
    // from before, so the handler must empty it.
    cell[1] = 0;
    keys.SendMessage(WM_ENHLIST_GET_CHOICES, reinterpret_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(&choices));
    EXPECT_TRUE(choices.empty());
  });
}

TEST(CapPadMask, UsedPadsMakeTheirPortsFloating) {
  C_SynthLibConfigInfoMgr config;
  const TouchPins pins = ReadTouchPins("K720T224");
  ASSERT_EQ(pins.pins.size(), 24u);
  config.SetTouchKeyThreshold(1, 50, 0);   // BP1.1
  config.SetTouchKeyThreshold(20, 40, 0);  // BP6.0: past the ports the mask options hold
  unsigned char buffer[9] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  FloatCapPadPorts(pins, &config, buffer);
  EXPECT_EQ(buffer[0], 0xFF);
  // Key 1 is on port 1, so its two bits are cleared and 0xFF becomes 0xF9; buffer[0] stays whole.
  EXPECT_EQ(buffer[1], 0xFF & ~0x02 & ~0x04);  // port 1: type bit 1, pull bit 2
  EXPECT_EQ(buffer[3], 0xFF & ~0x08);          // port 1: strength bit 3
  BuildCapPadPortMask(pins, &config, buffer);
  // One bit per port with a used pad: port 1 gives 0x02 and port 6 gives 0x40, together 0x42.
  EXPECT_EQ(buffer[8], 0x02 | 0x40);
  C_SynthLibConfigInfoMgr none;
  BuildCapPadPortMask(pins, &none, buffer);
  // The byte still held 0x42, so a result of 0 proves that the mask is written afresh and not
  // merged into the old value.
  EXPECT_EQ(buffer[8], 0);
}

}  // namespace
