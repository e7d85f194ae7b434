// The MIDI settings dialog.
#include "lumetra/app/open_midi_dlg.h"

#include <cstdlib>

#include "lumetra/app/lumetra_resource.h"

// Edits the MIDI settings held in the public members: OnInitDialog copies them into the controls
// and OnOK reads them back. EnableBrowse and ShowExportUE derive the state of dependent controls
// from the buttons, once at the start and again after each relevant click.
C_OpenMidiDlg::C_OpenMidiDlg(CWnd* parent) : CDialog(IDD_OPEN_MIDI, parent) {}

BOOL C_OpenMidiDlg::OnInitDialog() {
  BOOL r = CDialog::OnInitDialog();
  for (int ch = 1; ch <= 16; ++ch) {
    CString s;
    s.Format("%d", ch);
    SendDlgItemMessage(IDC_MIDI_CHANNEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
  }
  // Index 0 is channel 1, so channel 10 selects index 9; a channel outside 1 to 16 selects
  // nothing.
  SendDlgItemMessage(IDC_MIDI_CHANNEL, CB_SETCURSEL, (m_nChannel >= 1 && m_nChannel <= 16) ? m_nChannel - 1 : -1,
                     0);
  CheckDlgButton(IDC_DEFAULT_IDT, m_bUseDefaultIDT ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_MANUAL_IDT, m_bUseDefaultIDT ? BST_UNCHECKED : BST_CHECKED);
  if (!m_strIDTPath.IsEmpty()) SetDlgItemText(IDC_IDT_PATH, m_strIDTPath);
  CheckDlgButton(IDC_EXPORT_WIO, m_bExportWio ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_EXPORT_UE_TO_WIO, m_bExportUEToWio ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_UPDATE_WAVE, m_bUpdateWave ? BST_CHECKED : BST_UNCHECKED);
  // Both calls read the button states, so they must follow the CheckDlgButton calls.
  EnableBrowse();
  ShowExportUE();
  return r;
}

int C_OpenMidiDlg::ChannelFromCombo() {
  const LRESULT sel = SendDlgItemMessage(IDC_MIDI_CHANNEL, CB_GETCURSEL, 0, 0);
  // With nothing selected the index is negative, and the stored channel is kept.
  return sel >= 0 ? static_cast<int>(sel) + 1 : m_nChannel;
}

void C_OpenMidiDlg::EnableBrowse() {
  const bool manual = IsDlgButtonChecked(IDC_MANUAL_IDT) == BST_CHECKED;
  if (CWnd* w = GetDlgItem(IDC_BROWSE_IDT)) w->EnableWindow(manual);
  if (CWnd* w = GetDlgItem(IDC_IDT_PATH)) w->EnableWindow(manual);
}

void C_OpenMidiDlg::ShowExportUE() {
  if (CWnd* w = GetDlgItem(IDC_EXPORT_UE_TO_WIO))
    w->ShowWindow(IsDlgButtonChecked(IDC_EXPORT_WIO) == BST_CHECKED ? SW_SHOW : SW_HIDE);
}

void C_OpenMidiDlg::OnBrowse() {
  CFileDialog dlg(TRUE, "*.idt", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "IDT File|*.idt||", this);
  if (dlg.DoModal() != IDOK) return;
  SetDlgItemText(IDC_IDT_PATH, dlg.GetPathName());
  m_nChannel = ChannelFromCombo();
}

BOOL C_OpenMidiDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == IDC_BROWSE_IDT) {
      OnBrowse();
      return TRUE;
    }
    // Auto radio buttons and check boxes have already changed state when the click arrives, so the
    // helpers read the new one.
    if (id == IDC_DEFAULT_IDT || id == IDC_MANUAL_IDT) EnableBrowse();
    if (id == IDC_EXPORT_WIO) ShowExportUE();
  }
  return CDialog::OnCommand(wParam, lParam);
}

void C_OpenMidiDlg::OnOK() {
  m_nChannel = ChannelFromCombo();
  // Anything but a ticked manual button counts as the default IDT.
  m_bUseDefaultIDT = IsDlgButtonChecked(IDC_MANUAL_IDT) != BST_CHECKED;
  GetDlgItemText(IDC_IDT_PATH, m_strIDTPath);
  m_bExportWio = IsDlgButtonChecked(IDC_EXPORT_WIO) == BST_CHECKED;
  // Hiding this box does not untick it, so the value can be 1 while m_bExportWio is 0.
  m_bExportUEToWio = IsDlgButtonChecked(IDC_EXPORT_UE_TO_WIO) == BST_CHECKED;
  m_bUpdateWave = IsDlgButtonChecked(IDC_UPDATE_WAVE) == BST_CHECKED;
  EndDialog(IDOK);
}
