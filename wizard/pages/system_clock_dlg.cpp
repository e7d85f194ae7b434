/*
 * Lets the user pick an oscillator frequency by button, typed number, spin arrows or slider, and
 * lists the sample rates that fit it. These inputs end in UpdateClock, which limits the value,
 * stores it in m_nFosc, writes it back to the controls and rebuilds the list through sysclock.
 * m_nChoice holds the checked button and decides whether the free-entry controls are open, so it
 * has to be settled before UpdateClock runs. The caller sets m_nFosc and m_nFixedClock before
 * running the dialog. K720C chips get a shorter layout with three fixed frequencies and no free
 * entry.
 */
#include "wizard/pages/system_clock_dlg.h"

#include <strings.h>

#include <cstdio>

#include "platform/ui/controls.h"
#include "platform/ui/dialog_resource.h"
#include "platform/ui/trackbar.h"
#include "wizard/controls/sv_thin_controls.h"
#include "wizard/pages/system_clock.h"

namespace {

// The local static is built once, on the first call, so the resource table at the end can use it
// during static initialization and the dialogs share it by reference.
const ui::DialogTemplate& ClockTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = IDD_SYSTEM_CLOCK;
    d.caption = "System Clock Setting";
    d.font = "MS Shell Dlg";
    d.point_size = 10;
    d.cx = 208;
    d.cy = 297;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    auto add = [&d](int id, const char* kind, const char* text, int x, int y, int cx, int cy, DWORD style,
                    bool hidden = false) {
      d.items.push_back({id, kind, text, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                         static_cast<short>(cy), WS_CHILD | style, 0, hidden});
    };
    add(IDC_CLOCK_GROUP, WC_BUTTON, "Oscillator Clock Setting Fosc (OSC KHz)", 7, 5, 194, 137, BS_GROUPBOX);
    static const char* kTexts[7] = {"3072", "4096", "4608", "6144", "7680", "8192", "9216"};
    // Four buttons to a row: i = 5 lands at x = 14 + 46 = 60 and y = 18 + 26 = 44. "Others" takes
    // the eighth cell, x = 14 + 46 * 3 = 152. WS_GROUP on the first button starts the radio group.
    for (int i = 0; i < 7; ++i)
      add(IDC_CLOCK_CHOICE0 + i, WC_BUTTON, kTexts[i], 14 + 46 * (i % 4), 18 + 26 * (i / 4), 40, 10,
          BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
    add(IDC_CLOCK_OTHERS, WC_BUTTON, "Others", 152, 44, 40, 10, BS_AUTORADIOBUTTON | WS_TABSTOP);
    static const char* kCaptions[3] = {"3584K", "4096K", "8192K"};
    for (int i = 0; i < 3; ++i) add(IDC_CLOCK_CAPTION0 + i, WC_STATIC, kCaptions[i], 24 + 46 * i, 30, 30, 8, 0);
    add(IDC_CLOCK_FREQ_LABEL, WC_STATIC, "Oscillator Freq. :", 14, 66, 62, 8, 0);
    add(IDC_CLOCK_EDIT, WC_EDIT, "", 78, 64, 40, 12, ES_NUMBER | ES_CENTER | WS_BORDER | WS_TABSTOP);
    add(IDC_CLOCK_SPIN, UPDOWN_CLASS, "", 118, 64, 10, 12, UDS_SETBUDDYINT);
    add(IDC_CLOCK_KHZ, WC_STATIC, "KHz", 132, 66, 20, 8, 0);
    add(IDC_CLOCK_SLIDER, TRACKBAR_CLASS, "", 12, 80, 184, 16, TBS_AUTOTICKS | WS_TABSTOP);
    add(IDC_CLOCK_MIN, WC_STATIC, "1000", 14, 98, 24, 8, 0);
    add(IDC_CLOCK_MAX, WC_STATIC, "10000", 170, 98, 26, 8, 0);
    add(IDC_CLOCK_FSYS_LABEL, WC_STATIC, "System Clock (Fsys) : ", 14, 112, 74, 8, 0);
    add(IDC_CLOCK_DIVIDER, WC_STATIC, "OSC/1", 90, 112, 30, 8, 0);
    add(IDC_CLOCK_MASK, WC_STATIC, "(on MaskOption)", 122, 112, 70, 8, 0);
    add(IDC_CLOCK_ROSC_LABEL, WC_STATIC, "Suggested Rosc:", 14, 126, 62, 8, 0);
    add(IDC_CLOCK_ROSC, WC_STATIC, "150K", 78, 126, 30, 8, 0);
    add(IDC_CLOCK_TOLERANCE, WC_STATIC, "+-3%", 110, 126, 30, 8, 0);
    add(IDC_CLOCK_SR_LABEL, WC_STATIC, "Suggested Sample Rate:", 7, 148, 120, 8, 0);
    add(IDC_CLOCK_RATES, WC_LISTVIEW, "", 7, 158, 194, 82, LVS_REPORT | LVS_NOCOLUMNHEADER | WS_BORDER);
    add(IDC_CLOCK_NOTE, WC_STATIC, "", 7, 243, 194, 18, 0);
    add(IDC_CLOCK_NOTE2, WC_STATIC, "refer the  suggested SR table for playing speech.", 7, 262, 194, 8, 0, true);
    add(IDC_CLOCK_DESCRIPTION, WC_STATIC, "Static", 24, 264, 177, 8, 0);
    add(IDC_CLOCK_HELP, WC_BUTTON, "", 7, 276, 14, 14, BS_PUSHBUTTON | BS_FLAT);
    add(IDOK, WC_BUTTON, "OK", 98, 276, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    add(IDCANCEL, WC_BUTTON, "Cancel", 151, 276, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return d;
  }();
  return t;
}

const int kOscillatorControls[] = {3116, 3117, 3118, 3119, 3120, 3121, 3122, 3133, 3139, 3130, 3140, 3132,
                                   3135, 3134, 3141, 3129, 3142, 3143, 3123, 3144, 3131, 3150, 3151, 3152};
// The index is the choice number kept in m_nChoice. A table is needed because Others, choice 7,
// has id 3133 and does not follow on from 3122.
const int kChoiceIds[8] = {3116, 3117, 3118, 3119, 3120, 3121, 3122, 3133};

}  // namespace

C_SystemClockDlgK720::C_SystemClockDlgK720(const char* chipName, CWnd* parent)
    : CDialog(&ClockTemplate(), parent), m_chipName(chipName ? chipName : "") {}

void C_SystemClockDlgK720::Show(int id, bool show) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void C_SystemClockDlgK720::Enable(int id, bool enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

// Keeps the former m_nChoice when no button is checked.
void C_SystemClockDlgK720::ReadChoice() {
  for (int i = 0; i < 8; ++i)
    if (::IsDlgButtonChecked(m_hWnd, kChoiceIds[i]) == BST_CHECKED) m_nChoice = i;
}

// Writes all eight buttons, so a value outside 0 to 7, such as the initial -1, clears the whole
// group.
void C_SystemClockDlgK720::PutChoice() {
  for (int i = 0; i < 8; ++i) ::CheckDlgButton(m_hWnd, kChoiceIds[i], i == m_nChoice ? BST_CHECKED : BST_UNCHECKED);
}

BOOL C_SystemClockDlgK720::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_CLOCK_DESCRIPTION, "");
  m_group.SubclassDlgItem(IDC_CLOCK_GROUP, this);
  m_rateLabel.SubclassDlgItem(IDC_CLOCK_SR_LABEL, this);
  m_note.SubclassDlgItem(IDC_CLOCK_NOTE, this);
  m_note2.SubclassDlgItem(IDC_CLOCK_NOTE2, this);
  m_rates.SubclassDlgItem(IDC_CLOCK_RATES, this);
  m_help.SubclassDlgItem(IDC_CLOCK_HELP, this);
  m_group.SetTextColor(RGB(0, 0, 192));
  m_rateLabel.SetTextColor(RGB(0, 0, 192));
  m_note.SetTextColor(RGB(0, 192, 0));
  m_note.SetWindowText("Note: In PWM output, it will make sound better to refer the suggested SR table for playing speech.");
  m_rates.InsertColumn(0, "SR Index", LVCFMT_CENTER, 150);
  m_rates.InsertColumn(1, "Sample Rate", LVCFMT_LEFT, 400);
  m_rates.DeleteAllItems();
  m_rates.FitColumns(TRUE);
  ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SPIN, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDC_CLOCK_EDIT)), 0);
  // The order matters: SetUpForChip enables the controls and derives m_nChoice from m_nFosc,
  // ApplyFixedClock then adjusts the buttons for the flag, and UpdateClock needs both m_nChoice
  // and the list subclassed above.
  SetUpForChip();
  ApplyFixedClock();
  UpdateClock(m_nFosc);
  SvRegisterHelpImages(AfxGetResourceHandle());
  m_help.m_nFlatStyle = CMFCButton::BUTTONSTYLE_NOBORDERS;
  m_help.SetImage(IDB_SV_HELP, IDB_SV_HELP_HOT);
  m_help.SetTooltip("Help");
  PutChoice();
  return TRUE;
}

