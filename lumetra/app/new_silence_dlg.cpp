// The new-silence dialog.
#include "lumetra/app/new_silence_dlg.h"

#include "lumetra/app/lumetra_resource.h"

C_NewSilenceDlg::C_NewSilenceDlg(CWnd* parent) : CDialog(IDD_NEW_SILENCE, parent) {}

void C_NewSilenceDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_SILENCE_MS, m_nMsec);
  DDV_MinMaxInt(pDX, m_nMsec, 1, 1000000);
  DDX_Text(pDX, IDC_SILENCE_RATE, m_nSampleRate);
  DDV_MinMaxInt(pDX, m_nSampleRate, 4000, 44100);
}
