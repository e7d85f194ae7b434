// The "Audio Synthesizer" page: the light/IO utility, the pin-mapping page, the clock and mask options,
// the user's actions and scrolling.
#include "wizard/pages/synth_page.h"

#include "wizard/pages/synth_page_internal.h"

using namespace synthpage;

// ---- the light/IO utility and the pin-mapping page -------------------------------------------------------

int C_TFWPinSelPropertyPage720::RunLumetraUtil(I_ModuleStatInfoMgr* mgr, I_ModuleStatInfoMgr* target, int show,
                                               int fullMode) {
  // The library is looked for beside the module that holds this code, found through the address of
  // a symbol in it, so the current directory plays no part.
  const std::string path =
      sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) + "/LumetraUtil.dll";
  // A missing utility ends here with 0 and leaves both pin maps as they were.
  if (!pfs::FileExists(sys::MapModuleName(path))) return 0;
  HMODULE module = LoadLibraryWithMessage(path.c_str(), "K722x KSF Builder", nullptr, 1);
  if (!module) return 0;
  auto create = reinterpret_cast<PFN_CreateServiceInstance>(
      GetProcAddressWithMessage(module, "CreateServiceInstance", "K720x KSF Builder", nullptr, 1));
  void* object = nullptr;
  if (!create || !create(1, &object) || !object) {
    FreeLibrary(module);
    return 0;
  }
  auto* service = static_cast<I_LumetraUtilService*>(object);
  int result = 0;
  // A chip the utility refuses skips the refresh and the copy, so the result stays 0 and the RAM
  // service is not reloaded.
  if (service->AcceptChip(nullptr, m_chipName.GetString())) {
    service->RefreshLightIO(fullMode ? 2 : 0, mgr, 1, 1, show, 0, 0);
    // The copy has to follow the refresh, because it passes on the pin map the utility has just
    // worked on.
    CopyLumetraPinMap(PinMap(mgr), PinMap(target));
    result = 1;
  }
  // The object's code lives in the library, so it must be released before the library is unloaded.
  service->Release();
  FreeLibrary(module);
  if (result) {
    // The light/IO RAM may have changed.
    LoadRamService();
    int working = 0, normal = 0, shortfall = 0;
    if ((m_ramEntry || m_ramEntryEx) && m_hWnd) {
      QueryRam(&working, &normal, &shortfall);
      (void)working;
    }
  }
  return result;
}

// The utility works on the wizard's information, so the page's values must be validated and stored
// there first; either step returning 0 stops the action. The pin allocation is worked out last,
// from the refreshed map.
void C_TFWPinSelPropertyPage720::OnLumetraSetting() {
  if (!ValidateAndStore()) return;
  if (!StoreToProjects()) return;
  RunLumetraUtil(m_pWizard, &m_info, 1, m_fullMode);
  UpdatePinAllocation();
}

// Returns 2, the value of IDCANCEL, when the page fails validation, so a caller sees the same
// result as for a cancelled dialog. Otherwise the result is that of DoModal.
INT_PTR C_TFWPinSelPropertyPage720::ShowPinMappingDialog() {
  if (!ValidateAndStore()) return 2;
  C_TFWPinMappingPropertyPage720 dialog(this);
  dialog.Initialize(m_chipName.GetString(), m_pRegisterMap, m_pWizard, m_pChip, m_pHost, 1, 0);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) {
    // The dialog was given the wizard's information, not the page's own copy. After OK the own
    // copy is brought up to it, the utility runs with show 0 to refresh the light/IO map, and only
    // then are the controls reloaded.
    CopyScriptProjectInfo(m_chipName.GetString(), m_pWizardInfo, m_pWizardInfo6, m_pOwnInfo, m_pOwnInfo6, 1);
    RunLumetraUtil(m_pWizard, &m_info, 0, m_fullMode);
    m_initialised = 1;
    LoadFromWizardInfo();
  }
  return result;
}

// ---- clock and mask options ------------------------------------------------------------------------------

void C_TFWPinSelPropertyPage720::ShowOscillatorText() {
  if (!m_oscillator.m_hWnd) return;
  m_oscillator.SetTextColor(0x008000);
  const synthclock::Clock c = ReadClock();
  m_oscillator.SetWindowText(synthclock::OscillatorText(IsQ720(), static_cast<unsigned>(c.hz), c.divided).c_str());
}

