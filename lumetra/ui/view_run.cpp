// The editor view's Run commands (simulation, emulation, the property and library settings, the batch
// merge wizard), the emulator check before them, the optional-pin dialog and the enable rules of the
// zoom, select, snap, file and run commands.
#include "lumetra/ui/view_run.h"

#include <cstdio>

#include "base/item_property.h"
#include "base/sv_logger.h"
#include "lumetra/app/lmt_outside_program.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/model/batch_merge_wizard.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/emulation_dlg.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "lumetra/ui/simulation_dlg.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/profile/profile.h"

namespace {

// Binds the emulator module to a chip item and runs the commands that depend on that binding.
// BindEmulator opens the main settings and creates the loader, and the chip item name the loader
// reports then picks the section LoadChipProperty reads. Emulation, simulation and both settings
// commands go on only when CheckEmulator returns 1. They share the loader pointer, which
// BindEmulator sets and ReleaseEmulator clears. Commands that alter stored settings mark the
// document changed through the view.
constexpr const char* kNoManagerLine = "Something wrong! We cannot get I_EmulatorMgr.";
constexpr const char* kLoadFailText = "Load emulator fail.";
constexpr const char* kMismatchText = "LMT Property Setting didn't match with chipitem [%s]. Check it out now?";
constexpr const char* kMismatchCaption = "LMT Property Setting Error";
constexpr const char* kEventListEditor = "LMTEventListEditor.exe";
constexpr const char* kQideConfig = "Qide.cfg";
constexpr const char* kMainSettingsFile = "Lumetra.ini";
constexpr const char* kMainSection = "Main";
constexpr const char* kChipPropertyFile = "ChipProperty.cfg";
constexpr const char* kSegmentEventKey = "SupportSegmentEvent";

std::string ProgramFile(const char* name) { return pfs::JoinPath(sys::ProgramFolder(), name); }

// Null while there is no main window, in which case the message box simply has no owner.
HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

}  // namespace

// ---- the emulator binding and the chip item -----------------------------------------------------------
void C_LMTViewRun::ReadDefaultChipItem() {
  const std::string qide = ProgramFile(kQideConfig);
  if (pfs::FileExists(qide)) {
    // A longer value is cut to 255 characters plus the terminator.
    char body[256] = "";
    GetPrivateProfileString("Body Group", "DefaultBody", "", body, sizeof body, qide.c_str());
    C_CUString value(body);
    value.TrimLeft();
    value.TrimRight();
    // A value that is blank after trimming leaves the current chip item in place, as a missing
    // file does.
    if (!value.IsEmpty()) m_strChipItem.Assign(value.GetString());
  }
}

// May run again: the property objects and loader of an earlier binding are given up before new
// ones are made. If the loader is missing or fails to initialize, LoadChipProperty is skipped, so
// the chip item name stays as it was and there are no chip properties.
void C_LMTViewRun::BindEmulator() {
  if (m_pChipProperty) m_pChipProperty->Release();
  m_pChipProperty = nullptr;
  if (m_pMainSettings) m_pMainSettings->Release();
  m_pMainSettings = new C_ItemProperty(ProgramFile(kMainSettingsFile).c_str(), kMainSection);

  if (m_pEmulatorLoader) m_pEmulatorLoader->Destroy();
  C_EmuLoader* loader = CreateEmulatorLoader(ProgramFile(LMT_EMULATOR_MODULE).c_str(), &m_view);
  // Stored before Initialize is tried, so a loader that fails here stays available and
  // CheckEmulator can initialize it later.
  m_pEmulatorLoader = loader;
  const CLumetraApp* app = dynamic_cast<CLumetraApp*>(AfxGetApp());
  const std::string chip = app ? app->m_strChipItem.str() : std::string();
  // The name is asked back from the loader after Initialize, rather than reusing the one passed
  // in.
  if (loader && loader->Initialize(chip.c_str())) LoadChipProperty(loader->GetChipItemName());
}

void C_LMTViewRun::ReleaseEmulator() {
  if (m_pEmulatorLoader) m_pEmulatorLoader->Destroy();
  m_pEmulatorLoader = nullptr;
  if (m_pChipProperty) m_pChipProperty->Release();
  if (m_pMainSettings) m_pMainSettings->Release();
}

