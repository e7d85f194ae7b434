// The curve view window: the view pins' output levels, read-only.
#include "lumetra/ui/ctrl_curve_view_wnd.h"

#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/lumetra_view.h"

// Draws the outputs of the pins flagged for viewing over one another in pin order, through a back
// buffer. The view must have loaded content and a content manager must be set; otherwise only the
// white background appears.
C_CtrlCurveViewWnd::C_CtrlCurveViewWnd() { LMTRegisterTimeLineClass("C_CtrlCurveViewWnd"); }

// Only reports whether m_pContentMgr is set; the pointer has to be assigned beforehand.
int C_CtrlCurveViewWnd::AttachContent() { return m_pContentMgr ? 1 : 0; }

void C_CtrlCurveViewWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  LMTAddTimeLineEdge(this);
}

// Returning TRUE skips the system's erase, which would flicker because OnPaint covers the whole
// client area itself.
BOOL C_CtrlCurveViewWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void C_CtrlCurveViewWnd::OnPaint() {
  CPaintDC paint(this);
  RECT client;
  GetClientRect(&client);
  CDC* dc = m_buffer.Begin(client, RGB(255, 255, 255));
  if (m_pView && m_pView->m_bContentLoaded && m_pContentMgr) {
    // The first column is the time scroll bar's position: the view never writes one here.
    const int first = m_pView->m_timeScroll.m_hWnd ? m_pView->m_timeScroll.GetScrollPos() : 0;
    const RECT plot = LMTGetPlotRect(client);
    const int count = m_pContentMgr->GetPresentation()->GetViewWidth();
    for (int pin = 0; pin < 32; ++pin) {
      C_LMTPwmPinCtrlCurve* curve = m_pContentMgr->GetAgent()->GetPinCurve(pin);
      if (!curve || !curve->viewFlag) continue;
      if (const tagLMTWaveColumn* records = m_pContentMgr->GetPinColumns(pin, first))
        LMTDrawColumnRun(dc, plot, records, count, LMTPinColor(pin), false);
    }
  }
  m_buffer.End(&paint, client);
}
