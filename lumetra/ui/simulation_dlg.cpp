// The simulation dialog: conversion through the library configuration, play, pause, stop and loop of
// its own player, the LED windows and the colour flyer.
#include "lumetra/ui/simulation_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "lumetra/emulation/emulation_player.h"
#include "lumetra/model/view_services.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/progress.h"

namespace {

// Simulates 32 pins as LED windows, driven by a player that belongs to the dialog. The LED windows
// hold the pin state: entries 0 to 31 of m_wndLed are pins, and entry 32 is the colour flyer,
// which mixes the levels of three chosen pins. Which pins are enabled must be set before the
// dialog opens, because OnInitDialog fills the lists from it. Play converts the source first when
// m_bNeedsConvert is set; the player's messages then arrive in OnWndMsg and change the LEDs and
// the flyer. While a conversion runs m_bBusy disables the commands and refuses closing.
constexpr const char* kBusyText = "Please waiting for Converting end";
constexpr const char* kBusyCaption = "Busying...";
constexpr DWORD kProgressStyle = 0x4200;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

const ui::DialogTemplate& Template() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{IDD_SIMULATION, "Simulation Dialog", "Tahoma", 9, 0, 0, 336, 192,
                         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, {}};
    // Static, so the pointers from c_str() stay good after the lambda returns. All 64 strings are
    // stored before the first pointer is taken, so no later push_back can move them.
    static std::vector<std::string> texts;
    texts.reserve(64);
    for (int pin = 0; pin < 32; ++pin) {
      texts.push_back("Pin" + std::to_string(pin + 1));
      texts.push_back("PIN" + std::to_string(pin + 1));
    }
    d.items.push_back({-1, WC_BUTTON, "LED", 7, 4, 232, 118, BS_GROUPBOX});
    // Eight LEDs to a row: pin index 10 is in column 2, row 1, with its label at x = 68, y = 41
    // and its window nine units lower. The two strings of a pin are at 2 * pin for the label and 2
    // * pin + 1 for the window.
    for (int pin = 0; pin < 32; ++pin) {
      const short x = static_cast<short>(14 + 27 * (pin % 8)), y = static_cast<short>(15 + 26 * (pin / 8));
      d.items.push_back({-1, WC_STATIC, texts[static_cast<size_t>(2 * pin)].c_str(), x, y, 24, 8});
      d.items.push_back({IDC_SIM_LED_FIRST + pin, "C_SimulationWnd", texts[static_cast<size_t>(2 * pin + 1)].c_str(), x,
                         static_cast<short>(y + 9), 22, 13, WS_BORDER});
    }
    d.items.push_back({-1, WC_BUTTON, "Color Flyer", 244, 4, 85, 118, BS_GROUPBOX});
    d.items.push_back({IDC_SIM_FLYER, "C_SimulationWnd", "Color Flyer", 252, 15, 69, 40, WS_BORDER});
    const char* const labels[3] = {"R:", "G:", "B:"};
    for (int c = 0; c < 3; ++c) {
      const short y = static_cast<short>(62 + 18 * c);
      d.items.push_back({-1, WC_STATIC, labels[c], 252, static_cast<short>(y + 2), 10, 8});
      // The height of 80 is that of the box with its list dropped down. The three ids must stay
      // consecutive in the order red, green, blue, since the rest of the dialog finds a list by
      // its offset from IDC_SIM_RED.
      d.items.push_back({IDC_SIM_RED + c, WC_COMBOBOX, "", 264, y, 57, 80, kList});
    }
    d.items.push_back({-1, WC_STATIC, "Please double click or right click active LED window for changing LED color", 7,
                       126, 316, 8});
    d.items.push_back({IDC_SIM_CHANGE_ALL, WC_BUTTON, "Change LED Color for all active LED Window", 7, 137, 200, 10,
                       BS_AUTOCHECKBOX | WS_TABSTOP});
    d.items.push_back({-1, WC_BUTTON, "Player", 7, 150, 120, 36, BS_GROUPBOX});
    d.items.push_back({IDC_SIM_PLAY, WC_BUTTON, "", 14, 164, 15, 12, BS_OWNERDRAW | WS_TABSTOP});
    d.items.push_back({IDC_SIM_PAUSE, WC_BUTTON, "", 30, 164, 15, 12, BS_OWNERDRAW | WS_TABSTOP});
    d.items.push_back({IDC_SIM_STOP, WC_BUTTON, "", 46, 164, 15, 12, BS_OWNERDRAW | WS_TABSTOP});
    d.items.push_back({IDC_SIM_LOOP, WC_BUTTON, "Loop", 70, 165, 40, 10, BS_AUTOCHECKBOX | WS_TABSTOP});
    d.items.push_back({IDC_SIM_PROGRESS, PROGRESS_CLASS, "", 132, 164, 88, 12, WS_BORDER});
    d.items.push_back({IDC_SIM_PROPERTY, WC_BUTTON, "Lumetra Property Setting...", 224, 150, 105, 14, WS_TABSTOP});
    // The doubled ampersand shows as one; a single one would mark an access key.
    d.items.push_back({IDOK, WC_BUTTON, "Save && Exit", 236, 170, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
    d.items.push_back({IDCANCEL, WC_BUTTON, "Exit", 289, 170, 40, 14, WS_TABSTOP});
    return d;
  }();
  return t;
}

// WPARAM is unsigned, so a negative pin arrives as a huge number and fails this one test.
bool ValidPin(WPARAM pin) { return pin < 32; }

}  // namespace