void C_SystemClockDlgK720::SetUpForChip() {
  for (int id : kOscillatorControls) {
    Show(id, true);
    Enable(id, true);
  }
  const char* chip = m_chipName.c_str();
  // Names without this prefix get the full layout and leave at the return below; the rest of the
  // method cuts the dialog down to three buttons.
  if (m_chipName.rfind("K720C", 0) != 0) {
    for (int i = 0; i < 3; ++i) Show(IDC_CLOCK_CAPTION0 + i, false);
    // These four names start from 4096000 Hz whatever the caller set, so the lookup below returns
    // choice 1 and the resistor text is 300K.
    for (const char* fixed : {"K720A050", "K720A060", "K720B050", "K720B060"})
      if (strcasecmp(chip, fixed) == 0) {
        m_nFosc = 4096000;
        for (int i = 0; i < 8; ++i) Enable(kChoiceIds[i], i == 1);
      }
    // A frequency outside the table, say 5000000, becomes Others. So does an unset 0, which
    // UpdateClock later raises to 1000000.
    m_nChoice = sysclock::ChoiceOfClock(m_nFosc);
    SetDlgItemText(IDC_CLOCK_ROSC, sysclock::RoscText(m_nChoice).c_str());
    SetDlgItemText(IDC_CLOCK_DIVIDER, m_nFixedClock && m_nFosc == 8192000 ? "OSC/2" : "OSC/1");
    ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SPIN, UDM_SETRANGE32, 1000, 10000);
    ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SLIDER, TBM_SETRANGEMIN, FALSE, 1000);
    ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SLIDER, TBM_SETRANGEMAX, FALSE, 10000);
    ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SLIDER, TBM_SETPAGESIZE, 0, 500);
    ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SLIDER, TBM_SETTICFREQ, 500, 0);
    return;
  }
  m_group.SetWindowText("Oscillator Clock Setting Fosc (OSC Hz)");
  SetDlgItemText(3116, "3.58M");
  SetDlgItemText(3117, "4M");
  SetDlgItemText(3118, "8M");
  // Hides the remaining buttons and the free-entry controls. Captions 3150 to 3152 stay and give
  // the finer value under each short label, such as 3584K under 3.58M.
  for (int id : {3119, 3120, 3121, 3122, 3133, 3139, 3130, 3140, 3132, 3135, 3134, 3141, 3129, 3142, 3143, 3123, 3144,
                 3131})
    Show(id, false);
  // A frequency other than these three leaves m_nChoice as it was; with the initial -1, PutChoice
  // checks no button.
  if (m_nFosc == 3584000) m_nChoice = 0;
  if (m_nFosc == 4096000) m_nChoice = 1;
  if (m_nFosc == 8192000) m_nChoice = 2;
}