void C_TFWPinSelPropertyPage720::OnCpuClockChanged() {
  // GetCurSel is negative without a selection; nothing is written then, so the stored frequency
  // survives.
  if (!ExtendOf(&m_info) || !m_cpuClock.m_hWnd || m_cpuClock.GetCurSel() < 0 || !m_pOwnInfo) return;
  // Only the text "8192" gives 8192000 Hz; every other entry gives 4096000 Hz.
  m_pOwnInfo->SetSystemClockFrequency(strcasecmp(SelectedText(m_cpuClock).c_str(), "8192") == 0 ? 8192000 : 4096000);
}

// Outside K720C and Q720 chips, a clock fixed by IR or MIDI is stored as 4096000 Hz plus the
// divider bit, and the bit stands for an 8192000 Hz oscillator. The dialog works with the
// oscillator frequency, so the method converts on the way in and again on the way out.
void C_TFWPinSelPropertyPage720::OnSystemClock() {
  const char* chip = m_chipName.GetString();
  const bool k720c = synthclock::IsK720C(chip);
  const int read = m_pOwnInfo ? m_pOwnInfo->GetSystemClockFrequency() : 0;
  unsigned fosc = static_cast<unsigned>(read);
  int divided = 0;
  if (!k720c) {
    synthclock::Clock c = ReadClock();
    // The model's rule is written back before the dialog opens, so it stands even if the user
    // cancels.
    synthclock::ModelRule(chip, c);
    WriteClock(c);
    // The stored frequency is the divided one: 4096000 with the bit set is shown as 8192000.
    if (c.divided) fosc *= 2;
    // Either a reserved IR or MIDI support makes the dialog treat the clock as fixed. K720C chips
    // skip this block and keep 0.
    divided = IrReserved() || m_midi ? 1 : 0;
  }
  C_SystemClockDlgK720 dialog(chip, this);
  dialog.m_nFixedClock = divided;
  dialog.m_nFosc = fosc;
  synthclock::Clock c = ReadClock();
  // With a fixed clock only two states exist, so any frequency other than 8192000 falls back to
  // 4096000 without the divider. This too is stored before the user answers.
  if (divided && !IsQ720()) {
    if (fosc == 8192000) {
      c.divided = true;
    } else {
      c.divided = false;
      dialog.m_nFosc = 4096000;
    }
    WriteClock(c);
  }
  if (dialog.DoModal() != IDOK) return;
  const int v = static_cast<int>(dialog.m_nFosc);
  if (k720c) {
    c.divided = false;
    c.hz = v;
  } else if (divided && !IsQ720()) {
    // Choosing 8192000 stores 4096000 with the divider set, and choosing 4096000 stores the same
    // frequency with it clear. The next opening doubles the first back to 8192000.
    c.divided = v == 8192000;
    c.hz = 4096000;
  } else {
    c.divided = false;
    c.hz = v;
  }
  // The clock is written first because ShowOscillatorText reads it back through ReadClock.
  WriteClock(c);
  UpdatePinAllocation();
  ShowOscillatorText();
}

// The mask library edits the page's option bytes in place. The method then reads the IR bit back
// from them and brings the project information, clock and pin counts into line with it.
void C_TFWPinSelPropertyPage720::OnMaskOption() {
  const char* chip = m_chipName.GetString();
  const std::string path =
      sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) + "/MaskOptionK720.dll";
  unsigned char* buffer = MaskBytes();
  if (HMODULE module = LoadLibraryWithMessage(path.c_str(), "Mask Option", nullptr, 1)) {
    // The touch pins are put into the bytes before SetOption is called, so the library starts from
    // the current pad assignment.
    BuildCapPadPortMask(ReadTouchPins(chip), Library(&m_info), buffer);
    if (auto set = reinterpret_cast<PFN_SetOption>(GetProcAddressWithMessage(module, "SetOption", nullptr, nullptr, 0))) {
      CWnd* main = AfxGetMainWnd();
      set(main ? main->m_hWnd : nullptr, chip, buffer);
    }
    FreeLibrary(module);
  }
  const bool bitSet = (buffer[0] & kIrOffBit) != 0;
  // The bit means IR off, so it has the opposite sense to IrReserved: reserved with the bit now
  // set is a change, reserved with the bit clear is not. The question is asked before the new
  // state is stored below.
  const bool changed = IrReserved() ? bitSet : !bitSet;
  if (m_pOwnInfo) m_pOwnInfo->SetUnsavedValue(bitSet ? 0 : 1);
  // The pin checker holds its own project information, which needs the same IR state as the page's
  // copy.
  if (C_ModuleStatInfoMgr* checkerInfo = m_checker.ProjectInfo())
    if (I_KestrulInfoMgr2* i = Script(checkerInfo)) i->SetUnsavedValue(bitSet ? 0 : 1);
  if (changed) {
    // With MIDI on, or on a Q720 chip, switching IR leaves the clock alone.
    if (!m_midi && !IsQ720()) {
      synthclock::Clock c = ReadClock();
      synthclock::MaskRule(!bitSet, c);
      WriteClock(c);
    }
    OnOptionalFunctionChanged();
    // This refills the key inputs and every count after them in the chain, since each is limited
    // by what the earlier ones leave. The ADC count comes before them and is not refilled.
    RefillKeyInputCombo();
    OnKeyInputCountChanged();
  }
  if (m_functions.m_hWnd) m_functions.Invalidate();
}

