// The view's time axis: columns per sample, column-to-sample conversion, selection, zoom, the time
// scroll bar, scroll requests, drag auto-scroll and edge clicks.
#include "lumetra/ui/view_time_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lumetra/app/lumetra_doc.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "platform/ui/scrollbar.h"

namespace {

// The non-client left-button message (the window layer names only the client-area ones).
constexpr UINT kNcLButtonDown = 0x00A1;

// Rounds toward zero: 2.9 gives 2 and -0.25 gives 0. ColumnToSamples has to guard column 0 because
// of the second case.
int64_t Trunc(double v) { return static_cast<int64_t>(std::trunc(v)); }

}  // namespace

// Starts the axis afresh for the current window width. The column count is read after ZoomFull,
// since zooming changes it, and the scroll bar and scale are both set from that count before the
// windows are scrolled to column 0.
void C_LMTViewTimeAxis::ResetTimeAxis() {
  if (!m_view.m_pContentMgr) return;
  const int width = m_view.GetWaveWidth();
  m_view.m_pContentMgr->SetViewWidth(width);
  m_view.m_pContentMgr->ZoomFull();
  C_LMTWaveformPresentationData* p = m_view.m_pContentMgr->GetPresentation();
  m_view.UpdateTimeScrollBar(p->GetColumnCount(), width, 0);
  m_view.SetColumnScale(p->GetColumnCount(), m_view.m_pContentMgr->GetSampleCount());
  m_view.ScrollWindowsTo(0);
}

// Gives 0 while the waveform window does not exist.
int C_LMTViewTimeAxis::GetWaveWidth() {
  RECT r{0, 0, 0, 0};
  if (m_view.m_wndWaveForm.m_hWnd) m_view.m_wndWaveForm.GetClientRect(&r);
  return r.right - r.left;
}

double C_LMTViewTimeAxis::GetColumnsPerSample() {
  // The negated test catches zero, negative values and NaN alike. SetColumnScale yields zero for a
  // single column over several samples. The repaired value is stored, so direct reads of the
  // member see it too.
  if (!(m_dColumnsPerSample > 0.0)) m_dColumnsPerSample = 1.0;
  return m_dColumnsPerSample;
}

void C_LMTViewTimeAxis::SetColumnScale(int64_t columns, int64_t samples) {
  // Ties the first sample to column 0 and the last sample to the last column: 101 columns over
  // 1001 samples give 100 / 1000 = 0.1, and sample 1000 falls on column 100. Fewer than two
  // samples would divide by zero or less, so they get 1.0.
  m_dColumnsPerSample = samples < 2 ? 1.0 : static_cast<double>(columns - 1) / static_cast<double>(samples - 1);
}

int C_LMTViewTimeAxis::SampleToColumn(int64_t sample, int* out) {
  // Below one column per sample, neighbours share a column: at 0.1, samples 10 to 19 all give
  // column 1.
  const int column = static_cast<int>(Trunc(m_dColumnsPerSample * static_cast<double>(sample)));
  if (out) *out = column;
  return column;
}

// Turns a column into the samples around or under it. Stretched out, first is the sample at or
// before the column and second the one at or after it. Squeezed, they are the first and last
// samples that fall in the column.
void C_LMTViewTimeAxis::ColumnToSamples(int column, int64_t* first, int64_t* second) {
  const double c = GetColumnsPerSample();
  const double x = column;
  int64_t f, s;
  if (c >= 1.0) {
    f = Trunc(x / c);
    // At 4 columns per sample, column 8 lies on sample 2 and gives 2 and 2; column 9 lies between
    // samples and gives 2 and 3, because column 8 already led to sample 2. Column 0 is excluded,
    // since -0.25 truncates to 0 and would wrongly add one.
    s = f + ((column >= 1 && Trunc((x - 1.0) / c) == f) ? 1 : 0);
  } else {
    // Here n counts columns. It sets the tolerance below: a fraction smaller than 1 / (n - 1)
    // counts as zero, so rounding noise does not push a boundary to the next sample.
    const int64_t n = m_view.m_pContentMgr ? m_view.m_pContentMgr->GetPresentation()->GetColumnCount() : 0;
    const double q = x / c, q2 = (x + 1.0) / c;
    // With 401 columns over 1001 samples the scale is 0.4. Column 1 runs from 2.5 up to 5.0, so
    // first rounds up to 3 and second is 5 - 1 = 4. Sample 5 itself belongs to column 2.
    f = Trunc(q) + (Trunc((q - std::trunc(q)) * static_cast<double>(n - 1)) > 0 ? 1 : 0);
    s = Trunc(q2) - (Trunc((q2 - std::trunc(q2)) * static_cast<double>(n - 1)) > 0 ? 0 : 1);
  }
  if (first) *first = f;
  if (second) *second = s;
}

