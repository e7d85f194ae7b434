// The user event strip: background, event markers and region pennants with their labels, the cursor,
// hover line and selection; range selection by the shared mouse protocol; the event and region popups.
#include "lumetra/ui/user_event_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/action_event_mgr.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/event_condition_dlgs.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "lumetra/ui/ruler_base_wnd.h"
#include "lumetra/ui/time_line_mouse.h"
#include "platform/ui/menu.h"

// Draws the strip of events and silence regions and lets the mouse select, move, stretch, edit and
// delete them. Items belong to the manager reached through the view; the window holds only
// pointers to the pressed item and to the one its popup acts on. A press hit-tests, tags and
// computes drag limits, moves shift the tagged items live, and the release records one undo step
// before EndPress clears the press state. Presses that hit no item go to the shared range
// selection. Positions are samples, converted to columns by ColumnOf and back by SampleAt.
BEGIN_MESSAGE_MAP(C_UserEventWnd, CWnd)
  ON_COMMAND(ID_USER_EVENT_DELETE, OnDeleteEvent)
  ON_COMMAND(ID_USER_EVENT_EDIT, OnEditEvent)
  ON_COMMAND(ID_USER_SILENCE_DELETE, OnDeleteSilenceRegion)
  ON_COMMAND(ID_USER_SILENCE_EDIT, OnEditSilenceRegion)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBackground = 0xD6D6AF;
constexpr COLORREF kOutline = 0x400000;
constexpr COLORREF kSelected = 0x0000FF;
constexpr COLORREF kEvent = 0x80FFFF;
constexpr COLORREF kSegment = 0xC81428;
constexpr COLORREF kRegion = 0xFF80FF;
constexpr COLORREF kLabel = 0x004000;
constexpr COLORREF kScaleLine = 0x000005;

// The order of the two submenus matters: OnRButtonDown picks 0 for an event and 1 for a region.
const ui::MenuTemplate kMenu285{IDR_USER_EVENT_MENU,
                                {{0, "User Event1", 0,
                                  {{ID_USER_EVENT_DELETE, "&Delete Event"}, {ID_USER_EVENT_EDIT, "&Edit Event"}}},
                                 {0, "User Silence Region1", 0,
                                  {{ID_USER_SILENCE_DELETE, "Delete Silence Region"},
                                   {ID_USER_SILENCE_EDIT, "Edit Silence Region"}}}}};

void RegisterMenu() {
  // Each window's constructor comes through here, but the template is registered just once per
  // process.
  static std::once_flag once;
  std::call_once(once, [&] { ui::register_menu(AfxGetResourceHandle(), &kMenu285); });
}

void Shape(CDC* dc, const POINT* points, int n, COLORREF fill) {
  // Pen and brush are locals, so the old objects are selected back before they are destroyed.
  CPen pen(PS_SOLID, 1, kOutline);
  CBrush brush(fill);
  // Raw handles: wrappers of the DC's stock objects would be temporary objects.
  HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, pen.m_hObject);
  HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, brush.m_hObject);
  dc->Polygon(points, n);
  ::SelectObject(dc->m_hDC, oldBrush);
  ::SelectObject(dc->m_hDC, oldPen);
}

}  // namespace

C_UserEventWnd::C_UserEventWnd() {
  LMTRegisterTimeLineClass("C_UserEventWnd");
  // The template must be registered before LoadMenu can find it.
  RegisterMenu();
  m_menu.LoadMenu(IDR_USER_EVENT_MENU);
}

void C_UserEventWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  LMTAddTimeLineEdge(this);
}

// Gives null while no view is attached, so callers test the result before using it.
C_ActionEventMgr* C_UserEventWnd::Manager() { return m_pView ? m_pView->GetUserEventMgr() : nullptr; }