// Makes the given chip item current and replaces its properties. The segment event flag is worked
// out afresh each time and handed to the user event window, so that window never keeps the flag of
// the previous chip item.
void C_LMTViewRun::LoadChipProperty(const char* chipItem) {
  m_strChipItem.Assign(chipItem);
  if (m_pChipProperty) m_pChipProperty->Release();
  m_pChipProperty = nullptr;
  const std::string cfg = ProgramFile(kChipPropertyFile);
  if (!m_strChipItem.IsEmpty() && pfs::FileExists(cfg)) {
    m_pChipProperty = new C_ItemProperty(cfg.c_str(), m_strChipItem.GetString());
    // A section that does not exist is dropped at once, so a non-null m_pChipProperty means the
    // chip item has an entry in the file.
    if (!m_pChipProperty->Exists()) {
      m_pChipProperty->Release();
      m_pChipProperty = nullptr;
    }
  }
  // Without properties the flag is 0, so segment events are off for an unknown chip item.
  m_bSegmentEvents = m_pChipProperty && m_pChipProperty->GetBool(kSegmentEventKey) ? 1 : 0;
  m_view.m_wndUserEvent.SetSegmentEvents(m_bSegmentEvents);
  if (CLumetraDoc* doc = m_view.GetDocument()) doc->UpdateTitle();
}

// ---- the emulator check ---------------------------------------------------------------------------------
int C_LMTViewRun::CheckEmulator(int* shown) {
  // Set first, so the caller gets a defined value on each early return.
  if (shown) *shown = 0;
  I_EmulatorMgr* mgr = m_view.GetEmulatorMgr();
  if (!mgr) {
    GetAppLogger()->LogAt("%s", SVLOG_DEBUG, __FILE__, __LINE__, kNoManagerLine);
    return 0;
  }
  I_EmulatorMgrEx* ex = EmulatorMgrEx(mgr);
  // A manager with the extended interface but no chip item name must be bound before its settings
  // can be checked. Success falls through to that check, while failure ends the command with 0.
  if (ex && (!ex->GetChipItemName() || !*ex->GetChipItemName())) {
    if (!ex->CanBindChipItem()) return 0;
    auto* loader = dynamic_cast<C_EmuLoader*>(m_pEmulatorLoader);
    const std::string name = ex->GetChipItemName() ? ex->GetChipItemName() : "";
    if (loader && loader->Initialize(name.c_str())) {
      m_view.LoadChipProperty(name.c_str());
    } else {
      ::MessageBox(MainWindow(), kLoadFailText, "Error", MB_OK | MB_ICONERROR);
      return 0;
    }
  }
  int mismatch = 0;
  // The first argument is 0 for this test, which only reports through mismatch; the call after the
  // user's Yes passes 1.
  mgr->CheckPropertySetting(0, &mismatch);
  if (!mismatch) return 1;
  // Without the extended interface the view's own chip item names the setting.
  const char* chip = ex ? ex->GetChipItemName() : m_view.GetChipItemName();
  char text[512];
  std::snprintf(text, sizeof text, kMismatchText, chip ? chip : "");
  // Declining still returns 1: the user may run the command with settings that do not match.
  if (::MessageBox(m_view.m_hWnd, text, kMismatchCaption, MB_YESNO | MB_ICONERROR) != IDYES) return 1;
  if (shown) *shown = 1;
  // The dialog's own result becomes the answer, and since callers compare with 1, a dialog that
  // returns 0 also stops the command that led here.
  const int changed = mgr->CheckPropertySetting(1, nullptr);
  // A change made in that dialog belongs to the document as much as one made by the command.
  if (changed) m_view.SetDocumentChanged();
  return changed;
}