// Rebuilds the sample selection from the column selection. It reads the current scale, so after a
// zoom the scale must be set before this runs.
void C_LMTViewTimeAxis::ColumnsToSampleSelection() {
  const int64_t n = m_view.m_pContentMgr ? m_view.m_pContentMgr->GetSampleCount() : 0;
  if (m_view.m_nSelAnchorColumn != -1 && m_view.m_nSelEndColumn != -1) {
    const int lo = std::min(m_view.m_nSelAnchorColumn, m_view.m_nSelEndColumn),
              hi = std::max(m_view.m_nSelAnchorColumn, m_view.m_nSelEndColumn);
    int64_t f0, s0, f1, s1;
    ColumnToSamples(lo, &f0, &s0);
    ColumnToSamples(hi, &f1, &s1);
    const double c = GetColumnsPerSample();
    int64_t start, end;
    // Both columns may lie between the same two samples when stretched. At 4 columns per sample,
    // columns 9 to 11 would give a start of 3 and an end of 2, so sample 2 is used for both.
    if (f0 == f1) {
      start = f0;
      end = c >= 1.0 ? f1 : s1;
    } else {
      // Stretched, only samples inside the range count: at 4 columns per sample, columns 9 to 17
      // give samples 3 to 4. Squeezed, the end columns count in full: at 0.4, columns 0 to 1 give
      // samples 0 to 4.
      start = c <= 1.0 ? f0 : s0;
      end = c >= 1.0 ? f1 : s1;
    }
    // A column at the far right can map past the sound, so both ends are held to the last sample.
    start = std::min(start, n - 1);
    end = std::min(end, n - 1);
    // Keeps the drag direction: with the end column left of the anchor, the anchor takes the
    // larger sample.
    if (m_view.m_nSelEndColumn < m_view.m_nSelAnchorColumn) {
      m_view.m_nSelAnchorSample = end;
      m_view.m_nSelEndSample = start;
    } else {
      m_view.m_nSelAnchorSample = start;
      m_view.m_nSelEndSample = end;
    }
    return;
  }
  // At least one end is unset here. It stays -1 in samples as well, and an end that is set takes
  // the first sample of its column.
  int64_t first;
  if (m_view.m_nSelAnchorColumn == -1) {
    m_view.m_nSelAnchorSample = -1;
  } else {
    ColumnToSamples(m_view.m_nSelAnchorColumn, &first, nullptr);
    m_view.m_nSelAnchorSample = first;
  }
  if (m_view.m_nSelEndColumn == -1) {
    m_view.m_nSelEndSample = -1;
  } else {
    ColumnToSamples(m_view.m_nSelEndColumn, &first, nullptr);
    m_view.m_nSelEndSample = first;
  }
}

// Returns the selection in ascending order, whichever way it was dragged. The result is 1 only for
// two different samples; a single sample is still written out but returns 0. If either column is
// negative both outputs are -1.
int C_LMTViewTimeAxis::GetSelection(int64_t* start, int64_t* end) {
  int64_t a = -1, b = -1;
  int result = 0;
  if (m_view.m_nSelAnchorColumn >= 0 && m_view.m_nSelEndColumn >= 0) {
    a = std::min(m_view.m_nSelAnchorSample, m_view.m_nSelEndSample);
    b = std::max(m_view.m_nSelAnchorSample, m_view.m_nSelEndSample);
    result = a < b ? 1 : 0;
  }
  if (start) *start = a;
  if (end) *end = b;
  return result;
}

