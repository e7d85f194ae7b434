// The "Audio Synthesizer" page over real chips, the real RAM generator and the light/IO stand-in.
#include "wizard/pages/synth_page.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/chip_info_loader.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "project/build_option_templates.h"
#include "project/kestrul_extend_info_mgr.h"
#include "tests/support/uitest.h"
#include "wizard/pages/cap_sensor_dlg.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// The tests open the page in a popup window and follow project data between three places: the host
// project, the wizard's project and the page's own working copy. The host is filled before Open,
// since the page loads its contents while it is created; afterwards the tests change controls,
// send the matching command messages and read the results back. A successful check carries the
// working copy into the wizard and the host, while a refused one has to leave both as they were.
// The synthclock rules and texts are tested directly, without a page.
std::string DlgText(HWND page, int id) {
  char buffer[600] = "";
  ::GetDlgItemText(page, id, buffer, sizeof buffer);
  return buffer;
}

class SynthPage : public ::testing::Test {
 protected:
  // Host and wizard each get their own extend object. The tests put envelope files and mask
  // options into the host's one before opening the page.
  void SetUp() override {
    m_host.SetExtendInfoAgent(&m_hostExt);
    m_wizard.SetExtendInfoAgent(&m_wizardExt);
    ASSERT_TRUE(m_window.CreateEx(0, nullptr, "Wizard", WS_POPUP | WS_VISIBLE, 0, 0, 940, 760, nullptr, nullptr));
  }
  // The page goes first, because it is a child of the window and was given the chip pointer. Only
  // then is the chip released.
  void TearDown() override {
    m_page.reset();
    m_window.DestroyWindow();
    if (m_chip) m_chip->Release();
  }
  C_KestrulInfoMgr& Host() { return m_host.KestrulInfo(); }
  C_SynthLibConfigInfoMgr& HostLib() { return m_host.SynthLibConfig(); }
  // Host settings must be made before this call. A test that opens a second page first has to
  // reset the old page, release the chip and clear m_chip; otherwise the assignment here would
  // lose the pointer that still needs releasing.
  C_TFWPinSelPropertyPage720& Open(const char* chip, BYTE full = 0) {
    m_chipName = chip;
    m_chip = m_loader.GetService()->GetChip(chip);
    EXPECT_NE(m_chip, nullptr) << chip;
    m_page = std::make_unique<C_TFWPinSelPropertyPage720>(m_window.m_hWnd);
    // The page gets addresses of fixture members, which are declared before m_page and so outlive
    // it.
    m_page->Initialize(chip, &m_registerMap, &m_wizard, m_chip, &m_host, 0, 0);
    // Full mode is set before the page is created, because it decides which optional functions the
    // page takes over from the project.
    m_page->SetFullMode(full);
    EXPECT_TRUE(m_page->CreatePage());
    m_page->ShowWindow(SW_SHOW);
    msg::pump_messages();
    return *m_page;
  }
  // What the generator says of the page's working copy, asked directly.
  std::pair<int, int> GeneratorFigures() {
    HMODULE m = sys::LoadLibraryFrom("GenRamVar720.dll", reinterpret_cast<const void*>(&DlgText));
    EXPECT_NE(m, nullptr);
    using Fn = int (*)(void*, const char*, int*, int*, int, int);
    auto fn = reinterpret_cast<Fn>(GetProcAddress(m, "GetAvailableRam"));
    // Both figures stay 0 when the function is not found, which the caller catches by asserting
    // that they are positive.
    int w = 0, n = 0;
    // The pointer is cast to the interface before it turns into void*. A void* carries no type, so
    // the address could not be adjusted to the right base afterwards.
    if (fn) fn(static_cast<I_ModuleStatInfoMgr*>(m_page->GetModuleStatInfo()), m_chipName.c_str(), &w, &n, 1, 0);
    FreeLibrary(m);
    return {w, n};
  }