void LMTRegisterSimulationDlg() {
  static std::once_flag once;
  std::call_once(once, [&] {
    // Registers the button bitmaps, which the constructor loads by name.
    LMTRegisterViewResources();
    ui::register_dialog(AfxGetResourceHandle(), &Template());
  });
}

C_SimulationDlg::C_SimulationDlg(I_FWLibConfig* config, CWnd* parent)
    : CDialog(IDD_SIMULATION, parent), m_pLibConfig(config) {
  // Must come before the bitmaps are loaded. The base class has only been given the template's id
  // by now, so registering the template here is early enough.
  LMTRegisterSimulationDlg();
  m_btnPlay.LoadBitmaps("PLAYU", "PLAYD", "PLAYF", "PLAYX");
  m_btnPause.LoadBitmaps("PAUSEU", "PAUSED", "PAUSEF", "PAUSEX");
  m_btnStop.LoadBitmaps("STOPU", "STOPD", "STOPF", "STOPX");
}

// ---- accessors ------------------------------------------------------------------------------------
void C_SimulationDlg::SetPinEnabled(int pin, int flag) {
  // The setters ignore a pin outside 0 to 31 and the getters return 0 for it, which keeps the
  // flyer at index 32 out of reach. None of them repaints; that is left to the caller.
  if (pin >= 0 && pin < 32) m_wndLed[pin].m_bEnabled = flag ? 1 : 0;
}
int C_SimulationDlg::IsPinEnabled(int pin) { return pin >= 0 && pin < 32 ? m_wndLed[pin].m_bEnabled : 0; }
void C_SimulationDlg::SetLedColor(int pin, int mode) {
  if (pin >= 0 && pin < 32) m_wndLed[pin].m_nColorMode = mode;
}
int C_SimulationDlg::GetLedColor(int pin) { return pin >= 0 && pin < 32 ? m_wndLed[pin].m_nColorMode : 0; }
void C_SimulationDlg::SetPinLevel(int pin, int level) {
  if (pin >= 0 && pin < 32) m_wndLed[pin].m_nLevel = level;
}
int C_SimulationDlg::GetPinLevel(int pin) { return pin >= 0 && pin < 32 ? m_wndLed[pin].m_nLevel : 0; }