void C_LMTViewTimeAxis::GetColumnSelection(int* first, int* second) {
  if (first) *first = std::min(m_view.m_nSelAnchorColumn, m_view.m_nSelEndColumn);
  if (second) *second = std::max(m_view.m_nSelAnchorColumn, m_view.m_nSelEndColumn);
}

void C_LMTViewTimeAxis::SetColumnSelection(int anchor, int end) {
  m_view.m_nSelAnchorColumn = anchor;
  m_view.m_nSelEndColumn = end;
  // The samples must be derived before the refresh, because the selection edits are filled from
  // them. Repainting is left to the caller.
  ColumnsToSampleSelection();
  m_view.RefreshSelectionInfo();
}

void C_LMTViewTimeAxis::SetColumnSelectionHover(int anchor, int end, int hover) {
  m_view.m_nHoverColumn = hover;
  SetColumnSelection(anchor, end);
}

void C_LMTViewTimeAxis::ClearSelection() {
  m_view.m_nSelAnchorSample = m_view.m_nSelEndSample = -1;
  m_view.m_bDragging = 0;
  // The columns collapse onto the cursor instead of becoming -1; the samples set to -1 above are
  // what make GetSelection report nothing.
  m_view.m_nSelAnchorColumn = m_view.m_nSelEndColumn = m_view.m_nCursorColumn;
  m_view.RefreshSelectionInfo();
}

void C_LMTViewTimeAxis::SyncCursorToSelection() {
  if (m_view.m_nSelAnchorSample != -1)
    m_view.m_nCursorColumn = m_view.m_nHoverColumn = SampleToColumn(m_view.m_nSelAnchorSample);
}

// After a zoom the samples still hold while the old columns do not, so the columns are worked out
// again from them. Call SetColumnScale first.
void C_LMTViewTimeAxis::SamplesToColumnSelection() {
  m_view.m_nSelAnchorColumn = m_view.m_nSelAnchorSample == -1 ? -1 : SampleToColumn(m_view.m_nSelAnchorSample);
  m_view.m_nSelEndColumn = m_view.m_nSelEndSample == -1 ? -1 : SampleToColumn(m_view.m_nSelEndSample);
}

void C_LMTViewTimeAxis::UpdateTimeScrollBar(int columns, int width, int position) {
  if (!m_view.m_timeScroll.m_hWnd) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range is inclusive, so with 1000 columns and a width of 300, nMax is 999 and the furthest
  // position is 999 - 300 + 1 = 700. SetScrollInfo holds the position within that range, which
  // lets callers pass one beyond it and read the real one back.
  si.nMax = columns > 0 ? columns - 1 : 0;
  si.nPage = static_cast<UINT>(std::max(0, std::min(width, columns)));
  si.nPos = position;
  ::SetScrollInfo(m_view.m_timeScroll.m_hWnd, SB_CTL, &si, TRUE);
}

void C_LMTViewTimeAxis::ScrollWindowsTo(int column) {
  m_view.m_wndUserEvent.m_nFirstColumn = column;
  m_view.m_wndUserEvent.m_pContentMgr = m_view.m_pContentMgr;
  m_view.m_wndWaveForm.m_nFirstColumn = column;
  m_view.m_wndWaveForm.m_pContentMgr = m_view.m_pContentMgr;
  // The column data belongs to one scroll position and must be fetched again on each scroll. Until
  // a sound is loaded the pointer stays null.
  m_view.m_wndWaveForm.m_pColumns = m_view.m_pContentMgr && m_view.m_bContentLoaded
                                        ? m_view.m_pContentMgr->GetPresentation()->GetVisibleColumns(column)
                                        : nullptr;
  m_view.m_wndCurveEdit.m_nFirstColumn = column;
  InvalidateTimeWindows();
}

void C_LMTViewTimeAxis::InvalidateTimeWindows() {
  for (CWnd* w : {static_cast<CWnd*>(&m_view.m_wndWaveForm), static_cast<CWnd*>(&m_view.m_wndCurveEdit),
                  static_cast<CWnd*>(&m_view.m_wndCurveView), static_cast<CWnd*>(&m_view.m_wndUserEvent)})
    if (w->m_hWnd) w->Invalidate(TRUE);
}

