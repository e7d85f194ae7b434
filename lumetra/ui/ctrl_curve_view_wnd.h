// C_CtrlCurveViewWnd: the curve view window: the output levels of the view pins, read-only; it
// takes its first column from the view's time scroll bar.
#pragma once

#include "lumetra/ui/time_line_common.h"

class CLumetraView;
class C_LMTContentMgr;

class C_CtrlCurveViewWnd : public CWnd {
 public:
  C_CtrlCurveViewWnd();

  int AttachContent();
  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;

  C_LMTContentMgr* m_pContentMgr = nullptr;
  CLumetraView* m_pView = nullptr;

 private:
  C_LMTBackBuffer m_buffer;
};