  uihost::ScopedScript m_script;
  C_ChipInfoLoader m_loader;
  // Holds the reference obtained from GetChip and has to be released exactly once, by TearDown or
  // by a test that opens another chip.
  I_ChipObject* m_chip = nullptr;
  std::string m_chipName;
  std::map<std::string, int> m_registerMap{{"BP0", 0x00000010}, {"BP1", 0x00010011}, {"BP2", 0x00020012},
                                           {"BP3", 0x00030013}};
  // The page's working copy is a third manager, reached through GetModuleStatInfo; comparing it
  // with these two shows what has been stored.
  C_ModuleStatInfoMgr m_host, m_wizard;
  C_KestrulExtendInfoMgr m_hostExt, m_wizardExt;
  CWnd m_window;
  std::unique_ptr<C_TFWPinSelPropertyPage720> m_page;
};

TEST_F(SynthPage, LoadsTheHostAndShowsTheGeneratorsRam) {
  // These settings show up in the controls only because they are in place before Open.
  HostLib().SetSilenceConditionFlag(1);
  HostLib().SetSilencePCMRange(120);
  HostLib().SetSilenceLimitLength(20);
  HostLib().SetEnableSpeechDBAdjustment(1);
  HostLib().SetSpeechDBAdjustmentValue(3.0);
  Host().SetSystemClockFrequency(8192000);
  m_hostExt.SetEvpFile(2, "/tones/piano.evx");
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  const HWND h = p.m_hWnd;
  EXPECT_EQ(DlgText(h, IDC_SYNTH_PCM), "120");
  EXPECT_EQ(DlgText(h, IDC_SYNTH_LIMIT), "20");
  EXPECT_TRUE(::IsDlgButtonChecked(h, IDC_SYNTH_SILENCE));
  EXPECT_TRUE(::IsDlgButtonChecked(h, IDC_SYNTH_BOOST));
  EXPECT_EQ(DlgText(h, IDC_SYNTH_BOOST_LEVEL), "+3 dB");
  // No MIDI on this chip: the envelope rows stay empty and the MIDI controls off.
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_SYNTH_MIDI)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_SYNTH_MIDDLE_C)));
  // Neither MIDI nor IR: the 8192 kHz clock runs undivided.
  EXPECT_EQ(DlgText(h, IDC_SYNTH_OSCILLATOR),
            "Oscillator Freq(Fosc)=8192KHz, OSC/1, to make sure the ICE/Demo board Rosc and Option same as project "
            "setting.");
  // The generator is asked a second time, past the page, so the test compares the page with it and
  // not with fixed numbers that would change with the library.
  const auto [working, normal] = GeneratorFigures();
  ASSERT_GT(working, 0);
  ASSERT_GT(normal, 0);
  EXPECT_EQ(p.RamWorking(), working);
  EXPECT_EQ(p.RamNormal(), normal);
  // The text names the last index and not the count: 16 working bytes would read "WR0 ~ WR15". A
  // count of 0 would give "WR-1", which the assertions above rule out.
  EXPECT_EQ(DlgText(h, IDC_PINPAGE_RAM), "Available Working RAM: WR0 ~ WR" + std::to_string(working - 1) +
                                             ". Available Normal RAM: R0 ~ R" + std::to_string(normal - 1) + ". ");
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_SYNTH_CAP_SENSOR)));  // no touch pins
  pagetest::ExpectGolden(h, "synth_page.png");
}

TEST_F(SynthPage, ASuccessfulCheckWritesTheWizardAndTheHost) {
  // Nothing on the page edits this threshold during the test. It must survive the trip through the
  // working copy and back.
  HostLib().SetTouchKeyThreshold(3, 44, 0);
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  const HWND h = p.m_hWnd;
  ::CheckDlgButton(h, IDC_SYNTH_SILENCE, BST_CHECKED);
  // CheckDlgButton changes the box without notifying anyone, so the click message is sent by hand
  // to make the page react.
  p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNTH_SILENCE, BN_CLICKED), 0);
  ::SetDlgItemText(h, IDC_SYNTH_PCM, "300");
  ::SetDlgItemText(h, IDC_SYNTH_LIMIT, "50");
  m_hostExt.SetEvpFile(0, "");
  // The check reads the edited texts, so 300 and 50 reach both projects in one step, together with
  // the flag for user-defined pins.
  ASSERT_EQ(p.CheckPage(), 1) << p.GetErrorText();
  EXPECT_EQ(p.GetErrorKind(), 0);
  EXPECT_EQ(HostLib().GetSilenceConditionFlag(), 1);
  EXPECT_EQ(HostLib().GetSilencePCMRange(), 300);
  EXPECT_EQ(HostLib().GetSilenceLimitLength(), 50);
  EXPECT_EQ(m_wizard.SynthLibConfig().GetSilencePCMRange(), 300);
  EXPECT_EQ(HostLib().GetTouchKeyThreshold(3, 0), 44);
  EXPECT_EQ(Host().GetUserDefinedPinInfo(), 1);
  EXPECT_EQ(Host().GetSystemClockFrequency(), p.GetModuleStatInfo()->KestrulInfo().GetSystemClockFrequency());
}