// Common end of the zoom commands, which have already checked the content manager it uses. The new
// scale comes first, then the selection columns made with it, then the cursor, which moves to the
// selection anchor if one is set.
void C_LMTViewTimeAxis::AfterZoom() {
  const int width = GetWaveWidth();
  C_LMTWaveformPresentationData* p = m_view.m_pContentMgr->GetPresentation();
  const int columns = p->GetColumnCount();
  SetColumnScale(columns, m_view.m_pContentMgr->GetSampleCount());
  SamplesToColumnSelection();
  SyncCursorToSelection();
  // Centres the cursor, then holds the window inside the sound. With 1000 columns and a width of
  // 300, cursor 950 would start at 800, but only 50 columns remain to its right, so the start
  // becomes 700. Cursor 100 gives -50 and so 0.
  int first = m_view.m_nCursorColumn - width / 2;
  if (first < 0)
    first = 0;
  else if (columns - m_view.m_nCursorColumn < width / 2)
    first = columns - width;
  UpdateTimeScrollBar(columns, width, first);
  ScrollWindowsTo(first);
}

void C_LMTViewTimeAxis::OnZoomIn() {
  if (!m_view.m_pContentMgr) return;
  m_view.m_pContentMgr->ZoomIn();
  AfterZoom();
}

void C_LMTViewTimeAxis::OnZoomOut() {
  if (!m_view.m_pContentMgr) return;
  m_view.m_pContentMgr->ZoomOut();
  AfterZoom();
}

void C_LMTViewTimeAxis::OnZoomFull() {
  if (!m_view.m_pContentMgr) return;
  m_view.m_pContentMgr->ZoomFull();
  AfterZoom();
}

void C_LMTViewTimeAxis::OnZoomToSelection() {
  int64_t start, end;
  if (!m_view.m_pContentMgr || !GetSelection(&start, &end)) return;
  const int width = GetWaveWidth();
  m_view.m_pContentMgr->ZoomToRange(start, end);
  C_LMTWaveformPresentationData* p = m_view.m_pContentMgr->GetPresentation();
  const int columns = p->GetColumnCount();
  SetColumnScale(columns, m_view.m_pContentMgr->GetSampleCount());
  const double c = GetColumnsPerSample();
  const int first = static_cast<int>(Trunc(c * static_cast<double>(start)));
  // Tests whether the sample after the selection still falls inside the window. At 0.5 columns per
  // sample and a width of 300, samples 1000 to 1399 start at column 500 and end before 700, which
  // is under 800, so they fit and keep their exact samples.
  if (Trunc(c * static_cast<double>(end + 1)) < first + width) {
    SamplesToColumnSelection();
    m_view.m_nHoverColumn = first + width / 2;
  } else if (m_view.m_nSelAnchorColumn <= m_view.m_nSelEndColumn) {
    SetColumnSelectionHover(first, first + width - 1, first + width / 2);
  } else {
    SetColumnSelectionHover(first + width - 1, first, first + width / 2);
  }
  m_view.m_nCursorColumn = m_view.m_nSelAnchorColumn;
  UpdateTimeScrollBar(columns, width, first);
  ScrollWindowsTo(first);
}

BOOL C_LMTViewTimeAxis::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_view.m_bContentLoaded) {
    if (zDelta < 0)
      OnZoomOut();
    else
      OnZoomIn();
  }
  return m_view.CFormView::OnMouseWheel(nFlags, zDelta, pt);
}