// Buttons 3117 and 3121 are left out: on the full layout they are 4096 and 8192, which both give
// an Fsys of 4096 kHz under the flag. Call this after SetUpForChip, which enables the whole row
// and would undo it.
void C_SystemClockDlgK720::ApplyFixedClock() {
  for (int id : {3116, 3118, 3119, 3120, 3122, 3133}) Enable(id, m_nFixedClock == 0);
}

void C_SystemClockDlgK720::OnChoice() {
  ReadChoice();
  if (sysclock::IsK720C(m_chipName.c_str())) {
    m_nFosc = sysclock::ChoiceClock(m_chipName.c_str(), m_nChoice);
  } else {
    // Others has no frequency of its own and ChoiceClock would return 0, so m_nFosc stays and free
    // entry starts from the last value.
    if (m_nChoice >= 0 && m_nChoice < 7) m_nFosc = sysclock::ChoiceClock(m_chipName.c_str(), m_nChoice);
    SetDlgItemText(IDC_CLOCK_ROSC, sysclock::RoscText(m_nChoice).c_str());
    // Choice 5 is 8192 kHz, the table entry that SystemClock halves under the flag.
    SetDlgItemText(IDC_CLOCK_DIVIDER, m_nFixedClock && m_nChoice == 5 ? "OSC/2" : "OSC/1");
  }
  UpdateClock(m_nFosc);
  PutChoice();
}

