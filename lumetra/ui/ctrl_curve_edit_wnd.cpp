// The curve edit window: drawing of the edit pins and the selected curves, curve selection, and
// moving or stretching curves by their handles.
#include "lumetra/ui/ctrl_curve_edit_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"
#include "lumetra/model/curves/lmt_curve_record.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/time_line_mouse.h"

namespace {

constexpr COLORREF kHighlight = RGB(255, 0, 0);
constexpr const char* kImageCurveText = "Image Curve does not support Modify function.";
constexpr const char* kImageCurveCaption = "Image Curve";

// The pen is local, so the old one goes back into the DC before it is destroyed; GDI cannot delete
// a pen that is still selected. LineTo leaves out its end point, so row bottom itself is not
// drawn.
void VLine(CDC* dc, int x, int top, int bottom, COLORREF c) {
  CPen pen(PS_SOLID, 1, c);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x, top);
  dc->LineTo(x, bottom);
  dc->SelectObject(old);
}

// What the curve generates from: its record (and its colour group's). Empty when it cannot be keyed or
// when it reads the sound, whose samples may change under it.
std::vector<uint8_t> CurveKey(const C_LMTUnitCtrlCurve& c) {
  // An empty key never matches in CacheCurveColumns, so these three kinds are generated again on
  // each call.
  const int kind = c.GetKind();
  if (kind == LMT_CURVE_ENVELOP || kind == LMT_CURVE_ENERGY || kind == LMT_CURVE_COLOR_ENVELOP) return {};
  try {
    LeWriter out(64);
    // The object too: the channels of one colour group have the same record.
    const C_LMTUnitCtrlCurve* self = &c;
    out.Bytes(&self, sizeof self);
    // The record is compared byte for byte, so a change to whatever it holds gives a new key and
    // fresh values.
    WriteCurveRecord(c, out);
    if (kind == LMT_CURVE_COLOR_FLYER) {
      // Its channel is the pin it is on, and its levels come from its group's list.
      const auto& colour = static_cast<const C_LMTColorCtrlCurve&>(c);
      out.U8(colour.GetPin());
      const C_LMTGroupPinCtrlCurve* groups = colour.GetGroupList();
      out.Bytes(&groups, sizeof groups);
      const C_LMTGroupUnitCtrlCurve* group = colour.GetGroup();
      out.U8(group ? 1 : 0);
      if (group) WriteGroupRecord(*group, out);
    }
    return std::move(out.Data());
  } catch (const std::exception&) {
    // A curve whose record cannot be written is still drawn, at the cost of generating it each
    // time.
    return {};
  }
}

// Image curves can be moved but not stretched: HitTestDragHandle refuses their two end handles.
bool IsImage(const C_LMTUnitCtrlCurve* c) {
  return c->GetKind() == LMT_CURVE_IMAGE || c->GetKind() == LMT_CURVE_NEW_IMAGE;
}

// A curve of these kinds is one of three channels on three pins, so a drag has to preview and
// resize the whole group.
bool IsColor(const C_LMTUnitCtrlCurve* c) {
  return c->GetKind() == LMT_CURVE_COLOR_FLYER || c->GetKind() == LMT_CURVE_COLOR_ENVELOP;
}

}  // namespace

C_CtrlCurveEditWnd::C_CtrlCurveEditWnd() { LMTRegisterTimeLineClass("C_CtrlCurveEditWnd"); }

C_CtrlCurveEditWnd::~C_CtrlCurveEditWnd() = default;

// Manager and agent are set together, and a null manager clears both. The handlers check these
// pointers before they use the content.
void C_CtrlCurveEditWnd::AttachContent(C_LMTContentMgr* mgr) {
  m_pContentMgr = mgr;
  m_pCurveAgent = mgr ? mgr->GetAgent() : nullptr;
}

void C_CtrlCurveEditWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  LMTAddTimeLineEdge(this);
}

// Before the window exists the client rectangle is all zeros, so callers still get a rectangle to
// compute with.
RECT C_CtrlCurveEditWnd::PlotRect() {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) GetClientRect(&client);
  return LMTGetPlotRect(client);
}

// False also when there is no agent, so loops that skip pins on this test may use m_pCurveAgent
// afterwards without checking it.
bool C_CtrlCurveEditWnd::EditPin(int pin) {
  C_LMTPwmPinCtrlCurve* p = m_pCurveAgent ? m_pCurveAgent->GetPinCurve(pin) : nullptr;
  return p && p->pinSelected;
}

