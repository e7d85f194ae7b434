// The new-silence dialog: length and sample rate, the rate stepped by 100 from 4000 to 44100.
#include "lumetra/app/new_silence_dlg.h"

#include <cstdio>

#include "lumetra/app/lumetra_resource.h"

// Asks for a length and a sample rate; DoDataExchange moves both between members and edits, and
// OnOK closes the dialog only when CollectErrors returns an empty string.
C_NewSilenceDlg::C_NewSilenceDlg(CWnd* parent) : CDialog(IDD_NEW_SILENCE, parent) {}

void C_NewSilenceDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SILENCE_RATE_SPIN, m_rateSpin);
  DDX_Text(pDX, IDC_SILENCE_MS, m_nMsec);
  DDX_Text(pDX, IDC_SILENCE_RATE, m_nSampleRate);
}

BOOL C_NewSilenceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_rateSpin.SetDecimals(0);
  m_rateSpin.m_bTrimZeros = 1;
  // Gives (44100 - 4000) / 100 = 401 steps, so stepping lands exactly on the upper limit.
  m_rateSpin.SetValueRange(4000, 44100, 100);
  m_rateSpin.SetValueAndPosition(4000);
  return TRUE;
}

std::string C_NewSilenceDlg::CollectErrors() const {
  std::string errors;
  char line[96];
  // The length is unsigned, so testing for zero covers the whole lower bound.
  if (m_nMsec == 0 || m_nMsec > 1000000) {
    std::snprintf(line, sizeof line, "Length must be %d ~ %d.\n", 1, 1000000);
    errors += line;
  }
  if (m_nSampleRate < 4000 || m_nSampleRate > 44100) {
    std::snprintf(line, sizeof line, "Sample rate must be %d ~ %d.\n", 4000, 44100);
    errors += line;
  }
  return errors;
}

void C_NewSilenceDlg::OnOK() {
  // Fills the members that CollectErrors reads, so it must come first.
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ::MessageBox(m_hWnd, errors.c_str(), "Warnning", MB_OK | MB_ICONWARNING);
    return;
  }
  EndDialog(IDOK);
}