void C_SimulationDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_SIM_LOOP, m_bLoop);
  DDX_Check(pDX, IDC_SIM_CHANGE_ALL, m_bChangeAll);
}

// Clicks on the two check boxes have no handler here, so the members can be out of date while the
// dialog is open. Code that depends on them calls this first.
void C_SimulationDlg::ReadChecks() {
  m_bLoop = ::IsDlgButtonChecked(m_hWnd, IDC_SIM_LOOP) == BST_CHECKED ? 1 : 0;
  m_bChangeAll = ::IsDlgButtonChecked(m_hWnd, IDC_SIM_CHANGE_ALL) == BST_CHECKED ? 1 : 0;
}

// ---- state ------------------------------------------------------------------------------------------
int C_SimulationDlg::IsCommandEnabled(int id) {
  const bool playing = m_player.IsPlaying() != 0, paused = m_player.IsPaused() != 0;
  // The property button also needs the player not to be paused, so settings cannot change halfway
  // through a playback. An id not listed counts as disabled.
  switch (id) {
    case IDC_SIM_PLAY: return !m_bBusy && !playing;
    case IDC_SIM_PAUSE:
    case IDC_SIM_STOP: return !m_bBusy && playing;
    case IDC_SIM_PROPERTY: return !m_bBusy && !playing && !paused;
    default: return 0;
  }
}

void C_SimulationDlg::UpdateControls() {
  if (!m_hWnd) return;
  for (int id : {IDC_SIM_PLAY, IDC_SIM_PAUSE, IDC_SIM_STOP, IDC_SIM_PROPERTY})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), IsCommandEnabled(id) ? TRUE : FALSE);
  // Disabling the button that has the focus would leave the keyboard on a disabled window, so the
  // dialog takes the focus itself.
  SetFocus();
}

BOOL C_SimulationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const struct {
    CBitmapButton* button;
    int id;
  } buttons[] = {{&m_btnPlay, IDC_SIM_PLAY}, {&m_btnPause, IDC_SIM_PAUSE}, {&m_btnStop, IDC_SIM_STOP}};
  // A button is resized to its bitmap only when its control was found.
  for (const auto& b : buttons)
    if (b.button->SubclassDlgItem(b.id, this)) b.button->SizeToContent();
  // Attaches windows to objects that already hold the pins' state, so flags and colours set before
  // opening are kept.
  for (int i = 0; i < 32; ++i) m_wndLed[i].SubclassDlgItem(IDC_SIM_LED_FIRST + i, this);
  m_wndLed[32].SubclassDlgItem(IDC_SIM_FLYER, this);
  for (int c = 0; c < 3; ++c) m_lists[c].SubclassDlgItem(IDC_SIM_RED + c, this);
  UpdateControls();
  // From here on the player has a window to report pin levels to; OnDestroy takes it away again.
  m_player.SetPinWindow(this);
  m_hProgress = ::GetDlgItem(m_hWnd, IDC_SIM_PROGRESS);
  if (m_hProgress) {
    CWnd::ModifyStyle(m_hProgress, 0, kProgressStyle, 0);
    ::ShowWindow(m_hProgress, SW_HIDE);
  }
  for (int pin = 0; pin < 32; ++pin) {
    m_wndLed[pin].m_nPin = pin;
    // A disabled pin gets no start level and no entry in the colour lists, so a list position is
    // not a pin number.
    if (!m_wndLed[pin].m_bEnabled) continue;
    m_wndLed[pin].m_nLevel = m_player.GetStartLevel(pin);
    m_wndLed[pin].Invalidate();
    char text[16];
    std::snprintf(text, sizeof text, "PIN%d", pin + 1);
    for (CComboBox& list : m_lists) list.AddString(text);
  }
  for (CComboBox& list : m_lists) list.SetCurSel(0);
  m_wndLed[32].m_bFlyer = 1;
  // Needs the filled lists, and UpdateFlyer in turn needs the pins chosen here.
  SelectFlyerPins();
  UpdateFlyer();
  return TRUE;
}