void C_UserEventWnd::DrawTimeScale(CDC* dc, const RECT& client) {
  // The ruler's horizontal scale along the strip's bottom, over the time line's whole layout.
  S_LMTTimeScale scale;
  scale.columnsPerSample = m_pView->GetColumnsPerSample();
  scale.firstColumn = m_nFirstColumn;
  C_LMTWaveformPresentationData* layout = m_pContentMgr ? m_pContentMgr->GetPresentation() : nullptr;
  // Without a layout the scale gets zero columns.
  scale.columns = layout ? static_cast<uint32_t>(layout->GetColumnCount()) : 0u;
  scale.sampleRate = m_pView->GetSampleRate();
  scale.timeUnit = m_pView->m_nTimeUnit;
  scale.bottom = true;
  // The font is created at the first paint and kept for later ones.
  if (!m_scaleFont.m_hObject) m_scaleFont.CreatePointFont(70, "Arial", dc);
  CPen pen(PS_SOLID, 1, kScaleLine);
  CPen* oldPen = dc->SelectObject(&pen);
  CFont* oldFont = dc->SelectObject(&m_scaleFont);
  dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  const int cy = dc->GetTextExtent("Text", 4).cy;
  C_RulerBaseWnd::DrawTimeScale(dc, client, cy, scale);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
  dc->SelectObject(oldPen);
}

int C_UserEventWnd::ColumnOf(int64_t position) {
  const double c = m_pView ? m_pView->GetColumnsPerSample() : 1.0;
  // Truncates, so neighbouring samples share a column when zoomed out: at 0.01 columns per sample,
  // position 1250 falls in column 12.
  return static_cast<int>(std::trunc(c * static_cast<double>(position)));
}

// Only validates the window. The picture is made in OnEraseBkgnd, so a repaint has to be requested
// with erasing, as Invalidate(TRUE) does.
void C_UserEventWnd::OnPaint() { CPaintDC dc(this); }

