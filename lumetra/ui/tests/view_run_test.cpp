// The editor's Run commands in the running program with the emulator stand-in: the emulator check
// under scripted Yes/No answers, the commands that follow it, the simulation of the sample effect file
// through the null device with its LED windows, and the enable rules and routing of the view's menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interfaces/mimerun.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/emulation_dlg.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "lumetra/ui/simulation_dlg.h"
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

using testsupport::ReadFile;

const char* const kSteered[] = {"MIMERUN_FAIL", "MIMERUN_MISMATCH", "MIMERUN_PROPERTY_CHANGE", "MIMERUN_BIND_CHIP",
                                "MIMERUN_NO_EX", "MIMERUN_DELAY_MS", "MIMERUN_KINDS"};

// The program on the sample effect file with chip item K720A050, the null device and the virtual clock.
class ViewRunTest : public lmtui::ViewFixture {
 protected:
  void SetUp() override {
    setenv("TOOLSET_WAVE_DEVICE", "null", 1);
    audio::SetWaveOutDevice(audio::WaveOutKind::Null);
    ASSERT_NO_FATAL_FAILURE(ViewFixture::SetUp());
    m_log = m_dir + "/mimerun.log";
    setenv("MIMERUN_LOG", m_log.c_str(), 1);
    for (const char* v : kSteered) unsetenv(v);
    m_wio = CopySample("effect.wio");
    ASSERT_NO_FATAL_FAILURE(StartView({"-c", "K720A050", m_wio}));
    ASSERT_TRUE(v->HasSound());
    ASSERT_NE(v->GetEmulatorMgr(), nullptr);
    msg::pump_messages();
    uihost::reset();
  }
  void TearDown() override {
    ViewFixture::TearDown();
    for (const char* e : kSteered) unsetenv(e);
    unsetenv("MIMERUN_LOG");
    unsetenv("TOOLSET_WAVE_DEVICE");
    audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  }
  size_t Count(const std::string& line) {
    std::istringstream in(ReadFile(m_log));
    size_t n = 0;
    for (std::string l; std::getline(in, l);)
      if (l == line) ++n;
    return n;
  }
  std::vector<uihost::Record> Shown(uihost::Kind kind) {
    std::vector<uihost::Record> out;
    for (const auto& r : uihost::records())
      if (r.kind == kind) out.push_back(r);
    return out;
  }
  I_EmulatorMgrEx* Ex() { return EmulatorMgrEx(v->GetEmulatorMgr()); }

  msg::clock::ScopedVirtualClock m_clock;
  std::string m_log, m_wio;
};

