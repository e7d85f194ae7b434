// The check of the resource settings against the chip.
#pragma once

#include "platform/fw/fw.h"

class C_IDEResourceWndEx;

class C_ResWndSettingsCheck {
 public:
  explicit C_ResWndSettingsCheck(C_IDEResourceWndEx& owner) : m_wnd(owner) {}
  C_ResWndSettingsCheck(const C_ResWndSettingsCheck&) = delete;
  C_ResWndSettingsCheck& operator=(const C_ResWndSettingsCheck&) = delete;

  // ---- settings check ----
  int RunSettingsCheck();

 private:
  C_IDEResourceWndEx& m_wnd;
};
