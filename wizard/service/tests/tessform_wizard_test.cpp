// The wizard object in-process: the builder's and the shell's page calls, the check and apply step
// codes, the change notices, the project copy, the register map, the reserved words, the hints,
// the destruction that leaves the host's container alone, and the page captures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "interfaces/partlore.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_symbol_provider.h"
#include "platform/fs/fs.h"
#include "platform/fw/fw.h"
#include "platform/msg/clock.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/model/input_action_720.h"
#include "wizard/model/output_state_720.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/pin_selection_checker.h"
#include "wizard/pages/input_action_dlg.h"
#include "wizard/pages/io_setting_dlg.h"
#include "wizard/pages/output_state_dlg.h"
#include "wizard/pages/synth_page.h"
#include "wizard/pages/tests/io_page_inside.h"
#include "wizard/service/cm_xml.h"
#include "wizard/service/tessform_wizard_720.h"
#include "wizard/service/tests/wizard_inside.h"
#include "wizard/service/tests/wizard_test_support.h"

namespace {

class WizardPages : public testing::Test {
 protected:
  // The pages' timers run on the test's clock, so a loaded machine never decides a tick.
  msg::clock::ScopedVirtualClock clock;
  void SetUp() override {
    const char* given = getenv("SARVEK_REGISTRY_FILE");
    savedRegistry = given ? given : "";
    // The pages' lists keep their column widths in the registry: a private one per test, so that
    // no earlier run decides how a page looks.
    ASSERT_TRUE(pfs::MakePrivateTempFolder("wizreg", registryFolder));
    setenv("SARVEK_REGISTRY_FILE", (registryFolder + "/registry.ini").c_str(), 1);
    mainWnd.Attach(hostMain.GetSafeHwnd());
    app.m_pMainWnd = &mainWnd;
    ASSERT_TRUE(parent.CreateEx(0, WC_STATIC, "", WS_POPUP, CRect(0, 0, 860, 464), nullptr, 0));
    host.mgr.SetExtendInfoAgent(&hostExtend);
    // A project that has been through the "IO Settings" page holds a pin for every count.
    wizardtest::PreparePins(host, "K720A050", PinCounts{2, 2, 0, 1, 2, 0, 0});
    wizard = new C_TessformWizard720();
    ASSERT_EQ(wizard->Initialize(nullptr, "K720A050"), 1);
  }
  void TearDown() override {
    if (wizard) wizard->Release();
    if (container) container->Release();
    parent.DestroyWindow();
    app.m_pMainWnd = nullptr;
    mainWnd.Detach();
    if (savedRegistry.empty())
      unsetenv("SARVEK_REGISTRY_FILE");
    else
      setenv("SARVEK_REGISTRY_FILE", savedRegistry.c_str(), 1);
    pfs::RemoveTree(registryFolder);
  }
  std::string registryFolder, savedRegistry;
  // The shell's order: the builder's call gives the host a container, then the pages are built.
  int Build(BYTE full, int mode = 0, bool builderFirst = true, const char* inputState = nullptr,
            const char* outputState = nullptr) {
    wizard->SetFullMode(full);
    if (builderFirst) {
      wizard->CreatePages(nullptr, nullptr, nullptr, &host.mgr, 0);
      auto* own = static_cast<C_AppWizard720*>(Inside(wizard).GetAppWizard());
      own->SetProjectFolder(folder.path.c_str());
    }
    std::memset(titles, 'x', sizeof titles);
    const int n = wizard->CreatePages(parent.m_hWnd, windows, titles, &host.mgr, mode);
    // The "IO Settings" page settles its pin lists on its first timer tick, as it does while the
    // shell waits for the user.
    if (n > 1) msg::advance_and_pump(700);
    // States the user has on the pages (the pages read their generators' settings when attached).
    if (auto* own = static_cast<C_AppWizard720*>(Inside(wizard).GetAppWizard())) {
      if (inputState) own->GetInputAction()->SetState(0, inputState, true);
      if (outputState) own->GetOutputState()->SetState(0, outputState, true);
    }
    return n;
  }
  // Key inputs without key outputs on the synthesizer page's hidden combos.
  void RefuseKeypad() {
    HWND page = Inside(wizard).SynthPage()->m_hWnd;
    ::SendDlgItemMessage(page, IDC_PINPAGE_KEY_INPUT, CB_SETCURSEL, 2, 0);
    ::SendDlgItemMessage(page, IDC_PINPAGE_KEY_OUTPUT, CB_SETCURSEL, 0, 0);
  }
  void* HostPart10() {
    void* p = nullptr;
    host.mgr.QueryPart(kPartAttached10, &p);
    return p;
  }