void C_LMTViewTimeAxis::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar && m_view.m_timeScroll.m_hWnd && pScrollBar->m_hWnd == m_view.m_timeScroll.m_hWnd) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_view.m_timeScroll.m_hWnd, SB_CTL, &si);
    const int page = static_cast<int>(si.nPage);
    // The furthest position that still shows a full page. Using at least 1 for the page keeps the
    // limit at nMax, not one past it, when the page is 0.
    const int limit = std::max(si.nMin, si.nMax - std::max(page, 1) + 1);
    int p = si.nPos;
    switch (nSBCode) {
      case SB_LINELEFT:
        if (p > si.nMin) --p;
        break;
      case SB_LINERIGHT:
        if (p < limit) ++p;
        break;
      case SB_PAGELEFT:
        if (p > si.nMin) p = std::max(si.nMin, p - page);
        break;
      case SB_PAGERIGHT:
        if (p < limit) p = std::min(limit, p + page);
        break;
      case SB_LEFT: p = si.nMin; break;
      case SB_RIGHT: p = limit; break;
      case SB_THUMBPOSITION:
      // The position is taken from the scroll info because the one carried by the scroll message
      // has only 16 bits, too few for a long zoomed sound.
      case SB_THUMBTRACK: p = si.nTrackPos; break;
      default: break;
    }
    m_view.m_timeScroll.SetScrollPos(p, TRUE);
    // Read back from the scroll bar, so the windows follow the position it actually accepted.
    ScrollWindowsTo(m_view.m_timeScroll.GetScrollPos());
  } else if (pScrollBar && m_view.m_play.Slider().m_hWnd && pScrollBar->m_hWnd == m_view.m_play.Slider().m_hWnd) {
    // The play slider reports its moves through the same horizontal scroll message, so it is told
    // apart by its window handle.
    m_view.OnPlaySlider(nSBCode);
  }
  m_view.CFormView::OnHScroll(nSBCode, nPos, pScrollBar);
}

// Asks for a scroll by a fraction of the window width, by way of a notification the view sends to
// itself and OnNotify carries out. SendMessage returns only after it is handled, so the request
// can live in a member.
void C_LMTViewTimeAxis::RequestScroll(double fraction, bool forward) {
  m_scrollRequest.hdr.hwndFrom = m_view.m_hWnd;
  m_scrollRequest.hdr.idFrom = m_view.m_hWnd ? static_cast<UINT_PTR>(m_view.GetDlgCtrlID()) : 0;
  m_scrollRequest.hdr.code = LMT_NOTIFY_SCROLL;
  m_scrollRequest.direction = forward ? 2 : 1;
  m_scrollRequest.fraction = fraction;
  if (m_view.m_hWnd)
    m_view.SendMessage(WM_NOTIFY, m_scrollRequest.hdr.idFrom, reinterpret_cast<LPARAM>(&m_scrollRequest));
}

BOOL C_LMTViewTimeAxis::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // Both the code and the sender are checked, so notifications from the view's controls are not
  // taken for scroll requests.
  if (hdr && hdr->code == LMT_NOTIFY_SCROLL && hdr->hwndFrom == m_view.m_hWnd && m_view.m_pContentMgr) {
    const auto* request = reinterpret_cast<const S_LMTScrollRequest*>(lParam);
    const int width = GetWaveWidth();
    // A fraction of 0.25 in a window 300 wide moves 75 columns.
    const int d = static_cast<int>(Trunc(width * request->fraction));
    const int position = m_view.m_timeScroll.GetScrollPos();
    if (request->direction == 1 || request->direction == 2) {
      UpdateTimeScrollBar(m_view.m_pContentMgr->GetPresentation()->GetColumnCount(), width,
                          request->direction == 1 ? position - d : position + d);
      ScrollWindowsTo(m_view.m_timeScroll.GetScrollPos());
    }
  }
  return m_view.CFormView::OnNotify(wParam, lParam, pResult);
}

void C_LMTViewTimeAxis::AutoScrollDrag(UINT flags, int x) {
  RECT r{0, 0, 0, 0};
  if (m_view.m_wndWaveForm.m_hWnd) m_view.m_wndWaveForm.GetClientRect(&r);
  const bool held = (flags & MK_LBUTTON) != 0;
  if (m_nAutoScrollTimer) {
    // Letting the button go or coming back inside the waveform ends the scrolling. Until then the
    // direction stays as it was when the timer started.
    if (!held || (x >= r.left && x <= r.right)) {
      m_view.KillTimer(m_nAutoScrollTimer);
      m_nAutoScrollTimer = 0;
      m_nAutoScrollDir = 0;
    }
  } else if (held) {
    m_nAutoScrollDir = x < r.left ? 1 : x > r.right ? 2 : 0;
    // The timer starts only when the pointer is left or right of the waveform. SetTimer returns 0
    // on failure, so the next mouse move tries again.
    if (m_nAutoScrollDir) m_nAutoScrollTimer = m_view.SetTimer(LMT_AUTOSCROLL_TIMER, LMT_AUTOSCROLL_PERIOD);
  }
}

