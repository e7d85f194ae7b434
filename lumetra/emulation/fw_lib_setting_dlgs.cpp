// The synthesis-library setting dialogs and their templates.
#include "lumetra/emulation/fw_lib_setting_dlgs.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "lumetra/emulation/lmt_fw_lib_rules.h"
#include "platform/ui/dialog.h"

namespace {

// Lets the user pick clock, format and output, or a codec, for the synthesis library. The
// templates are built in code and must be registered before a dialog is shown. A caller sets the
// members, runs the dialog and reads them back after OK; in between, list selections are
// translated to setting values as the user picks them, and a typed clock is checked on OK. The
// chip variants share one base class and differ in how they fill their lists and map positions to
// values.
constexpr const char* kCaption = "Synthesis Library Property Setting";
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The layout of the three demo-project dialogs: clock edit (or list), format and output lists.
ui::DialogTemplate Settings(UINT id, bool clockList, bool hiddenClockList) {
  ui::DialogTemplate t{id, kCaption, "Tahoma", 9, 0, 0, 210, 96, kStyle, 0, {}};
  t.items.push_back({-1, WC_STATIC, "System Clock  :", 10, 12, 72, 8});
  // Edit and list occupy the same rectangle, so FillLists of the dialog has to hide one of them.
  // The edit is present in either case because the base OnInitDialog writes the clock to it.
  if (clockList) {
    t.items.push_back({IDC_FWLIB_CLOCK, WC_EDIT, "", 86, 10, 70, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER});
    t.items.push_back({IDC_FWLIB_CLOCK_LIST, WC_COMBOBOX, "", 86, 10, 70, 60, kList});
  } else {
    t.items.push_back(
        {IDC_FWLIB_CLOCK, WC_EDIT, "", 86, 10, 70, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP});
    if (hiddenClockList) t.items.push_back({IDC_FWLIB_CLOCK_LIST, WC_COMBOBOX, "", 86, 10, 70, 60, kList});
  }
  t.items.push_back({-1, WC_STATIC, "KHz", 160, 12, 20, 8});
  t.items.push_back({-1, WC_STATIC, "Target Format:", 10, 32, 72, 8});
  t.items.push_back({IDC_FWLIB_FORMAT, WC_COMBOBOX, "", 86, 30, 70, 60, kList});
  t.items.push_back({-1, WC_STATIC, "Audio Output  :", 10, 52, 72, 8});
  t.items.push_back({IDC_FWLIB_OUTPUT, WC_COMBOBOX, "", 86, 50, 70, 60, kList});
  t.items.push_back({IDOK, WC_BUTTON, "OK", 45, 74, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
  t.items.push_back({IDCANCEL, WC_BUTTON, "Cancel", 115, 74, 50, 14, BS_PUSHBUTTON | WS_TABSTOP});
  return t;
}

ui::DialogTemplate CodecSettings() {
  ui::DialogTemplate t{IDD_FWLIB_SETTING_M0, kCaption, "Tahoma", 9, 0, 0, 210, 56, kStyle, 0, {}};
  t.items.push_back({-1, WC_STATIC, "Target Fromat", 10, 12, 72, 8});
  t.items.push_back({IDC_FWLIB_CODEC, WC_COMBOBOX, "", 86, 10, 100, 60, kList});
  t.items.push_back({IDOK, WC_BUTTON, "OK", 45, 34, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
  t.items.push_back({IDCANCEL, WC_BUTTON, "Cancel", 115, 34, 50, 14, BS_PUSHBUTTON | WS_TABSTOP});
  return t;
}

}  // namespace

void FWLibRegisterDialogs() {
  static std::once_flag once;
  std::call_once(once, [&] {
    // Static storage keeps the templates alive after this function returns, since register_dialog
    // is given their addresses.
    static const ui::DialogTemplate general = Settings(IDD_FWLIB_SETTING, false, false);
    static const ui::DialogTemplate k720 = Settings(IDD_FWLIB_SETTING_K720, false, true);
    static const ui::DialogTemplate k720c = Settings(IDD_FWLIB_SETTING_K720C, true, false);
    static const ui::DialogTemplate m0 = CodecSettings();
    HMODULE m = AfxGetResourceHandle();
    for (const ui::DialogTemplate* t : {&general, &k720, &k720c, &m0}) ui::register_dialog(m, t);
  });
}

// An id other than IDC_FWLIB_FORMAT selects the output list. SetCurSel sends no CBN_SELCHANGE, so
// filling does not run the change handlers and the members keep the values the caller set.
void C_FWLibSettingDlgBase::Fill(int id, const std::vector<const char*>& names, int selected) {
  CComboBox& box = id == IDC_FWLIB_FORMAT ? m_formatList : m_outputList;
  box.ResetContent();
  for (const char* n : names) box.AddString(n);
  box.SetCurSel(selected);
}

void C_FWLibSettingDlgBase::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FWLIB_FORMAT, m_formatList);
  DDX_Control(pDX, IDC_FWLIB_OUTPUT, m_outputList);
}

// The K720 template has a clock list too, but this class alone binds it to a member.
void C_FWLibSettingDlgK720C::DoDataExchange(CDataExchange* pDX) {
  C_FWLibSettingDlgBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FWLIB_CLOCK_LIST, m_clockList);
}

void C_FWLibSettingDlgM0::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FWLIB_CODEC, m_codecList);
}