// TRUE reports the background as erased. OnPaint fills the whole client area through its buffer,
// and a separate erase would only flicker.
BOOL C_CtrlCurveEditWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void C_CtrlCurveEditWnd::OnPaint() {
  CPaintDC paint(this);
  RECT client;
  GetClientRect(&client);
  // Without loaded content nothing is drawn below and the window shows the plain white buffer.
  CDC* dc = m_buffer.Begin(client, RGB(255, 255, 255));
  if (m_pView && m_pView->m_bContentLoaded && m_pContentMgr && m_pCurveAgent) {
    const RECT plot = LMTGetPlotRect(client);
    const int count = m_pContentMgr->GetPresentation()->GetViewWidth();
    // Later drawing covers earlier drawing, so the order matters: pin waveforms, selected curves,
    // dragged copies, the live curve, then cursor lines and the inverted selection.
    for (int pin = 0; pin < 32; ++pin) {
      if (!EditPin(pin)) continue;
      if (const tagLMTWaveColumn* records = m_pContentMgr->GetPinColumns(pin, m_nFirstColumn))
        LMTDrawColumnRun(dc, plot, records, count, LMTPinColor(pin), false);
    }
    int selectedPin = 0;
    if (FindPinWithSelectedCurve(&selectedPin)) {
      // Only the first pin found has its selected curves highlighted. Highlight also fills the
      // curve's column cache, which NearestSelectedCurve reads for hit testing. Index 0 is left
      // out here and in the other loops over a pin's curves, so this window does not select or
      // drag that entry.
      C_LMTPwmPinCtrlCurve* p = m_pCurveAgent->GetPinCurve(selectedPin);
      for (int i = 1; i < p->GetCount(); ++i)
        if (p->GetAt(i)->IsSelected()) Highlight(dc, p->GetAt(i));
    }
    if (m_bDraggingCurve)
      for (size_t i = 0; i < m_dragCopies.size() && i < m_dragCurves.size(); ++i) {
        // A colour drag shows all three channels at the new range; other copies can be drawn as
        // they are.
        if (IsColor(m_dragCopies[i].get()))
          PreviewColorGroup(dc, m_dragCopies[i].get(), m_dragCurves[i]);
        else
          Highlight(dc, m_dragCopies[i].get());
      }
    if (m_pView->m_play.LiveCurve()) {
      bool anyEdit = false;
      for (int pin = 0; pin < 32 && !anyEdit; ++pin) anyEdit = EditPin(pin);
      if (anyEdit) Highlight(dc, m_pView->m_play.LiveCurve());
    }
    const int area = m_pView->m_nActiveArea;
    if (area == 0 || area == 1) {
      VLine(dc, m_pView->m_nCursorColumn - m_nFirstColumn, client.top, client.bottom, RGB(0, 255, 0));
      VLine(dc, m_pView->m_nHoverColumn - m_nFirstColumn, client.top, client.bottom, RGB(255, 0, 0));
      if (m_pView->m_nSelAnchorColumn != m_pView->m_nSelEndColumn) {
        int a, b;
        m_pView->GetColumnSelection(&a, &b);
        // Column b belongs to the selection but the right edge of a RECT does not, hence the + 1:
        // columns 10 to 14 with no scroll give 10 to 15, five pixels wide.
        RECT sel{a - m_nFirstColumn, client.top, b - m_nFirstColumn + 1, client.bottom};
        dc->InvertRect(&sel);
      }
    }
  }
  m_buffer.End(&paint, client);
}

