// The curve edit window: the edit pins' output levels with cursor, hover and selection.
#include "lumetra/ui/ctrl_curve_edit_wnd.h"

#include <algorithm>

#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/lumetra_view.h"

namespace {

void VLine(CDC* dc, int x, int top, int bottom, COLORREF c) {
  CPen pen(PS_SOLID, 1, c);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x, top);
  dc->LineTo(x, bottom);
  dc->SelectObject(old);
}

}  // namespace

C_CtrlCurveEditWnd::C_CtrlCurveEditWnd() { LMTRegisterTimeLineClass("C_CtrlCurveEditWnd"); }

void C_CtrlCurveEditWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  LMTAddTimeLineEdge(this);
}

BOOL C_CtrlCurveEditWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void C_CtrlCurveEditWnd::OnPaint() {
  CPaintDC paint(this);
  RECT client;
  GetClientRect(&client);
  CDC* dc = m_buffer.Begin(client, RGB(255, 255, 255));
  if (m_pView && m_pView->m_bContentLoaded && m_pContentMgr) {
    const RECT plot = LMTGetPlotRect(client);
    const int count = m_pContentMgr->GetPresentation()->GetViewWidth();
    for (int pin = 0; pin < 32; ++pin) {
      C_LMTPwmPinCtrlCurve* curve = m_pContentMgr->GetAgent()->GetPinCurve(pin);
      if (!curve || !curve->pinSelected) continue;
      if (const tagLMTWaveColumn* records = m_pContentMgr->GetPinColumns(pin, m_nFirstColumn))
        LMTDrawColumnRun(dc, plot, records, count, LMTPinColor(pin), false);
    }
    const int area = m_pView->m_nActiveArea;
    if (area == 0 || area == 1) {
      VLine(dc, m_pView->m_nCursorColumn - m_nFirstColumn, client.top, client.bottom, RGB(0, 255, 0));
      VLine(dc, m_pView->m_nHoverColumn - m_nFirstColumn, client.top, client.bottom, RGB(255, 0, 0));
      if (m_pView->m_nSelAnchorColumn != m_pView->m_nSelEndColumn) {
        int a, b;
        m_pView->GetColumnSelection(&a, &b);
        RECT sel{a - m_nFirstColumn, client.top, b - m_nFirstColumn + 1, client.bottom};
        dc->InvertRect(&sel);
      }
    }
  }
  m_buffer.End(&paint, client);
}

void C_CtrlCurveEditWnd::SnapRangeToCurve(int* first, int* second) {
  if (!first || !second || !m_pView || !m_pContentMgr) return;
  const uint32_t edit = static_cast<uint32_t>(m_pView->m_nEditPins);
  if (edit == 0) return;
  int pin = 0;
  while (!(edit & (1u << pin))) ++pin;
  const int lo = std::min(*first, *second), hi = std::max(*first, *second);
  const int count = m_pContentMgr->GetPresentation()->GetViewWidth();
  const tagLMTWaveColumn* records = m_pContentMgr->GetPinColumns(pin, m_nFirstColumn);
  if (!records || lo < m_nFirstColumn || hi >= m_nFirstColumn + count) return;
  int low = lo, high = lo;
  for (int c = lo; c <= hi; ++c) {
    const tagLMTWaveColumn& r = records[c - m_nFirstColumn];
    if (r.minimum < records[low - m_nFirstColumn].minimum) low = c;
    if (r.maximum > records[high - m_nFirstColumn].maximum) high = c;
  }
  *first = std::min(low, high);
  *second = std::max(low, high);
}