  CWinApp app;
  TestFolder folder;
  C_HostMainWindow hostMain;
  CWnd mainWnd;
  CWnd parent;
  TestProject host{PinCounts{2, 2, 0, 1, 2, 0, 0}};
  C_KestrulExtendInfoMgr hostExtend;
  C_TessformWizard720* wizard = nullptr;
  I_AppWizard* container = nullptr;
  HWND windows[4] = {};
  char titles[kWizardTitleBufferSize + 8];
};

TEST_F(WizardPages, WithoutAnArrayTheHostGetsAContainerOnce) {
  wizard->SetFullMode(1);
  EXPECT_EQ(wizard->CreatePages(nullptr, nullptr, nullptr, &host.mgr, 0), 4);
  void* first = HostPart10();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, Inside(wizard).GetAppWizard());
  EXPECT_EQ(static_cast<I_AppWizard*>(first)->FindGenerator(1)->GetId(), 1);
  wizard->SetFullMode(0);
  EXPECT_EQ(wizard->CreatePages(nullptr, nullptr, nullptr, &host.mgr, 0), 2);
  EXPECT_EQ(HostPart10(), first);
  EXPECT_EQ(Inside(wizard).SynthPage(), nullptr);
}

TEST_F(WizardPages, FullModeBuildsFourPagesWithTheirTitles) {
  EXPECT_EQ(Build(1), 4);
  EXPECT_STREQ(titles, "Audio Synthesizer,IO Settings,Input Action,Output State");
  EXPECT_EQ(std::strlen(titles) + 1, static_cast<size_t>(kWizardTitleBufferSize));
  EXPECT_EQ(titles[kWizardTitleBufferSize], 'x');
  for (HWND h : windows) EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(windows[0], Inside(wizard).SynthPage()->m_hWnd);
  EXPECT_EQ(windows[3], Inside(wizard).OutputStatePage()->m_hWnd);
  EXPECT_TRUE(Inside(wizard).IsProjectLoaded());
  EXPECT_EQ(wizard->DestroyPages(0), 1);
  EXPECT_FALSE(Inside(wizard).IsProjectLoaded());
  EXPECT_EQ(Inside(wizard).SynthPage(), nullptr);
  for (HWND h : windows) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WizardPages, WithoutFullModeTwoPages) {
  EXPECT_EQ(Build(0), 2);
  EXPECT_STREQ(titles, "Audio Synthesizer,IO Settings");
  EXPECT_EQ(windows[2], nullptr);
  EXPECT_EQ(Inside(wizard).InputActionPage(), nullptr);
}

TEST_F(WizardPages, AnotherModeChecksAndDropsTheSynthesizerPage) {
  EXPECT_EQ(Build(1, 2), 1);
  EXPECT_STREQ(titles, "Audio Synthesizer");
  EXPECT_EQ(Inside(wizard).SynthPage(), nullptr);
  EXPECT_EQ(Inside(wizard).IOPage(), nullptr);
  // The caller's array holds no handle of the window that is gone.
  EXPECT_EQ(windows[0], nullptr);
}

TEST_F(WizardPages, ModeThreeWhileShownRunsTheMaskOptions) {
  ASSERT_EQ(Build(1), 4);
  uihost::ScopedScript script;
  uihost::answer_dialog(IDCANCEL);
  EXPECT_EQ(wizard->CreatePages(nullptr, nullptr, nullptr, &host.mgr, 3), -1);
  // The editor was asked to use the stored options.
  uint32_t word = 0;
  std::memcpy(&word, Inside(wizard).SynthPage()->MaskBytes() + 4, 4);
  EXPECT_EQ(word, 1u);
}