// Composes the whole strip in the back buffer and copies it out in one go. Later steps paint over
// earlier ones: scale, events, regions, labels, cursor lines, then the inverted selection. TRUE
// tells the system that no default erase is needed.
BOOL C_UserEventWnd::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return TRUE;
  RECT client;
  GetClientRect(&client);
  CDC* dc = m_buffer.Begin(client, kBackground);
  dc->Draw3dRect(&client, 0xE6E6E6, 0x646464);
  C_ActionEventMgr* mgr = Manager();
  // Without loaded content just the background and frame are shown.
  if (m_pView && m_pView->m_bContentLoaded && mgr) {
    const int top = client.top, bottom = client.bottom, width = client.right - client.left;
    DrawTimeScale(dc, client);
    CFont font;
    font.CreatePointFont(80, "Arial", dc);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kLabel);
    const bool ms = m_pView->IsTimeUnitMs();
    const int rate = m_pView->GetSampleRate();
    auto shown = [&](int64_t p) { return ms ? static_cast<int64_t>(SamplesToMsec(p, rate, true)) : p; };
    // Tests the marker's own column, not its full width. The right bound is inclusive, so a marker
    // one column past the edge still shows its left part.
    auto visible = [&](int column) { return column >= m_nFirstColumn && column <= m_nFirstColumn + width; };
    // Markers are drawn as they come; their labels are placed together afterwards so that none covers a
    // marker or another label.
    std::vector<std::string> texts;
    std::vector<S_LMTStripLabel> labels;
    std::vector<std::pair<int, int>> markers;
    int textHeight = 0;
    // Only measures and queues. Labels and texts grow together, so index i means the same item in
    // both when they are drawn.
    auto label = [&](const std::string& text, int right, int leftEnd) {
      const SIZE size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
      textHeight = std::max<int>(textHeight, size.cy);
      S_LMTStripLabel l;
      l.right = right;
      l.leftEnd = leftEnd;
      l.width = size.cx + 2;
      labels.push_back(l);
      texts.push_back(text);
    };
    C_ActionEventList* events = mgr->GetEventList();
    for (int i = 0; i < events->GetCount(); ++i) {
      I_ActionEvent* e = events->GetAt(i);
      const int column = ColumnOf(e->GetPosition());
      if (!visible(column)) continue;
      const int x = column - m_nFirstColumn;
      const bool segment = m_bSegmentEvents && e->GetMainIndex() == kSegmentEventIndex;
      // Being selected outranks the segment colour.
      const COLORREF fill = e->GetTag() ? kSelected : segment ? kSegment : kEvent;
      if (segment) {
        // Segment markers rise from the bottom with the tip up, others hang from the top with the
        // tip down, so the two kinds can be told apart by shape.
        const POINT p[5] = {{x - 3, bottom - 2}, {x - 3, top + 25}, {x, top + 20}, {x + 3, top + 25}, {x + 3, bottom - 2}};
        Shape(dc, p, 5, fill);
      } else {
        const POINT p[5] = {{x - 3, top + 2}, {x - 3, bottom - 25}, {x, bottom - 20}, {x + 3, bottom - 25}, {x + 3, top + 2}};
        Shape(dc, p, 5, fill);
      }
      // Half-open span of the seven columns x - 3 to x + 3.
      markers.emplace_back(x - 3, x + 4);
      char text[64];
      const long long at = shown(e->GetPosition());
      if (segment)
        std::snprintf(text, sizeof text, "%lld", at);
      else
        std::snprintf(text, sizeof text, "(%d, %d) %lld", e->GetMainIndex(), e->GetSubIndex(), at);
      label(text, x + 5, x - 5);
    }
    C_ActionSilenceRegionList* regions = mgr->GetRegionList();
    for (int i = 0; i < regions->GetCount(); ++i) {
      I_ActionSilenceRegion* r = regions->GetAt(i);
      // The last sample, inclusive: start 100 and length 50 give 149. A length of 0 counts as 1,
      // so the end never falls before the start.
      const int64_t start = r->GetStart(), end = start + std::max<int64_t>(r->GetLength(), 1) - 1;
      const COLORREF fill = r->GetTag() ? kSelected : kRegion;
      for (int side = 0; side < 2; ++side) {
        const int column = ColumnOf(side == 0 ? start : end);
        if (!visible(column)) continue;
        // Both pennants point into the region, the start's to the right and the end's to the left.
        const int x = column - m_nFirstColumn, tip = side == 0 ? x + 6 : x - 6;
        // Rows 2 to 10 form a 6-wide block and rows 10 to 18 taper to the pole. FindRegionAt uses
        // the same two bands.
        const POINT p[5] = {{x, top + 2}, {x, top + 10}, {x, top + 18}, {tip, top + 10}, {tip, top + 2}};
        Shape(dc, p, 5, fill);
        markers.emplace_back(std::min(x, tip), std::max(x, tip) + 1);
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(shown(side == 0 ? start : end)));
        // On the pennant's side the label stands 11 columns off, 6 for the pennant and 5 for the
        // gap; on the pole's side the gap alone is enough.
        label(text, side == 0 ? x + 11 : x + 5, side == 0 ? x - 5 : x - 11);
      }
    }
    // Runs after both loops, because a label must avoid markers that come later in the lists. One
    // column is kept free at each side for the frame.
    LMTPlaceStripLabels(labels, markers, client.left + 1, client.right - 1);
    for (size_t i = 0; i < labels.size(); ++i) {
      if (!labels[i].shown) continue;
      RECT box{labels[i].left, top + 2, labels[i].left + labels[i].width, top + textHeight + 2};
      dc->DrawText(texts[i].c_str(), static_cast<int>(texts[i].size()), &box, DT_LEFT | DT_SINGLELINE);
    }
    dc->SelectObject(oldFont);
    const int area = m_pView->m_nActiveArea;
    // The lines and the range are drawn only for active area 0 or 2; a press in this window sets
    // 2.
    if (area == 0 || area == 2) {
      for (const auto& line : {std::pair<int, COLORREF>{m_pView->m_nCursorColumn, RGB(0, 255, 0)},
                               std::pair<int, COLORREF>{m_pView->m_nHoverColumn, RGB(255, 0, 0)}}) {
        CPen pen(PS_SOLID, 1, line.second);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(line.first - m_nFirstColumn, client.top);
        dc->LineTo(line.first - m_nFirstColumn, client.bottom);
        dc->SelectObject(old);
      }
      // Equal columns mean that no range is selected.
      if (m_pView->m_nSelAnchorColumn != m_pView->m_nSelEndColumn) {
        int a, b;
        m_pView->GetColumnSelection(&a, &b);
        // The +1 includes the last selected column, as a rectangle's right edge is exclusive.
        RECT sel{a - m_nFirstColumn, client.top, b - m_nFirstColumn + 1, client.bottom};
        dc->InvertRect(&sel);
      }
    }
  }
  // Pairs with Begin on the path without content too.
  m_buffer.End(pDC, client);
  return TRUE;
}