// The overflow shows as soon as the page opens, before any check. Ticking the silence box
// afterwards gives the page a value that differs from the host, so a write in spite of the refusal
// would show as 1 instead of 0.
TEST_F(SynthPage, AnOverflowGivesKindOneAndLeavesTheHost) {
  // A 90-byte optional function on a chip with one small normal bank.
  Host().SetOptionalFunctionFlag(0x40);
  Host().SetSystemClockFrequency(8192000);
  HostLib().SetSilencePCMRange(7);
  m_hostExt.SetEvpFile(1, "/tones/a.evx");
  C_TFWPinSelPropertyPage720& p = Open("K720R128", 1);  // the function is a full-mode one
  EXPECT_EQ(DlgText(p.m_hWnd, IDC_PINPAGE_RAM), "Error: Library required Normal RAM size overflow ! ");
  ::CheckDlgButton(p.m_hWnd, IDC_SYNTH_SILENCE, BST_CHECKED);
  EXPECT_EQ(p.CheckPage(), 0);
  EXPECT_EQ(p.GetErrorKind(), 1);
  EXPECT_EQ(p.GetErrorText(), "Error: Library required Normal RAM size overflow ! ");
  EXPECT_EQ(Host().GetUserDefinedPinInfo(), 0);
  EXPECT_EQ(HostLib().GetSilenceConditionFlag(), 0);
  EXPECT_STREQ(m_hostExt.GetEvpFile(1), "/tones/a.evx");
}

TEST_F(SynthPage, ARefusedSilenceLimitWritesNothingToTheHost) {
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  const HWND h = p.m_hWnd;
  ::CheckDlgButton(h, IDC_SYNTH_SILENCE, BST_CHECKED);
  ::SetDlgItemText(h, IDC_SYNTH_LIMIT, "0");
  HostLib().SetSpeakerSwitch(0);
  // The working copy now differs from host and wizard in a setting unrelated to the bad limit. If
  // storing began before the limit was tested, one of them would end with 1.
  p.GetModuleStatInfo()->SynthLibConfig().SetSpeakerSwitch(1);
  const int before = Host().GetSystemClockFrequency();
  uihost::reset();
  EXPECT_EQ(p.StoreToProjects(), 0);
  std::vector<std::string> boxes;
  // Only message boxes are compared, and the whole vector at once, so a second box would fail the
  // test too.
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) boxes.push_back(r.caption + ": " + r.text);
  EXPECT_EQ(boxes, std::vector<std::string>{"Silence Limit Length Error: Silence Limit Length must be 1 ~ 100"});
  EXPECT_EQ(HostLib().GetSpeakerSwitch(), 0);
  EXPECT_EQ(m_wizard.SynthLibConfig().GetSpeakerSwitch(), 0);
  EXPECT_EQ(Host().GetSystemClockFrequency(), before);
}

