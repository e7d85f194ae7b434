// The emulation dialog.
#include "lumetra/ui/emulation_dlg.h"

#include <mutex>

#include "lumetra/ui/lumetra_view_resources.h"
#include "platform/msg/msg.h"
#include "platform/ui/dialog.h"
#include "platform/ui/progress.h"

namespace {

constexpr const char* kBusyText = "Please waiting for Building end";
constexpr const char* kBusyCaption = "Busying...";
constexpr DWORD kProgressStyle = 0x4200;

const ui::DialogTemplate& Template() {
  static const ui::DialogTemplate t{
      IDD_EMULATION,
      "Emulation",
      "Tahoma",
      9,
      0,
      0,
      200,
      86,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
      0,
      {{-1, WC_BUTTON, "Player", 7, 5, 186, 38, BS_GROUPBOX},
       {IDC_EMU_PLAY, WC_BUTTON, "", 14, 20, 15, 12, BS_OWNERDRAW | WS_TABSTOP},
       {IDC_EMU_PAUSE, WC_BUTTON, "", 30, 20, 15, 12, BS_OWNERDRAW | WS_TABSTOP},
       {IDC_EMU_STOP, WC_BUTTON, "", 46, 20, 15, 12, BS_OWNERDRAW | WS_TABSTOP},
       {IDC_EMU_PROGRESS, PROGRESS_CLASS, "", 68, 20, 118, 12, WS_BORDER},
       {IDC_EMU_FORMAT_GROUP, WC_BUTTON, "Format", 7, 47, 186, 32, BS_GROUPBOX},
       {IDC_EMU_FORMAT_LIST, WC_COMBOBOX, "", 14, 59, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP}}};
  return t;
}

}  // namespace

void LMTRegisterEmulationDlg() {
  static std::once_flag once;
  std::call_once(once, [&] {
    LMTRegisterViewResources();
    ui::register_dialog(AfxGetResourceHandle(), &Template());
  });
}

C_EmulationDlg::C_EmulationDlg(I_EmulationPlayer* player, CWnd* parent)
    : CDialog(IDD_EMULATION, parent), m_pPlayer(player) {
  LMTRegisterEmulationDlg();
  if (m_pPlayer) m_pPlayer->SetView(this);
  m_btnPlay.LoadBitmaps("PLAYU", "PLAYD", "PLAYF", "PLAYX");
  m_btnPause.LoadBitmaps("PAUSEU", "PAUSED", "PAUSEF", "PAUSEX");
  m_btnStop.LoadBitmaps("STOPU", "STOPD", "STOPF", "STOPX");
}

template <class F>
void C_EmulationDlg::OnWindowThread(F fn) {
  if (!m_hWnd) return;
  if (::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId())
    fn();
  else
    msg::run_on_window_thread(m_hWnd, fn);
}

bool C_EmulationDlg::HasCodecs() {
  int count = 0;
  return m_pPlayer && m_pPlayer->GetCodecList(&count) && count > 0;
}

BOOL C_EmulationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const struct {
    CBitmapButton* button;
    int id;
  } buttons[] = {{&m_btnPlay, IDC_EMU_PLAY}, {&m_btnPause, IDC_EMU_PAUSE}, {&m_btnStop, IDC_EMU_STOP}};
  for (const auto& b : buttons)
    if (b.button->SubclassDlgItem(b.id, this)) b.button->SizeToContent();
  m_formatList.SubclassDlgItem(IDC_EMU_FORMAT_LIST, this);
  m_hProgress = ::GetDlgItem(m_hWnd, IDC_EMU_PROGRESS);
  if (m_hProgress) {
    CWnd::ModifyStyle(m_hProgress, 0, kProgressStyle, 0);
    ::ShowWindow(m_hProgress, SW_HIDE);
  }
  int count = 0;
  const S_EmulationCodec* codecs = m_pPlayer ? m_pPlayer->GetCodecList(&count) : nullptr;
  const int current = m_pPlayer ? m_pPlayer->GetCodecID() : LMT_NO_FORMAT_ID;
  int selected = 0;
  for (int i = 0; codecs && i < count; ++i) {
    const int index = m_formatList.AddString(codecs[i].name);
    m_formatList.SetItemData(index, static_cast<DWORD_PTR>(codecs[i].id));
    if (codecs[i].id == current) selected = index;
  }
  if (count > 0) m_formatList.SetCurSel(selected);
  UpdateControls();
  return TRUE;
}