TEST_F(WizardPages, CheckCodes) {
  EXPECT_EQ(wizard->CheckPages(nullptr, nullptr), 0);  // no pages yet
  ASSERT_EQ(Build(1), 4);
  char buffer[kWizardMessageBufferSize] = "untouched";
  char* message = buffer;
  int code = 0;
  EXPECT_EQ(wizard->CheckPages(&code, &message), 1);
  EXPECT_STREQ(buffer, "untouched");
  // A keypad with one side 0 is the synthesizer page's own refusal: code 4, told in its box only.
  uihost::ScopedScript script;
  RefuseKeypad();
  code = -1;
  EXPECT_EQ(wizard->CheckPages(&code, &message), 0);
  EXPECT_EQ(code, 4);
  EXPECT_STREQ(buffer, "untouched");
  ASSERT_EQ(uihost::records().size(), 1u);
  EXPECT_EQ(uihost::records()[0].caption, "Keypad Error");
}

TEST_F(WizardPages, ApplyStepsOfTheStatePages) {
  // "SvIDE" is a reserved word of the wizard ("TFWizard720.ini" beside the library).
  ASSERT_EQ(Build(1, 0, true, nullptr, "SvIDE"), 4);
  char buffer[kWizardMessageBufferSize] = {};
  char* message = buffer;
  int step = 64;
  EXPECT_EQ(wizard->ApplyPages(&step, &message), 0);
  EXPECT_EQ(step, 32);
  EXPECT_STREQ(buffer, "The state name \"SvIDE\" is invalid. Please change a name.");
}

TEST_F(WizardPages, ApplyStepsOfTheInputActionPage) {
  ASSERT_EQ(Build(1, 0, true, "SvIDE", nullptr), 4);
  char buffer[kWizardMessageBufferSize] = {};
  char* message = buffer;
  int step = 64;
  EXPECT_EQ(wizard->ApplyPages(&step, &message), 0);
  EXPECT_EQ(step, 16);
  EXPECT_STREQ(buffer, "The state name \"SvIDE\" is invalid. Please change a name.");
}

TEST_F(WizardPages, ApplyStepsOfTheSynthesizerPage) {
  ASSERT_EQ(Build(1), 4);
  char buffer[kWizardMessageBufferSize] = {};
  char* message = buffer;
  int step = 64;
  EXPECT_EQ(wizard->ApplyPages(&step, &message), 1);
  EXPECT_EQ(step, 64);

  // Step 4 has the "IO Settings" page check its pin lists on its next tick.
  EXPECT_FALSE(Inside(Inside(wizard).IOPage()).NeedsRefresh());
  step = 4;
  EXPECT_EQ(wizard->ApplyPages(&step, &message), 1);
  EXPECT_TRUE(Inside(Inside(wizard).IOPage()).NeedsRefresh());
  msg::advance_and_pump(700);
  EXPECT_FALSE(Inside(Inside(wizard).IOPage()).NeedsRefresh());

  uihost::ScopedScript script;
  RefuseKeypad();
  step = 64;
  EXPECT_EQ(wizard->ApplyPages(&step, &message), 0);
  EXPECT_EQ(step, 4);
  EXPECT_FALSE(Inside(Inside(wizard).IOPage()).NeedsRefresh());
}

TEST_F(WizardPages, ADoubledPinOnTheIoPageFailsTheCheckWithKindTwo) {
  ASSERT_EQ(Build(1), 4);
  char buffer[kWizardMessageBufferSize] = {};
  char* message = buffer;
  int code = 0;
  EXPECT_EQ(wizard->CheckPages(&code, &message), 1);
  C_TFWIOSetting720* io = Inside(wizard).IOPage();
  CSvListCtrl& outputs = Inside(io).OutputList();
  ASSERT_GE(outputs.GetItemCount(), 1);
  const std::string trigger = Inside(io).TriggerList().GetItemText(0, 1).GetString();
  ASSERT_FALSE(trigger.empty());
  outputs.SetItemText(0, 1, trigger.c_str());
  io->SendMessage(WM_LIST_CELL_CHANGED, IDC_IOSET_OUTPUTS, MAKELPARAM(0, 1));
  msg::advance_and_pump(700);
  EXPECT_EQ(Inside(io).GetConflictFlag(), 1);
  EXPECT_EQ(wizard->CheckPages(&code, &message), 0);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(std::string(buffer), trigger + " has been used. Please select another pin for Output pin. ");
  int step = 64;
  EXPECT_EQ(wizard->ApplyPages(&step, &message), 0);
  EXPECT_EQ(step, 8);
}

