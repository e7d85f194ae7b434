// The MIDI conversion progress dialog.
#include "lumetra/app/convert_mid_prog_dlg.h"

#include "lumetra/app/lumetra_resource.h"
#include "platform/ui/progress.h"

C_ConvertMID_ProgDlg::C_ConvertMID_ProgDlg(CWnd* parent) : CDialog(IDD_CONVERT_MID_PROG, parent) {}

BOOL C_ConvertMID_ProgDlg::OnInitDialog() {
  BOOL r = CDialog::OnInitDialog();
  SetTimer(kMidiProgressTimer, 500);
  SendDlgItemMessage(IDC_MIDI_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendDlgItemMessage(IDC_MIDI_PROGRESS, PBM_SETSTEP, 3, 0);
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_shown = m_hWnd;
  }
  m_changed.notify_all();
  return r;
}

void C_ConvertMID_ProgDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kMidiProgressTimer) return CDialog::OnTimer(nIDEvent);
  ++m_ticks;
  // A busy indicator: it starts again from 0 once it passes the end.
  SendDlgItemMessage(IDC_MIDI_PROGRESS, PBM_STEPIT, 0, 0);
  if (SendDlgItemMessage(IDC_MIDI_PROGRESS, PBM_GETPOS, 0, 0) >= 100)
    SendDlgItemMessage(IDC_MIDI_PROGRESS, PBM_SETPOS, 0, 0);
}

void C_ConvertMID_ProgDlg::OnClose() { EndDialog(IDOK); }

void C_ConvertMID_ProgDlg::OnDestroy() {
  KillTimer(kMidiProgressTimer);
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_shown = nullptr;
  }
  CDialog::OnDestroy();
}

void C_ConvertMID_ProgDlg::MarkFinished() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_finished = true;
  }
  m_changed.notify_all();
}

void C_ConvertMID_ProgDlg::CloseWhenShown() {
  std::unique_lock<std::mutex> g(m_lock);
  m_changed.wait(g, [this] { return m_shown != nullptr || m_finished; });
  // Posted, not sent: the dialog's thread may be waiting for this thread once its run is over.
  if (m_shown) ::PostMessage(m_shown, WM_CLOSE, 0, 0);
}