// ---- hit tests -------------------------------------------------------------------------------------------
I_ActionEvent* C_UserEventWnd::FindEventAt(int x, int y) {
  C_ActionEventMgr* mgr = Manager();
  if (!mgr || !m_hWnd) return nullptr;
  RECT client;
  GetClientRect(&client);
  // Searches in list order, so where markers overlap the earlier event is returned.
  for (int i = 0; i < mgr->GetEventList()->GetCount(); ++i) {
    I_ActionEvent* e = mgr->GetEventList()->GetAt(i);
    const int cx = ColumnOf(e->GetPosition()) - m_nFirstColumn;
    if (cx + 4 <= client.left || cx - 3 >= client.right) continue;
    // The hit area is the marker's seven columns over nearly the full height, whichever way its
    // tip points.
    if (x >= cx - 3 && x < cx + 4 && y >= client.top + 2 && y < client.bottom - 2) return e;
  }
  return nullptr;
}

// Band 0 is the pennant's upper block, used for moving and for the popup; band 1 is the tapering
// part, used for stretching. A hit also sets m_bGrabbedStart, which MoveRegions and StretchRegion
// rely on afterwards.
I_ActionSilenceRegion* C_UserEventWnd::FindRegionAt(int x, int y, int band) {
  C_ActionEventMgr* mgr = Manager();
  if (!mgr || !m_hWnd) return nullptr;
  RECT client;
  GetClientRect(&client);
  const int rowTop = client.top + (band == 0 ? 2 : 10), rowBottom = client.top + (band == 0 ? 10 : 18);
  if (y < rowTop || y >= rowBottom) return nullptr;
  C_ActionSilenceRegionList* regions = mgr->GetRegionList();
  // Goes backwards because later regions are drawn on top.
  for (int i = regions->GetCount() - 1; i >= 0; --i) {
    I_ActionSilenceRegion* r = regions->GetAt(i);
    const int64_t start = r->GetStart(), end = start + std::max<int64_t>(r->GetLength(), 1) - 1;
    const int sx = ColumnOf(start) - m_nFirstColumn, ex = ColumnOf(end) - m_nFirstColumn;
    // The start is tested first, so it wins where a short region's two pennants overlap.
    if (x >= sx && x < sx + 6) {
      m_bGrabbedStart = 1;
      return r;
    }
    if (x >= ex - 6 && x < ex) {
      m_bGrabbedStart = 0;
      return r;
    }
  }
  return nullptr;
}

// ---- selection helpers -----------------------------------------------------------------------------------
void C_UserEventWnd::SelectAllUserEvents(int flag) {
  C_ActionEventMgr* mgr = Manager();
  // Segment events are left as they are; they have their own call below. Without a manager the
  // loop does not run.
  for (int i = 0; mgr && i < mgr->GetEventList()->GetCount(); ++i)
    if (mgr->GetEventList()->GetAt(i)->GetMainIndex() != kSegmentEventIndex) mgr->GetEventList()->GetAt(i)->SetTag(flag ? 1 : 0);
}

void C_UserEventWnd::SelectAllSegmentEvents(int flag) {
  C_ActionEventMgr* mgr = Manager();
  for (int i = 0; mgr && i < mgr->GetEventList()->GetCount(); ++i)
    if (mgr->GetEventList()->GetAt(i)->GetMainIndex() == kSegmentEventIndex) mgr->GetEventList()->GetAt(i)->SetTag(flag ? 1 : 0);
}

void C_UserEventWnd::SelectAllSilenceRegions(int flag) {
  C_ActionEventMgr* mgr = Manager();
  for (int i = 0; mgr && i < mgr->GetRegionList()->GetCount(); ++i) mgr->GetRegionList()->GetAt(i)->SetTag(flag ? 1 : 0);
}

int C_UserEventWnd::HasSilenceRegions() {
  C_ActionEventMgr* mgr = Manager();
  return mgr && mgr->GetRegionList()->GetCount() > 0 ? 1 : 0;
}

// ---- mouse -----------------------------------------------------------------------------------------------
int64_t C_UserEventWnd::SampleCount() {
  // Gives 0 without content, which the drag methods take as nothing to move.
  return m_pView && m_pView->m_pContentMgr ? m_pView->m_pContentMgr->GetSampleCount() : 0;
}