// Returns a reference so that callers can also assign the pin; an index other than 0 or 1 means
// blue.
int& C_SimulationDlg::FlyerPin(int list) { return list == 0 ? m_nRedPin : list == 1 ? m_nGreenPin : m_nBluePin; }

void C_SimulationDlg::SelectFlyerPins() {
  for (int c = 0; c < 3; ++c) {
    CComboBox& list = m_lists[c];
    int& pin = FlyerPin(c);
    // An empty list has no current entry to take a pin from: the remembered pin stays.
    const int current = list.m_hWnd ? list.GetCurSel() : CB_ERR;
    // A remembered pin that is not enabled gives way to the list's current entry. With only pins 2
    // and 7 enabled and pin 0 remembered, the entry "PIN3" gives 3 - 1 = 2.
    if (!IsPinEnabled(pin) && current != CB_ERR) {
      char text[32] = "";
      if (list.GetLBText(current, text) != CB_ERR && std::strlen(text) > 3) pin = std::atoi(text + 3) - 1;
    }
    if (!list.m_hWnd || list.GetCount() <= 0) continue;
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "PIN%d", pin + 1);
    // An exact search, because a prefix search for "PIN1" could stop at "PIN10".
    const int index = list.FindStringExact(-1, wanted);
    list.SetCurSel(index == CB_ERR ? 0 : index);
  }
}

void C_SimulationDlg::OnListChanged(int id) {
  // The id becomes an array index, so it has to be one of the three list ids; OnCommand checks
  // this before calling.
  CComboBox& list = m_lists[id - IDC_SIM_RED];
  const int current = list.GetCurSel();
  char text[32] = "";
  if (current == CB_ERR || list.GetLBText(current, text) == CB_ERR || std::strlen(text) <= 3) return;
  FlyerPin(id - IDC_SIM_RED) = std::atoi(text + 3) - 1;
}

void C_SimulationDlg::UpdateFlyer() {
  C_SimulationWnd& flyer = m_wndLed[32];
  // A remembered pin outside 0 to 31 adds level 0 to the mix.
  flyer.m_nRed = GetPinLevel(m_nRedPin);
  flyer.m_nGreen = GetPinLevel(m_nGreenPin);
  flyer.m_nBlue = GetPinLevel(m_nBluePin);
  if (flyer.m_hWnd) flyer.Invalidate();
}

void C_SimulationDlg::SetAllLedColors(int mode) {
  // The check box decides whether one LED's colour applies to the rest, so its present state is
  // read first. Disabled pins keep their colour.
  ReadChecks();
  if (!m_bChangeAll) return;
  for (int pin = 0; pin < 32; ++pin) {
    if (!m_wndLed[pin].m_bEnabled) continue;
    m_wndLed[pin].m_nColorMode = mode;
    if (m_wndLed[pin].m_hWnd) m_wndLed[pin].Invalidate();
  }
}

