// The mask-option dialog run modally under the script: rows shown from the bits, row choices give the bits back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "options/maskoption/mask_option_dlg_q720.h"
#include "options/maskoption/mask_option_module.h"
#include "options/maskoption/mask_option_store.h"
#include "platform/sys/console.h"
#include "platform/ui/capture.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"

namespace {

namespace mo = mask_option;

// Drives the mask-option dialog through its property grid and checks the bits it leaves in the
// caller's buffer. Most tests hand RunSetOption a step that runs while the dialog is open, reads
// or changes rows by their names and returns the button to end with; the buffer is checked once
// SetOption is back. The last test uses the modeless functions, where the bits are fetched by a
// separate call.
constexpr const char kFourPorts[] = "K720A100";   // ports 0-3, PortNumber 4
constexpr const char kNoPortNumber[] = "K720A050";  // in ChipProperty.cfg without PortNumber
constexpr const char kNoProperty[] = "K720B200";    // known to Partlore, missing from ChipProperty.cfg

// Starts from InitOption's defaults, so a test states only what differs from them.
struct Buffer {
  unsigned char b[9];
  Buffer() { mo::InitOption("", b); }
};

ui::PropertyGrid* GridOf(HWND dlg) { return ui::property_grid(GetDlgItem(dlg, IDC_MASK_OPTION_GRID)); }

// Gives null for a row that does not exist, which the tests on port rows rely on to show that a
// row is absent.
ui::GridProperty* Row(HWND dlg, const std::string& name) {
  ui::PropertyGrid* g = GridOf(dlg);
  for (int i = 0; g && i < g->GetPropertyCount(); ++i)
    if (g->GetProperty(i)->GetName() == name) return g->GetProperty(i);
  return nullptr;
}

// A missing row gives a marker text, so a comparison fails with a readable message instead of
// using a null pointer.
std::string Value(HWND dlg, const std::string& name) {
  ui::GridProperty* r = Row(dlg, name);
  return r ? r->GetValue() : "<no row>";
}

// Also false for a missing row, so a check for false does not by itself show that the row is there
// and greyed.
bool Enabled(HWND dlg, const std::string& name) {
  ui::GridProperty* r = Row(dlg, name);
  return r && r->IsEnabled();
}

// Chooses a text from a row's drop-down as a user does: click the value, pick the entry.
void Choose(HWND dlg, const std::string& name, const std::string& text) {
  ui::PropertyGrid* g = GridOf(dlg);
  ui::GridProperty* r = Row(dlg, name);
  // A fatal check leaves only this helper; the calling step goes on and still returns its button.
  ASSERT_NE(r, nullptr) << name;
  // The click below goes to a position in the grid window, so the row is brought into view before
  // its rectangle is taken.
  g->EnsureVisible(r);
  RECT v{};
  ASSERT_TRUE(g->GetRowRect(r, nullptr, &v)) << name;
  ui::test::click_at(g->GetSafeHwnd(), POINT{v.left + 10, (v.top + v.bottom) / 2});
  HWND combo = g->GetInPlaceWindow();
  ASSERT_TRUE(IsWindow(combo)) << name;
  // The index comes from the row's own option list but is used on the drop-down, so both must hold
  // the texts in the same order.
  int index = -1;
  for (int i = 0; i < r->GetOptionCount(); ++i)
    if (r->GetOption(i) == text) index = i;
  ASSERT_GE(index, 0) << name << " has no choice " << text;
  ui::test::choose(combo, index);
  EXPECT_EQ(r->GetValue(), text) << name;
}

// Runs SetOption with the script step given; the step returns the button that ends the dialog.
void RunSetOption(const char* chip, Buffer& buf, std::function<int(HWND)> act) {
  // The answer is set up first because SetOption returns only after the dialog has ended; the step
  // runs inside that call.
  uihost::answer_dialog([act](HWND h) { return act(h); });
  // The expected result is 1 after OK and after Cancel alike, so it does not tell which button was
  // used.
  EXPECT_EQ(mo::SetOption(nullptr, chip, buf.b), 1);
  // The message is evaluated only when the check fails, so the first error is not read from an
  // empty list.
  EXPECT_TRUE(uihost::errors().empty()) << uihost::errors()[0];
}

std::string Golden(const char* name) {
  return std::string(TOOLSET_SOURCE_DIR) + "/options/maskoption/tests/testdata/" + name;
}

void ExpectMatchesGolden(HWND dlg, const char* name) { testsupport::ExpectGoldenWindow(dlg, Golden(name)); }

class MaskOptionDialog : public ::testing::Test {
 protected:
  uihost::ScopedScript script;
};

}  // namespace