int64_t C_UserEventWnd::SampleAt(int x) {
  const double c = m_pView ? m_pView->GetColumnsPerSample() : 0.0;
  // Written as a negation so that a NaN scale is refused as well as zero and negative ones.
  if (!(c > 0) || !m_hWnd) return 0;
  RECT client;
  GetClientRect(&client);
  // A captured drag can leave the window; its x is held to the edge columns.
  x = std::clamp(x, static_cast<int>(client.left), static_cast<int>(client.right) - 1);
  const double t = (x + m_nFirstColumn) / c;
  const int64_t whole = static_cast<int64_t>(std::trunc(t));
  // With more than one column per sample, truncating already finds the sample under x.
  if (c > 1) return whole;
  const int total = m_pView->m_pContentMgr ? m_pView->m_pContentMgr->GetPresentation()->GetColumnCount() : 0;
  // Rounds up to the first sample that ColumnOf puts in this column. At 0.03 columns per sample,
  // column 100 gives 3333.33; sample 3333 is drawn in column 99 and 3334 in column 100. Scaling
  // the fraction by the column count keeps tiny floating-point remainders from causing a step.
  return whole + (std::trunc((t - static_cast<double>(whole)) * (total - 1)) > 0 ? 1 : 0);
}

// Needs the pressed item's pointer and the tags to be set already, since it spans the selected
// items only.
void C_UserEventWnd::ComputeDragLimits() {
  C_ActionEventMgr* mgr = Manager();
  const int64_t n = SampleCount();
  if (!mgr || n <= 0) return;
  // Reversed starting values, so the first tagged item replaces both.
  int64_t lo = n - 1, hi = 0, pressed = 0;
  if (m_pDragRegion) {
    for (int i = 0; i < mgr->GetRegionList()->GetCount(); ++i) {
      I_ActionSilenceRegion* r = mgr->GetRegionList()->GetAt(i);
      if (!r->GetTag()) continue;
      lo = std::min<int64_t>(lo, r->GetStart());
      hi = std::max<int64_t>(hi, static_cast<int64_t>(r->GetStart()) + std::max<DWORD>(r->GetLength(), 1) - 1);
    }
    pressed = m_pDragRegion->GetStart();
  } else if (m_pDragEvent) {
    for (int i = 0; i < mgr->GetEventList()->GetCount(); ++i) {
      I_ActionEvent* e = mgr->GetEventList()->GetAt(i);
      if (!e->GetTag()) continue;
      lo = std::min<int64_t>(lo, e->GetPosition());
      hi = std::max<int64_t>(hi, e->GetPosition());
    }
    pressed = m_pDragEvent->GetPosition();
  }
  // The pressed item's range that keeps every selected item inside the sound.
  m_nMinPos = pressed - lo;
  // Example with 1000 samples and items at 200 and 700 selected: pressing the one at 700 allows
  // 500 to 999, pressing the one at 200 allows 0 to 499.
  m_nMaxPos = pressed + n - hi - 1;
}

void C_UserEventWnd::MoveRegions(int x, bool final) {
  C_ActionEventMgr* mgr = Manager();
  const int64_t n = SampleCount();
  if (mgr && m_pDragRegion && n > 0) {
    int64_t p = SampleAt(x);
    // Grabbed by its end, the sample under the mouse is the last one, so it is turned into a
    // start: 149 with length 50 gives 100.
    if (!m_bGrabbedStart) p = p + 1 - std::max<DWORD>(m_pDragRegion->GetLength(), 1);
    p = std::clamp(p, m_nMinPos, m_nMaxPos);
    // Measured from the current start, not from where the press began, so each mouse move adds
    // only what is still missing. The limits stay valid because the selected items keep their
    // distances.
    const int64_t delta = p - static_cast<int64_t>(m_pDragRegion->GetStart());
    if (delta != 0)
      for (int i = 0; i < mgr->GetRegionList()->GetCount(); ++i) {
        I_ActionSilenceRegion* r = mgr->GetRegionList()->GetAt(i);
        if (!r->GetTag()) continue;
        // The start is set through the concrete class, so a region of another type stays where it
        // is.
        if (auto* concrete = dynamic_cast<C_ActionSilenceRegion*>(r))
          concrete->SetStart(static_cast<DWORD>(std::clamp<int64_t>(r->GetStart() + delta, 0, n - 1)));
      }
  }
  // Only the release records, which makes the whole drag one undo step.
  if (final) m_pView->RecordUndoStep();
  Invalidate(TRUE);
}

