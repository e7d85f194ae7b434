// CColorStaticST: answers its reflected colour request with its own text colour and face brush.
#include "project/color_static_st.h"

// A reflected WM_CTLCOLOR lands in CtlColor, which sets the text and background colours on the
// device context and hands back the brush made once in the constructor.
BEGIN_MESSAGE_MAP(CColorStaticST, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorStaticST::CColorStaticST()
    : m_crTextColor(::GetSysColor(COLOR_BTNTEXT)), m_crBkColor(::GetSysColor(COLOR_BTNFACE)) {
  m_brBkgnd.CreateSolidBrush(m_crBkColor);
}

CColorStaticST::~CColorStaticST() { m_brBkgnd.DeleteObject(); }

void CColorStaticST::SetTextColor(COLORREF colour) {
  m_crTextColor = colour == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_BTNTEXT) : colour;
  if (m_hWnd) Invalidate();
}

HBRUSH CColorStaticST::CtlColor(CDC* pDC, UINT nCtlColor) {
  (void)nCtlColor;
  pDC->SetTextColor(m_crTextColor);
  pDC->SetBkColor(m_crBkColor);
  // The control still owns this brush, so it must last as long as the control can be painted.
  return static_cast<HBRUSH>(m_brBkgnd.GetSafeHandle());
}
