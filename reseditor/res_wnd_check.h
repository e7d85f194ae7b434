// The check of the resource settings against the chip.
#pragma once

#include "platform/fw/fw.h"

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndSettingsCheck {
 public:
  C_ResWndSettingsCheck(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndSettingsCheck(const C_ResWndSettingsCheck&) = delete;
  C_ResWndSettingsCheck& operator=(const C_ResWndSettingsCheck&) = delete;

  // ---- settings check ----
  int RunSettingsCheck();

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