// Gives the curve one record for each visible column between a and b, and returns 0 when fewer
// than two are visible. Two things are reused if possible: the generated sample values, and the
// column records built from them. Both belong to the last curve handled, so a different curve
// replaces them.
int C_CtrlCurveEditWnd::CacheCurveColumns(C_LMTUnitCtrlCurve* curve, int a, int b) {
  const RECT plot = PlotRect();
  // The span is cut to the plot: with first column 100, a plot from 0 to 800 and a curve on
  // columns 50 to 300, d is 100 and e is 300.
  const int d = std::max(a, m_nFirstColumn + static_cast<int>(plot.left));
  const int e = std::min(b, m_nFirstColumn + static_cast<int>(plot.right));
  if (d >= e || !m_pView) return 0;
  const int64_t first = std::min(curve->GetStart(), curve->GetEnd()), last = std::max(curve->GetStart(), curve->GetEnd());
  C_LMTWaveformPresentationData* layout = m_pContentMgr ? m_pContentMgr->GetPresentation() : nullptr;
  // The same d and e stand for other samples at another zoom, so the column and sample totals are
  // part of the test for a repeat.
  const int64_t total = layout ? layout->GetColumnCount() : -1, samples = layout ? layout->GetSampleCount() : -1;
  std::vector<uint8_t> key = CurveKey(*curve);
  // The size must match too, because the values are indexed by sample minus first and a wrong
  // length would read out of bounds.
  const bool sameCurve =
      !key.empty() && key == m_curveKey && m_curveValues.size() == static_cast<size_t>(last - first + 1);
  // Repainted unchanged: the curve still holds the records of this span.
  if (sameCurve && curve == m_pCachedCurve && total == m_nCachedTotal && samples == m_nCachedSamples &&
      d == m_nCachedFrom && e == m_nCachedTo && curve->GetCachedColumns() && curve->GetCachedFirst() == d &&
      curve->GetCachedLast() == e)
    return 1;
  // Scrolling or zooming leaves the key unchanged, so only the records are rebuilt from the kept
  // samples. An empty key is stored as well, which forces generation next time.
  if (!sameCurve) {
    m_curveValues.assign(static_cast<size_t>(last - first + 1), 0);
    curve->Generate(m_curveValues.data());
    m_curveKey.swap(key);
  }
  const std::vector<uint16_t>& values = m_curveValues;
  // One record per column of the curve's visible span: the lowest and highest level of the
  // samples the column stands for, with a dot where a sample starts when zoomed in past 4.
  const double c = m_pView->GetColumnsPerSample();
  std::vector<tagLMTWaveColumn> records(static_cast<size_t>(e - d + 1));
  for (int col = d; col <= e; ++col) {
    int64_t s1, s2;
    m_pView->ColumnToSamples(col, &s1, &s2);
    // At one or more columns per sample a column stands for a single sample.
    if (c >= 1) s2 = s1;
    // Columns at the curve's edges can cover samples outside it. Clamping keeps the index inside
    // the values, and keeping s2 at or above s1 makes the loop read at least one sample.
    s1 = std::clamp(s1, first, last);
    s2 = std::clamp(std::max(s2, s1), first, last);
    int lo = 255, hi = 0;
    for (int64_t s = s1; s <= s2; ++s) {
      const int v = values[static_cast<size_t>(s - first)];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // A dot marks a column whose sample number differs from that of the column before. With 5
    // columns per sample, column 5 gets one (4/5 is 0, 5/5 is 1) and column 6 does not (both are
    // 1).
    const bool dot = c > 4 && (col == 0 || static_cast<int64_t>((col - 1) / c) != static_cast<int64_t>(col / c));
    records[static_cast<size_t>(col - d)] = tagLMTWaveColumn{static_cast<int16_t>(lo), static_cast<int16_t>(hi), static_cast<uint8_t>(dot ? 1 : 0)};
  }
  // The curve reads records by time-line column: record col of the span is at index col - d.
  curve->CacheColumns(records.data() - d, d, e);
  // The pointer is kept only to be compared above, together with the span and totals.
  m_pCachedCurve = curve;
  m_nCachedTotal = total;
  m_nCachedSamples = samples;
  m_nCachedFrom = d;
  m_nCachedTo = e;
  return 1;
}

// Returns 0 when there is nothing to draw: the curve falls on a single column or lies wholly
// outside the plot. Otherwise the cache is brought up to date for the visible part.
int C_CtrlCurveEditWnd::UpdateCurveColumns(C_LMTUnitCtrlCurve* curve) {
  if (!m_pView || !curve) return 0;
  const RECT plot = PlotRect();
  const int a = m_pView->SampleToColumn(curve->GetStart()), b = m_pView->SampleToColumn(curve->GetEnd());
  if (a == b || b < m_nFirstColumn + plot.left || a > m_nFirstColumn + plot.right) return 0;
  return CacheCurveColumns(curve, a, b);
}

// Draws each cached column as a vertical line from its highest to its lowest level. The column
// cache is refreshed first, so painting is what keeps it in step with scroll and zoom.
void C_CtrlCurveEditWnd::Highlight(CDC* dc, C_LMTUnitCtrlCurve* curve) {
  if (!UpdateCurveColumns(curve)) return;
  const tagLMTWaveColumn* records = curve->GetCachedColumns();
  if (!records) return;
  const RECT plot = PlotRect();
  // n is the index of the last record, so there are n + 1 of them.
  const int first = curve->GetCachedFirst(), n = curve->GetCachedLast() - first;
  CPen pen(PS_SOLID, 1, kHighlight);
  CPen* old = dc->SelectObject(&pen);
  for (int i = 0; i <= n; ++i) {
    const int x = std::max(first + i - m_nFirstColumn, 0);
    const int top = LMTLevelToRow(plot, records[i].maximum), bottom = LMTLevelToRow(plot, records[i].minimum);
    dc->MoveTo(x, top);
    // LineTo stops short of its end point; with + 1 a column whose two levels are equal still
    // shows one pixel.
    dc->LineTo(x, bottom + 1);
    // The small squares sit at the dots and at both ends of the visible span, centred on the same
    // mid row that HitTestDragHandle tests.
    if (records[i].flag || i == 0 || i == n) dc->FillSolidRect(x - 1, (top + bottom) / 2 - 1, 3, 3, kHighlight);
  }
  dc->SelectObject(old);
}

void C_CtrlCurveEditWnd::PreviewColorGroup(CDC* dc, C_LMTUnitCtrlCurve* copy, C_LMTUnitCtrlCurve* real) {
  int gi = 0;
  C_LMTUnitCtrlCurve* curves[3] = {nullptr, nullptr, nullptr};
  // FindColorGroup returns nonzero on failure; without the group and its channels there is nothing
  // to preview.
  if (!m_pCurveAgent || m_pCurveAgent->FindColorGroup(real, &gi, nullptr, nullptr, nullptr, &curves[0], &curves[1], &curves[2]))
    return;
  // The three channels render from a copy of the group list in which the group has the new range,
  // so the real group and its curves stay as they are until the release.
  C_LMTGroupPinCtrlCurve* groups = m_pCurveAgent->GetGroupList();
  C_LMTGroupPinCtrlCurve temporary;
  temporary.SetLastSample(groups->GetLastSample());
  for (int g = 0; g < groups->GetCount(); ++g) {
    C_LMTGroupUnitCtrlCurve* source = groups->At(g);
    C_LMTGroupUnitCtrlCurve* clone = nullptr;
    source->Clone(&clone);
    // A group that cannot be copied keeps its place, so that the indices still match.
    if (!clone) clone = new C_LMTGroupUnknownCtrlCurve(source->GetStart(), source->GetEnd());
    temporary.Add(clone);
  }
  C_LMTGroupUnitCtrlCurve* group = temporary.At(gi);
  // An unknown group may be the placeholder for one that could not be cloned, which has no levels
  // to render.
  if (!group || group->GetKind() == LMT_GROUP_UNKNOWN) return;
  temporary.MoveGroup(group, copy->GetStart(), copy->GetEnd());
  // Each channel is a clone too, pointed at the temporary list so that it renders from the moved
  // group. The clone is freed at the end of its turn, before the list it refers to goes.
  for (C_LMTUnitCtrlCurve* c : curves) {
    C_LMTUnitCtrlCurve* channel = nullptr;
    c->Clone(&channel);
    if (!channel) continue;
    std::unique_ptr<C_LMTUnitCtrlCurve> owned(channel);
    channel->SetStart(copy->GetStart());
    channel->SetEnd(copy->GetEnd());
    static_cast<C_LMTColorCtrlCurve*>(channel)->SetGroupList(&temporary);
    Highlight(dc, channel);
  }
}

// Takes the lowest-numbered edit pin that has a selected curve. When it returns 0, *pin is left as
// it was.
int C_CtrlCurveEditWnd::FindPinWithSelectedCurve(int* pin) {
  for (int p = 0; p < 32; ++p)
    if (EditPin(p) && m_pCurveAgent->GetPinCurve(p)->HasSelectedCurve()) {
      if (pin) *pin = p;
      return 1;
    }
  return 0;
}

void C_CtrlCurveEditWnd::SetEditPinCurvesSelected(int flag) {
  for (int p = 0; p < 32; ++p) {
    if (!EditPin(p)) continue;
    C_LMTPwmPinCtrlCurve* c = m_pCurveAgent->GetPinCurve(p);
    for (int i = 1; i < c->GetCount(); ++i) c->GetAt(i)->SetSelected(flag);
  }
}

// Covers the other pins whether or not they are edit pins, so the agent is tested here instead of
// through EditPin.
void C_CtrlCurveEditWnd::SetOtherPinCurvesSelected(int flag, int pin) {
  for (int p = 0; p < 32 && m_pCurveAgent; ++p) {
    if (p == pin) continue;
    C_LMTPwmPinCtrlCurve* c = m_pCurveAgent->GetPinCurve(p);
    for (int i = 1; i < c->GetCount(); ++i) c->GetAt(i)->SetSelected(flag);
  }
}

// Searches the column caches, so a selected curve can be hit only once it has been drawn and only
// within its cached span. Distance is measured in rows to the column's highest level. On a tie the
// first one found stays; with no match *distance is 65535 and *pin is untouched.
C_LMTUnitCtrlCurve* C_CtrlCurveEditWnd::NearestSelectedCurve(int x, int y, C_LMTPwmPinCtrlCurve** pin, int* distance) {
  const RECT plot = PlotRect();
  const int column = x + m_nFirstColumn;
  C_LMTUnitCtrlCurve* best = nullptr;
  int bestDistance = 65535;
  for (int p = 0; p < 32; ++p) {
    if (!EditPin(p)) continue;
    C_LMTPwmPinCtrlCurve* c = m_pCurveAgent->GetPinCurve(p);
    for (int i = 1; i < c->GetCount(); ++i) {
      C_LMTUnitCtrlCurve* curve = c->GetAt(i);
      const tagLMTWaveColumn* records = curve->GetCachedColumns();
      if (!curve->IsSelected() || !records || column < curve->GetCachedFirst() || column > curve->GetCachedLast()) continue;
      const int d = std::abs(LMTLevelToRow(plot, records[column - curve->GetCachedFirst()].maximum) - y);
      if (d < bestDistance) {
        bestDistance = d;
        best = curve;
        if (pin) *pin = c;
      }
    }
  }
  if (distance) *distance = bestDistance;
  return best;
}

// Returns pin 0 when nothing matches, with a distance of 65535, so callers must look at the
// distance before they trust the pin.
int C_CtrlCurveEditWnd::NearestPin(int x, int y, int* distance) {
  const RECT plot = PlotRect();
  int best = 0, bestDistance = 65535;
  for (int p = 0; p < 32 && x >= 0; ++p) {
    if (!EditPin(p)) continue;
    const tagLMTWaveColumn* records = m_pContentMgr->GetPinColumns(p, m_nFirstColumn);
    if (!records || x >= m_pContentMgr->GetPresentation()->GetViewWidth()) continue;
    // These records start at the first visible column and are indexed by x, unlike a curve's
    // cache, which is indexed by time-line column minus its first.
    const int d = std::abs(LMTLevelToRow(plot, records[x].maximum) - y);
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  if (distance) *distance = bestDistance;
  return best;
}

// Picks the pin by its drawn waveform, then the curve by time. The distance reported is that to
// the pin's waveform, not to the curve itself.
C_LMTUnitCtrlCurve* C_CtrlCurveEditWnd::TopCurveAt(int x, int y, C_LMTPwmPinCtrlCurve** pin, int* distance) {
  if (distance) *distance = 65535;
  if (x < 0 || !m_pView) return nullptr;
  int d = 65535;
  const int p = NearestPin(x, y, &d);
  int64_t s1, s2;
  m_pView->ColumnToSamples(x + m_nFirstColumn, &s1, &s2);
  C_LMTPwmPinCtrlCurve* c = m_pCurveAgent->GetPinCurve(p);
  // Walking from the end finds the topmost of several overlapping curves first. A curve matches
  // when it contains the first or last sample of the clicked column.
  for (int i = c->GetCount() - 1; i >= 1; --i) {
    C_LMTUnitCtrlCurve* curve = c->GetAt(i);
    const int64_t start = curve->GetStart(), end = curve->GetEnd();
    if ((start <= s1 && s1 <= end) || (start <= s2 && s2 <= end)) {
      if (pin) *pin = c;
      if (distance) *distance = d;
      return curve;
    }
  }
  return nullptr;
}

// A selected curve wins over the topmost one unless the latter is strictly closer. With both near,
// distances of 3 and 3 give the selected curve, 3 and 2 the other.
C_LMTUnitCtrlCurve* C_CtrlCurveEditWnd::FindCurveAt(int x, int y, C_LMTPwmPinCtrlCurve** pin) {
  C_LMTPwmPinCtrlCurve *pa = nullptr, *pb = nullptr;
  int da = 65535, db = 65535;
  C_LMTUnitCtrlCurve* a = NearestSelectedCurve(x, y, &pa, &da);
  C_LMTUnitCtrlCurve* b = TopCurveAt(x, y, &pb, &db);
  if (da >= kNearDistance) a = nullptr;
  if (db >= kNearDistance) b = nullptr;
  if (a && !(b && db < da)) {
    if (pin) *pin = pa;
    return a;
  }
  if (b && pin) *pin = pb;
  return b;
}

// Only selected curves have handles. On a hit the pin, curve and mode are stored for the drag; on
// a miss those fields stay unchanged.
int C_CtrlCurveEditWnd::HitTestDragHandle(int x, int y) {
  C_LMTPwmPinCtrlCurve* pin = nullptr;
  int distance = 65535;
  C_LMTUnitCtrlCurve* curve = NearestSelectedCurve(x, y, &pin, &distance);
  if (!curve || distance >= kNearDistance) return 0;
  const RECT plot = PlotRect();
  const tagLMTWaveColumn* records = curve->GetCachedColumns();
  const int first = curve->GetCachedFirst(), n = curve->GetCachedLast() - first;
  const int cx = x + m_nFirstColumn;
  auto hits = [&](int i) {
    const int mid = (LMTLevelToRow(plot, records[i].minimum) + LMTLevelToRow(plot, records[i].maximum)) / 2;
    // The box takes in 3 below and 2 above the centre each way: for column 100 and row 50, columns
    // 97 to 102 and rows 47 to 52.
    const int left = std::max(first + i - 3, 0), right = first + i + 3, top = std::max(mid - 3, 0), bottom = mid + 3;
    return cx >= left && cx < right && y >= top && y < bottom;
  };
  int mode = -1;
  // The ends are tested before the middle because neighbouring boxes overlap; otherwise a press
  // near an end would count as a move.
  if (hits(0)) {
    if (IsImage(curve)) return 0;
    mode = DRAG_START;
  } else if (hits(n)) {
    if (IsImage(curve)) return 0;
    mode = DRAG_END;
  } else {
    for (int i = 1; i < n && mode < 0; ++i)
      if (hits(i)) mode = DRAG_MOVE;
  }
  if (mode < 0) return 0;
  m_pDragPin = pin;
  m_pDragCurve = curve;
  m_nDragMode = mode;
  return 1;
}

// With Ctrl the clicked curve is toggled and the other pins are cleared, so a multiple selection
// stays on one pin. Without Ctrl the click replaces the selection, and a click on no curve clears
// it on the edit pins.
void C_CtrlCurveEditWnd::SelectCurveAt(int x, int y) {
  C_LMTPwmPinCtrlCurve* container = nullptr;
  C_LMTUnitCtrlCurve* curve = FindCurveAt(x, y, &container);
  int pin = 0;
  for (int p = 0; p < 32 && container; ++p)
    if (m_pCurveAgent->GetPinCurve(p) == container) pin = p;
  if (m_bCtrlClick) {
    SetOtherPinCurvesSelected(0, pin);
    if (curve) curve->SetSelected(curve->IsSelected() ? 0 : 1);
  } else {
    SetEditPinCurvesSelected(0);
    if (curve) curve->SetSelected(1);
  }
}

// Turns a distance in columns into samples, using the first sample of each column. It is measured
// from the anchor and not from the last mouse position, so the result does not depend on earlier
// moves.
int64_t C_CtrlCurveEditWnd::GetDragDelta(int anchorColumn, int column) {
  anchorColumn = std::max(anchorColumn, 0);
  column = std::max(column, 0);
  if (anchorColumn == column || !m_pView) return 0;
  int64_t a, b, unused;
  m_pView->ColumnToSamples(column, &a, &unused);
  m_pView->ColumnToSamples(anchorColumn, &b, &unused);
  int64_t delta = a - b;
  if (m_nDragMode == DRAG_MOVE && m_pDragPin) {
    const int64_t n = m_pDragPin->GetSampleCount();
    int64_t lowest = n, highest = 0;
    // The limits cover the whole moving set, including the grabbed curve, so all its curves shift
    // by the same amount.
    for (int i = 1; i < m_pDragPin->GetCount(); ++i) {
      C_LMTUnitCtrlCurve* c = m_pDragPin->GetAt(i);
      if (!c->IsSelected() && c != m_pDragCurve) continue;
      lowest = std::min<int64_t>(lowest, c->GetStart());
      highest = std::max<int64_t>(highest, c->GetEnd());
    }
    // With 1000 samples and curves spanning 100 to 299, delta stays between -100 and 700, so the
    // set stops at either end of the pin.
    delta = std::clamp(delta, -lowest, n - 1 - highest);
  }
  return delta;
}

// While the mouse moves only copies change; with final set the real curves are resized and the
// pins rendered again. Returns 0 for a zero delta, so a press on a handle without movement records
// no undo step.
int C_CtrlCurveEditWnd::ApplyDrag(int64_t delta, bool final) {
  if (!m_pDragCurve || !m_pDragPin || delta == 0) return 0;
  // The curves and their copies are gathered on the first real movement and kept for the rest of
  // the drag.
  if (m_dragCopies.empty()) {
    m_dragCurves.clear();
    if (m_nDragMode == DRAG_MOVE) {
      for (int i = 1; i < m_pDragPin->GetCount(); ++i)
        if (m_pDragPin->GetAt(i)->IsSelected() || m_pDragPin->GetAt(i) == m_pDragCurve) m_dragCurves.push_back(m_pDragPin->GetAt(i));
    } else {
      m_dragCurves.push_back(m_pDragCurve);
    }
    for (C_LMTUnitCtrlCurve* c : m_dragCurves) {
      C_LMTUnitCtrlCurve* copy = nullptr;
      c->Clone(&copy);
      // A null clone is stored too, so that both lists keep matching indices.
      m_dragCopies.emplace_back(copy);
    }
  }
  const int64_t n = m_pDragPin->GetSampleCount();
  if (!final) {
    for (size_t i = 0; i < m_dragCurves.size(); ++i) {
      // The range starts from the real curve each time, as delta already holds the whole distance
      // since the press.
      const int64_t s = m_dragCurves[i]->GetStart(), e = m_dragCurves[i]->GetEnd();
      int64_t s2 = s, e2 = e;
      // A stretched curve keeps at least three samples: with start 100, end 200 and delta 150 the
      // start stops at 198.
      if (m_nDragMode == DRAG_START) s2 = std::min(s + delta, e - 2);
      if (m_nDragMode == DRAG_END) e2 = std::max(e + delta, s + 2);
      if (m_nDragMode == DRAG_MOVE) s2 = s + delta, e2 = e + delta;
      s2 = std::max<int64_t>(s2, 0);
      e2 = std::min<int64_t>(e2, n - 1);
      if (m_dragCopies[i]) m_pDragPin->MoveCurve(m_dragCopies[i].get(), s2, e2);
    }
    return 1;
  }
  // A stretch passes its offset to one end and a move to both: delta 5 gives 5 and 0 for the
  // start, 0 and 5 for the end, 5 and 5 for a move.
  const int64_t startOffset = m_nDragMode == DRAG_END ? 0 : delta, endOffset = m_nDragMode == DRAG_START ? 0 : delta;
  bool rerender = false;
  // The saved list is walked, not the pin's own, because BringCurveToTop changes the order there.
  for (C_LMTUnitCtrlCurve* c : m_dragCurves) {
    const int kind = c->GetKind();
    if (kind == LMT_CURVE_COLOR_FLYER || kind == LMT_CURVE_COLOR_ENVELOP) {
      C_LMTPwmPinCtrlCurve* lists[3];
      C_LMTUnitCtrlCurve* curves[3];
      if (m_pCurveAgent->FindColorGroup(c, nullptr, &lists[0], &lists[1], &lists[2], &curves[0], &curves[1], &curves[2]))
        continue;
      // One call resizes the colour group; the three pins that show its channels are then
      // reordered and rendered separately.
      m_pCurveAgent->ResizeColorCurve(startOffset, endOffset, c);
      for (int k = 0; k < 3; ++k) {
        lists[k]->BringCurveToTop(curves[k]);
        lists[k]->Rerender();
      }
      continue;
    }
    m_pDragPin->ResizeCurve(startOffset, endOffset, c);
    m_pDragPin->BringCurveToTop(c);
    rerender = true;
  }
  // Rendering waits until all curves are in place, so the pin is done once however many were
  // moved.
  if (rerender) m_pDragPin->Rerender();
  m_pDragPin = nullptr;
  m_pDragCurve = nullptr;
  m_dragCurves.clear();
  m_dragCopies.clear();
  return 1;
}

// Puts every drag field back to idle and drops the copies. The Ctrl state goes as well, so this
// must come after SelectCurveAt has read it.
void C_CtrlCurveEditWnd::ClearDrag() {
  m_bCtrlClick = 0;
  m_bDraggingCurve = 0;
  m_pDragPin = nullptr;
  m_pDragCurve = nullptr;
  m_dragCurves.clear();
  m_dragCopies.clear();
  m_nDragMode = DRAG_NONE;
  m_nDragAnchor = 0;
}

void C_CtrlCurveEditWnd::OnLButtonDown(UINT, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded || !m_pCurveAgent) return;
  m_bCtrlClick = lmt_mouse::CtrlDown() ? 1 : 0;
  const RECT plot = PlotRect();
  bool handle = false;
  // The key tests come first because HitTestDragHandle stores drag state on a hit. With Shift or
  // Ctrl down the press goes on as an ordinary click or range selection.
  if (!lmt_mouse::ShiftDown() && !m_bCtrlClick && HitTestDragHandle(point.x, point.y)) {
    handle = true;
    m_bDraggingCurve = 1;
    m_nDragAnchor = std::min(static_cast<int>(point.x), static_cast<int>(plot.right)) + m_nFirstColumn;
    ::SetCursor(LoadCursor(nullptr, m_nDragMode == DRAG_MOVE ? IDC_SIZEALL : IDC_SIZEWE));
  }
  lmt_mouse::ButtonDown(this, m_pView, 1, m_nFirstColumn, plot, point.x, handle);
}

void C_CtrlCurveEditWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_pView) return;
  const RECT plot = PlotRect();
  if (m_bDraggingCurve && !lmt_mouse::ShiftDown()) {
    m_pView->AutoScrollDrag(nFlags, point.x);
    int c = point.x + m_nFirstColumn;
    if (point.x < plot.left) {
      m_pView->RequestScroll(0.05, false);
      // Outside the plot the column is held at its edge while the view scrolls, so the curve
      // follows at the pace of the scrolling.
      c = m_nFirstColumn + plot.left;
    } else if (point.x > plot.right) {
      m_pView->RequestScroll(0.05, true);
      c = m_nFirstColumn + plot.right - 1;
    }
    ApplyDrag(GetDragDelta(m_nDragAnchor, c), false);
    // The repaint draws the copies ApplyDrag has just moved.
    m_pView->InvalidateTimeWindows();
    return;
  }
  lmt_mouse::MouseMove(m_pView, &m_nFirstColumn, plot, nFlags, point.x, true, true);
}

