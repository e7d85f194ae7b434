// C_NewSilenceDlg: the length in milliseconds and the sample rate of a new silence document.
#pragma once

#include "platform/fw/fw.h"

class C_NewSilenceDlg : public CDialog {
 public:
  explicit C_NewSilenceDlg(CWnd* parent = nullptr);
  int m_nMsec = 1000;
  int m_nSampleRate = 8000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