TEST_F(MaskOptionDialog, DefaultBitsShowAsTheirRowsAndOkGivesThemBack) {
  Buffer buf;
  RunSetOption(kFourPorts, buf, [](HWND h) {
    EXPECT_EQ(ui::text_of(h), "Mask Options");
    EXPECT_EQ(Value(h, "Chip Name"), kFourPorts);
    EXPECT_FALSE(Enabled(h, "Chip Name"));
    EXPECT_EQ(Value(h, "WDTEN"), "Enable");
    EXPECT_EQ(Value(h, "LVREN"), "Enable");
    EXPECT_EQ(Value(h, "Reset Voltage"), "1.9");
    EXPECT_TRUE(Enabled(h, "Reset Voltage"));
    // PIRO is set in the defaults and shows as Disable: this option is stored inverted, and the
    // carrier and modulation rows are greyed while output is off.
    EXPECT_EQ(Value(h, "IR Output on BP0.3"), "Disable");
    EXPECT_EQ(Value(h, "IR Carrier"), "38KHz");
    EXPECT_EQ(Value(h, "IR Modulation"), "High");
    EXPECT_FALSE(Enabled(h, "IR Carrier"));
    EXPECT_FALSE(Enabled(h, "IR Modulation"));
    for (int p = 0; p < 4; ++p) {
      std::string bp = "BP" + std::to_string(p);
      EXPECT_EQ(Value(h, bp + " Input Type"), "Non-Floating");
      EXPECT_EQ(Value(h, bp + " Input Pull High/Low"), "High");
      // The strength bits are 0 in the defaults, which shows as Strong; a set bit means Weak.
      EXPECT_EQ(Value(h, bp + " Input Pull Weak/Strong"), "Strong(150K)");
      EXPECT_TRUE(Enabled(h, bp + " Input Pull High/Low"));
      EXPECT_TRUE(Enabled(h, bp + " Input Pull Weak/Strong"));
    }
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDCANCEL)));
    ExpectMatchesGolden(h, "mask_option_k720a100.png");
    return IDOK;
  });
  EXPECT_EQ(mo::GetBits(buf.b), 0x40807FBBu);
}

TEST_F(MaskOptionDialog, RowChoicesGiveTheirBits) {
  // The floating case names two bits to clear, since the strength bit of port 3 is already 0 in
  // the defaults.
  struct Case {
    const char* name;
    const char* row;
    const char* text;
    uint32_t cleared;  // bits the choice clears from the defaults
    uint32_t set;      // bits it sets
  } cases[] = {
      {"IR output enabled clears PIRO", "IR Output on BP0.3", "Enable", mo::kPIRO, 0},
      {"watchdog off", "WDTEN", "Disable", mo::kWTON, 0},
      {"reset voltage 1.7", "Reset Voltage", "1.7", mo::kLVRLvl, 0},
      {"port 2 pull low", "BP2 Input Pull High/Low", "Low", mo::kBP2UL, 0},
      {"port 1 weak pull", "BP1 Input Pull Weak/Strong", "Weak(1M)", 0, mo::kBP1UL_WS},
      {"floating port 3 clears its three bits", "BP3 Input Type", "Floating", mo::kBP3InType | mo::kBP3UL, 0},
  };
  for (const Case& c : cases) {
    // A fresh buffer for each case keeps one choice from adding to the next.
    Buffer buf;
    RunSetOption(kFourPorts, buf, [&](HWND h) {
      Choose(h, c.row, c.text);
      return IDOK;
    });
    // For the weak pull of port 1 nothing is cleared and bit 27 is added: 0x40807FBB becomes
    // 0x48807FBB.
    EXPECT_EQ(mo::GetBits(buf.b), (0x40807FBBu & ~c.cleared) | c.set) << c.name;
  }
}

