// CColorStaticST: a static control with its own text and background colours.
#pragma once

#include "platform/fw/control_wrappers.h"

class CColorStaticST : public CStatic {
 public:
  CColorStaticST();
  ~CColorStaticST() override;

  // -1: the system button-text colour.
  void SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_crTextColor; }

  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

 private:
  COLORREF m_crTextColor;
  COLORREF m_crBkColor;
  CBrush m_brBkgnd;
  DECLARE_MESSAGE_MAP()
};
