// C_CtrlCurveEditWnd: the curve edit window: the output levels of the edit pins with the cursor,
// hover line and selection.
#pragma once

#include "lumetra/ui/time_line_common.h"

class CLumetraView;
class C_LMTContentMgr;

class C_CtrlCurveEditWnd : public CWnd {
 public:
  C_CtrlCurveEditWnd();

  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;

  // Between the two columns: the column of the lowest and of the highest value of the first edit
  // pin's curve, smaller first.
  void SnapRangeToCurve(int* first, int* second);

  C_LMTContentMgr* m_pContentMgr = nullptr;
  int m_nFirstColumn = 0;
  CLumetraView* m_pView = nullptr;

 private:
  C_LMTBackBuffer m_buffer;
};