TEST_F(MaskOptionDialog, FloatingPortGreysItsPullRowsAndStoresZeroes) {
  Buffer buf;
  // The weak bit is added so that all three bits of port 0 are 1 beforehand; left at its default
  // of 0 it could not show that Floating clears it.
  mo::SetBits(buf.b, mo::GetBits(buf.b) | mo::kBP0UL_WS);
  RunSetOption(kFourPorts, buf, [](HWND h) {
    Choose(h, "BP0 Input Type", "Floating");
    EXPECT_FALSE(Enabled(h, "BP0 Input Pull High/Low"));
    EXPECT_FALSE(Enabled(h, "BP0 Input Pull Weak/Strong"));
    // The greyed rows keep their texts while the dialog is open; only the stored bits become 0.
    EXPECT_EQ(Value(h, "BP0 Input Pull High/Low"), "High");
    EXPECT_EQ(Value(h, "BP0 Input Pull Weak/Strong"), "Weak(1M)");
    return IDOK;
  });
  uint32_t port0 = mo::kBP0InType | mo::kBP0UL | mo::kBP0UL_WS;
  EXPECT_EQ(mo::GetBits(buf.b) & port0, 0u);
  // Opened again, the pull bit is 0, yet the row shows High: for a floating port the stored 0 is
  // not shown as Low.
  RunSetOption(kFourPorts, buf, [](HWND h) {
    EXPECT_EQ(Value(h, "BP0 Input Type"), "Floating");
    EXPECT_FALSE(Enabled(h, "BP0 Input Pull High/Low"));
    EXPECT_EQ(Value(h, "BP0 Input Pull High/Low"), "High");
    return IDCANCEL;
  });
}

TEST_F(MaskOptionDialog, ForcedFloatingPortIsGreyedAndStoredAsZeroes) {
  Buffer buf;
  // Byte 8 has one bit per port, so 0x04 is port 2. It overrides the input-type bit, which is
  // still set in the defaults.
  buf.b[8] = 0x04;  // port 2 carries a touch key
  RunSetOption(kFourPorts, buf, [](HWND h) {
    EXPECT_EQ(Value(h, "BP2 Input Type"), "Floating");
    EXPECT_FALSE(Enabled(h, "BP2 Input Type"));
    EXPECT_FALSE(Enabled(h, "BP2 Input Pull High/Low"));
    EXPECT_EQ(Value(h, "BP1 Input Type"), "Non-Floating");
    EXPECT_TRUE(Enabled(h, "BP1 Input Type"));
    return IDOK;
  });
  EXPECT_EQ(mo::GetBits(buf.b) & (mo::kBP2InType | mo::kBP2UL | mo::kBP2UL_WS), 0u);
  EXPECT_EQ(buf.b[8], 0x04) << "bytes 4-8 never change";
  EXPECT_EQ(mo::GetInitialisedWord(buf.b), 1);
}

TEST_F(MaskOptionDialog, ReservedBitsComeBackClearedAndPwmckSet) {
  Buffer buf;
  mo::SetBits(buf.b, 0xBFFFFFFFu);  // every bit but PWMCK
  RunSetOption(kFourPorts, buf, [](HWND) { return IDOK; });
  // No row was touched, so OK alone must both drop the reserved bits and add PWMCK to reach this
  // value.
  EXPECT_EQ(mo::GetBits(buf.b), mo::kUsedBits);
  // PWMCK is bit 30 of the word, which is bit 6 of byte 3, or 0x40.
  EXPECT_EQ(buf.b[3] & 0x40, 0x40);
}