TEST_F(SynthPage, TheCapSensorFloatsThePortsOfUsedPads) {
  C_TFWPinSelPropertyPage720& p = Open("K720A050");
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(p.m_hWnd, IDC_SYNTH_CAP_SENSOR)));
  // The pointer leads to the page's own bytes, so the same variable shows the result after the
  // dialog. With all bits set, every cleared bit is visible.
  unsigned char* bytes = p.MaskBytes();
  bytes[1] = 0xFF;
  bytes[3] = 0xFF;
  // The handler is set before the command, because the dialog runs inside SendMessage and control
  // returns here only after it has closed.
  uihost::answer_dialog([&](HWND h) {
    HWND list = nullptr;
    ::EnumChildWindows(
        h,
        [](HWND w, LPARAM out) {
          // The search goes through all descendants, since GetDlgItem finds only direct children.
          // Returning TRUE keeps the enumeration going.
          if (::GetDlgCtrlID(w) == IDC_TOUCH_LIST) *reinterpret_cast<HWND*>(out) = w;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    EXPECT_NE(list, nullptr);
    if (list) {
      auto* l = static_cast<CListCtrl*>(CWnd::FromHandle(list));
      // Row 1 stands for pad 1. Its threshold is typed into the cell and its check marks the pad
      // as used before OK is pressed.
      l->SetItemText(1, 1, "50");
      l->SetCheck(1, TRUE);
    }
    ui::test::press(h, IDOK);
    return 0;
  });
  p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNTH_CAP_SENSOR, BN_CLICKED), 0);
  EXPECT_EQ(p.GetModuleStatInfo()->SynthLibConfig().GetTouchKeyThreshold(1, 0), 50);
  // BP1 floats: type bit 1, pull bit 2 of byte 1 and strength bit 3 of byte 3 cleared.
  EXPECT_EQ(bytes[1], 0xFF & ~0x06);
  EXPECT_EQ(bytes[3], 0xFF & ~0x08);
}

TEST_F(SynthPage, TheHardwareReportTellsWhatChanged) {
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  EXPECT_EQ(p.ReportHardwareChanges(), 0);
  p.GetModuleStatInfo()->KestrulInfo().SetSystemClockFrequency(4096000);
  // Bit 0x40 of the first byte is the divide-by-two option. Clock and divider have now both
  // changed, yet a single message box covers them.
  p.MaskBytes()[0] |= 0x40;
  uihost::reset();
  EXPECT_EQ(p.ReportHardwareChanges(), 1);
  const auto records = uihost::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].caption, "HW setting has changed");
  EXPECT_EQ(records[0].icon, static_cast<UINT>(MB_ICONINFORMATION));
  // Reporting makes the present state the new reference, so asking again without a further change
  // gives 0.
  EXPECT_EQ(p.ReportHardwareChanges(), 0);
}

TEST(SynthClock, TextsAndRules) {
  // The texts compare divider and oscillator, which is the system clock times the divider. From
  // 8192 undivided to 4096 with OSC/2 the oscillator stays at 8192 and only the divider changes;
  // from 8192 to 4096 undivided only the oscillator does. From 4096 undivided to 8192 with OSC/2
  // it goes from 4096 to 16384, so both change.
  EXPECT_EQ(synthclock::HardwareChangeText(0, 8192000, 1, 4096000),
            "System clock is changed into OSC/2. Please switch JP1 of ICE and JP3 of Demo board.");
  EXPECT_EQ(synthclock::HardwareChangeText(0, 8192000, 0, 4096000),
            "Operation Frequency is changed into 4096KHz. Please change Rosc in ICE or Demo board.");
  EXPECT_EQ(synthclock::HardwareChangeText(0, 4096000, 1, 8192000),
            "Both Operation Frequency and system clock are changed. Please change Rosc and JP1 of ICE and JP3 of Demo "
            "board.");
  EXPECT_EQ(synthclock::HardwareChangeText(1, 4096000, 1, 4096000), "");
  // A system clock of 4096 kHz with the divider on means an oscillator of 8192 kHz, which is the
  // figure shown. With the first argument true the text opens with the sampling rates instead.
  EXPECT_EQ(synthclock::OscillatorText(false, 4096000, true),
            "Oscillator Freq(Fosc)=8192KHz, OSC/2, to make sure the ICE/Demo board Rosc and Option same as project "
            "setting.");
  EXPECT_EQ(synthclock::OscillatorText(true, 4096000, true).rfind("Suggested speech sampling rate : 64K/n", 0), 0u);
  struct Row {
    const char* chip;
    bool ir, midi;
    synthclock::Clock in;
    int hz;
    bool divided;
  } rows[] = {
      {"K720A060", false, false, {8192000, false}, 4096000, false},  // model chip: always 4096 undivided
      {"K720B200", true, false, {8192000, false}, 4096000, false},   // IR reserved, undivided
      {"K720B200", false, false, {4096000, true}, 8192000, false},   // neither: the divider goes
      {"K720B200", true, false, {4096000, true}, 4096000, true},
  };
  for (const Row& r : rows) {
    synthclock::Clock c = r.in;
    // LoadRule changes the clock in place, so each row works on a copy of its input. The last row
    // shows that a divided 4096 kHz clock is left alone when IR is reserved.
    synthclock::LoadRule(r.chip, r.ir, r.midi, c);
    EXPECT_EQ(c.hz, r.hz) << r.chip;
    EXPECT_EQ(c.divided, r.divided) << r.chip;
  }
  // MidiRule is run on the same clock twice: off turns 4096 with the divider into 8192 without it,
  // and on turns it back. The oscillator is 8192 kHz in both states.
  synthclock::Clock c{4096000, true};
  synthclock::MidiRule(false, c);  // MIDI off with OSC/2 and 4096: OSC/1 and 8192
  EXPECT_EQ(c.hz, 8192000);
  EXPECT_FALSE(c.divided);
  synthclock::MidiRule(true, c);
  EXPECT_EQ(c.hz, 4096000);
  EXPECT_TRUE(c.divided);
}

}  // namespace