TEST_F(ViewRunTest, TheEmulatorCheckFollowsTheScriptedAnswers) {
  struct Case {
    const char* name;
    bool mismatch, change;
    int answer;  // 0: no box expected
    int result, shown;
  };
  const Case cases[] = {
      {"matching", false, false, 0, 1, 0},
      {"mismatch, No", true, false, IDNO, 1, 0},
      {"mismatch, Yes and a change", true, true, IDYES, 1, 1},
      {"mismatch, Yes and nothing changed", true, false, IDYES, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uihost::reset();
    setenv("MIMERUN_MISMATCH", c.mismatch ? "1" : "0", 1);
    setenv("MIMERUN_PROPERTY_CHANGE", c.change ? "1" : "0", 1);
    if (c.answer) uihost::answer_message_box(c.answer);
    const size_t dialogs = Count("CheckPropertySetting 1");
    int shown = -1;
    EXPECT_EQ(v->CheckEmulator(&shown), c.result);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Count("CheckPropertySetting 1") - dialogs, c.answer == IDYES ? 1u : 0u);
    const auto boxes = Shown(uihost::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(boxes[0].caption, "LMT Property Setting Error");
      EXPECT_EQ(boxes[0].text, "LMT Property Setting didn't match with chipitem [K720A050]. Check it out now?");
      EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONERROR));
      EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    }
  }
  unsetenv("MIMERUN_MISMATCH");
  unsetenv("MIMERUN_PROPERTY_CHANGE");

  // A manager without a chip item asks whether one may be bound.
  uihost::reset();
  Ex()->SetChipItemName("");
  setenv("MIMERUN_FAIL", "CanBindChipItem", 1);
  EXPECT_EQ(v->CheckEmulator(nullptr), 0);
  EXPECT_TRUE(Shown(uihost::Kind::MessageBox).empty());
  unsetenv("MIMERUN_FAIL");
  // Bound to nothing: the loader cannot initialise.
  EXPECT_EQ(v->CheckEmulator(nullptr), 0);
  auto boxes = Shown(uihost::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "Load emulator fail.");
  // Bound to a chip item: the view takes its properties.
  setenv("MIMERUN_BIND_CHIP", "Q720H001", 1);
  EXPECT_EQ(v->CheckEmulator(nullptr), 1);
  EXPECT_STREQ(v->GetChipItemName(), "Q720H001");
  EXPECT_STREQ(v->GetEmulatorLoader()->GetChipItemName(), "Q720H001");

  // Without a manager the check fails and nothing is shown.
  uihost::reset();
  I_EmulatorLoader* loader = lmtui::Inside(v).m_pEmulatorLoader;
  lmtui::Inside(v).m_pEmulatorLoader = nullptr;
  EXPECT_EQ(v->CheckEmulator(nullptr), 0);
  lmtui::Inside(v).m_pEmulatorLoader = loader;
  EXPECT_TRUE(uihost::records().empty());
}