// The value is limited before it is shown or stored: 500 typed in the edit arrives as 500000 and
// comes back as 1000. m_nFosc changes while the dialog is still open, so after Cancel it can
// differ from what the caller passed in. m_nChoice is not touched, so typing 4096 under Others
// keeps Others checked and the fields open.
void C_SystemClockDlgK720::UpdateClock(unsigned long long hz) {
  const unsigned fosc = sysclock::ClampClock(hz);
  const unsigned k = fosc / 1000;
  if (!sysclock::IsK720C(m_chipName.c_str())) {
    // Writing the controls from here does not loop back: OnCommand reacts to EN_KILLFOCUS rather
    // than to text changes, and a trackbar sends no WM_HSCROLL for TBM_SETPOS.
    SetDlgItemInt(IDC_CLOCK_EDIT, k, FALSE);
    ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SLIDER, TBM_SETPOS, TRUE, static_cast<LPARAM>(k - 100));
    ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SLIDER, TBM_SETPOS, TRUE, static_cast<LPARAM>(k));
    const bool free = m_nChoice == sysclock::kOthers;
    for (int id : {IDC_CLOCK_EDIT, IDC_CLOCK_SPIN, IDC_CLOCK_SLIDER, IDC_CLOCK_FREQ_LABEL, IDC_CLOCK_KHZ, IDC_CLOCK_MIN,
                   IDC_CLOCK_MAX})
      Enable(id, free);
  }
  m_nFosc = fosc;
  // The frequency is already stored at this point, so without a list window just the table is
  // skipped.
  if (!m_rates.m_hWnd) return;
  m_rates.DeleteAllItems();
  const std::vector<int> rates = sysclock::SuggestedSampleRates(m_nFosc, m_nFixedClock);
  for (size_t i = 0; i < rates.size(); ++i) {
    const int row = m_rates.InsertItem(static_cast<int>(i), std::to_string(i + 1).c_str());
    m_rates.SetItemText(row, 1, std::to_string(rates[i]).c_str());
  }
  m_rates.FitColumns(TRUE);
}

void C_SystemClockDlgK720::OnOK() {
  ReadChoice();
  EndDialog(IDOK);
}

