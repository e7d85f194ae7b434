// The view's wave form window.
#include "lumetra/ui/wave_form_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/time_line_mouse.h"

namespace {

// Shows the visible columns of a sound with cursor, hover and play lines, an inverted selection
// and a status label, and hands mouse input to the lmt_mouse helpers. Column numbers count from
// the start of the sound, so m_nFirstColumn is subtracted wherever a client x is needed. Cursor,
// hover and selection are read from the view at each paint. Painting runs from OnEraseBkgnd
// through Draw to DrawStatusLabel, inside the back buffer's Begin and End.
constexpr COLORREF kBack = RGB(255, 255, 255), kZeroLine = RGB(255, 0, 0), kBorder = RGB(200, 200, 200),
                   kWave = RGB(0, 0, 255), kPlayLine = RGB(255, 128, 64), kLabelBack = RGB(0, 128, 0),
                   kLabelText = RGB(255, 255, 255), kCursor = RGB(0, 255, 0), kHover = RGB(255, 0, 0);

void VLine(CDC* dc, int x, int top, int bottom, COLORREF c) {
  CPen pen(PS_SOLID, 1, c);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x, top);
  dc->LineTo(x, bottom);
  dc->SelectObject(old);
}

void HLine(CDC* dc, int y, int left, int right, COLORREF c) {
  CPen pen(PS_SOLID, 1, c);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(left, y);
  dc->LineTo(right, y);
  dc->SelectObject(old);
}

}  // namespace

C_WaveFormWnd::C_WaveFormWnd() { LMTRegisterTimeLineClass("C_WaveFormWnd"); }

void C_WaveFormWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  // MFC calls PreSubclassWindow with the handle already attached, so the window can be used here,
  // whether it was created or subclassed.
  LMTAddTimeLineEdge(this);
}

void C_WaveFormWnd::SetPlayColumn(int column) {
  m_nPlayColumn = column;
  RECT client;
  GetClientRect(&client);
  const RECT plot = LMTGetPlotRect(client);
  const int w = plot.right - plot.left;
  if (w <= 0) return;
  // A play column off the plot makes the view scroll by a fraction of the plot width. With first
  // column 1000 and width 400, column 1500 asks for 500 / 400 = 1.25 forward and column 900 for
  // 100 / 400 = 0.25 back. -1 means no play line and scrolls nothing.
  if (column != -1 && m_pView) {
    const int d = column - m_nFirstColumn;
    if (d >= w)
      m_pView->RequestScroll(static_cast<double>(d) / w, true);
    else if (d <= 0)
      m_pView->RequestScroll(static_cast<double>(m_nFirstColumn - column) / w, false);
  }
  Invalidate(TRUE);
}

// Walks outwards from the column over the drawn rows, where a smaller row is higher on the screen,
// and returns the closer of crest and trough. A column outside the plot, or its last one, comes
// back unchanged. m_pColumns must hold a record for each column of the plot width, since the walk
// to the right reads up to w - 1.
int C_WaveFormWnd::SnapToExtremum(int column) {
  RECT client;
  GetClientRect(&client);
  const RECT plot = LMTGetPlotRect(client);
  const int w = plot.right - plot.left;
  const int i0 = column - m_nFirstColumn;
  if (!m_pColumns || i0 < 0 || i0 >= w - 1) return column;
  auto high = [&](int j) { return LMTSampleToRow(plot, m_pColumns[j].maximum); };
  auto low = [&](int j) { return LMTSampleToRow(plot, m_pColumns[j].minimum); };
  int yc = high(i0), crest = i0;
  for (int j = i0 - 1; j >= 0 && high(j) <= yc; --j) yc = high(j), crest = j;
  // yc carries over from the left walk, so the right side takes the crest only with columns at
  // least as high. Equal rows continue the walk, which carries it across a flat top to its far
  // end.
  for (int j = i0 + 1; j <= w - 1 && high(j) <= yc; ++j) yc = high(j), crest = j;
  int yt = low(i0), trough = i0;
  for (int j = i0 - 1; j >= 0 && low(j) >= yt; --j) yt = low(j), trough = j;
  for (int j = i0 + 1; j <= w - 1 && low(j) >= yt; ++j) yt = low(j), trough = j;
  const int dc = crest - i0, dt = trough - i0;
  // From column 120, a crest 3 to the left and a trough 2 to the right give 122. At equal distance
  // the trough is taken.
  return std::abs(dc) < std::abs(dt) ? column + dc : column + dt;
}

BOOL C_WaveFormWnd::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return TRUE;
  RECT client;
  GetClientRect(&client);
  CDC* dc = m_buffer.Begin(client, kBack);
  Draw(dc, client);
  m_buffer.End(pDC, client);
  return TRUE;
}

void C_WaveFormWnd::OnPaint() { CPaintDC dc(this); }