namespace {

// A stored rate of 0 or 800 falls back to 8000 among the ten listed rates. 11025 is not one of the
// ten, so it is added as an eleventh entry and selected.
TEST_F(SynthPage, EvoRatesAndTheBoostLevelFollowTheLibrary) {
  struct Row {
    int stored;
    const char* shown;
    int count;
  } rows[] = {{0, "8000", 10}, {800, "8000", 10}, {11025, "11025", 11}};
  for (const Row& r : rows) {
    // The old page is destroyed before its chip is released, and m_chip is cleared so that
    // TearDown cannot release it twice.
    m_page.reset();
    if (m_chip) m_chip->Release();
    m_chip = nullptr;
    HostLib().SetChannelNum(1);
    HostLib().ClearSpeechFormats(0);
    // The EVO number alone does not enable the controls; the library also needs a channel whose
    // speech format allows EVO.
    HostLib().AddSpeechFormat(0, static_cast<E_ResType>(59));
    HostLib().SetEVONums(1);
    HostLib().SetEVOSR(static_cast<WORD>(r.stored));
    HostLib().SetSpeechDBAdjustmentValue(4.9);  // cut to 4: no such level
    C_TFWPinSelPropertyPage720& p = Open("K720R224");
    EXPECT_TRUE(::IsDlgButtonChecked(p.m_hWnd, IDC_SYNTH_EVO));
    EXPECT_EQ(DlgText(p.m_hWnd, IDC_SYNTH_EVO_RATE), r.shown) << r.stored;
    EXPECT_EQ(::SendDlgItemMessage(p.m_hWnd, IDC_SYNTH_EVO_RATE, CB_GETCOUNT, 0, 0), r.count);
    EXPECT_EQ(DlgText(p.m_hWnd, IDC_SYNTH_BOOST_LEVEL), "+0 dB");
  }
  // Turning EVO off moves the light/IO method to "ROM First" and reaches the wizard.
  ::CheckDlgButton(m_page->m_hWnd, IDC_SYNTH_EVO, BST_UNCHECKED);
  // This acts on the page left open by the last row. The change reaches the wizard with the click
  // itself, without a page check.
  m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNTH_EVO, BN_CLICKED), 0);
  EXPECT_EQ(m_wizard.SynthLibConfig().GetEVONums(), 0);
  EXPECT_EQ(DlgText(m_page->m_hWnd, IDC_SYNTH_PWM), "ROM First");
  EXPECT_EQ(m_wizard.PinMap().GetConvertMethod(), 1);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_page->m_hWnd, IDC_SYNTH_EVO_RATE)));
}

TEST_F(SynthPage, WithoutAnEvoChannelTheEvoControlsAreOff) {
  HostLib().SetEVONums(1);
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  EXPECT_FALSE(::IsDlgButtonChecked(p.m_hWnd, IDC_SYNTH_EVO));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p.m_hWnd, IDC_SYNTH_EVO)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p.m_hWnd, IDC_SYNTH_EVO_RATE_LABEL)));
}