void C_LMTViewTimeAxis::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == LMT_AUTOSCROLL_TIMER && m_nAutoScrollDir) {
    CWnd* target = m_view.m_nActiveArea == 0   ? static_cast<CWnd*>(&m_view.m_wndWaveForm)
                   : m_view.m_nActiveArea == 1 ? static_cast<CWnd*>(&m_view.m_wndCurveEdit)
                   : m_view.m_nActiveArea == 2 ? static_cast<CWnd*>(&m_view.m_wndUserEvent)
                                               : nullptr;
    RECT r{0, 0, 0, 0};
    if (m_view.m_wndWaveForm.m_hWnd) m_view.m_wndWaveForm.GetClientRect(&r);
    // One pixel outside the edge, so the simulated move still counts as outside in AutoScrollDrag
    // and does not stop the timer. The window being dragged in handles it like a real move with
    // the button held.
    const int x = m_nAutoScrollDir == 1 ? r.left - 1 : r.right + 1;
    if (target && target->m_hWnd) target->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 0));
  }
  m_view.CFormView::OnTimer(nIDEvent);
}

BOOL C_LMTViewTimeAxis::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && (pMsg->message == WM_LBUTTONDOWN || pMsg->message == kNcLButtonDown)) {
    // The words are signed, since screen coordinates are negative on a monitor left of or above
    // the main one. Only the client-area message needs converting; the non-client one is already
    // in screen coordinates.
    POINT pt{static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam))};
    if (pMsg->message == WM_LBUTTONDOWN) ::ClientToScreen(pMsg->hwnd, &pt);
    CWnd* target = nullptr;
    RECT tr{};
    for (CWnd* w : {static_cast<CWnd*>(&m_view.m_wndWaveForm), static_cast<CWnd*>(&m_view.m_wndCurveEdit)}) {
      if (!w->m_hWnd) continue;
      RECT r;
      w->GetWindowRect(&r);
      if (pt.y >= r.top && pt.y <= r.bottom) {
        target = w;
        tr = r;
        break;
      }
    }
    // Accepts clicks up to 10 pixels either side of an edge, so a selection can start at the very
    // first or last visible column without exact aim. For a left edge at 200 that is 190 to 210.
    if (target && (std::abs(pt.x - tr.left) <= 10 || std::abs(pt.x - tr.right) <= 10)) {
      RECT client;
      target->GetClientRect(&client);
      // A click outside is moved to the nearest edge: 5 pixels left of the window gives -5, which
      // becomes 0.
      const int x =
          std::clamp(static_cast<int>(pt.x - tr.left), static_cast<int>(client.left), static_cast<int>(client.right));
      const int y =
          std::clamp(static_cast<int>(pt.y - tr.top), static_cast<int>(client.top), static_cast<int>(client.bottom));
      pMsg->wParam = MK_LBUTTON;
      pMsg->lParam = MAKELPARAM(x, y);
      const LRESULT r = target->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
      // A nonzero result means the window took the click, so it is not dispatched again. With zero
      // it goes on through the usual path.
      if (r != 0) return TRUE;
    }
  }
  if (m_view.m_play.PreTranslateKey(pMsg)) return TRUE;
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    HWND focus = ::GetFocus();
    const int id = focus && ::GetParent(focus) == m_view.m_hWnd ? ::GetDlgCtrlID(focus) : 0;
    // One range test covers all six edits, so their ids must stay consecutive from the start
    // sample to the length in milliseconds. Returning TRUE keeps Enter from reaching the form.
    if (id >= IDC_SEL_START_SAMPLE && id <= IDC_SEL_LENGTH_MS) {
      m_view.OnSelectionEditDone(static_cast<UINT>(id));
      return TRUE;
    }
  }
  return m_view.CFormView::PreTranslateMessage(pMsg);
}