// Modes 2 and 3 open the mask options under the given parent; any other mode takes the button's
// path. The result is -1 on every path, so it does not show whether something changed.
int C_TFWPinSelPropertyPage720::EditMaskOptions(int mode, HWND parent) {
  if (mode != 2 && mode != 3) {
    OnMaskOption();
    return -1;
  }
  unsigned char* buffer = MaskBytes();
  if (!buffer) return -1;
  const char* chip = m_chipName.GetString();
  const std::string path =
      sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) + "/MaskOptionK720.dll";
  if (HMODULE module = LoadLibraryWithMessage(path.c_str(), "Mask Option", nullptr, 1)) {
    BuildCapPadPortMask(ReadTouchPins(chip), Library(&m_info), buffer);
    const uint32_t word = mode == 2 ? 0 : 1;
    // Bytes 4 to 7 carry the mode to the library, 0 for mode 2 and 1 for mode 3, so they must be
    // set before SetOption runs. The copy avoids relying on the buffer's alignment.
    std::memcpy(buffer + 4, &word, 4);
    if (auto set = reinterpret_cast<PFN_SetOption>(GetProcAddressWithMessage(module, "SetOption", nullptr, nullptr, 0)))
      set(parent, chip, buffer);
    FreeLibrary(module);
  }
  // This part also runs when the library could not be loaded; the bit then comes from the bytes as
  // they already stood.
  const bool bitSet = (buffer[0] & kIrOffBit) != 0;
  const bool changed = IrReserved() ? bitSet : !bitSet;
  if (m_pOwnInfo) m_pOwnInfo->SetUnsavedValue(bitSet ? 0 : 1);
  if (C_ModuleStatInfoMgr* checkerInfo = m_checker.ProjectInfo())
    if (I_KestrulInfoMgr2* i = Script(checkerInfo)) i->SetUnsavedValue(bitSet ? 0 : 1);
  if (changed) {
    if (!m_midi && !IsQ720()) {
      synthclock::Clock c = ReadClock();
      synthclock::MaskRule(!bitSet, c);
      WriteClock(c);
    }
    OnOptionalFunctionChanged();
    RefillKeyInputCombo();
    OnKeyInputCountChanged();
  }
  return -1;
}

int C_TFWPinSelPropertyPage720::ReportHardwareChanges() {
  const synthclock::Clock c = ReadClock();
  const std::string text = synthclock::HardwareChangeText(m_lastDivided, m_lastClock, c.divided ? 1 : 0, c.hz);
  // The new state becomes the baseline before the text is tested, so one change is reported once
  // and a second call returns 0. A Q720 chip gets the 1 without the message box.
  m_lastDivided = c.divided ? 1 : 0;
  m_lastClock = c.hz;
  if (text.empty()) return 0;
  if (!IsQ720()) ::MessageBox(m_hWnd, text.c_str(), "HW setting has changed", MB_OK | MB_ICONINFORMATION);
  return 1;
}

void C_TFWPinSelPropertyPage720::OnCapSensor() {
  const char* chip = m_chipName.GetString();
  C_CapSensorDlg dialog(Library(&m_info), chip, this);
  if (dialog.DoModal() != IDOK) return;
  // The mask bytes follow the pads only after OK; a cancelled dialog leaves them and the pin
  // allocation untouched.
  FloatCapPadPorts(ReadTouchPins(chip), Library(&m_info), MaskBytes());
  UpdatePinAllocation();
}

// ---- the user's actions --------------------------------------------------------------------------------