TEST_F(SynthPage, TheMaskOptionEditorSetsTheIrReservation) {
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  // The mask bit and the reservation contradict each other on purpose: IR output is off, but the
  // unsaved value still says reserved. Even though the editor is cancelled, the reservation is
  // worked out again from the bit and becomes 0.
  p.MaskBytes()[0] |= 0x10;  // "IR Output on BP0.3" off
  p.GetModuleStatInfo()->KestrulInfo().SetUnsavedValue(1);
  uihost::reset();
  uihost::answer_dialog(IDCANCEL);
  p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNTH_MASK_OPTION, BN_CLICKED), 0);
  EXPECT_EQ(p.GetModuleStatInfo()->KestrulInfo().GetUnsavedValue(), 0);
  // Now the opposite case: a cleared bit means IR output is on, so the reservation returns to 1.
  // The cancelled editor itself yields -1.
  p.MaskBytes()[0] &= static_cast<unsigned char>(~0x10);
  uihost::answer_dialog(IDCANCEL);
  EXPECT_EQ(p.EditMaskOptions(2, nullptr), -1);
  EXPECT_EQ(p.GetModuleStatInfo()->KestrulInfo().GetUnsavedValue(), 1);
  // The word starts at 1 so that the 0 can only come from the copy. memcpy reads the four bytes
  // without asking for an aligned address.
  uint32_t word = 1;
  std::memcpy(&word, p.MaskBytes() + 4, 4);
  EXPECT_EQ(word, 0u);  // the editor starts from the chip's defaults
}

}  // namespace

namespace {

TEST_F(SynthPage, AShrunkPageScrollsItsControls) {
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  p.MoveWindow(0, 0, 500, 400, TRUE);
  msg::pump_messages();
  auto top = [&](int id) {
    RECT r;
    ::GetWindowRect(::GetDlgItem(p.m_hWnd, id), &r);
    return r.top;
  };
  // The position is taken after the page has shrunk, so the differences below come from scrolling
  // alone. One line down moves the controls up by one pixel, and the end of scrolling must not
  // move them again.
  const int before = top(IDC_SYNTH_HINT);
  p.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(top(IDC_SYNTH_HINT), before - 1);
  p.SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(top(IDC_SYNTH_HINT), before);
  p.SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_EQ(top(IDC_SYNTH_HINT), before);
}

TEST_F(SynthPage, Q720ChipsChooseTheirCpuClock) {
  Host().SetSystemClockFrequency(8192000);
  C_TFWPinSelPropertyPage720& p = Open("Q720H001");
  const HWND h = p.m_hWnd;
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, IDC_SYNTH_CPU_CLOCK)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_SYNTH_SYSTEM_CLOCK)));
  EXPECT_EQ(DlgText(h, IDC_SYNTH_CPU_CLOCK), "8192");
  EXPECT_EQ(DlgText(h, IDC_SYNTH_OSCILLATOR).rfind("Suggested speech sampling rate : 64K/n", 0), 0u);
  ::SendDlgItemMessage(h, IDC_SYNTH_CPU_CLOCK, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no notification, so the selection change is sent by hand. Entry 0 is the
  // 4096 kHz clock.
  p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNTH_CPU_CLOCK, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(::GetDlgItem(h, IDC_SYNTH_CPU_CLOCK)));
  EXPECT_EQ(p.GetModuleStatInfo()->KestrulInfo().GetSystemClockFrequency(), 4096000);
  pagetest::ExpectGolden(h, "synth_page_q720.png");
}

}  // namespace