// ---- Run commands ---------------------------------------------------------------------------------------
void C_LMTViewRun::OnEmulation() {
  auto* loader = dynamic_cast<C_EmuLoader*>(m_pEmulatorLoader);
  if (CheckEmulator(nullptr) == 1 && loader)
    loader->RunEmulation([](I_EmulationPlayer* player, CFrameWnd* frame) {
      // Built inside the callback because the player and frame come from the loader. DoModal keeps
      // the callback from returning until the dialog is closed.
      C_EmulationDlg dlg(player, frame);
      dlg.DoModal();
    });
}

void C_LMTViewRun::OnPropertySetting() {
  int shown = 0;
  // When the check has already opened the property dialog, shown is 1 and the command ends here,
  // so the user does not get the same dialog twice in a row.
  if (CheckEmulator(&shown) != 1 || shown) return;
  if (I_EmulatorMgr* mgr = m_view.GetEmulatorMgr())
    if (mgr->CheckPropertySetting(1, nullptr)) m_view.SetDocumentChanged();
}

void C_LMTViewRun::OnLibrarySetting() {
  auto* loader = dynamic_cast<C_EmuLoader*>(m_pEmulatorLoader);
  if (CheckEmulator(nullptr) == 1 && loader) loader->ShowLibSettings();
}

void C_LMTViewRun::OnSimulation() {
  if (m_view.IsPlaying(true) || !m_pEmulatorLoader) return;
  m_view.StopPlaying();
  I_PinSettingAccessor* setting = GetPinPropertySetting();
  if (!setting || CheckEmulator(nullptr) != 1) return;
  const int64_t samples = m_view.m_pContentMgr ? m_view.m_pContentMgr->GetSampleCount() : 0;
  // The whole sound is the default, with an inclusive end: 1000 samples give 0 to 999. A selection
  // replaces it only when its two columns differ.
  int64_t start = 0, end = samples - 1;
  if (m_view.m_nSelAnchorColumn != m_view.m_nSelEndColumn) m_view.GetSelection(&start, &end);
  C_SimulationDlg dlg(m_pEmulatorLoader->GetLibConfig(), m_view.GetTopLevelFrame());
  for (int pin = 0; pin < kPinButtonCount; ++pin) {
    // A pin without a curve is passed to the dialog as disabled.
    C_LMTPwmPinCtrlCurve* curve = m_view.m_pCurveAgent ? m_view.m_pCurveAgent->GetPinCurve(pin) : nullptr;
    dlg.SetPinEnabled(pin, curve && curve->enabled ? 1 : 0);
    dlg.SetLedColor(pin, setting->GetLedColor(pin));
  }
  dlg.m_bLoop = setting->GetLoopOption() ? 1 : 0;
  dlg.m_bChangeAll = setting->GetChangeAllLeds() ? 1 : 0;
  dlg.m_nRedPin = setting->GetRedPin();
  dlg.m_nGreenPin = setting->GetGreenPin();
  dlg.m_nBluePin = setting->GetBluePin();
  // GetSelection writes -1 when there is no valid selection, so a negative start is raised to 0.
  dlg.m_player.SetRange(static_cast<int32_t>(start < 0 ? 0 : start), static_cast<int32_t>(end));
  dlg.m_player.SetSampleCount(static_cast<int32_t>(samples));
  dlg.m_player.SetNotifyWindow(&m_view);
  dlg.m_pView = &m_view;
  // Cancel returns before anything is written back, so the pin settings and the document stay
  // untouched.
  if (dlg.DoModal() != IDOK) return;
  setting->SetLoopOption(dlg.m_bLoop);
  for (int pin = 0; pin < kPinButtonCount; ++pin) setting->SetLedColor(pin, dlg.GetLedColor(pin));
  setting->SetChangeAllLeds(dlg.m_bChangeAll);
  setting->SetRedPin(dlg.m_nRedPin);
  setting->SetGreenPin(dlg.m_nGreenPin);
  setting->SetBluePin(dlg.m_nBluePin);
  m_view.SetDocumentChanged();
}