void C_TFWPinSelPropertyPage720::ApplyEvo(int flag, const std::string& rate) {
  I_SynthLibConfigInfoMgr* own = Library(&m_info);
  if (own) own->SetEVONums(static_cast<WORD>(flag));
  Enable(m_hWnd, IDC_SYNTH_EVO_RATE, flag != 0);
  if (m_pwm.m_hWnd) m_pwm.SetCurSel(flag ? 1 : 0);
  // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand to store the method that
  // goes with the new selection.
  OnPwmMethodChanged();
  int value = 0;
  // Text that is not a number leaves the previous rate in place, which matters while the user is
  // still typing.
  if (own && ParseNumber(rate.c_str(), value)) own->SetEVOSR(static_cast<WORD>(value));
  if (I_SynthLibConfigInfoMgr* wizard = Library(m_pWizard))
    if (own) {
      wizard->SetEVONums(own->GetEVONums());
      wizard->SetEVOSR(own->GetEVOSR());
    }
}

void C_TFWPinSelPropertyPage720::OnEvoToggle() {
  ApplyEvo(Checked(m_hWnd, IDC_SYNTH_EVO) ? 1 : 0, Text(m_evoRate));
  // The update inside ApplyEvo happens before the rate is stored; this one runs after it.
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnPwmMethodChanged() {
  // No selection, like any text other than "MIPS First", gives method 1.
  const int method = strcasecmp(SelectedText(m_pwm).c_str(), "MIPS First") == 0 ? 2 : 1;
  if (I_LumetraPinMapInfoMgr* own = PinMap(&m_info)) own->SetConvertMethod(method);
  if (I_LumetraPinMapInfoMgr* wizard = PinMap(m_pWizard)) wizard->SetConvertMethod(method);
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnMiddleCChanged() {
  m_extend.SetMiddleCOctave(strcasecmp(Text(m_middleC).c_str(), "C4") == 0 ? 1 : 0);
}

void C_TFWPinSelPropertyPage720::OnSpeakerSwitch() {
  // The flag is flipped rather than read from the control, so it must already agree with what the
  // control shows.
  m_speakerSwitch = m_speakerSwitch ? 0 : 1;
  if (I_SynthLibConfigInfoMgr* own = Library(&m_info)) own->SetSpeakerSwitch(m_speakerSwitch);
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnSilenceCondition() {
  m_silence = m_silence ? 0 : 1;
  for (int id : {IDC_SYNTH_PCM, IDC_SYNTH_LIMIT, IDC_SYNTH_PCM_SPIN, IDC_SYNTH_LIMIT_SPIN}) Enable(m_hWnd, id, m_silence != 0);
}

void C_TFWPinSelPropertyPage720::OnSpeechVolumeBoost() {
  Enable(m_hWnd, IDC_SYNTH_BOOST_LEVEL, Checked(m_hWnd, IDC_SYNTH_BOOST));
}

void C_TFWPinSelPropertyPage720::OnHelpButton() {
  if (m_pNotify) m_pNotify(0, 4);
}

void C_TFWPinSelPropertyPage720::OnEnvelopeListDblClk() {
  if (!m_envelopes.m_hWnd) return;
  POINT p;
  ::GetCursorPos(&p);
  // GetCursorPos gives screen coordinates, while the hit test needs the list's own.
  m_envelopes.ScreenToClient(&p);
  LVHITTESTINFO hit{};
  hit.pt = p;
  const int row = m_envelopes.SubItemHitTest(&hit);
  if (row >= 0) {
    std::string text = m_envelopes.GetItemText(row, 1).GetString();
    // An empty row borrows the first path found in the list, so the dialog opens where the other
    // envelope files are.
    for (int i = 0; text.empty() && i < m_envelopes.GetItemCount(); ++i) text = m_envelopes.GetItemText(i, 1).GetString();
    std::string folder, file;
    if (!text.empty()) {
      // For example, "D:/env/a.evp" gives the folder "D:/env" and the file "a.evp"; a bare name
      // leaves the folder empty.
      const size_t slash = text.find_last_of("/\\");
      folder = slash == std::string::npos ? "" : text.substr(0, slash);
      file = slash == std::string::npos ? text : text.substr(slash + 1);
    } else {
      folder = DefaultEnvelopeFolder();
    }
    if (!folder.empty() && !pfs::IsDirectory(folder)) pfs::CreateFolderTree(folder);
    CFileDialog dialog(TRUE, nullptr, file.empty() ? nullptr : file.c_str(), OFN_HIDEREADONLY,
                       "Sound Envelope Files (*.evp, *.evx)|*.evp;*.evx||", this);
    // The dialog keeps only the pointer, so the folder string must outlive DoModal.
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK) m_envelopes.SetItemText(row, 1, dialog.GetPathName().GetString());
  }
  KeepEnvelopeFiles();
}

BOOL C_TFWPinSelPropertyPage720::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the control and the high word its notification. A listed control returns TRUE
  // for other notifications as well, so the base does not see them.
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_SYNTH_MASK_OPTION: if (code == BN_CLICKED) OnMaskOption(); return TRUE;
    case IDC_SYNTH_SYSTEM_CLOCK: if (code == BN_CLICKED) OnSystemClock(); return TRUE;
    case IDC_SYNTH_MIDI: if (code == BN_CLICKED) OnMidiSupport(); return TRUE;
    case IDC_SYNTH_IO_PIN: if (code == BN_CLICKED) OnIoPinButton(); return TRUE;
    case IDC_SYNTH_LUMETRA:
    case IDC_SYNTH_LUMETRA_HIDDEN: if (code == BN_CLICKED) OnLumetraSetting(); return TRUE;
    case IDC_SYNTH_CAP_SENSOR: if (code == BN_CLICKED) OnCapSensor(); return TRUE;
    case IDC_SYNTH_MIDDLE_C: if (code == CBN_SELCHANGE) OnMiddleCChanged(); return TRUE;
    case IDC_SYNTH_CPU_CLOCK: if (code == CBN_SELCHANGE) OnCpuClockChanged(); return TRUE;
    case IDC_SYNTH_PWM: if (code == CBN_SELCHANGE) OnPwmMethodChanged(); return TRUE;
    case IDC_SYNTH_EVO_RATE:
      // At CBN_SELCHANGE the edit part still holds the old text, so the rate is taken from the
      // selected entry; while typing, the edit text itself is the rate.
      if (code == CBN_SELCHANGE) {
        ApplyEvo(Checked(m_hWnd, IDC_SYNTH_EVO) ? 1 : 0, SelectedText(m_evoRate));
      } else if (code == CBN_EDITUPDATE) {
        ApplyEvo(Checked(m_hWnd, IDC_SYNTH_EVO) ? 1 : 0, Text(m_evoRate));
      }
      return TRUE;
    case IDC_SYNTH_SPEAKER_SWITCH: if (code == BN_CLICKED) OnSpeakerSwitch(); return TRUE;
    case IDC_SYNTH_SILENCE: if (code == BN_CLICKED) OnSilenceCondition(); return TRUE;
    case IDC_SYNTH_HELP: if (code == BN_CLICKED) OnHelpButton(); return TRUE;
    case IDC_SYNTH_BOOST: if (code == BN_CLICKED) OnSpeechVolumeBoost(); return TRUE;
    case IDC_SYNTH_BANK_SWITCH: if (code == BN_CLICKED) OnSynthesisLibraryChanged(); return TRUE;
    case IDC_SYNTH_EVO: if (code == BN_CLICKED) OnEvoToggle(); return TRUE;
    default: break;
  }
  return C_TFWPinSelPropertyPageBase::OnCommand(wParam, lParam);
}