TEST_F(WizardPages, ChangeNoticesToTheMainWindow) {
  struct Case {
    unsigned kind;
    WPARAM code;
  };
  for (Case c : {Case{1, 0x50004}, Case{2, 0x50003}, Case{4, 0x50001}, Case{8, 0x50002}, Case{16, 0x50006},
                 Case{32, 0x50005}, Case{3, 0}, Case{64, 0}}) {
    hostMain.Clear();
    EXPECT_EQ(C_TessformWizard720::NotifyHostWindow(7, c.kind), 0);
    if (!c.code) {
      EXPECT_TRUE(hostMain.Messages().empty()) << c.kind;
      continue;
    }
    ASSERT_EQ(hostMain.Messages().size(), 1u) << c.kind;
    EXPECT_EQ(hostMain.Messages()[0].message, 0x350Au);
    EXPECT_EQ(hostMain.Messages()[0].wParam, c.code);
    EXPECT_EQ(hostMain.Messages()[0].lParam, 0);
  }
  ASSERT_EQ(Build(1), 4);
  EXPECT_EQ(Inside(wizard).SynthPage()->m_pNotify, &C_TessformWizard720::NotifyHostWindow);
  auto modified = [](int) {};
  EXPECT_EQ(wizard->SetModifiedCallback(modified), 1);
  EXPECT_EQ(Inside(wizard).IOPage()->GetModifiedCallback(), static_cast<PFN_IoPageModified>(modified));
  wizard->DestroyPages(0);
  EXPECT_EQ(wizard->SetModifiedCallback(modified), 0);
}

TEST_F(WizardPages, TheProjectCopyTakesTheHostsSettings) {
  host.info().SetOptionalFunctionFlag(0x1234);
  host.lib().SetStackUsedRAM(12);
  host.lib().SetSpeechDBAdjustmentValue(1.5);
  hostExtend.SetEvpFile(2, "bell.evp");
  hostExtend.SetMiddleCOctave(5);
  hostExtend.SetMinNote(40);
  unsigned char record[9] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0xFF};
  hostExtend.SetChipName("Q720H001");  // the host keeps all 9 bytes
  hostExtend.SetMaskOption(9, record);
  C_HostSymbolProvider symbols;
  host.mgr.SetAttachedPart11(&symbols);
  // Shown (mode 0): a check in another mode would have the page store its own settings.
  ASSERT_EQ(Build(1, 0), 4);
  C_ModuleStatInfoMgr& copy = Inside(wizard).ProjectInfoCopy();
  // The flag word itself is the pages' own by now (the functions the chip offers).
  EXPECT_EQ(host.info().GetOptionalFunctionFlag(), 0x1234);  // only another mode clears the host's
  EXPECT_EQ(copy.SynthLibConfig().GetStackUsedRAM(), 12);
  EXPECT_EQ(copy.SynthLibConfig().GetSpeechDBAdjustmentValue(), 1.5);
  void* p = nullptr;
  ASSERT_TRUE(copy.QueryPart(kPartKestrulExtendInfo, &p));
  auto* extend = static_cast<I_KestrulExtendInfoMgr*>(p);
  EXPECT_EQ(extend, static_cast<I_KestrulExtendInfoMgr*>(&Inside(wizard).ExtendInfo()));
  EXPECT_STREQ(extend->GetEvpFile(2), "bell.evp");
  EXPECT_EQ(extend->GetMiddleCOctave(), 5);
  EXPECT_EQ(extend->GetMinNote(), -1);
  EXPECT_EQ(Inside(wizard).ExtendInfo().GetProjectValue(), 9);
  const unsigned char k720[9] = {0xFF, 0xFF, 0x80, 0x7C, 1, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(Inside(wizard).ExtendInfo().GetOptionRecord(), k720, 9), 0);
  ASSERT_TRUE(copy.QueryPart(kPartAttached11, &p));
  EXPECT_EQ(p, &symbols);
  EXPECT_FALSE(Inside(wizard).RegisterMap().empty());
  host.mgr.SetAttachedPart11(nullptr);
}