BOOL C_FWLibSettingDlgBase::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the list members to their controls;
  // FillLists would otherwise work on boxes without a window.
  CDialog::OnInitDialog();
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_nClockKHz);
  ::SetDlgItemText(m_hWnd, IDC_FWLIB_CLOCK, text);
  FillLists();
  return TRUE;
}

BOOL C_FWLibSettingDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == CBN_SELCHANGE) {
    // The selection is read from the control that sent the message, whose handle is in lParam. It
    // is -1 when nothing is selected, hence the range checks in the handlers.
    const int index = static_cast<int>(::SendMessage(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0));
    switch (LOWORD(wParam)) {
      case IDC_FWLIB_FORMAT: OnFormatChanged(index); return TRUE;
      case IDC_FWLIB_OUTPUT: OnOutputChanged(index); return TRUE;
      case IDC_FWLIB_CLOCK_LIST: OnClockChanged(index); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Empty or non-numeric text reads as 0 and goes to the range check as that.
int C_FWLibSettingDlgBase::ReadClock() {
  char text[32] = "";
  ::GetDlgItemText(m_hWnd, IDC_FWLIB_CLOCK, text, sizeof text);
  return std::atoi(text);
}

void C_FWLibSettingDlgBase::OnOK() {
  const int kHz = ReadClock();
  // A refused clock leaves the dialog open and m_nClockKHz as it was, so the user can correct the
  // entry.
  if (!lmtlib::ClockInRange(kHz, m_nMinKHz, m_nMaxKHz)) {
    char text[96];
    std::snprintf(text, sizeof text, "System Clock must be %d ~ %d KHz.\n", m_nMinKHz, m_nMaxKHz);
    ::MessageBox(m_hWnd, text, "Warnning", MB_OK | MB_ICONWARNING);
    return;
  }
  m_nClockKHz = kHz;
  EndDialog(IDOK);
}

bool C_FWLibSettingDlg::IsK728C() const { return lmtlib::BeginsWith(m_strChipName, "K728C"); }

void C_FWLibSettingDlg::FillLists() {
  if (IsK728C()) {
    // This chip has two formats: value 3 is shown at position 1 and other values at position 0.
    // OnFormatChanged turns the positions back into 3 and 1.
    Fill(IDC_FWLIB_FORMAT, {"MDM", "EVO"}, m_nFormat == 3 ? 1 : 0);
    Fill(IDC_FWLIB_OUTPUT, {"PWM"}, 0);
    return;
  }
  // Values 1 to 3 equal their positions, and 4 falls to position 0 with the other values. Output
  // values are one above their position, so 3 selects DAC_5mA at position 2.
  Fill(IDC_FWLIB_FORMAT, {"MD4", "MDM", "APM", "EVO"}, m_nFormat >= 1 && m_nFormat <= 3 ? m_nFormat : 0);
  Fill(IDC_FWLIB_OUTPUT, {"PWM", "DAC_3mA", "DAC_5mA"}, m_nAudioOutput == 2 ? 1 : m_nAudioOutput == 3 ? 2 : 0);
}

void C_FWLibSettingDlg::OnFormatChanged(int index) {
  if (IsK728C()) {
    m_nFormat = index == 1 ? 3 : 1;
    return;
  }
  // The reverse of the order in FillLists: position 0 gives 4, position 2 gives 2. A change to one
  // list needs the same change in the other.
  static const int kFormats[] = {4, 1, 2, 3};
  if (index >= 0 && index < 4) m_nFormat = kFormats[index];
}

void C_FWLibSettingDlg::OnOutputChanged(int index) {
  if (IsK728C())
    m_nAudioOutput = 1;
  else if (index >= 0 && index < 3)
    m_nAudioOutput = index + 1;
}

void C_FWLibSettingDlgK720::FillLists() {
  // Format 18 selects PCM; other values show MPM.
  Fill(IDC_FWLIB_FORMAT, {"MPM", "PCM"}, m_nFormat == 18 ? 1 : 0);
  Fill(IDC_FWLIB_OUTPUT, {"PWM", "DAC_3mA", "DAC_5mA"}, m_nAudioOutput == 2 ? 1 : m_nAudioOutput == 3 ? 2 : 0);
  // The hidden clock list answers nothing.
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_FWLIB_CLOCK_LIST), SW_HIDE);
}

