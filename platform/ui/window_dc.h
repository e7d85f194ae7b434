// The framework's DCs of a window (client area, paint record); released when they go.
#pragma once

#include "platform/gdi/gdi_classes.h"
#include "platform/ui/dc.h"

class CClientDC : public CDC {
 public:
  explicit CClientDC(HWND hwnd);
  template <class W>
  requires requires(W* w) { w->GetSafeHwnd(); }
  explicit CClientDC(W* wnd) : CClientDC(wnd ? wnd->GetSafeHwnd() : HWND{}) {}
  ~CClientDC() override;
  HWND m_hWnd;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(HWND hwnd);
  template <class W>
  requires requires(W* w) { w->GetSafeHwnd(); }
  explicit CPaintDC(W* wnd) : CPaintDC(wnd ? wnd->GetSafeHwnd() : HWND{}) {}
  ~CPaintDC() override;
  HWND m_hWnd;
  PAINTSTRUCT m_ps;
};