TEST_F(ViewRunTest, TheRunCommandsGoOnAfterTheCheck) {
  // Mismatch answered No: Emulation opens its dialog, Lumetra Property Setting opens the property dialog.
  setenv("MIMERUN_MISMATCH", "1", 1);
  uihost::answer_message_box(IDNO);
  uihost::answer_dialog([](HWND h) {
    ::SendMessage(h, WM_CLOSE, 0, 0);
    return 0;
  });
  v->SendMessage(WM_COMMAND, ID_RUN_EMULATION, 0);
  auto dialogs = Shown(uihost::Kind::Dialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "Emulation");
  EXPECT_EQ(static_cast<C_EmuLoader*>(lmtui::Inside(v).m_pEmulatorLoader)->GetPlayer(), nullptr);

  setenv("MIMERUN_PROPERTY_CHANGE", "1", 1);
  uihost::answer_message_box(IDNO);
  const size_t before = Count("CheckPropertySetting 1");
  v->SendMessage(WM_COMMAND, ID_RUN_PROPERTY_SETTING, 0);
  EXPECT_EQ(Count("CheckPropertySetting 1"), before + 1);
  EXPECT_TRUE(v->GetDocument()->IsChanged());
  // Answered Yes: the check's dialog is the only one.
  uihost::answer_message_box(IDYES);
  v->SendMessage(WM_COMMAND, ID_RUN_PROPERTY_SETTING, 0);
  EXPECT_EQ(Count("CheckPropertySetting 1"), before + 2);

  // Synthesis Library Property Setting opens the direct way's codec dialog.
  unsetenv("MIMERUN_MISMATCH");
  uihost::reset();
  uihost::answer_dialog(IDCANCEL);
  v->SendMessage(WM_COMMAND, ID_RUN_LIBRARY_SETTING, 0);
  dialogs = Shown(uihost::Kind::Dialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "Synthesis Library Property Setting");

  // Simulation while the sound plays: the busy box and no dialog.
  uihost::reset();
  ui::test::click(lmtui::Inside(v).m_btnPlay.m_hWnd);
  ASSERT_EQ(v->IsPlaying(false), 1);
  v->SendMessage(WM_COMMAND, ID_RUN_SIMULATION, 0);
  EXPECT_TRUE(Shown(uihost::Kind::Dialog).empty());
  const auto boxes = Shown(uihost::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please waiting for Playing end");
  v->StopPlaying();
}

// ---- the simulation ---------------------------------------------------------------------------------
TEST_F(ViewRunTest, TheSimulationPlaysTheEffectWithItsLedsAndTheChangeAllColour) {
  I_PinSettingAccessor* setting = GetPinPropertySetting();
  ASSERT_NE(setting, nullptr);
  // The first four pins are on (IO Setting); pin 4 has no curve and stays dark.
  for (int pin = 0; pin < 4; ++pin) lmtui::Inside(v).m_pCurveAgent->SetPinEnabled(pin, 1);
  v->EnableOptionalPins(0xF);
  setting->SetLedColor(1, 1);  // pin 2 green
  setting->SetLedColor(2, 4);  // pin 3 pink
  std::vector<int> levels[3];
  int playColumn = -1;
  uihost::answer_dialog([&](HWND h) {
    auto* dlg = dynamic_cast<C_SimulationDlg*>(CWnd::FromHandle(h));
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return IDCANCEL;
    // Pins with a curve light up; the others are grey.
    for (int pin = 0; pin < 32; ++pin)
      EXPECT_EQ(dlg->IsPinEnabled(pin), lmtui::Inside(v).m_pCurveAgent->GetPinCurve(pin)->enabled ? 1 : 0) << pin;
    EXPECT_EQ(dlg->GetLedColor(1), 1);
    lmtui::ExpectGolden(lmtui::Capture(h), "simulation_dlg_idle");
    ui::test::click(::GetDlgItem(h, IDC_SIM_PLAY));
    EXPECT_EQ(dlg->m_player.IsPlaying(), 1);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_SIM_PROPERTY)));
    // Three play positions: the LEDs follow the posted levels.
    const char* const frames[3] = {"simulation_leds_1", "simulation_leds_2", "simulation_leds_3"};
    for (int f = 0; f < 3; ++f) {
      msg::advance_and_pump(f == 0 ? 40 : 70);
      for (int pin = 0; pin < 3; ++pin) levels[f].push_back(dlg->GetPinLevel(pin));
      for (int pin = 0; pin < 3; ++pin) {
        const int l = dlg->GetPinLevel(pin) & 0xFF;
        const COLORREF want = pin == 0 ? RGB(l, 0, 0) : pin == 1 ? RGB(0, l, 0) : RGB(l, 0, l);
        EXPECT_EQ(dlg->m_wndLed[pin].GetColor(), want) << f << " " << pin;
      }
      EXPECT_EQ(dlg->m_wndLed[31].GetColor(), LMT_LED_OFF_COLOR);
      if (f == 1) playColumn = lmtui::Inside(v).m_wndWaveForm.GetPlayColumn();
      lmtui::ExpectGolden(lmtui::Capture(h), frames[f]);
    }
    // The end: the player stops (no loop) and play is offered again.
    msg::advance_and_pump(200);
    EXPECT_EQ(dlg->m_player.IsPlaying(), 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_SIM_PLAY)));
    // With change-all checked, "Blue" from one LED's menu turns every lit LED blue.
    ui::test::click(::GetDlgItem(h, IDC_SIM_CHANGE_ALL));
    uihost::answer_popup_menu(ID_LED_COLOR_RED + 2);
    ui::test::right_click_at(dlg->m_wndLed[0].m_hWnd, POINT{4, 4});
    for (int pin = 0; pin < 32; ++pin)
      if (dlg->IsPinEnabled(pin)) { EXPECT_EQ(dlg->GetLedColor(pin), 2) << pin; }
    EXPECT_EQ(dlg->GetLedColor(31), 0);
    lmtui::ExpectGolden(lmtui::Capture(h), "simulation_dlg_change_all");
    // Space plays again, without another conversion.
    ui::test::key(VK_SPACE);
    EXPECT_EQ(dlg->m_player.IsPlaying(), 1);
    ui::test::key(VK_SPACE);
    EXPECT_EQ(dlg->m_player.IsPaused(), 1);
    return IDOK;
  });
  v->SendMessage(WM_COMMAND, ID_RUN_SIMULATION, 0);
  ASSERT_EQ(Shown(uihost::Kind::Dialog).size(), 1u);
  // The pin display moved: levels changed over the play and the view's play line followed.
  EXPECT_NE(levels[0], levels[2]);
  EXPECT_GT(playColumn, 0);
  // Save && Exit keeps the colours and flags with the document.
  EXPECT_EQ(setting->GetLedColor(0), 2);
  EXPECT_EQ(setting->GetLedColor(2), 2);
  EXPECT_EQ(setting->GetChangeAllLeds(), 1);
  EXPECT_TRUE(v->GetDocument()->IsChanged());
  // One conversion: the preview file of the direct way.
  EXPECT_TRUE(
      pfs::FileExists(static_cast<C_EmuLoader*>(lmtui::Inside(v).m_pEmulatorLoader)->GetWorkFolder() + "/Prev.wio"));
}