void C_LMTViewTimeAxis::SelectVisibleRange() {
  const int p = m_view.m_timeScroll.m_hWnd ? m_view.m_timeScroll.GetScrollPos() : 0;
  RECT r{0, 0, 0, 0};
  if (m_view.m_wndWaveForm.m_hWnd) m_view.m_wndWaveForm.GetClientRect(&r);
  // The client area starts at 0, so r.right is the width: position 200 and width 300 select
  // columns 200 to 499.
  SetColumnSelection(p, p + r.right - 1);
  m_view.m_nCursorColumn = p;
  if (m_view.m_nActiveArea == 0 || m_view.m_nActiveArea == 2) SelectEventsInSelection(1);
  InvalidateTimeWindows();
}

// Tags the events within the selection, both ends included; events outside keep their tag. Nothing
// happens when the selection is empty or a single sample.
void C_LMTViewTimeAxis::SelectEventsInSelection(int select) {
  int64_t start, end;
  if (!m_view.HasSound() || !GetSelection(&start, &end)) return;
  C_ActionEventList* events = m_view.m_pContentMgr->GetWavData()->GetEventMgr()->GetEventList();
  for (int i = 0; events && i < events->GetCount(); ++i) {
    I_ActionEvent* e = events->GetAt(i);
    const int64_t at = e->GetPosition();
    if (at >= start && at <= end) e->SetTag(select ? 1 : 0);  // the tag marks a selected event
  }
}

void C_LMTViewTimeAxis::EnableEditMenuItems(CMenu* menu) {
  if (!menu || !m_view.m_pContentMgr) return;
  // The same rule as the Edit menu's, so both grey the same items.
  const bool cut = m_view.CanCutCopyDelete() != 0;
  const struct {
    UINT id;
    bool enabled;
  } items[] = {{ID_EDIT_UNDO, m_view.m_pContentMgr->CanUndo()},
               {ID_EDIT_REDO, m_view.m_pContentMgr->CanRedo()},
               {ID_EDIT_CUT, cut},
               {ID_EDIT_COPY, cut},
               {ID_EDIT_PASTE, m_view.m_pContentMgr->HasClipboardData()},
               {ID_EDIT_CLEAR, cut}};
  for (const auto& item : items) menu->EnableMenuItem(item.id, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
}

void C_LMTViewTimeAxis::OnSelectAll() {
  // Zooming comes first because it changes the scale that turns the columns below into samples.
  OnZoomFull();
  RECT r{0, 0, 0, 0};
  if (m_view.m_wndWaveForm.m_hWnd) m_view.m_wndWaveForm.GetClientRect(&r);
  SetColumnSelection(0, r.right - 1);
  m_view.m_nCursorColumn = 0;
  // Selects again from the scroll position, and also tags the events and repaints.
  SelectVisibleRange();
}

void C_LMTViewTimeAxis::OnSelectFullScreen() {
  if (m_view.m_bContentLoaded) SelectVisibleRange();
}

void C_LMTViewTimeAxis::OnSnapByWave() {
  int first, second;
  GetColumnSelection(&first, &second);
  // Each end is moved on its own. The columns arrive in ascending order, so a selection dragged
  // leftwards is passed on with its ends exchanged.
  SetColumnSelection(m_view.m_wndWaveForm.SnapToExtremum(first), m_view.m_wndWaveForm.SnapToExtremum(second));
  InvalidateTimeWindows();
}

void C_LMTViewTimeAxis::OnSnapByCurve() {
  int first, second;
  GetColumnSelection(&first, &second);
  // Changes both columns in place, so the selection must be set again from them afterwards.
  m_view.m_wndCurveEdit.SnapRangeToCurve(&first, &second);
  SetColumnSelection(first, second);
  InvalidateTimeWindows();
}

void C_LMTViewTimeAxis::OnTimeUnit(UINT id) {
  m_view.m_nTimeUnit = id == static_cast<UINT>(IDC_UNIT_TIME) ? 1 : 0;
  m_view.Invalidate(TRUE);
  if (CLumetraDoc* doc = m_view.GetDocument()) doc->UpdateStatusBar();
}