TEST_F(WizardPages, HintsReachThePagesOfTheirDialogs) {
  ASSERT_EQ(Build(1), 4);
  // The help file beside the library.
  EXPECT_FALSE(Inside(wizard).SynthPage()->Hints().empty());
  EXPECT_EQ(Inside(wizard).IOPage()->Hints().count("KeyMatrix"), 1u);
  CMXml xml;
  ASSERT_TRUE(xml.LoadText("<h><control name=\"Early\" hint=\"x\"/><dialog name=\"io settings\"><control name=\"K\" "
                           "hint=\"k hint\"/></dialog><dialog name=\"Other\"/><control name=\"Late\" hint=\"y\"/>"
                           "<dialog name=\"Audio Synthesizer\"/><control name=\"NoHint\"/></h>",
                           nullptr));
  std::vector<Element*> elements;
  xml.GetElements(elements);
  wizard->ApplyHelpElements(elements);
  auto& io = Inside(wizard).IOPage()->Hints();
  auto& synth = Inside(wizard).SynthPage()->Hints();
  EXPECT_EQ(io.at("K"), "k hint");
  for (const char* n : {"Early", "Late"}) {
    EXPECT_EQ(io.count(n), 0u) << n;
    EXPECT_EQ(synth.count(n), 0u) << n;
  }
  EXPECT_EQ(synth.at("NoHint"), "");
}

TEST_F(WizardPages, DestroyingTheWizardLeavesTheHostsContainer) {
  container = new C_AppWizard720();
  host.mgr.SetAttachedPart10(container);
  ASSERT_EQ(Build(1, 0, false), 4);
  EXPECT_EQ(Inside(wizard).GetAppWizard(), container);
  wizard->Release();
  wizard = nullptr;
  // Still the host's and whole (the sanitizer sees any use after a release).
  EXPECT_EQ(container->GetGeneratorCount(), 2u);
  EXPECT_NE(container->FindGenerator(2), nullptr);
}

TEST_F(WizardPages, Captures) {
  ASSERT_EQ(Build(1), 4);
  const char* names[] = {"page_audio_synthesizer.png", "page_io_settings.png", "page_input_action.png",
                         "page_output_state.png"};
  // The shell's frame takes the largest page and each page fills it.
  int width = 0, height = 0;
  for (HWND page : windows) {
    RECT r{};
    if (page && GetWindowRect(page, &r)) {
      width = std::max(width, static_cast<int>(r.right - r.left));
      height = std::max(height, static_cast<int>(r.bottom - r.top));
    }
  }
  parent.MoveWindow(0, 0, width, height, TRUE);
  for (HWND page : windows) MoveWindow(page, 0, 0, width, height, TRUE);
  parent.ShowWindow(SW_SHOW);
  // The first page is the "Audio Synthesizer" page itself.
  char text[64] = {};
  GetWindowText(GetDlgItem(windows[0], IDC_SYNTH_MIDI), text, sizeof text);
  EXPECT_STREQ(text, "MIDI Support");
  // One page at a time, as the shell's tabs show them.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) ShowWindow(windows[j], j == i ? SW_SHOW : SW_HIDE);
    // Nothing of the page lies under its bars or past its edges.
    RECT client{};
    GetClientRect(windows[i], &client);
    for (HWND c = GetWindow(windows[i], GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (!IsWindowVisible(c)) continue;
      RECT r{};
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, windows[i], reinterpret_cast<POINT*>(&r), 2);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
          << names[i] << ": control " << GetDlgCtrlID(c) << " at " << r.left << "," << r.top << "-" << r.right << ","
          << r.bottom << " in " << client.right << "x" << client.bottom;
    }
    wizardtest::ExpectGolden(parent.m_hWnd, names[i]);
  }
}