void C_EmulationDlg::UpdateControls() {
  OnWindowThread([this] {
    if (!m_pPlayer) return;
    const bool busy = m_pPlayer->IsBusy() != 0, playing = m_pPlayer->IsPlaying() != 0;
    if (m_btnPlay.m_hWnd) m_btnPlay.EnableWindow(!busy && !playing);
    if (m_btnPause.m_hWnd) m_btnPause.EnableWindow(!busy && playing);
    if (m_btnStop.m_hWnd) m_btnStop.EnableWindow(!busy && playing);
    const BOOL format = HasCodecs() && !busy && !playing;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EMU_FORMAT_GROUP), format);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EMU_FORMAT_LIST), format);
    if (const char* error = m_pPlayer->GetErrorText()) DoShowProgress(error, LMT_PROGRESS_BAR_COLOR, LMT_PROGRESS_TEXT_COLOR);
  });
}

void C_EmulationDlg::ShowProgress(const char* text, COLORREF barColor, COLORREF textColor) {
  const std::string copy = text ? text : "";
  OnWindowThread([&] { DoShowProgress(copy.c_str(), barColor, textColor); });
}

void C_EmulationDlg::HideProgress() {
  OnWindowThread([this] { DoHideProgress(); });
}

void C_EmulationDlg::DoShowProgress(const char* text, COLORREF barColor, COLORREF textColor) {
  if (!m_hProgress) return;
  if (!m_nTimer) m_nTimer = SetTimer(LMT_EMULATION_TIMER, 100, nullptr);
  if (!m_nTimer) return;
  ::SendMessage(m_hProgress, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(barColor));
  ::SendMessage(m_hProgress, PBM_SETTEXTCOLOR, 0, static_cast<LPARAM>(textColor));
  ::ShowWindow(m_hProgress, SW_SHOW);
  ::SendMessage(m_hProgress, PBM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  ::SendMessage(m_hProgress, PBM_SETRANGE32, 0, 100);
  ::SendMessage(m_hProgress, PBM_SETPOS, 1, 0);
  ::SendMessage(m_hProgress, PBM_SETSTEP, 1, 0);
  m_bProgressShown = true;
  m_strProgress = text ? text : "";
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EMU_FORMAT_GROUP), FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EMU_FORMAT_LIST), FALSE);
}

void C_EmulationDlg::DoHideProgress() {
  if (!m_hProgress) return;
  ::SendMessage(m_hProgress, PBM_SETPOS, 0, 0);
  ::SendMessage(m_hProgress, PBM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  ::ShowWindow(m_hProgress, SW_HIDE);
  m_bProgressShown = false;
  m_strProgress.clear();
  // Without formats the choice stays off.
  const BOOL format = HasCodecs();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EMU_FORMAT_GROUP), format);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EMU_FORMAT_LIST), format);
}

void C_EmulationDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != LMT_EMULATION_TIMER || !m_hProgress) {
    CDialog::OnTimer(nIDEvent);
    return;
  }
  ::SendMessage(m_hProgress, PBM_STEPIT, 0, 0);
  if (::SendMessage(m_hProgress, PBM_GETPOS, 0, 0) >= 100) ::SendMessage(m_hProgress, PBM_SETPOS, 0, 0);
}

BOOL C_EmulationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_EMU_PLAY: OnPlay(); return TRUE;
      case IDC_EMU_PAUSE: OnPause(); return TRUE;
      case IDC_EMU_STOP: OnStop(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void C_EmulationDlg::OnPlay() {
  if (!m_pPlayer) return;
  const int index = m_formatList.m_hWnd ? m_formatList.GetCurSel() : CB_ERR;
  if (index != CB_ERR) m_pPlayer->SetCodecID(static_cast<int>(m_formatList.GetItemData(index)));
  m_pPlayer->Play();
}

void C_EmulationDlg::OnPause() {
  if (m_pPlayer) m_pPlayer->Pause();
}

void C_EmulationDlg::OnStop() {
  if (m_pPlayer) m_pPlayer->Stop();
}

bool C_EmulationDlg::RefuseWhileBusy() {
  if (!m_pPlayer || !m_pPlayer->IsBusy()) return false;
  CWnd* main = AfxGetMainWnd();
  ::MessageBox(main ? main->m_hWnd : nullptr, kBusyText, kBusyCaption, MB_OK);
  return true;
}

void C_EmulationDlg::OnClose() {
  if (RefuseWhileBusy()) return;
  CDialog::OnClose();
}

// Ending the dialog while the worker runs would take the player from under it.
void C_EmulationDlg::OnOK() {
  if (!RefuseWhileBusy()) CDialog::OnOK();
}

void C_EmulationDlg::OnCancel() {
  if (!RefuseWhileBusy()) CDialog::OnCancel();
}

void C_EmulationDlg::OnDestroy() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  if (m_pPlayer) m_pPlayer->EndEmulation();
  CDialog::OnDestroy();
}