void C_UserEventWnd::MoveEvents(int x, bool final) {
  C_ActionEventMgr* mgr = Manager();
  const int64_t n = SampleCount();
  if (mgr && m_pDragEvent && n > 0) {
    // The pressed event is clamped to the group's limits, so the group stops together at either
    // end and keeps its spacing.
    const int64_t p = std::clamp(SampleAt(x), m_nMinPos, m_nMaxPos);
    const int64_t delta = p - static_cast<int64_t>(m_pDragEvent->GetPosition());
    if (delta != 0)
      for (int i = 0; i < mgr->GetEventList()->GetCount(); ++i) {
        I_ActionEvent* e = mgr->GetEventList()->GetAt(i);
        if (e->GetTag()) e->SetPosition(static_cast<DWORD>(std::clamp<int64_t>(e->GetPosition() + delta, 0, n - 1)));
      }
  }
  if (final) m_pView->RecordUndoStep();
  Invalidate(TRUE);
}

void C_UserEventWnd::StretchRegion(int x, bool final) {
  const int64_t n = SampleCount();
  auto* r = dynamic_cast<C_ActionSilenceRegion*>(m_pResizeRegion);
  if (r && n > 0) {
    const int64_t p = SampleAt(x);
    int64_t start = r->GetStart(), end = start + std::max<DWORD>(r->GetLength(), 1) - 1;
    // The dragged edge stops one sample short of the other, so the two cannot cross: a region of
    // 100 to 149 whose start is pulled to 200 ends up at 148 with length 2.
    if (m_bGrabbedStart)
      start = std::min(std::max<int64_t>(p, 0), end - 1);
    else
      end = std::min(std::max(p, start + 1), n - 1);
    r->SetStart(static_cast<DWORD>(std::max<int64_t>(start, 0)));
    r->SetLength(static_cast<DWORD>(std::max<int64_t>(end - start + 1, 1)));
  }
  if (final) m_pView->RecordUndoStep();
  Invalidate(TRUE);
}

void C_UserEventWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded) return;
  RECT client;
  GetClientRect(&client);
  m_pView->m_nActiveArea = 2;
  // Shift is handled before any hit test, so a range can be extended even when the press lands on
  // a marker.
  if (nFlags & MK_SHIFT) {
    lmt_mouse::ButtonDown(this, m_pView, 2, m_nFirstColumn, client, point.x, false);
    return;
  }
  const bool ctrl = (nFlags & MK_CONTROL) != 0;
  // Old pointers are dropped first, so that just the item hit by this press can be dragged.
  m_pDragEvent = nullptr;
  m_pDragRegion = nullptr;
  m_pResizeRegion = nullptr;
  // Ctrl is for toggling the selection, so it never starts a stretch.
  if (!ctrl) m_pResizeRegion = FindRegionAt(point.x, point.y, 1);
  if (!m_pResizeRegion) {
    // Regions are tried before events and win where the two overlap.
    m_pDragRegion = FindRegionAt(point.x, point.y, 0);
    if (!m_pDragRegion) m_pDragEvent = FindEventAt(point.x, point.y);
  }
  if (!m_pResizeRegion && !m_pDragRegion && !m_pDragEvent) {
    m_bItemPressed = 0;
    // With Ctrl the selected items keep their tags while a new range is started.
    if (!ctrl) {
      SelectAllUserEvents(0);
      SelectAllSegmentEvents(0);
      SelectAllSilenceRegions(0);
    }
    lmt_mouse::ButtonDown(this, m_pView, 2, m_nFirstColumn, client, point.x, false);
    return;
  }
  m_bItemPressed = 1;
  if (m_pDragRegion) {
    if (ctrl) {
      // After the toggle the pointer is cleared, so moving the mouse with the button still down
      // drags nothing.
      m_pDragRegion->SetTag(m_pDragRegion->GetTag() ? 0 : 1);
      m_pDragRegion = nullptr;
    } else {
      // Pressing an already selected region keeps the others selected, so the group can be
      // dragged; an unselected one replaces the region selection. Selected events are not touched.
      if (!m_pDragRegion->GetTag()) {
        SelectAllSilenceRegions(0);
        m_pDragRegion->SetTag(1);
      }
      // Must follow the tagging, which decides what the limits cover.
      ComputeDragLimits();
    }
  } else if (m_pDragEvent) {
    if (ctrl) {
      m_pDragEvent->SetTag(m_pDragEvent->GetTag() ? 0 : 1);
      m_pDragEvent = nullptr;
    } else {
      // The same rule for events, with both event kinds cleared and regions left alone.
      if (!m_pDragEvent->GetTag()) {
        SelectAllUserEvents(0);
        SelectAllSegmentEvents(0);
        m_pDragEvent->SetTag(1);
      }
      ComputeDragLimits();
    }
  }
  m_pView->InvalidateTimeWindows();
  SetCapture();
}

