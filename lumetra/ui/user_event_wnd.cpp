// The user event strip: its background, the cursor, hover line and selection.
#include "lumetra/ui/user_event_wnd.h"

#include <utility>

#include "lumetra/ui/lumetra_view.h"

C_UserEventWnd::C_UserEventWnd() { LMTRegisterTimeLineClass("C_UserEventWnd"); }

void C_UserEventWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  LMTAddTimeLineEdge(this);
}

void C_UserEventWnd::OnPaint() { CPaintDC dc(this); }

BOOL C_UserEventWnd::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return TRUE;
  RECT client;
  GetClientRect(&client);
  CDC* dc = m_buffer.Begin(client, RGB(255, 255, 255));
  if (m_pView && m_pView->m_bContentLoaded) {
    const int area = m_pView->m_nActiveArea;
    if (area == 0 || area == 2) {
      for (const auto& line : {std::pair<int, COLORREF>{m_pView->m_nCursorColumn, RGB(0, 255, 0)},
                               std::pair<int, COLORREF>{m_pView->m_nHoverColumn, RGB(255, 0, 0)}}) {
        CPen pen(PS_SOLID, 1, line.second);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(line.first - m_nFirstColumn, client.top);
        dc->LineTo(line.first - m_nFirstColumn, client.bottom);
        dc->SelectObject(old);
      }
      if (m_pView->m_nSelAnchorColumn != m_pView->m_nSelEndColumn) {
        int a, b;
        m_pView->GetColumnSelection(&a, &b);
        RECT sel{a - m_nFirstColumn, client.top, b - m_nFirstColumn + 1, client.bottom};
        dc->InvertRect(&sel);
      }
    }
  }
  m_buffer.End(pDC, client);
  return TRUE;
}