// ---- progress ---------------------------------------------------------------------------------------
void C_SimulationDlg::ShowProgress(const char* text) {
  if (!m_hProgress) return;
  // A second call while the bar is showing keeps the running timer and only resets the bar.
  if (!m_nTimer) m_nTimer = SetTimer(LMT_SIMULATION_TIMER, 100, nullptr);
  ::SendMessage(m_hProgress, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(LMT_PROGRESS_BAR_COLOR));
  ::SendMessage(m_hProgress, PBM_SETTEXTCOLOR, 0, static_cast<LPARAM>(LMT_PROGRESS_TEXT_COLOR));
  ::SendMessage(m_hProgress, PBM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  ::SendMessage(m_hProgress, PBM_SETRANGE32, 0, 100);
  ::SendMessage(m_hProgress, PBM_SETPOS, 1, 0);
  ::SendMessage(m_hProgress, PBM_SETSTEP, 1, 0);
  ::ShowWindow(m_hProgress, SW_SHOW);
}

void C_SimulationDlg::HideProgress() {
  if (!m_hProgress) return;
  ::SendMessage(m_hProgress, PBM_SETPOS, 0, 0);
  ::SendMessage(m_hProgress, PBM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  // Clearing the id after the kill lets the next ShowProgress start a new timer and keeps
  // OnDestroy from killing this one twice.
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  ::ShowWindow(m_hProgress, SW_HIDE);
}

void C_SimulationDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != LMT_SIMULATION_TIMER || !m_hProgress) {
    CDialog::OnTimer(nIDEvent);
    return;
  }
  ::SendMessage(m_hProgress, PBM_STEPIT, 0, 0);
  // The bar shows activity, not a share of the work: one step per 100 ms tick fills it in about
  // ten seconds, then it starts again from 0. It moves only while timer messages are dispatched.
  if (::SendMessage(m_hProgress, PBM_GETPOS, 0, 0) >= 100) ::SendMessage(m_hProgress, PBM_SETPOS, 0, 0);
}

int C_SimulationDlg::ConvertSource(I_PCMData** out) {
  ShowProgress("Converting...");
  // Set before UpdateControls, which reads it and so disables all four buttons. After the
  // conversion the buttons stay disabled until the caller runs UpdateControls again.
  m_bBusy = 1;
  UpdateControls();
  // Without a configuration the result is 0, which OnPlay treats as a failed conversion.
  const int result = m_pLibConfig ? m_pLibConfig->GetPCMData(out) : 0;
  m_bBusy = 0;
  HideProgress();
  return result;
}