void C_UserEventWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded) return;
  if (m_bItemPressed && (nFlags & MK_LBUTTON)) {
    if (m_pResizeRegion) {
      // Marks that the mouse really moved. A press released without movement therefore changes
      // nothing and records no undo step.
      m_bResizeStarted = 1;
      StretchRegion(point.x, false);
    } else if (m_pDragRegion) {
      m_bMoveStarted = 1;
      MoveRegions(point.x, false);
    } else if (m_pDragEvent) {
      m_bMoveStarted = 1;
      MoveEvents(point.x, false);
    }
    m_pView->InvalidateTimeWindows();
    return;
  }
  RECT client;
  GetClientRect(&client);
  // The first column goes by address, as a scroll during the call may change it.
  lmt_mouse::MouseMove(m_pView, &m_nFirstColumn, client, nFlags, point.x, true, true);
}

// Must come after the final move or stretch, which still needs the pointers and limits cleared
// here.
void C_UserEventWnd::EndPress() {
  m_pDragEvent = nullptr;
  m_pDragRegion = nullptr;
  m_pResizeRegion = nullptr;
  m_bResizeStarted = m_bMoveStarted = m_bItemPressed = 0;
  m_nMinPos = m_nMaxPos = 0;
}

void C_UserEventWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded) return;
  if (m_bItemPressed) {
    ::ReleaseCapture();
    // The last position is applied once more with final set, which records the undo step.
    if (m_bResizeStarted)
      StretchRegion(point.x, true);
    else if (m_bMoveStarted && m_pDragRegion)
      MoveRegions(point.x, true);
    else if (m_bMoveStarted && m_pDragEvent)
      MoveEvents(point.x, true);
    EndPress();
    m_pView->m_bDragging = 0;
    m_pView->InvalidateTimeWindows();
    return;
  }
  lmt_mouse::ButtonUp(m_pView, nFlags, point.x);
  // Comes while the finished range is still in place and before EndDrag repaints, so the newly
  // selected items show at once.
  m_pView->SelectEventsInSelection(1);
  lmt_mouse::EndDrag(m_pView);
  EndPress();
}

void C_UserEventWnd::OnLButtonDblClk(UINT, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded) return;
  m_pView->m_nActiveArea = 2;
  m_pMenuEvent = nullptr;
  // At most one of the two menu pointers is set, with the region taking precedence.
  m_pMenuRegion = FindRegionAt(point.x, point.y, 0);
  if (!m_pMenuRegion) m_pMenuEvent = FindEventAt(point.x, point.y);
  if (m_pMenuRegion)
    EditSilenceRegion(m_pMenuRegion);
  else if (m_pMenuEvent)
    EditEvent(m_pMenuEvent);
  else
    m_pView->SelectVisibleRange();
}

void C_UserEventWnd::OnRButtonDown(UINT, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded || !Manager()) return;
  // Both pointers stay set after the popup closes, because the command handlers read them.
  m_pMenuEvent = nullptr;
  m_pMenuRegion = FindRegionAt(point.x, point.y, 0);
  if (!m_pMenuRegion) m_pMenuEvent = FindEventAt(point.x, point.y);
  m_pView->m_nCursorColumn = m_pView->m_nHoverColumn = point.x + m_nFirstColumn;
  POINT screen = point;
  ClientToScreen(&screen);
  if (m_pMenuRegion || m_pMenuEvent) {
    // The item popup names this window as owner, so its commands reach the message map above; the
    // general menu below sends its own to the view.
    if (CMenu* popup = m_menu.GetSubMenu(m_pMenuRegion ? 1 : 0)) popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
  } else {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_SEGMENT_ADD, "Add Skip Segment Event...");
    menu.AppendMenu(MF_STRING, ID_EVENT_ADD, "&Add Event...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_EDIT_UNDO, "&Undo\tCtrl+Z");
    menu.AppendMenu(MF_STRING, ID_EDIT_REDO, "&Redo\tCtrl+Y");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_EDIT_CUT, "Cu&t\tCtrl+X");
    menu.AppendMenu(MF_STRING, ID_EDIT_COPY, "&Copy\tCtrl+C");
    menu.AppendMenu(MF_STRING, ID_EDIT_PASTE, "&Paste\tCtrl+V");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_EDIT_CLEAR, "&Delete\tDel");
    m_pView->EnableEditMenuItems(&menu);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, m_pView);
  }
  m_pView->InvalidateTimeWindows();
}