namespace {

TEST_F(SynthPage, OptionalFunctionsFollowFullModeAndMidi) {
  // The stored flag is 0x25. Without MIDI 0x04 is dropped in both rows, and outside full mode 0x01
  // goes as well, which leaves 0x20 or 0x21.
  Host().SetOptionalFunctionFlag(0x01 | 0x04 | 0x20);  // Delay (full mode only), Global Tempo, SynchronizerSync
  struct Row {
    BYTE full;
    int flag;
  } rows[] = {{0, 0x20}, {1, 0x01 | 0x20}};
  for (const Row& r : rows) {
    m_page.reset();
    if (m_chip) m_chip->Release();
    m_chip = nullptr;
    C_TFWPinSelPropertyPage720& p = Open("K720R224", r.full);
    // Without MIDI "Global Tempo" is off whatever the project held.
    C_ModuleStatInfoMgr target;
    // Saving into a fresh manager shows the flag as built from the page, with nothing left over
    // from host or wizard.
    ASSERT_EQ(p.SaveContents(&target), 1);
    EXPECT_EQ(target.KestrulInfo().GetOptionalFunctionFlag(), r.flag) << int(r.full);
    CListCtrl* list = static_cast<CListCtrl*>(p.GetDlgItem(IDC_SYNTH_FUNCTIONS));
    ASSERT_NE(list, nullptr);
    // All eight functions are listed in both modes; full mode decides only whether the first may
    // stay checked.
    EXPECT_EQ(list->GetItemCount(), 8);
    EXPECT_EQ(list->GetCheck(0) != 0, r.full != 0);
    EXPECT_TRUE(list->GetCheck(5));
  }
}

}  // namespace

namespace {

TEST_F(SynthPage, TheLightIoUtilityRunsOnTheCheckAndItsMapReachesTheHost) {
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  // The pins are set in the wizard's map after the page has opened, so the check has to read that
  // map and not a copy made earlier. Three pins at two bytes each give the 6 expected below.
  for (int pin : {1, 4, 9}) m_wizard.PinMap().SetPinConvert(pin, 1);
  ASSERT_EQ(p.CheckPage(), 1) << p.GetErrorText();
  // The stand-in gives two bytes to every converted pin of the wizard's map, which the host gets.
  EXPECT_EQ(m_wizard.PinMap().GetUsedRAMSize(), 6);
  EXPECT_EQ(m_host.PinMap().GetUsedRAMSize(), 6);
  EXPECT_EQ(m_host.PinMap().GetPinConvert(4), 1);
}

}  // namespace

namespace {

TEST_F(SynthPage, ARefusedCheckLeavesTheWizardAsWell) {
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  const HWND h = p.m_hWnd;
  ::CheckDlgButton(h, IDC_SYNTH_SILENCE, BST_CHECKED);
  ::SetDlgItemText(h, IDC_SYNTH_LIMIT, "0");
  // An arbitrary mark that only the wizard holds. Copying the page's contents over it would lose
  // the 77.
  m_wizard.KestrulInfo().SetEventNum(77);
  EXPECT_EQ(p.CheckPage(), 0);
  EXPECT_EQ(p.GetErrorKind(), 1);
  // The error text stays empty although the kind is 1, because a refused limit is reported in its
  // own message box. A caller cannot rely on the text to detect a failure.
  EXPECT_EQ(p.GetErrorText(), "");
  EXPECT_EQ(m_wizard.KestrulInfo().GetEventNum(), 77);
  EXPECT_EQ(m_wizard.KestrulInfo().GetUserDefinedPinInfo(), 0);
  EXPECT_EQ(m_host.KestrulInfo().GetUserDefinedPinInfo(), 0);
}

}  // namespace

namespace {

TEST_F(SynthPage, CheckingAnIrKindUnchecksTheOtherFamily) {
  {
    C_TFWPinSelPropertyPage720& p = Open("K720I224", 0);
    CListCtrl* list = static_cast<CListCtrl*>(p.GetDlgItem(IDC_SYNTH_FUNCTIONS));
    ASSERT_EQ(list->GetItemCount(), 1);  // outside full mode no IR kind is listed
    EXPECT_STREQ(list->GetItemText(0, 0).GetString(), "SynchronizerSync");
  }
  m_page.reset();
  m_chip->Release();
  m_chip = nullptr;
  // The flag is set between the two pages, as only a newly opened page loads it. In full mode four
  // IR kinds join the list, and 0x800 is the checked one in row 3.
  Host().SetOptionalFunctionFlag(0x800);  // "Against Noise IR_RX"
  C_TFWPinSelPropertyPage720& p = Open("K720I224", 1);
  CListCtrl* list = static_cast<CListCtrl*>(p.GetDlgItem(IDC_SYNTH_FUNCTIONS));
  ASSERT_EQ(list->GetItemCount(), 5);
  EXPECT_STREQ(list->GetItemText(0, 0).GetString(), "Normal IR_TX");
  EXPECT_TRUE(list->GetCheck(3));
  // The user clicks "Normal IR_TX": the mouse is on its item when the check changes.
  CRect r;
  list->GetItemRect(0, &r, LVIR_BOUNDS);
  // SetCursorPos expects screen coordinates, while the item rectangle is relative to the list.
  list->ClientToScreen(&r);
  ::SetCursorPos(r.left + 4, r.top + 2);
  list->SetCheck(0, TRUE);
  msg::pump_messages();
  EXPECT_TRUE(list->GetCheck(0));
  EXPECT_FALSE(list->GetCheck(3));
  EXPECT_FALSE(list->GetCheck(2));
  C_ModuleStatInfoMgr target;
  ASSERT_EQ(p.SaveContents(&target), 1);
  // Only the new kind is saved; 0x800 is gone although the test never unchecked it itself.
  EXPECT_EQ(target.KestrulInfo().GetOptionalFunctionFlag(), 0x100);
}

}  // namespace