// ---- enable rules and routing ---------------------------------------------------------------------
class Probe : public CCmdUI {
 public:
  explicit Probe(UINT id) { m_nID = id; }
  void Enable(BOOL on) override {
    if (asked) return;
    enabled = on != FALSE;
    asked = true;
    m_bEnableChanged = TRUE;
  }
  bool enabled = false;
  bool asked = false;
};

void CollectIds(CMenu* menu, std::vector<UINT>& ids) {
  for (UINT i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
    if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i))) {
      CollectIds(sub, ids);
      continue;
    }
    const UINT id = menu->GetMenuItemID(static_cast<int>(i));
    if (id != 0 && id != static_cast<UINT>(-1)) ids.push_back(id);
  }
}

TEST_F(ViewRunTest, EveryCommandOfTheMenuFollowsItsEnableRule) {
  std::vector<UINT> ids;
  CollectIds(m_frame->GetMenu(), ids);
  ids.push_back(ID_EVENT_ADD_DEFAULT);  // Ctrl+Q, no menu item
  ASSERT_GT(ids.size(), 60u);
  // The commands of the document and the application that the view gives no rule.
  const std::set<UINT> elsewhere = {ID_FILE_NEW, ID_FILE_OPEN,      ID_MIDI_SETTING,  ID_FILE_MRU_FILE1, ID_APP_EXIT,
                                    ID_INSERT_SILENCE, ID_DELETE_WAVEFORM, ID_HELP_HOTKEY_MAP, ID_APP_ABOUT};
  const std::set<UINT> always = {ID_RUN_BATCH_MERGE, ID_EVENT_ADD_DEFAULT};
  // The view's rules with content, a selection of more than one sample and the curve edit area.
  // (The sample has a silence region, none selected; the event-list editor is in the program folder.)
  const std::set<UINT> offWithSelection = {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_PASTE, ID_EVENT_DELETE_SELECTED,
                                           ID_SILENCE_DELETE_SELECTED, ID_CURVE_DUPLICATE};
  // Needing a selection of more than one sample, or the wave form or curve edit area.
  const std::set<UINT> needSelection = {ID_CURVE_LEVEL_HIGH, ID_CURVE_LEVEL_LOW, ID_CURVE_LEVEL_CONTROL,
                                        ID_CURVE_RAMP_UP, ID_CURVE_RAMP_DOWN, ID_CURVE_FLASHING, ID_CURVE_SINE,
                                        ID_CURVE_TRIANGLE, ID_CURVE_SPLINE, ID_CURVE_ENVELOPE, ID_CURVE_COLOR_FLYER,
                                        ID_CURVE_COLOR_ENVELOP, ID_CURVE_ADJUST, ID_ZOOM_TO_SELECTION, ID_SNAP_BY_WAVE,
                                        ID_SNAP_BY_CURVE, ID_SILENCE_SET, ID_SILENCE_MARK};
  const std::set<UINT> areaBound = {ID_CURVE_LEVEL_HIGH, ID_CURVE_LEVEL_LOW, ID_CURVE_LEVEL_CONTROL, ID_CURVE_RAMP_UP,
                                    ID_CURVE_RAMP_DOWN, ID_CURVE_FLASHING, ID_CURVE_SINE, ID_CURVE_TRIANGLE,
                                    ID_CURVE_SPLINE, ID_CURVE_ENVELOPE, ID_CURVE_COLOR_FLYER, ID_CURVE_COLOR_ENVELOP,
                                    ID_CURVE_ADJUST, ID_SNAP_BY_CURVE};
  auto select = [&](int64_t a, int64_t b) {
    lmtui::Inside(v).m_nSelAnchorColumn = static_cast<int>(a / 10);
    lmtui::Inside(v).m_nSelEndColumn = static_cast<int>(b / 10) + 1;
    lmtui::Inside(v).m_nSelAnchorSample = a;
    lmtui::Inside(v).m_nSelEndSample = b;
  };
  struct Row {
    const char* name;
    std::function<void()> set;
    std::function<bool(UINT)> expected;
  } rows[] = {
      {"a selection in the curve edit area",
       [&] {
         lmtui::Inside(v).m_nActiveArea = 1;
         select(100, 900);
       },
       [&](UINT id) { return !offWithSelection.count(id); }},
      {"one sample selected", [&] { select(500, 500); },
       [&](UINT id) { return !offWithSelection.count(id) && !needSelection.count(id); }},
      {"the user event area",
       [&] {
         lmtui::Inside(v).m_nActiveArea = 2;
         select(100, 900);
       },
       [&](UINT id) { return !offWithSelection.count(id) && !areaBound.count(id); }},
      {"no content",
       [&] {
         lmtui::Inside(v).m_nActiveArea = 1;
         lmtui::Inside(v).m_bContentLoaded = 0;
       },
       [&](UINT id) { return always.count(id) != 0; }},
  };
  // The sample file's events and the chip's segment events count as content-bound too.
  lmtui::Inside(v).m_bSegmentEvents = 1;
  lmtui::Inside(v).m_nEditPins = 1;
  for (const Row& r : rows) {
    r.set();
    for (UINT id : ids) {
      if (elsewhere.count(id)) continue;
      Probe probe(id);
      probe.DoUpdate(v, TRUE);
      EXPECT_TRUE(probe.asked) << r.name << " " << id;
      EXPECT_EQ(probe.enabled, r.expected(id)) << r.name << " " << id;
    }
  }
  lmtui::Inside(v).m_bContentLoaded = 1;
  // The enable-setting buttons follow IO Setting.
  lmtui::Inside(v).m_bContentLoaded = 0;
  Probe io(ID_OPTIONAL_PINS);
  io.DoUpdate(v, TRUE);
  EXPECT_FALSE(v->GetDlgItem(IDC_EDIT_ENABLE_SETTING)->IsWindowEnabled());
  lmtui::Inside(v).m_bContentLoaded = 1;
  io.asked = false;
  io.DoUpdate(v, TRUE);
  EXPECT_TRUE(v->GetDlgItem(IDC_VIEW_ENABLE_SETTING)->IsWindowEnabled());
}