void C_LMTViewRun::OnBatchMergeWizard() {
  HMODULE module = ::LoadLibrary(pfs::JoinPath(sys::ProgramFolder(), LMT_BATCH_MERGE_MODULE).c_str());
  if (!module) return;
  auto create = reinterpret_cast<T_CreateLMTBatchMergeWizard>(::GetProcAddress(module, LMT_BATCH_MERGE_EXPORT));
  if (create) {
    void* wizard = nullptr;
    // Run must return before FreeLibrary, because the wizard's code lives in the loaded module.
    if (create(&wizard) && wizard) static_cast<I_LMTBatchMergeWizard*>(wizard)->Run();
  }
  ::FreeLibrary(module);
}

// ---- the optional pins ------------------------------------------------------------------------------
void C_LMTViewRun::OnOptionalPins() {
  C_OptionalDlg dlg(m_view.GetTopLevelFrame());
  // Bit n of the mask stands for pin n.
  dlg.m_nPinMask = static_cast<uint32_t>(m_view.m_pins.EnabledPins());
  // Cancel or an unchanged mask ends here, so the document is not marked changed for nothing.
  if (dlg.DoModal() != IDOK || static_cast<int32_t>(dlg.m_nPinMask) == m_view.m_pins.EnabledPins()) return;
  m_view.m_pins.SetEnabledPins(static_cast<int32_t>(dlg.m_nPinMask));
  // A mask of 5 has bits 0 and 2 set, so pins 0 and 2 are enabled and the rest disabled. Without a
  // curve agent the loop does not run.
  for (int pin = 0; m_view.m_pCurveAgent && pin < kPinButtonCount; ++pin)
    m_view.m_pCurveAgent->SetPinEnabled(pin, (static_cast<uint32_t>(m_view.m_pins.EnabledPins()) >> pin) & 1u);
  m_view.EnableOptionalPins(m_view.m_pins.EnabledPins());
  if (m_view.m_wndCurveEdit.m_hWnd) m_view.m_wndCurveEdit.Invalidate();
  if (m_view.m_wndCurveView.m_hWnd) m_view.m_wndCurveView.Invalidate();
  m_view.SetDocumentChanged();
}

// ---- enable rules -------------------------------------------------------------------------------------
void C_LMTViewRun::OnUpdateSelectionCommand(CCmdUI* pCmdUI) {
  // GetSelection returns 1 only when start lies before end, so a single sample does not enable
  // these commands.
  pCmdUI->Enable(m_view.m_bContentLoaded && m_view.GetSelection(nullptr, nullptr) == 1 ? TRUE : FALSE);
}

void C_LMTViewRun::OnUpdateSnapByCurve(CCmdUI* pCmdUI) {
  const uint32_t pins = static_cast<uint32_t>(m_view.m_pins.EditPins());
  // Subtracting 1 and masking clears the lowest set bit, so zero is left only when one bit was
  // set: 4 & 3 is 0, but 6 & 5 is 4. Zero pins are ruled out separately.
  const bool onePin = pins != 0 && (pins & (pins - 1)) == 0;
  pCmdUI->Enable(m_view.m_bContentLoaded && (m_view.m_nActiveArea == 0 || m_view.m_nActiveArea == 1) && onePin &&
                         m_view.GetSelection(nullptr, nullptr) == 1
                     ? TRUE
                     : FALSE);
}

void C_LMTViewRun::OnUpdateEmulatorCommand(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_view.GetEmulatorMgr() && m_view.m_bContentLoaded ? TRUE : FALSE);
}

void C_LMTViewRun::OnUpdateEventListEditor(CCmdUI* pCmdUI) {
  // The disk is checked on each update, so the command follows the editor program being added or
  // removed while the view is open.
  pCmdUI->Enable(m_view.m_bContentLoaded && pfs::IsRegularFile(LMTProgramPath(kEventListEditor)) ? TRUE : FALSE);
}

void C_LMTViewRun::OnUpdateOptionalPins(CCmdUI* pCmdUI) {
  const BOOL on = m_view.m_bContentLoaded ? TRUE : FALSE;
  pCmdUI->Enable(on);
  // The two buttons of the form follow the menu item.
  for (int id : {IDC_EDIT_ENABLE_SETTING, IDC_VIEW_ENABLE_SETTING})
    if (CWnd* button = m_view.m_hWnd ? m_view.GetDlgItem(id) : nullptr) button->EnableWindow(on);
}

void C_LMTViewRun::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