namespace {

TEST_F(SynthPage, MidiOffKeepsTheEnvelopeFilesForWhenItComesBack) {
  m_hostExt.SetEvpFile(3, "/tones/bell.evx");
  C_TFWPinSelPropertyPage720& p = Open("Q720H001");
  CListCtrl* rows = static_cast<CListCtrl*>(p.GetDlgItem(IDC_SYNTH_ENVELOPES));
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(p.GetMidiSupport(), 1);
  EXPECT_STREQ(rows->GetItemText(3, 1).GetString(), "/tones/bell.evx");
  // Only the click is sent and the check box is not touched: the page flips its own MIDI state and
  // sets the box to match. The same message therefore turns MIDI off here and on again below.
  p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNTH_MIDI, BN_CLICKED), 0);
  EXPECT_EQ(p.GetMidiSupport(), 0);
  EXPECT_STREQ(rows->GetItemText(3, 1).GetString(), "");
  // Turning MIDI off empties the visible rows only. The working copy keeps the MIDI count and the
  // file name, from which the rows are filled again.
  EXPECT_EQ(p.GetModuleStatInfo()->SynthLibConfig().GetMultiMidiNums(), 1);
  EXPECT_STREQ(p.Extend()->GetEvpFile(3), "/tones/bell.evx");
  p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNTH_MIDI, BN_CLICKED), 0);
  EXPECT_EQ(p.GetMidiSupport(), 1);
  EXPECT_STREQ(rows->GetItemText(3, 1).GetString(), "/tones/bell.evx");
  EXPECT_TRUE(::IsDlgButtonChecked(p.m_hWnd, IDC_SYNTH_MIDI));
}

}  // namespace

namespace {

TEST_F(SynthPage, TheSystemClockDialogDividesAnIrClock) {
  Host().SetSystemClockFrequency(4096000);
  Host().SetUnsavedValue(1);  // the IR pin is reserved: the library needs 4096 kHz
  // Bit 0x40 in the first byte is the divider, so the page opens with OSC/2 and shows 8192 kHz for
  // the stored 4096 kHz.
  const unsigned char divided[9] = {0x40, 0, 0, 0, 1, 0, 0, 0, 0};
  m_hostExt.SetMaskOption(1, divided);
  C_TFWPinSelPropertyPage720& p = Open("K720R224");
  EXPECT_EQ(DlgText(p.m_hWnd, IDC_SYNTH_OSCILLATOR).rfind("Oscillator Freq(Fosc)=8192KHz, OSC/2", 0), 0u);
  // The dialog is confirmed just as it opens, so the test shows that reading its controls back
  // gives the clock it was filled from.
  uihost::answer_dialog([](HWND h) {
    ui::test::press(h, IDOK);
    return 0;
  });
  p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNTH_SYSTEM_CLOCK, BN_CLICKED), 0);
  // An 8192 kHz oscillator divided by two keeps the 4096 kHz system clock.
  EXPECT_EQ(p.GetModuleStatInfo()->KestrulInfo().GetSystemClockFrequency(), 4096000);
  EXPECT_NE(p.MaskBytes()[0] & 0x40, 0);
  // Clock and divider are the same as when the page was loaded, so there is no hardware change to
  // report.
  EXPECT_EQ(p.ReportHardwareChanges(), 0);
}

}  // namespace