BOOL C_TFWPinSelPropertyPage720::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Code 1025 is consumed whichever control sent it, but only the function list changes the hint.
  if (header && header->code == 1025) {
    if (static_cast<int>(header->idFrom) == IDC_SYNTH_FUNCTIONS) {
      std::string note = m_functions.GetNoteText();
      if (note.empty()) {
        char text[300];
        std::snprintf(text, sizeof text, "Hint of [%d]%.258s.", IDC_SYNTH_FUNCTIONS, Text(m_functions).c_str());
        note = text;
      }
      ::SetDlgItemText(m_hWnd, IDC_SYNTH_HINT, note.c_str());
    }
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (header && static_cast<int>(header->idFrom) == IDC_SYNTH_ENVELOPES && header->code == static_cast<UINT>(NM_DBLCLK)) {
    OnEnvelopeListDblClk();
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (header && static_cast<int>(header->idFrom) == IDC_SYNTH_FUNCTIONS && header->code == static_cast<UINT>(LVN_ITEMCHANGED)) {
    // Changes that arrive while the list is being updated are dropped, so they do not run the
    // optional-function handling.
    if (m_functions.m_bUpdating) return TRUE;
    auto* item = reinterpret_cast<NMLISTVIEW*>(lParam);
    // The state image is 0x2000 for a ticked box and 0x1000 for a cleared one. A pure selection
    // change has neither and skips the check handling.
    const UINT image = item->uNewState & LVIS_STATEIMAGEMASK;
    if (image == 0x2000 || image == 0x1000) {
      m_functions.OnItemChecked(item->iItem, image == 0x2000 ? 1 : 0, image == 0x2000 ? 0 : 1);
      OnOptionalFunctionChanged();
    }
    if (!(item->uOldState & LVIS_SELECTED) && (item->uNewState & LVIS_SELECTED)) m_functions.ShowItemNote(item->iItem);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return C_TFWPinSelPropertyPageBase::OnNotify(wParam, lParam, pResult);
}

namespace {

// The positions last applied to the page's two bars, shared by the process as the pages share them.
int g_lastScroll[2] = {1, 1};

}  // namespace

void C_TFWPinSelPropertyPage720::ScrollPage(int bar, UINT code) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) return;
  const int page = static_cast<int>(si.nPage);
  // The last reachable position leaves one full page visible: a maximum of 999 with a page of 400
  // gives 600.
  const int bottom = si.nMax - page + 1;
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos = std::max(si.nMin, pos - 1); break;
    case SB_PAGEUP: pos = std::max(si.nMin, pos - page); break;
    case SB_LINEDOWN: pos = std::min(bottom, pos + 1); break;
    case SB_PAGEDOWN: pos = std::min(bottom, pos + page); break;
    // The tracking position comes from SCROLLINFO because the message itself carries only 16 bits
    // of it.
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = bottom; break;
    default: return;  // thumb position and end scroll change nothing
  }
  si.fMask = SIF_POS;
  si.nPos = pos;
  ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
  const int index = bar == SB_HORZ ? 0 : 1;
  // The contents move against the bar: going from 100 to 150 gives -50 and shifts them up or left.
  const int delta = g_lastScroll[index] - pos;
  g_lastScroll[index] = pos;
  if (delta) ::ScrollWindow(m_hWnd, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr);
}