TEST_F(MaskOptionDialog, CancelLeavesAllNineBytes) {
  Buffer buf;
  // This word has reserved bits set, so the comparison also shows that Cancel does not clear them.
  mo::SetBits(buf.b, 0x12345678u);
  buf.b[8] = 0x03;
  unsigned char before[9];
  std::memcpy(before, buf.b, 9);
  RunSetOption(kFourPorts, buf, [](HWND h) {
    Choose(h, "WDTEN", "Disable");
    return IDCANCEL;
  });
  EXPECT_EQ(std::memcmp(before, buf.b, 9), 0);
}

TEST_F(MaskOptionDialog, UninitialisedBufferGreysCancel) {
  Buffer buf;
  // With this word at 0 the dialog may not be cancelled, so the step has to end with OK.
  mo::SetInitialisedWord(buf.b, 0);
  RunSetOption(kFourPorts, buf, [](HWND h) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDCANCEL)));
    EXPECT_FALSE(ui::test::press(h, IDCANCEL));
    return IDOK;
  });
  EXPECT_EQ(mo::GetInitialisedWord(buf.b), 0) << "the word is the caller's";
}

TEST_F(MaskOptionDialog, TypingInARowIsRefused) {
  Buffer buf;
  RunSetOption(kFourPorts, buf, [](HWND h) {
    ui::GridProperty* r = Row(h, "LVREN");
    EXPECT_FALSE(r->IsAllowEdit());
    // The text is put straight into the row's editor, past the drop-down; the update must refuse
    // it and keep the old value.
    GridOf(h)->EditItem(r);
    r->SetEditorText("Maybe");
    EXPECT_FALSE(r->OnUpdateValue());
    EXPECT_EQ(r->GetValue(), "Enable");
    return IDCANCEL;
  });
}

TEST_F(MaskOptionDialog, LvrenOffGreysTheResetVoltage) {
  Buffer buf;
  RunSetOption(kFourPorts, buf, [](HWND h) {
    Choose(h, "LVREN", "Disable");
    EXPECT_FALSE(Enabled(h, "Reset Voltage"));
    // Enabling the output clears PIRO because it is stored inverted, so LVR and PIRO are both
    // expected to be 0 after OK.
    Choose(h, "IR Output on BP0.3", "Enable");
    EXPECT_TRUE(Enabled(h, "IR Carrier"));
    EXPECT_TRUE(Enabled(h, "IR Modulation"));
    return IDOK;
  });
  EXPECT_EQ(mo::GetBits(buf.b) & (mo::kLVR | mo::kPIRO), 0u);
}

TEST_F(MaskOptionDialog, AChipWithoutPortNumberShowsNoPortRows) {
  Buffer buf;
  RunSetOption(kNoPortNumber, buf, [](HWND h) {
    EXPECT_EQ(Row(h, "BP0 Input Type"), nullptr);
    // The seven are the chip name, WDTEN, LVREN, the reset voltage and the three IR rows.
    EXPECT_EQ(GridOf(h)->GetPropertyCount(), 7);
    return IDOK;
  });
}

TEST_F(MaskOptionDialog, AChipMissingFromChipPropertyKeepsTheUsersBits) {
  std::vector<std::string> debug;
  sys::SetDebugOutputSink([&](const std::string& s) { debug.push_back(s); });
  Buffer buf;
  // Differs from the defaults in general bits and in port bits: 0x40807FBB becomes 0x50807BB8. The
  // port bits have no rows here and must still survive OK.
  uint32_t user = (0x40807FBBu & ~(mo::kWTON | mo::kIR38 | mo::kBP1UL)) | mo::kBP2UL_WS;
  mo::SetBits(buf.b, user);
  RunSetOption(kNoProperty, buf, [](HWND h) {
    EXPECT_EQ(Value(h, "WDTEN"), "Disable") << "the general rows show the buffer";
    EXPECT_EQ(Value(h, "IR Carrier"), "56KHz");
    EXPECT_EQ(Row(h, "BP0 Input Type"), nullptr);
    return IDOK;
  });
  // The sink holds a reference to the local vector, so it is removed before the vector goes out of
  // scope.
  sys::SetDebugOutputSink(nullptr);
  EXPECT_EQ(mo::GetBits(buf.b), user);
  ASSERT_EQ(debug.size(), 1u);
  EXPECT_EQ(debug[0], "Error: Cannot find chip property from ChipProperty.cfg.(MaskOptionPropertyGrid:63)");
  for (const uihost::Record& r : uihost::records()) EXPECT_NE(r.kind, uihost::Kind::MessageBox) << r.text;
}