BOOL C_SystemClockDlgK720::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // The id range also spans the edit, 3130, and other controls. The test for BN_CLICKED, which is
  // 0, keeps the edit's own notifications out, as their codes are not zero.
  if (id >= IDC_CLOCK_CHOICE0 && id <= IDC_CLOCK_OTHERS && code == BN_CLICKED) {
    OnChoice();
    return TRUE;
  }
  // The number is taken when the field loses focus. Applied on each keystroke, the 8 of 8000 would
  // be raised to 1000 at once.
  if (id == IDC_CLOCK_EDIT && code == EN_KILLFOCUS) {
    UpdateClock(static_cast<unsigned long long>(GetDlgItemInt(IDC_CLOCK_EDIT, nullptr, FALSE)) * 1000);
    return TRUE;
  }
  if (id == IDC_CLOCK_HELP) {
    CWnd* parent = GetParent();
    if (parent && parent->m_hWnd) ::SendMessage(parent->m_hWnd, 0x350A, 0x50003, 0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL C_SystemClockDlgK720::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->idFrom == IDC_CLOCK_SPIN && header->code == UDN_DELTAPOS) {
    auto* step = reinterpret_cast<NMUPDOWN*>(lParam);
    const int typed = static_cast<int>(GetDlgItemInt(IDC_CLOCK_EDIT, nullptr, FALSE));
    // UDN_DELTAPOS arrives before the spin moves, and its position may lag behind the text. With
    // 5000 typed over 4096, the base becomes 5000 and a delta of 1 gives 5001 kHz.
    if (step->iPos != typed) {
      ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SPIN, UDM_SETPOS32, 0, typed);
      step->iPos = typed;
    }
    // The floor of 0 stops a negative sum from turning into a huge unsigned value, which would
    // clamp to the top of the range instead of the bottom.
    UpdateClock(static_cast<unsigned long long>(std::max(step->iPos + step->iDelta, 0)) * 1000);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  // m_lastDescribed stops the text from being rewritten while the pointer rests on one control.
  // Hovering over the button labelled 4096 gives "Set fosc as 4096." The notification still goes
  // on to the base class.
  if (header && header->code == NM_CONTROL_HOVER && static_cast<int>(header->idFrom) != m_lastDescribed) {
    const int id = static_cast<int>(header->idFrom);
    char text[260] = "";
    if (CWnd* w = GetDlgItem(id)) ::GetWindowText(w->m_hWnd, text, sizeof text);
    std::string line;
    if (id == IDC_CLOCK_RATES)
      line = "Suggested sample rate for reference";
    else if (id >= IDC_CLOCK_CHOICE0 && id <= IDC_CLOCK_CHOICE0 + 6)
      line = *text ? "Set fosc as " + std::string(text) + "." : "Change fosc setting.";
    else if (id == IDC_CLOCK_EDIT || id == IDC_CLOCK_SPIN || id == IDC_CLOCK_SLIDER)
      line = "Adjust customized fosc value.";
    else if (id == IDC_CLOCK_OTHERS)
      line = "Customize fosc";
    else
      line = "Description of [" + std::to_string(id) + "]" + text + ".";
    SetDlgItemText(IDC_CLOCK_DESCRIPTION, line.c_str());
    m_lastDescribed = id;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT C_SystemClockDlgK720::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // For WM_HSCROLL lParam is the sending control, which singles out the slider. The position is
  // asked for with TBM_GETPOS because wParam carries it just for thumb movements, not for arrow or
  // page steps.
  if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, IDC_CLOCK_SLIDER)) {
    const LRESULT pos = ::SendDlgItemMessage(m_hWnd, IDC_CLOCK_SLIDER, TBM_GETPOS, 0, 0);
    UpdateClock(static_cast<unsigned long long>(std::max<LRESULT>(pos, 0)) * 1000);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(ClockTemplate())};
// Objects at namespace scope in one source file are constructed from top to bottom, so the array
// must stay above the registrar that reads it.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
