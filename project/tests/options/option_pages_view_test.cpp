// Option pages 1-5 and the grid pages 7 and 9 shown on the shell stand-in's project-options
// window, driven by a script of edits, against golden captures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/msg/msg.h"
#include "platform/ui/capture.h"
#include "project/tests/options/option_builder_helpers.h"
#include "tests/support/golden.h"

namespace {

std::string Golden(const std::string& name) {
  return std::string(TOOLSET_SOURCE_DIR) + "/project/tests/options/testdata/" + name;
}

void ExpectMatchesGolden(HWND window, const std::string& name) {
  testsupport::ExpectGoldenWindow(window, Golden(name));
}

// A script project on a K720 chip with a free clock, its option dialog open.
void Project(C_OptionTestBuilder& b) {
  b.project.chipItem = "K720A100";
  b.project.projectFile = "C:\\Work\\Demo.kbp";
  b.project.includeFolders = {"C:\\Work\\inc"};
  b.OpenDialog();
}

TEST(OptionPagesView, GeneralPageAfterAnOscillatorEdit) {
  C_OptionTestBuilder b;
  Project(b);
  b.optionWindow.ShowPage(b.manager.get(), 1, "General");
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page1_general.png");
  ASSERT_EQ(b.Set(1, 4, "12000"), 1);
  ASSERT_EQ(b.Set(1, 7, "DAC"), 1);
  b.optionWindow.ShowPage(b.manager.get(), 1, "General");
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page1_general_12mhz_dac.png");
}

TEST(OptionPagesView, BuildPageWithDefinitionsAndMapFile) {
  C_OptionTestBuilder b;
  Project(b);
  ASSERT_EQ(b.Set(2, 253, "DEBUG;LEVEL=2"), 1);
  ASSERT_EQ(b.Set(2, 302, "Checked"), 1);
  b.optionWindow.ShowPage(b.manager.get(), 2, "Build");
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page2_build.png");
}

TEST(OptionPagesView, HardwarePageWithIrOutputOff) {
  C_OptionTestBuilder b;
  Project(b);
  b.optionWindow.ShowPage(b.manager.get(), 3, "Hardware");
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page3_hardware.png");
  ASSERT_EQ(b.Set(3, 404, "UnChecked"), 1);
  ASSERT_EQ(b.Set(3, 401, "Checked"), 1);
  ASSERT_EQ(b.Set(3, 408, "CMOS"), 1);
  b.optionWindow.ShowPage(b.manager.get(), 3, "Hardware");
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page3_hardware_ir_off.png");
}

TEST(OptionPagesView, SpeechPageWithMidi) {
  C_OptionTestBuilder b;
  Project(b);
  b.midiOverride = 1;
  ASSERT_EQ(b.Set(4, 720, "Checked"), 1);
  ASSERT_EQ(b.Set(4, 735, "C:\\Tones\\piano.evx"), 1);
  b.optionWindow.ShowPage(b.manager.get(), 4, "Speech / MIDI");
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page4_speech_midi.png");
}

TEST(OptionPagesView, ScriptPageWithIrReceiver) {
  C_OptionTestBuilder b;
  Project(b);
  b.optionWindow.ShowPage(b.manager.get(), 5, "Script Functions");
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page5_script.png");
  ASSERT_EQ(b.Set(5, 632, "Checked"), 1);
  ASSERT_EQ(b.Set(5, 630, "Checked"), 1);
  ASSERT_EQ(b.Set(5, 633, "BP0.3"), 1);
  ASSERT_EQ(b.Set(5, 614, "Checked"), 1);
  b.optionWindow.ShowPage(b.manager.get(), 5, "Script Functions");
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page5_script_ir.png");
}

// The pin page after picking triggers and outputs from the new rows and sizing the key matrix on
// the matrix page (placed on the free ports 0 and 1): the third trigger breaks the order of its
// port and shows in red.
TEST(OptionPagesView, PinAndKeyMatrixGrids) {
  C_OptionTestBuilder b;
  Project(b);
  ASSERT_EQ(b.Set(9, 1401, "IP2.0"), 1);
  ASSERT_EQ(b.Set(9, 1402, "IP2.1"), 1);
  ASSERT_EQ(b.Set(9, 1403, "IP2.3"), 1);
  for (const char* pin : {"OP3.0", "OP3.1", "OP3.2", "OP3.3"}) ASSERT_EQ(b.Set(9, 1501 + pin[4] - '0', pin), 1) << pin;
  ASSERT_EQ(b.Set(7, 900, "In=2", 1), 1);
  ASSERT_EQ(b.Set(7, 901, "Out=2", 0), 1);
  ASSERT_EQ(b.Get(9, 1403, 0).errorFlag, 1);
  b.optionWindow.ShowGridPage(b.manager.get(), 9, "Pin Assignment", 6);
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page9_pins.png");
  b.optionWindow.ShowGridPage(b.manager.get(), 7, "Key Matrix", 4);
  ExpectMatchesGolden(b.optionWindow.GetSafeHwnd(), "page7_key_matrix.png");
}

}  // namespace