void C_TFWPinSelPropertyPage720::ResizePage(int width, int height) {
  const int sizes[2] = {width, height};
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, bar, &si)) continue;
    const int before = si.nPos;
    // SIF_DISABLENOSCROLL keeps a bar that is not needed visible but disabled, instead of removing
    // it.
    si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
    si.nPage = static_cast<UINT>(std::max(0, sizes[bar == SB_HORZ ? 0 : 1]));
    ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
    si.fMask = SIF_POS;
    ::GetScrollInfo(m_hWnd, bar, &si);
    // A larger page can make Windows pull the position back. With a maximum of 999 at position
    // 600, a page of 700 allows only 300, so the contents move back by 300.
    const int delta = before - si.nPos;
    if (delta) ::ScrollWindow(m_hWnd, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr);
  }
  if (m_functions.m_hWnd) m_functions.StretchColumn(0);
}

LRESULT C_TFWPinSelPropertyPage720::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    // A non-zero lParam means a scroll bar control sent the message, which is left to the base.
    if (!lParam) {
      ScrollPage(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
      return 0;
    }
  }
  // The base handles the new size before the bars are adjusted. Minimizing is left out, as its
  // zero size would upset the bars.
  if (message == WM_SIZE && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)) {
    const LRESULT r = C_TFWPinSelPropertyPageBase::WindowProc(message, wParam, lParam);
    ResizePage(LOWORD(lParam), HIWORD(lParam));
    return r;
  }
  // Windows sends one WM_MOUSELEAVE per request, so the flag stays set until that arrives and the
  // next move asks again.
  if (message == WM_MOUSEMOVE && !m_tracking) {
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    if (::TrackMouseEvent(&t)) m_tracking = 1;
  }
  if (message == 0x350A) {
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd ? ::SendMessage(main->m_hWnd, message, wParam, lParam) : 0;
  }
  // The page also gets this message when the pointer moves onto a child control, so the pointer is
  // tested against the EVO controls to show their note.
  if (message == WM_MOUSELEAVE) {
    m_tracking = 0;
    if (m_evoCapable) {
      POINT p;
      ::GetCursorPos(&p);
      for (int id : {IDC_SYNTH_EVO, IDC_SYNTH_EVO_RATE_LABEL, IDC_SYNTH_EVO_RATE}) {
        RECT r;
        HWND h = ::GetDlgItem(m_hWnd, id);
        if (h && ::GetWindowRect(h, &r) && ::PtInRect(&r, p)) {
          ::SetDlgItemText(m_hWnd, IDC_SYNTH_HINT, kEvoNote);
          break;
        }
      }
    }
    return 0;
  }
  return C_TFWPinSelPropertyPageBase::WindowProc(message, wParam, lParam);
}