// The release ends in one of three ways: a curve drag is made final, a click without a range
// selects a curve, or a dragged range clears the curve selection.
void C_CtrlCurveEditWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded) return;
  lmt_mouse::ButtonUp(m_pView, nFlags, point.x);
  const RECT plot = PlotRect();
  if (m_bDraggingCurve && m_pDragCurve) {
    const int column = std::min(static_cast<int>(point.x), static_cast<int>(plot.right)) + m_nFirstColumn;
    // The undo step is recorded after the real curves have changed, and only if they did.
    if (ApplyDrag(GetDragDelta(m_nDragAnchor, column), true)) m_pView->RecordUndoStep();
  } else if (m_pView->m_nSelAnchorColumn == m_pView->m_nSelEndColumn) {
    SelectCurveAt(point.x, point.y);
  } else {
    SetEditPinCurvesSelected(0);
  }
  ClearDrag();
  lmt_mouse::EndDrag(m_pView);
}

void C_CtrlCurveEditWnd::OnLButtonDblClk(UINT, CPoint point) {
  if (!m_pView || !m_pView->m_bContentLoaded || !m_pCurveAgent) return;
  m_pView->m_nActiveArea = 1;
  C_LMTPwmPinCtrlCurve* container = nullptr;
  C_LMTUnitCtrlCurve* curve = FindCurveAt(point.x, point.y, &container);
  // A double click away from any curve selects the visible range instead of opening an editor.
  if (!curve) {
    m_pView->SelectVisibleRange();
    return;
  }
  switch (curve->GetKind()) {
    case LMT_CURVE_LEVEL:
    case LMT_CURVE_FLASH:
    case LMT_CURVE_RAMP:
    case LMT_CURVE_ENVELOP:
    case LMT_CURVE_SPLINE:
    case LMT_CURVE_POLYLINE:
    case LMT_CURVE_SINE:
    case LMT_CURVE_TRIANGLE:
    case LMT_CURVE_COLOR_FLYER:
    case LMT_CURVE_COLOR_ENVELOP:
      m_pView->EditCurve(container, curve);
      break;
    case LMT_CURVE_IMAGE:
    case LMT_CURVE_NEW_IMAGE:
      ::MessageBox(m_hWnd, kImageCurveText, kImageCurveCaption, MB_OK);
      break;
    default:
      break;
  }
}