TEST(WizardFiles, RegisterMapFromItsFile) {
  TestFolder dir;
  WriteAll(dir.Path("IOMap.ini"), "[Register Mapping]\nIOPort = P0, P1, P2\nP0 = 0x40\nP1 = 41h\nP2 = 0x43\n");
  C_TessformWizard720 wizard;
  wizard.ReadRegisterMappingFrom(dir.Path("IOMap.ini").c_str());
  const std::map<std::string, int> expected{{"P0", 0}, {"P1", 65536 + 1}, {"P2", 2 * 65536 + 3}};
  EXPECT_EQ(Inside(wizard).RegisterMap(), expected);
}

TEST(WizardFiles, ReservedWords) {
  TestFolder dir;
  const std::string path = dir.Path("TFWizard720.ini");
  std::vector<std::string> words;
  EXPECT_EQ(C_TessformWizard720::ReadReservedWordsFrom(path.c_str(), words), 0);
  EXPECT_EQ(words, std::vector<std::string>{"SvIDE"});
  std::string text;
  ASSERT_TRUE(pfs::ReadTextFile(path, text));
  EXPECT_EQ(text, "[Reserved Words]\n;Below are customized reserved words\nSvIDE\n");
  words.clear();
  EXPECT_EQ(C_TessformWizard720::ReadReservedWordsFrom(path.c_str(), words), 1);
  EXPECT_EQ(words, std::vector<std::string>{"SvIDE"});

  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  for (const Case& c : {Case{"A\n[reserved words]\n  A  \n\nB\n", {"A"}},
                        Case{"[Reserved Words]\n;x\nA\n[Other]\nB\n", {"A"}},
                        Case{"[Reserved Words]\nA\n[B\nC", {"A", "[B", "C"}}}) {
    WriteAll(path, c.text);
    words.clear();
    EXPECT_EQ(C_TessformWizard720::ReadReservedWordsFrom(path.c_str(), words), 1);
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(WizardService, ShowFormatDialogHasNoDialog) {
  C_TessformWizard720 wizard;
  EXPECT_EQ(wizard.ShowFormatDialog(nullptr, 1, 0), 2);
  EXPECT_EQ(wizard.ShowFormatDialogEx(nullptr, 3, 1, 0), 2);
  EXPECT_EQ(wizard.ReservedQuery14(), 1);
  EXPECT_EQ(wizard.ReservedQuery13(), 0);
  EXPECT_EQ(wizard.ApplyPages(nullptr, nullptr), 0);
}

TEST(WizardService, InitializeUpperCasesTheName) {
  C_TessformWizard720 wizard;
  EXPECT_EQ(wizard.Initialize(nullptr, "k720a050"), 1);
  EXPECT_STREQ(wizard.GetChipName(), "K720A050");
  EXPECT_EQ(wizard.Initialize(nullptr, "nochip1"), 0);
  EXPECT_STREQ(wizard.GetChipName(), "NOCHIP1");
  EXPECT_EQ(wizard.Initialize(nullptr, "K720A050"), 1);
  EXPECT_EQ(wizard.Initialize(nullptr, nullptr), 0);
  EXPECT_STREQ(wizard.GetChipName(), "");
}

// Open pages keep the chip object they were made with: the same chip again (in any letter case)
// keeps that object, another chip gets its own.
TEST(WizardService, InitializeAgainKeepsTheSameChipsObject) {
  C_TessformWizard720 wizard;
  ASSERT_EQ(wizard.Initialize(nullptr, "K720A050"), 1);
  I_ChipObject* first = wizard.GetChip();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(wizard.Initialize(nullptr, "k720a050"), 1);
  EXPECT_EQ(wizard.GetChip(), first);
  EXPECT_STREQ(wizard.GetChip()->GetName(), first->GetName());
  ASSERT_EQ(wizard.Initialize(nullptr, "K720A100"), 1);
  EXPECT_STREQ(wizard.GetChipName(), "K720A100");
  EXPECT_STRNE(wizard.GetChip()->GetName(), "K720A050");
}

}  // namespace