void C_FWLibSettingDlgK720C::FillLists() {
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_FWLIB_CLOCK), SW_HIDE);
  for (const char* c : {"3584", "4096", "8192"}) m_clockList.AddString(c);
  // Positions must follow the order of kClocks in OnClockChanged. A clock that is not in the list,
  // such as 6000, selects 4096, and the next line brings the member in step with that.
  m_clockList.SetCurSel(m_nClockKHz == 3584 ? 0 : m_nClockKHz == 8192 ? 2 : 1);
  if (m_nClockKHz != 3584 && m_nClockKHz != 8192) m_nClockKHz = 4096;
  Fill(IDC_FWLIB_FORMAT, {"MPM"}, 0);
  Fill(IDC_FWLIB_OUTPUT, {"PWM"}, 0);
  // One choice is left in either list, so they are shown but cannot be operated.
  m_formatList.EnableWindow(FALSE);
  m_outputList.EnableWindow(FALSE);
}

void C_FWLibSettingDlgK720C::OnClockChanged(int index) {
  static const int kClocks[] = {3584, 4096, 8192};
  if (index >= 0 && index < 3) m_nClockKHz = kClocks[index];
}

BOOL C_FWLibSettingDlgM0::OnInitDialog() {
  CDialog::OnInitDialog();
  int selected = 0;
  for (size_t i = 0; i < m_codecs.size(); ++i) {
    const int at = m_codecList.AddString(m_codecs[i].first.c_str());
    // The codec id travels with the entry, so OnOK can read it back without going through
    // m_codecs.
    m_codecList.SetItemData(at, static_cast<DWORD_PTR>(m_codecs[i].second));
    // The loop index serves as list position because the list style has no CBS_SORT. An id that is
    // not found leaves the first entry selected, and OK then returns that entry's id.
    if (m_codecs[i].second == m_nCodecId) selected = static_cast<int>(i);
  }
  m_codecList.SetCurSel(selected);
  return TRUE;
}

void C_FWLibSettingDlgM0::OnOK() {
  const int at = m_codecList.GetCurSel();
  // With an empty list GetCurSel gives -1 and the codec id set by the caller stays, which
  // ShowSettingDialog takes as no change.
  if (at >= 0) m_nCodecId = static_cast<int>(m_codecList.GetItemData(at));
  EndDialog(IDOK);
}
