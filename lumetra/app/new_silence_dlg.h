// C_NewSilenceDlg: the length in milliseconds and the sample rate of a new silence document.
#pragma once

#include <cstdint>
#include <string>

#include "lumetra/app/num_spin_ctrl.h"
#include "platform/fw/fw.h"

class C_NewSilenceDlg : public CDialog {
 public:
  explicit C_NewSilenceDlg(CWnd* parent = nullptr);
  std::string CollectErrors() const;

  C_NumSpinCtrl m_rateSpin;
  uint32_t m_nMsec = 4000;
  int m_nSampleRate = 8000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