TEST_F(MaskOptionDialog, APortCountAboveFourStopsAtPortThree) {
  Buffer buf;
  RunSetOption("K720C300", buf, [](HWND h) {
    EXPECT_NE(Row(h, "BP3 Input Type"), nullptr);
    // Three rows for each of four ports on top of the seven general ones make 19.
    EXPECT_EQ(GridOf(h)->GetPropertyCount(), 7 + 4 * 3) << "no rows beyond port 3";
    Choose(h, "BP3 Input Type", "Floating");
    return IDOK;
  });
  EXPECT_EQ(mo::GetBits(buf.b) & (mo::kBP3InType | mo::kBP3UL), 0u);
  // Holds only when no reserved bit is set, such as bit 15 just above the pull bit of port 3.
  EXPECT_EQ(mo::GetBits(buf.b) & mo::kUsedBits, mo::GetBits(buf.b));
}

TEST_F(MaskOptionDialog, HelpButtonSendsTheHelpCodeToTheParent) {
  // Static so that the window procedure, which captures nothing, can reach it; cleared because it
  // keeps its contents if the test is repeated.
  static std::vector<std::pair<WPARAM, LPARAM>> seen;
  seen.clear();
  ui::register_class("MaskOptionTestParent", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == kMaskOptionHelpMessage) seen.emplace_back(wp, lp);
    return DefWindowProc(w, m, wp, lp);
  });
  HWND parent = ui::create_window("MaskOptionTestParent", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0);
  Buffer buf;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(ui::text_of(GetDlgItem(h, IDC_MASK_OPTION_HELP)), "");
    EXPECT_TRUE(ui::test::press(h, IDC_MASK_OPTION_HELP));
    return IDCANCEL;
  });
  mo::SetOption(parent, kFourPorts, buf.b);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, kMaskOptionHelpCode);
  EXPECT_EQ(seen[0].second, 0);
  DestroyWindow(parent);
}

TEST_F(MaskOptionDialog, ModelessDialogGivesItsBitsAfterOk) {
  Buffer buf;
  EXPECT_EQ(mo::SaveOption("", buf.b), 0) << "no dialog yet";
  HWND dlg = nullptr;
  ASSERT_EQ(mo::CreateOption(nullptr, kFourPorts, buf.b, &dlg), 1);
  ASSERT_TRUE(IsWindow(dlg));
  Choose(dlg, "WDTEN", "Disable");
  Buffer out;
  // Zeroed first, so the bits checked below can only come from SaveOption.
  mo::SetBits(out.b, 0);
  EXPECT_EQ(mo::SaveOption("", out.b), 1);
  EXPECT_EQ(mo::GetBits(out.b), 0x40807FBBu) << "the bits it was made with until OK";
  // SendMessage returns after OK has been handled, so the new bits can be fetched at once; they
  // stay available until the dialog is destroyed.
  SendMessage(dlg, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(mo::SaveOption("", out.b), 1);
  EXPECT_EQ(mo::GetBits(out.b), 0x40807FBBu & ~mo::kWTON);
  EXPECT_EQ(mo::SaveOption("", nullptr), 0);
  mo::DestroyModelessDialog();
  EXPECT_EQ(mo::SaveOption("", out.b), 0);
}