// Shared by the two searches below. It uses the first edit pin, or pin 0 if there is none, and
// trims *first and *last to the columns that have samples. Returns null if fewer than two columns
// remain. The records are indexed by time-line column, not by position in the window.
const tagLMTWaveColumn* C_CtrlCurveEditWnd::SnapRecords(int* first, int* last) {
  if (!m_pView || !m_pContentMgr || !m_pCurveAgent) return nullptr;
  int pin = 0;
  while (pin < 32 && !EditPin(pin)) ++pin;
  if (pin == 32) pin = 0;
  C_LMTPwmPinCtrlCurve* p = m_pCurveAgent->GetPinCurve(pin);
  // The records of the whole time line from column 0, computed for this search.
  const int total = m_pContentMgr->GetPresentation()->GetColumnCount();
  const tagLMTWaveColumn* records = p->GetPresentation()->GetColumnsForWidth(total, 0, total);
  if (!records) return nullptr;
  *last = std::min({*last, m_pView->SampleToColumn(m_pContentMgr->GetSampleCount()), total - 1});
  *first = std::max(*first, 0);
  if (*first >= *last) return nullptr;
  return records;
}

// Shrinks the range to the stretch between its lowest and highest level, in either order. If no
// records are available the range is unchanged.
void C_CtrlCurveEditWnd::SnapRangeToCurve(int* first, int* second) {
  if (!first || !second) return;
  int start = *first, last = *second;
  const tagLMTWaveColumn* records = SnapRecords(&start, &last);
  if (!records) return;
  int low = start, high = start, lowValue = 255, highValue = 0;
  for (int c = start; c <= last; ++c) {
    const int v = records[c].maximum;
    // The first lowest and the last highest column are kept. Levels 10, 40, 40, 5 on columns 20 to
    // 23 give 23 and 22, so the range becomes 22 to 23; a flat line keeps its full range.
    if (v < lowValue) lowValue = v, low = c;
    if (v >= highValue) highValue = v, high = c;
  }
  *first = std::max(start, std::min(low, high));
  *second = std::min(last, std::max(low, high));
}

