// The form view's layout: the time-line windows share the height left by the lower panel, the
// lower panel's four boxes sit along the bottom with their controls.
#pragma once

#include "platform/fw/fw.h"

class CLumetraView;

class C_LMTViewLayout {
 public:
  explicit C_LMTViewLayout(CLumetraView& view) : m_view(view) {}
  C_LMTViewLayout(const C_LMTViewLayout&) = delete;
  C_LMTViewLayout& operator=(const C_LMTViewLayout&) = delete;

  void ArrangeControls();

 private:
  CLumetraView& m_view;
};