// ---- popup commands and the edit dialogs -----------------------------------------------------------------
void C_UserEventWnd::OnDeleteEvent() {
  C_ActionEventMgr* mgr = Manager();
  if (mgr && m_pMenuEvent && mgr->RemoveEventById(m_pMenuEvent->GetId())) {
    // The event is gone from the manager, so the pointer is dropped before a repeated command
    // could use it.
    m_pMenuEvent = nullptr;
    m_pView->RecordUndoStep();
  }
  Invalidate(TRUE);
}

void C_UserEventWnd::OnEditEvent() {
  if (m_pMenuEvent) EditEvent(m_pMenuEvent);
}

void C_UserEventWnd::OnDeleteSilenceRegion() {
  C_ActionEventMgr* mgr = Manager();
  // Like every other deletion it can be undone and marks the document changed; otherwise closing
  // would lose it without a prompt.
  if (mgr && m_pMenuRegion && mgr->RemoveRegionById(m_pMenuRegion->GetId())) {
    // Cleared for the same reason as after deleting an event.
    m_pMenuRegion = nullptr;
    m_pView->RecordUndoStep();
    if (CLumetraDoc* doc = m_pView->GetDocument()) doc->SetChanged(1);
  }
  Invalidate(TRUE);
}

void C_UserEventWnd::OnEditSilenceRegion() {
  if (m_pMenuRegion) EditSilenceRegion(m_pMenuRegion);
}

void C_UserEventWnd::EditEvent(I_ActionEvent* event) {
  if (!event || !m_pView || !m_pView->HasSound()) return;
  C_UserEventDlg d(m_pView);
  d.m_nUnit = m_pView->m_nTimeUnit;
  d.SetEditExisting(1);
  d.m_nLowestPos = 0;
  // The dialog works in the shown unit, so the limit is the last sample converted to it.
  d.m_nHighestPos = m_pView->ToShown(m_pView->m_pContentMgr->GetSampleCount() - 1);
  d.m_nPosition = static_cast<uint32_t>(m_pView->ToShown(event->GetPosition()));
  d.m_nMainIndex = event->GetMainIndex();
  d.m_nSubIndex = event->GetSubIndex();
  // A segment event is recognised by its main index alone, so that field is locked.
  d.m_bIndexFixed = event->GetMainIndex() == kSegmentEventIndex ? 1 : 0;
  // Cancelling leaves before anything is written to the event.
  if (d.DoModal() != IDOK) return;
  // Converts the entered value from the shown unit back to samples.
  event->SetPosition(static_cast<DWORD>(m_pView->FromShown(static_cast<int32_t>(d.m_nPosition))));
  if (auto* concrete = dynamic_cast<C_ActionEvent*>(event)) concrete->SetMainIndex(d.m_nMainIndex);
  event->SetSubIndex(d.m_nSubIndex);
  m_pView->RecordUndoStep();
  Invalidate(TRUE);
}

void C_UserEventWnd::EditSilenceRegion(I_ActionSilenceRegion* region) {
  if (!region || !m_pView || !m_pView->HasSound()) return;
  // The dialog edits an inclusive last sample, while the region stores a length.
  const int64_t start = region->GetStart(), end = start + std::max<int64_t>(region->GetLength(), 1) - 1;
  C_UserSilenceRegionDlg d(m_pView);
  d.m_nUnit = m_pView->m_nTimeUnit;
  d.m_nLowestPos = 0;
  d.m_nHighestPos = m_pView->ToShown(m_pView->m_pContentMgr->GetSampleCount() - 1);
  d.m_nStartPos = m_pView->ToShown(start);
  d.m_nEndPos = m_pView->ToShown(end);
  if (d.DoModal() != IDOK) return;
  const int64_t s = m_pView->FromShown(d.m_nStartPos), e = m_pView->FromShown(d.m_nEndPos);
  // Back to a length: 100 to 149 gives 50, and an end before the start gives 1.
  const int64_t length = e < s ? 1 : e - s + 1;
  if (auto* concrete = dynamic_cast<C_ActionSilenceRegion*>(region)) concrete->SetStart(static_cast<DWORD>(s));
  region->SetLength(static_cast<DWORD>(length));
  // Recorded after both start and length are set, so one undo step covers the whole edit.
  m_pView->RecordUndoStep();
  Invalidate(TRUE);
}