// Appends the first sample of each crest or trough column to the given lists without clearing
// them. A null list is skipped.
void C_CtrlCurveEditWnd::CollectExtrema(int first, int last, std::vector<int64_t>* crests,
                                        std::vector<int64_t>* troughs, bool wantCrests, bool wantTroughs) {
  const tagLMTWaveColumn* records = SnapRecords(&first, &last);
  if (!records) return;
  auto firstSample = [&](int column) {
    int64_t s1 = 0, s2 = 0;
    m_pView->ColumnToSamples(std::max(column, 0), &s1, &s2);
    return s1;
  };
  // One walk for both: a crest is the last column of a rise (or of the range), after which the
  // fall is skipped; troughs are the same with the comparisons turned round.
  auto walk = [&](bool crest, std::vector<int64_t>* out) {
    if (!out) return;
    auto rises = [&](int v, int prev) { return crest ? v >= prev : v <= prev; };
    // The start value is the far end of the level range, so the first column counts as part of a
    // rise, or of a fall for troughs.
    int prev = crest ? 0 : 255;
    int col = first;
    while (col <= last) {
      const int v = records[col].maximum;
      int k = -1;
      if (rises(v, prev)) {
        prev = v;
        if (col == last) k = col;
      } else {
        // The turn is noticed one column late, so the extreme is the column before. Levels 0, 3,
        // 5, 5, 2, 1, 4 from column 0 give crests at 3 and 6 and troughs at 0 and 5.
        k = col - 1;
      }
      if (k < 0) {
        ++col;
        continue;
      }
      out->push_back(firstSample(k));
      // The way back is skipped, equal levels included, and prev ends at its last level, from
      // which the next rise is judged.
      col = k + 1;
      while (col <= last && rises(prev, records[col].maximum)) prev = records[col++].maximum;
    }
  };
  if (wantCrests) walk(true, crests);
  if (wantTroughs) walk(false, troughs);
}

void C_CtrlCurveEditWnd::OnRButtonDown(UINT, CPoint point) { lmt_mouse::EditMenu(this, m_pView, m_nFirstColumn, point); }