void C_WaveFormWnd::Draw(CDC* dc, const RECT& client) {
  const RECT plot = LMTGetPlotRect(client);
  HLine(dc, (plot.top + plot.bottom) / 2 - 1, plot.left, plot.right, kZeroLine);
  HLine(dc, plot.top, plot.left, plot.right, kBorder);
  HLine(dc, plot.bottom - 1, plot.left, plot.right, kBorder);
  // DrawStatusLabel uses m_pView without a check of its own and relies on this return.
  if (!m_pView || !m_pView->m_bContentLoaded) return;
  if (m_pColumns) {
    const int count = m_pContentMgr ? m_pContentMgr->GetPresentation()->GetViewWidth() : plot.right - plot.left;
    LMTDrawColumnRun(dc, plot, m_pColumns, count, kWave, true);
  }
  VLine(dc, m_pView->m_nCursorColumn - m_nFirstColumn, client.top, client.bottom, kCursor);
  VLine(dc, m_pView->m_nHoverColumn - m_nFirstColumn, client.top, client.bottom, kHover);
  if (m_nPlayColumn != -1) VLine(dc, m_nPlayColumn - m_nFirstColumn, client.top, client.bottom, kPlayLine);
  if (m_pView->m_nSelAnchorColumn != m_pView->m_nSelEndColumn) {
    int a, b;
    m_pView->GetColumnSelection(&a, &b);
    // The right edge of a RECT is exclusive, hence the + 1: columns 110 to 120 with first column
    // 100 invert x 10 to 20, eleven columns.
    RECT sel{a - m_nFirstColumn, client.top, b - m_nFirstColumn + 1, client.bottom};
    dc->InvertRect(&sel);
  }
  // Drawn after the inversion, so the label keeps its colours inside a selection.
  DrawStatusLabel(dc, client);
}

void C_WaveFormWnd::DrawStatusLabel(CDC* dc, const RECT& client) {
  const double c = m_pView->GetColumnsPerSample();
  const int rate = m_pView->GetSampleRate();
  if (!(c > 0) || rate <= 0) return;
  const int h = m_pView->m_nHoverColumn;
  const double q = h / c;
  int64_t s = static_cast<int64_t>(std::trunc(q));
  const int64_t n = m_pContentMgr ? m_pContentMgr->GetPresentation()->GetColumnCount() : 0;
  // Only below one column per sample, where a column spans several samples, is a fraction rounded
  // up: c 0.4, column 3 and n 101 give 7.5, then 0.5 * 100 = 50, so sample 8. At c 2, column 5
  // stays at sample 2.
  if (c < 1 && static_cast<int64_t>(std::trunc((q - static_cast<double>(s)) * static_cast<double>(n - 1))) > 0) ++s;
  const int t = SamplesToMsec(s, rate, true);
  char text[96];
  std::snprintf(text, sizeof text, " S: %d, T: %d msec, P: %d", static_cast<int>(s), t, m_nMouseAmplitude);
  if (!m_labelFont.m_hObject) m_labelFont.CreatePointFont(70, "Arial", dc);
  CFont* oldFont = dc->SelectObject(&m_labelFont);
  const SIZE ext = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
  RECT box{0, client.top, 0, client.top + ext.cy + 2};
  UINT format;
  // The hover line stands at client x h - m_nFirstColumn; the label goes to its right if the text
  // fits there, otherwise against the right edge.
  if (client.right - h + m_nFirstColumn > ext.cx) {
    box.left = h - m_nFirstColumn + 1;
    box.right = box.left + ext.cx + 4;
    format = DT_LEFT;
  } else {
    box.left = client.right - ext.cx - 5;
    box.right = client.right;
    format = DT_RIGHT;
  }
  const int oldMode = dc->SetBkMode(OPAQUE);
  const COLORREF oldBack = dc->SetBkColor(kLabelBack), oldText = dc->SetTextColor(kLabelText);
  dc->FillSolidRect(&box, kLabelBack);
  dc->DrawText(text, static_cast<int>(std::strlen(text)), &box, format);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
}

RECT C_WaveFormWnd::PlotRect() {
  RECT client;
  GetClientRect(&client);
  return LMTGetPlotRect(client);
}

void C_WaveFormWnd::OnLButtonDown(UINT, CPoint point) {
  lmt_mouse::ButtonDown(this, m_pView, 0, m_nFirstColumn, PlotRect(), point.x, false);
}

void C_WaveFormWnd::OnMouseMove(UINT nFlags, CPoint point) {
  const RECT plot = PlotRect();
  const int h = plot.bottom - plot.top;
  // The minimum height also keeps the division by h below from meeting zero.
  if (h < 3 || !m_pView || !m_pView->m_bContentLoaded) return;
  lmt_mouse::MouseMove(m_pView, &m_nFirstColumn, plot, nFlags, point.x, false, true);
  // Distance from the middle row, scaled so that half the plot height is 32767: in a plot from 0
  // to 200, y 50 gives 50 / 100 * 32767, cut to 16383. The clamp covers a mouse outside the plot.
  const double amplitude = std::abs(point.y - (plot.top + plot.bottom) / 2) / (h * 0.5) * 32767.0;
  m_nMouseAmplitude = std::clamp(static_cast<int>(amplitude), 0, 32767);
}

void C_WaveFormWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded) return;
  lmt_mouse::ButtonUp(m_pView, nFlags, point.x);
  m_pView->SelectEventsInSelection(1);
  lmt_mouse::EndDrag(m_pView);
}

void C_WaveFormWnd::OnLButtonDblClk(UINT, CPoint) { lmt_mouse::DoubleClick(m_pView, 0); }

void C_WaveFormWnd::OnRButtonDown(UINT, CPoint point) { lmt_mouse::EditMenu(this, m_pView, m_nFirstColumn, point); }