TEST_F(ViewRunTest, ZoomSelectAndSnapRunFromTheMenuAndTheKeys) {
  const int64_t full = lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount();
  m_frame->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
  const int64_t zoomed = lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount();
  EXPECT_GT(zoomed, full);
  m_frame->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
  EXPECT_LT(lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount(), zoomed);
  m_frame->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
  m_frame->SendMessage(WM_COMMAND, ID_ZOOM_FULL, 0);
  EXPECT_EQ(lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount(), full);
  // Ctrl+A selects the whole sound.
  ui::test::key('A', false, true);
  int64_t a = -1, b = -1;
  EXPECT_EQ(v->GetSelection(&a, &b), 1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, lmtui::Inside(v).m_pContentMgr->GetSampleCount() - 1);
  // Zoom to a part of it, then Select Full Screen takes what is visible.
  lmtui::Inside(v).m_nSelAnchorSample = 500;
  lmtui::Inside(v).m_nSelEndSample = 999;
  v->SamplesToColumnSelection();
  m_frame->SendMessage(WM_COMMAND, ID_ZOOM_TO_SELECTION, 0);
  EXPECT_GT(lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount(), full);
  m_frame->SendMessage(WM_COMMAND, ID_SELECT_FULL_SCREEN, 0);
  ASSERT_EQ(v->GetSelection(&a, &b), 1);
  EXPECT_LE(a, 500);
  EXPECT_GE(b, 999);
  EXPECT_LT(b - a + 1, lmtui::Inside(v).m_pContentMgr->GetSampleCount());
  // Snap by Wave moves the selection's ends onto extremes of the wave; it stays a selection.
  m_frame->SendMessage(WM_COMMAND, ID_ZOOM_FULL, 0);
  lmtui::Inside(v).m_nSelAnchorSample = 300;
  lmtui::Inside(v).m_nSelEndSample = 1500;
  v->SamplesToColumnSelection();
  m_frame->SendMessage(WM_COMMAND, ID_SNAP_BY_WAVE, 0);
  EXPECT_EQ(v->GetSelection(&a, &b), 1);
  // Ctrl+S saves the changed document into its file.
  v->GetDocument()->SetChanged(1);
  pfs::SetReadOnly(m_wio, false);
  ui::test::key('S', false, true);
  EXPECT_FALSE(v->GetDocument()->IsChanged());
  EXPECT_FALSE(ReadFile(m_wio).empty());
}