// ---- commands ---------------------------------------------------------------------------------------
BOOL C_SimulationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_SIM_PLAY: OnPlay(); return TRUE;
      case IDC_SIM_PAUSE: OnPause(); return TRUE;
      case IDC_SIM_STOP: OnStop(); return TRUE;
      case IDC_SIM_PROPERTY: OnPropertySetting(); return TRUE;
      default: break;
    }
  }
  // The range test relies on the three list ids being consecutive. Other commands, OK and Cancel
  // among them, go on to the base class.
  if (code == CBN_SELCHANGE && id >= IDC_SIM_RED && id <= IDC_SIM_BLUE) {
    OnListChanged(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void C_SimulationDlg::OnPlay() {
  // Checked again here because the space key reaches this method without passing through the
  // button's enabled state.
  if (!IsCommandEnabled(IDC_SIM_PLAY) || !m_pLibConfig) return;
  if (m_bNeedsConvert) {
    I_PCMData* source = nullptr;
    // When the conversion fails or yields no source, the flag stays set and the old source stays
    // in place, so the next play converts again.
    if (ConvertSource(&source) && source) {
      // The old source is released before its pointer is replaced. Close and Prepare then reopen
      // the player on the new one.
      m_player.ReleaseSource();
      m_player.SetSource(source);
      m_player.Close();
      m_player.Prepare();
      m_bNeedsConvert = 0;
    }
  }
  // Without a source that reached the device there is nothing to play: no play that never ends.
  if (m_player.IsOpen()) m_player.Play();
  UpdateControls();
}

void C_SimulationDlg::OnPause() {
  if (!IsCommandEnabled(IDC_SIM_PAUSE)) return;
  m_player.Pause();
  UpdateControls();
}

void C_SimulationDlg::OnStop() {
  // The view is told only of a stop that was carried out, after the buttons show the new state.
  if (!IsCommandEnabled(IDC_SIM_STOP)) return;
  m_player.Stop();
  UpdateControls();
  if (m_pView) m_pView->OnStop();
}

void C_SimulationDlg::OnPropertySetting() {
  if (!m_pView || !IsCommandEnabled(IDC_SIM_PROPERTY)) return;
  I_EmulatorMgr* mgr = m_pView->GetEmulatorMgr();
  // A non-zero result makes the next play convert again and marks the document changed; otherwise
  // the converted source is used again.
  if (mgr && mgr->CheckPropertySetting(1, nullptr)) {
    m_bNeedsConvert = 1;
    m_pView->SetDocumentChanged();
  }
}

BOOL C_SimulationDlg::PreTranslateMessage(MSG* pMsg) {
  // Caught before the dialog's own key handling, so space toggles playback and does not press
  // whichever button or check box has the focus. While a conversion runs both handlers refuse.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE) {
    if (m_player.IsPlaying())
      OnPause();
    else
      OnPlay();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

// ---- the player's messages --------------------------------------------------------------------------
void C_SimulationDlg::OnPinLevel(WPARAM pin, LPARAM level, bool start) {
  // A start message that arrives after the player was detached is dropped.
  if (start && !m_player.GetPinWindow()) return;
  // A start message with a pin outside 0 to 31 changes no LED and only refreshes the flyer.
  if (!ValidPin(pin)) {
    if (start) UpdateFlyer();
    return;
  }
  C_SimulationWnd& led = m_wndLed[pin];
  if (led.m_bEnabled) {
    led.m_nLevel = static_cast<int>(level);
    if (led.m_hWnd) led.Invalidate();
  }
  // Runs for a disabled pin as well, though its stored level has not changed.
  UpdateFlyer();
}

void C_SimulationDlg::OnPlayEnd() {
  ReadChecks();
  if (!m_player.GetPinWindow()) return;
  // Stops first, so that a loop begins a new playback. The buttons are updated after the possible
  // restart and so show the state that results.
  m_player.Stop();
  if (m_bLoop) m_player.Play();
  UpdateControls();
  for (int pin = 0; pin < 32; ++pin) {
    if (!m_wndLed[pin].m_bEnabled) continue;
    m_wndLed[pin].m_nLevel = m_player.GetEndLevel(pin);
    if (m_wndLed[pin].m_hWnd) m_wndLed[pin].Invalidate();
  }
  UpdateFlyer();
}

BOOL C_SimulationDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case LMT_MSG_PIN_LEVEL: OnPinLevel(wParam, lParam, false); break;
    case LMT_MSG_PIN_START: OnPinLevel(wParam, lParam, true); break;
    case LMT_MSG_PIN_END: OnPlayEnd(); break;
    default: return CDialog::OnWndMsg(message, wParam, lParam, pResult);
  }
  // The three player messages are fully handled here with result 0; the base class does not see
  // them.
  if (pResult) *pResult = 0;
  return TRUE;
}

// ---- closing ----------------------------------------------------------------------------------------
bool C_SimulationDlg::RefuseWhileBusy() {
  if (!m_bBusy) return false;
  // The box is owned by the program's main window, or by none when there is no main window.
  CWnd* main = AfxGetMainWnd();
  ::MessageBox(main ? main->m_hWnd : nullptr, kBusyText, kBusyCaption, MB_OK);
  return true;
}

void C_SimulationDlg::OnOK() {
  // OK, Cancel and the window's close command each have their own handler, so the busy test stands
  // in all three. Leaving one out would let the dialog go away in the middle of ConvertSource.
  if (!RefuseWhileBusy()) CDialog::OnOK();
}

void C_SimulationDlg::OnCancel() {
  if (!RefuseWhileBusy()) CDialog::OnCancel();
}

void C_SimulationDlg::OnClose() {
  if (RefuseWhileBusy()) return;
  CDialog::OnClose();
}

void C_SimulationDlg::OnDestroy() {
  // The timer belongs to the window and is stopped while the handle is still valid.
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  if (m_pView) m_pView->OnStop();
  // Order matters: the player is closed before its source is released, so it is not left playing
  // from a source that is gone. With the pin window cleared, start and end messages still on their
  // way are ignored.
  m_player.Close();
  m_player.SetPinWindow(nullptr);
  m_player.ReleaseSource();
  CDialog::OnDestroy();
}