TEST_F(ViewRunTest, TheBatchMergeWizardRunsWithoutContentOrEmulator) {
  const std::string log = m_dir + "/merge.log";
  setenv("LMTBATCHMERGE_LOG", log.c_str(), 1);
  lmtui::Inside(v).m_bContentLoaded = 0;
  m_frame->SendMessage(WM_COMMAND, ID_RUN_BATCH_MERGE, 0);
  lmtui::Inside(v).m_bContentLoaded = 1;
  unsetenv("LMTBATCHMERGE_LOG");
  EXPECT_EQ(ReadFile(log), "CreateLMTBatchMergeWizard\nRun\n");
  EXPECT_TRUE(uihost::records().empty());
}

TEST_F(ViewRunTest, IoSettingChangesTheEnabledPinsFromTheMenuAndTheButtons) {
  for (int pin = 0; pin < 4; ++pin) lmtui::Inside(v).m_pCurveAgent->SetPinEnabled(pin, 1);
  lmtui::Inside(v).m_nEnabledPins = 0xF;
  v->EnableOptionalPins(0xF);
  // Pin 3 off, pin 6 on.
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_PIN_ENABLE_FIRST + 2), static_cast<UINT>(BST_CHECKED));
    ::CheckDlgButton(h, IDC_PIN_ENABLE_FIRST + 2, BST_UNCHECKED);
    ::CheckDlgButton(h, IDC_PIN_ENABLE_FIRST + 5, BST_CHECKED);
    ui::test::press(h, IDOK);
    return 0;
  });
  m_frame->SendMessage(WM_COMMAND, ID_OPTIONAL_PINS, 0);
  EXPECT_EQ(lmtui::Inside(v).m_nEnabledPins, 0x2B);
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->IsPinEnabled(2), 0);
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->IsPinEnabled(5), 1);
  EXPECT_FALSE(lmtui::Inside(v).m_btnEditPin[2].IsWindowEnabled());
  EXPECT_TRUE(lmtui::Inside(v).m_btnEditPin[5].IsWindowEnabled());
  EXPECT_TRUE(v->GetDocument()->IsChanged());
  // The view row's button opens the same dialog; Cancel changes nothing.
  uihost::answer_dialog(IDCANCEL);
  ui::test::click(v->GetDlgItem(IDC_VIEW_ENABLE_SETTING)->m_hWnd);
  EXPECT_EQ(Shown(uihost::Kind::Dialog).size(), 2u);
  EXPECT_EQ(lmtui::Inside(v).m_nEnabledPins, 0x2B);
}

}  // namespace
