// The spline and triangle point editors: geometry and mouse mapping, the hit test, the paint through a
// presentation of the rendered curve, and the editing rules that keep the points ordered.
#include "lumetra/ui/ctrl_point_edit_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/wav_data.h"
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"
#include "lumetra/ui/time_line_common.h"

namespace {

// Lets the user shape a curve by dragging its control points. Mouse pixels are mapped to a
// position and a level, the derived editor's DragTo applies them under its own ordering rules, and
// the redraw that follows renders the curve into a 16-bit sample buffer. A presentation reduces
// that buffer to a minimum and maximum per pixel column for drawing. The index in m_nDragged links
// mouse button, move and paint handling; it is negative when nothing is dragged. ResetCurve or
// InitTriangle has to succeed before there is anything to edit.
constexpr COLORREF kCurveBlue = RGB(0, 0, 255);
constexpr COLORREF kCursorLine = RGB(255, 100, 100);
constexpr COLORREF kCursorText = RGB(100, 100, 100);
constexpr COLORREF kDragBack = RGB(0, 128, 0);

// Halves go up, also for negative values: 2.5 gives 3 and -2.5 gives -2.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// ---- common ----------------------------------------------------------------------------------------------
C_CtrlPointEditWndBase::C_CtrlPointEditWndBase(const char* className, int rangeStart, int rangeEnd, int displayMax)
    : m_pszClassName(className), m_nRangeStart(rangeStart), m_nRangeEnd(rangeEnd), m_nDisplayMax(displayMax) {
  // Registering at construction makes the class exist before a dialog that holds the editor as a
  // member creates its controls.
  LMTRegisterTimeLineClass(className);
}

// The presentation is dropped before the buffer it was attached to, and the window goes before
// both, so no paint can meet released data.
C_CtrlPointEditWndBase::~C_CtrlPointEditWndBase() {
  if (m_hWnd) DestroyWindow();
  m_presentation.reset();
  if (m_pBuffer) m_pBuffer->Release();
  m_pBuffer = nullptr;
  // Other windows of the class may still exist; then the class stays.
  ::UnregisterClass(m_pszClassName, AfxGetInstanceHandle());
}

BOOL C_CtrlPointEditWndBase::OnEraseBkgnd(CDC*) { return TRUE; }

// Gives the pixel row of level 0 (y0), the rows between level 0 and 255 (h), and the pixels per
// position and per level. A height of 100 gives y0 92 and h 85, so level 255 lies on row 7. An odd
// height gives up one row: 101 also has h 85.
C_CtrlPointEditWndBase::S_Frame C_CtrlPointEditWndBase::GetFrame(int width, int height) const {
  S_Frame f;
  f.y0 = height - 8;
  f.h = height - 15;
  if (height % 2 != 0) {
    f.y0 = height - 7;
    f.h = height - 16;
  }
  const int span = m_nRangeEnd - m_nRangeStart;
  // The extra 1 puts the last position on the last plot column instead of one beyond it. An empty
  // span gets scale 0 to avoid dividing by zero.
  f.sx = span > 0 ? static_cast<double>(width - 2 * kLMTPointPlotInset - 1) / span : 0.0;
  f.sy = f.h / 255.0;
  return f;
}

// Turns a client pixel into a position and a level. Points outside the plot are pulled to its
// edge, so a drag that leaves the window goes on with the nearest valid values. Fails only without
// a window or with a plot under 2 pixels wide or high, where the divisions below would break.
// Either output pointer may be null.
bool C_CtrlPointEditWndBase::MapPoint(POINT p, int* position, int* level) const {
  if (!m_hWnd) return false;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  RECT r{client.left + kLMTPointPlotInset, client.top + 7, client.right - kLMTPointPlotInset, client.bottom - 7};
  bool moved = false;
  // An odd plot height loses its top row, and y is shifted back by one further down, so the top
  // row still counts as 7 and gives level 255.
  if ((r.bottom - r.top) % 2 != 0) {
    ++r.top;
    moved = true;
  }
  const int w = r.right - r.left, hgt = r.bottom - r.top;
  if (w < 2 || hgt < 2) return false;
  int x = std::clamp(static_cast<int>(p.x), static_cast<int>(r.left), static_cast<int>(r.right - 1));
  int y = std::clamp(static_cast<int>(p.y), static_cast<int>(r.top), static_cast<int>(r.bottom - 1));
  if (moved) --y;
  // Divides by w - 1 so that the first and last columns hit the range ends exactly. With a range
  // of 0 to 255 and 52 columns each pixel is worth 5, so column 10 gives position 50.
  int pos = m_nRangeStart + Round(static_cast<double>(m_nRangeEnd - m_nRangeStart) / (w - 1) * (x - kLMTPointPlotInset));
  pos = std::clamp(pos, 0, std::max(m_nRangeEnd, 0));
  // Rows grow downwards and levels upwards, hence the subtraction. At a client height of 100 the
  // plot has 86 rows of 3 levels each: row 7 gives 255, row 50 gives 126 and row 92 gives 0.
  int lv = 255 - Round(255.0 / (hgt - 1) * (y - 7));
  lv = std::clamp(lv, 0, 255);
  if (position) *position = pos;
  if (level) *level = lv;
  return true;
}

// Returns the index of the first point whose marker lies at or near the pixel, or -1. Where
// markers overlap, the lower index wins.
int C_CtrlPointEditWndBase::HitTest(POINT p) const {
  C_LMTSplineCtrlCurve* curve = ShownCurve();
  if (!curve || !m_hWnd) return -1;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const S_Frame f = GetFrame(client.right, client.bottom);
  if (m_nRangeEnd <= m_nRangeStart || client.right < 8 || f.h <= 0) return -1;
  for (int i = 0; i < curve->GetCount(); ++i) {
    tagLMTCurveCtrlPoint pt{};
    curve->GetAt(i, &pt);
    if (static_cast<int64_t>(pt.position) < m_nRangeStart) continue;
    const int x = kLMTPointPlotInset - 3 + Round(f.sx * (static_cast<double>(pt.position) - m_nRangeStart));
    const int y = f.y0 - Round(f.sy * pt.level);
    // The marker is 6 pixels square and starts at x; the hit area is 11 by 11 pixels around it, so
    // a near miss still grabs the point.
    if (p.x >= x - 2 && p.x <= x + 8 && p.y >= y - 5 && p.y <= y + 5) return i;
  }
  return -1;
}

// Rebuilds the sample buffer with one 16-bit sample per position, both range ends included: 0 to
// 255 needs 256 samples or 512 bytes. It depends on the range alone; the levels are filled in at
// each paint.
bool C_CtrlPointEditWndBase::PrepareBuffer() {
  if (m_nRangeEnd < m_nRangeStart) return false;
  // Dropped first, since it is attached to the buffer released next. If a later step fails it
  // stays empty, and OnPaint then leaves out the curve.
  m_presentation.reset();
  if (m_pBuffer) m_pBuffer->Release();
  m_pBuffer = new (std::nothrow) C_WavData();
  if (!m_pBuffer) return false;
  const DWORD bytes = 2u * static_cast<DWORD>(m_nRangeEnd - m_nRangeStart + 1);
  m_pBuffer->SetFormat(8000, bytes, 1, 16, 16, TRUE);
  BYTE* block = m_pBuffer->SetSize(bytes);
  if (!block) return false;
  std::fill(block, block + bytes, BYTE{0});
  m_presentation = std::make_unique<C_LMTWaveformPresentationData>();
  m_presentation->Attach(m_pBuffer);
  m_presentation->SetPrecompute(1);
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  // Keeps at least one column when there is no window yet or it is narrower than the insets.
  m_presentation->SetViewWidth(std::max(1, static_cast<int>(client.right) - 2 * kLMTPointPlotInset));
  m_presentation->ZoomFull();
  return true;
}

// Keeps inner points off the two range ends: with 0 to 255, position 0 becomes 1 and 300 becomes
// 254. In a range with no room inside, the upper limit is raised to the lower one, as std::clamp
// requires ordered limits.
int C_CtrlPointEditWndBase::InnerPosition(int position) const {
  return std::clamp(position, m_nRangeStart + 1, std::max(m_nRangeStart + 1, m_nRangeEnd - 1));
}

// The index is set before DragTo, which reads it to know the point to move. The point jumps to the
// mouse at once, and the capture keeps moves and the button release coming when the mouse leaves
// the window.
void C_CtrlPointEditWndBase::BeginDrag(int index, POINT p) {
  m_nDragged = index;
  int pos = 0, lv = 0;
  if (MapPoint(p, &pos, &lv)) DragTo(pos, lv);
  SetCapture();
}

void C_CtrlPointEditWndBase::DragMove(POINT p) {
  if (m_nDragged < 0) return;
  int pos = 0, lv = 0;
  if (MapPoint(p, &pos, &lv)) DragTo(pos, lv);
}

void C_CtrlPointEditWndBase::OnLButtonUp(UINT, CPoint) {
  if (m_nDragged >= 0) {
    m_nDragged = -1;
    ::ReleaseCapture();
  }
  Invalidate(FALSE);
}

void C_CtrlPointEditWndBase::OnPaint() {
  CPaintDC paint(this);
  RECT client;
  GetClientRect(&client);
  const int W = client.right, H = client.bottom;
  // Without a range there is nothing to show, not even the background.
  if (m_nRangeEnd <= m_nRangeStart || W <= 0 || H <= 0) return;
  CDC mem;
  mem.CreateCompatibleDC(&paint);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&paint, W, H);
  // Raw handles: the framework's wrapper of the memory DC's first bitmap would be a temporary object.
  HGDIOBJ oldBitmap = ::SelectObject(mem.m_hDC, bitmap.m_hObject);
  mem.FillSolidRect(&client, RGB(255, 255, 255));
  mem.Draw3dRect(&client, RGB(230, 230, 230), RGB(100, 100, 100));
  const S_Frame f = GetFrame(W, H);
  C_LMTSplineCtrlCurve* curve = ShownCurve();
  auto* values = m_pBuffer ? reinterpret_cast<uint16_t*>(m_pBuffer->GetData()) : nullptr;
  if (curve && values && m_presentation) {
    const size_t count = static_cast<size_t>(m_nRangeEnd - m_nRangeStart + 1);
    // Clears the levels of the last paint, which would remain wherever the curve writes nothing.
    std::fill(values, values + count, uint16_t{0});
    // The curve writes its levels from its own first sample on; the buffer starts at the range start.
    if (curve->GetStart() >= static_cast<uint32_t>(m_nRangeStart) && curve->GetEnd() <= static_cast<uint32_t>(m_nRangeEnd))
      curve->Generate(values + (curve->GetStart() - static_cast<uint32_t>(m_nRangeStart)));
    // The columns are derived from the buffer, so they have to be recomputed after it was
    // rewritten, or the previous shape would be drawn.
    m_presentation->Recompute();
    if (const tagLMTWaveColumn* columns = m_presentation->GetVisibleColumns(0)) {
      CPen pen(PS_SOLID, 1, kCurveBlue);
      CPen* oldPen = mem.SelectObject(&pen);
      // The presentation keeps the width set in PrepareBuffer while the window may have another
      // size; the smaller of both keeps the loop inside the columns.
      const int n = std::min(W - 2 * kLMTPointPlotInset, m_presentation->GetViewWidth());
      for (int c = 0; c < n; ++c) {
        mem.MoveTo(kLMTPointPlotInset + c, f.y0 - Round(f.sy * columns[c].minimum));
        // LineTo leaves out its end pixel. Going one row further includes the maximum, and a
        // column with equal minimum and maximum still shows one pixel.
        mem.LineTo(kLMTPointPlotInset + c, f.y0 - Round(f.sy * columns[c].maximum) - 1);
      }
      mem.SelectObject(oldPen);
    }
    for (int i = 0; i < curve->GetCount(); ++i) {
      tagLMTCurveCtrlPoint pt{};
      curve->GetAt(i, &pt);
      const int x = kLMTPointPlotInset - 3 + Round(f.sx * (static_cast<double>(pt.position) - m_nRangeStart));
      const int y = f.y0 - Round(f.sy * pt.level);
      // The offset of 3 pixels both ways centres the square on its point.
      mem.FillSolidRect(x, y - 3, 6, 6, kCurveBlue);
    }
  }
  // The cursor overlay: a line at the mouse and the position with the value there.
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hWnd, &cursor);
  int position = 0, level = 0;
  if (MapPoint(cursor, &position, &level)) {
    // Applies the same limit as DragTo, so the label shows the position the dragged inner point
    // really has. The end points are exempt, as they don't move sideways.
    if (curve && m_nDragged > 0 && m_nDragged < curve->GetCount() - 1) position = InnerPosition(position);
    const int x = std::clamp(static_cast<int>(cursor.x), kLMTPointPlotInset, std::max(kLMTPointPlotInset, W - kLMTPointPlotInset - 2));
    CPen pen(PS_SOLID, 1, kCursorLine);
    CPen* oldPen = mem.SelectObject(&pen);
    mem.MoveTo(x, 0);
    mem.LineTo(x, H);
    mem.SelectObject(oldPen);
    // The value comes from the rendered curve, not from the mouse height, and is scaled to the
    // display maximum: level 128 with a maximum of 100 shows 50. It stays 0 without a buffer or
    // outside the range.
    int shown = 0;
    if (position >= m_nRangeStart && values && position <= m_nRangeEnd)
      shown = Round(static_cast<double>(values[position - m_nRangeStart]) * m_nDisplayMax / 255.0);
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d)", position, shown);
    CFont font;
    font.CreatePointFont(70, "Arial", &mem);
    CFont* oldFont = mem.SelectObject(&font);
    const SIZE size = mem.GetTextExtent(text, static_cast<int>(std::strlen(text)));
    // The label stands right of the line unless it would cross the edge. With a width of 200, a
    // line at 150 and a 60 pixel text, 212 exceeds 197, so it starts at 137.
    const int left = x + 2 + size.cx <= W - 3 ? x + 2 : W - 3 - size.cx;
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(kCursorText);
    mem.TextOut(left, 1, text, static_cast<int>(std::strlen(text)));
    // During a drag the same text is repeated at the mouse height, kept within the window's lower
    // edge.
    if (m_nDragged >= 0) {
      const int bottom = std::clamp(static_cast<int>(cursor.y), 0, std::max(0, H - 5));
      mem.SetBkMode(OPAQUE);
      mem.SetBkColor(kDragBack);
      mem.SetTextColor(RGB(255, 255, 255));
      mem.TextOut(left, bottom - size.cy, text, static_cast<int>(std::strlen(text)));
    }
    // The font is a local object, so it has to be deselected before it is destroyed at the end of
    // this block.
    mem.SelectObject(oldFont);
  }
  paint.BitBlt(0, 0, W, H, &mem, 0, 0, SRCCOPY);
  ::SelectObject(mem.m_hDC, oldBitmap);
}

// ---- spline ----------------------------------------------------------------------------------------------
C_SplineCtrlEditWnd::C_SplineCtrlEditWnd(int rangeStart, int rangeEnd, int splineMode, I_SplineCtrlEditWndEvent* sink,
                                         int displayMax)
    : C_CtrlPointEditWndBase("C_SplineCtrlEditWnd", rangeStart, rangeEnd, displayMax),
      m_bSplineMode(splineMode),
      m_pSink(sink) {}

C_SplineCtrlEditWnd::~C_SplineCtrlEditWnd() = default;

// Both curves carry the same points and the mode only picks the one to render. The result is null
// until ResetCurve has created them.
C_LMTSplineCtrlCurve* C_SplineCtrlEditWnd::ShownCurve() const {
  return m_bSplineMode ? m_pSpline.get() : static_cast<C_LMTSplineCtrlCurve*>(m_pPolyline.get());
}

// Discards all points and starts again with one at each range end. Returns 0 for a negative or
// reversed range or when memory runs out; the negative check matters because positions are
// unsigned.
int C_SplineCtrlEditWnd::ResetCurve(uint8_t firstLevel, uint8_t lastLevel) {
  m_pSpline.reset();
  m_pPolyline.reset();
  if (m_nRangeStart < 0 || m_nRangeEnd < m_nRangeStart) return 0;
  const tagLMTCurveCtrlPoint ends[2] = {{static_cast<uint32_t>(m_nRangeStart), firstLevel},
                                        {static_cast<uint32_t>(m_nRangeEnd), lastLevel}};
  const auto s = static_cast<uint32_t>(m_nRangeStart), e = static_cast<uint32_t>(m_nRangeEnd);
  m_pSpline.reset(new (std::nothrow) C_LMTSplineCtrlCurve(s, e, ends, 2));
  m_pPolyline.reset(new (std::nothrow) C_LMTPolylineCtrlCurve(s, e, ends, 2));
  if (!m_pSpline || !m_pPolyline || !PrepareBuffer()) return 0;
  return 1;
}

void C_SplineCtrlEditWnd::SetSplineMode(int flag) {
  m_bSplineMode = flag;
  if (m_hWnd) Invalidate(FALSE);
}

void C_SplineCtrlEditWnd::SetDisplayMax(int value) {
  m_nDisplayMax = value;
  if (m_hWnd) Invalidate(FALSE);
}

// The spline can answer for both curves, since each edit is applied to both. The pointer leads to
// a copy in m_exported that the next successful call overwrites; fewer than two points give null
// and a count of 0.
const tagLMTCurveCtrlPoint* C_SplineCtrlEditWnd::GetCtrlPoints(int* count) {
  if (count) *count = 0;
  if (!m_pSpline || m_pSpline->GetCount() <= 1) return nullptr;
  m_exported = m_pSpline->GetPoints();
  if (count) *count = static_cast<int>(m_exported.size());
  return m_exported.data();
}

// Has no effect before ResetCurve. A null list is passed on with a count of 0.
void C_SplineCtrlEditWnd::SetCtrlPoints(int count, const tagLMTCurveCtrlPoint* points) {
  if (!m_pSpline || !m_pPolyline) return;
  m_pSpline->SetPoints(points, points ? count : 0);
  m_pPolyline->SetPoints(points, points ? count : 0);
  if (m_hWnd) Invalidate(FALSE);
}

void C_SplineCtrlEditWnd::AssignCtrlPoints(const std::vector<tagLMTCurveCtrlPoint>& list) {
  SetCtrlPoints(static_cast<int>(list.size()), list.data());
}

void C_SplineCtrlEditWnd::RemoveInnerPoints() {
  if (!m_pSpline || !m_pPolyline) return;
  // Runs from the back so that a removal doesn't shift the indices still to come: of five points,
  // 3, 2 and 1 go and both ends stay.
  for (int i = m_pSpline->GetCount() - 2; i >= 1; --i) {
    m_pSpline->RemoveAt(i);
    m_pPolyline->RemoveAt(i);
  }
  if (m_hWnd) Invalidate(FALSE);
}

// Moves the dragged point in both curves alike. The first and last points change their level only;
// inner points also change position and may pass their neighbours, in which case the list is
// reordered and m_nDragged follows the point.
void C_SplineCtrlEditWnd::DragTo(int position, int level) {
  if (!m_pSpline || !m_pPolyline) return;
  const int count = m_pSpline->GetCount();
  int i = m_nDragged;
  if (i < 0 || i >= count) return;
  tagLMTCurveCtrlPoint pt{};
  m_pSpline->GetAt(i, &pt);
  if (i > 0 && i < count - 1) {
    pt.position = static_cast<uint32_t>(InnerPosition(position));
    m_pSpline->SetAt(i, pt);
    m_pPolyline->SetAt(i, pt);
    // Looks for the first point strictly beyond the new position. Starting at 1 and falling back
    // to the last index keeps both end points at their places in the list.
    int before = count - 1;
    for (int k = 1; k < count; ++k) {
      tagLMTCurveCtrlPoint other{};
      m_pSpline->GetAt(k, &other);
      if (other.position > pt.position) {
        before = k;
        break;
      }
    }
    if (before != i + 1) {
      m_pSpline->MoveBefore(i, before);
      m_pPolyline->MoveBefore(i, before);
      // Taking the point out shifts later ones down by one. With points at 0, 50, 100, 150 and
      // 255, dragging index 1 to 120 finds index 3, so the point ends at index 2; dragging index 3
      // to 40 finds index 1 and ends there.
      i = before - (i < before ? 1 : 0);
      m_nDragged = i;
    }
  }
  pt.level = static_cast<uint8_t>(level);
  m_pSpline->SetAt(i, pt);
  m_pPolyline->SetAt(i, pt);
}

// Grabs the marker under the mouse, else a point at the same position, else inserts a new point
// and drags that. The second step prevents a click above or below a point from adding another at
// its position.
void C_SplineCtrlEditWnd::OnLButtonDown(UINT, CPoint point) {
  if (!m_pSpline) return;
  int pos = 0, lv = 0;
  const bool mapped = MapPoint(point, &pos, &lv);
  int found = HitTest(point);
  if (found < 0 && mapped)
    for (int i = 0; i < m_pSpline->GetCount(); ++i) {
      tagLMTCurveCtrlPoint pt{};
      m_pSpline->GetAt(i, &pt);
      if (static_cast<int>(pt.position) == pos) {
        found = i;
        break;
      }
    }
  if (found >= 0) {
    BeginDrag(found, point);
  } else if (mapped) {
    // The new point goes before the first one further right. With points at both range ends it
    // therefore lands between them.
    int at = m_pSpline->GetCount();
    for (int i = 0; i < m_pSpline->GetCount(); ++i) {
      tagLMTCurveCtrlPoint pt{};
      m_pSpline->GetAt(i, &pt);
      if (static_cast<int>(pt.position) > pos) {
        at = i;
        break;
      }
    }
    const tagLMTCurveCtrlPoint added{static_cast<uint32_t>(pos), static_cast<uint8_t>(lv)};
    m_pSpline->InsertAt(at, added);
    m_pPolyline->InsertAt(at, added);
    // The new point already lies at the mouse, so the drag starts without the move that BeginDrag
    // makes.
    m_nDragged = at;
    SetCapture();
  }
  Invalidate(FALSE);
}

void C_SplineCtrlEditWnd::OnMouseMove(UINT, CPoint point) {
  if (m_pSink) {
    int pos = 0, lv = 0;
    // The sink gets the mapped mouse position, without the limit DragTo puts on inner points.
    // Because MapPoint clamps, OnEditLeave is sent only when the plot can't be mapped.
    if (MapPoint(point, &pos, &lv))
      m_pSink->OnEditPosition(pos, lv);
    else
      m_pSink->OnEditLeave();
  }
  DragMove(point);
  // Redraws without a drag too, since the cursor line and its label follow the mouse.
  Invalidate(FALSE);
}

// Removes the inner point under the mouse; the end points and clicks beside a marker change
// nothing. It is refused during a drag, because a removal could leave m_nDragged pointing at
// another point.
void C_SplineCtrlEditWnd::OnRButtonUp(UINT, CPoint point) {
  if (m_nDragged >= 0 || !m_pSpline) return;
  const int i = HitTest(point);
  if (i > 0 && i < m_pSpline->GetCount() - 1) {
    m_pSpline->RemoveAt(i);
    m_pPolyline->RemoveAt(i);
  }
  Invalidate(FALSE);
}

// ---- triangle --------------------------------------------------------------------------------------------
C_TriangleCtrlEditWnd::C_TriangleCtrlEditWnd(int rangeStart, int rangeEnd, int peakPosition, uint8_t baseLevel,
                                             uint8_t peakLevel, uint16_t displayMax)
    : C_CtrlPointEditWndBase("C_TriangleCtrlEditWnd", rangeStart, rangeEnd, displayMax),
      m_nPeakPosition(peakPosition),
      m_nBaseLevel(baseLevel),
      m_nPeakLevel(peakLevel) {}

C_TriangleCtrlEditWnd::~C_TriangleCtrlEditWnd() = default;

// Both ends get the base level and the middle point the peak. The peak position is used as given,
// so the caller has to supply one inside the range. Returns 0 for a negative or reversed range or
// a failed allocation.
int C_TriangleCtrlEditWnd::InitTriangle() {
  m_pCurve.reset();
  if (m_nRangeStart < 0 || m_nRangeEnd < m_nRangeStart) return 0;
  const tagLMTCurveCtrlPoint points[3] = {{static_cast<uint32_t>(m_nRangeStart), m_nBaseLevel},
                                          {static_cast<uint32_t>(m_nPeakPosition), m_nPeakLevel},
                                          {static_cast<uint32_t>(m_nRangeEnd), m_nBaseLevel}};
  m_pCurve.reset(new (std::nothrow) C_LMTPolylineCtrlCurve(static_cast<uint32_t>(m_nRangeStart),
                                                           static_cast<uint32_t>(m_nRangeEnd), points, 3));
  if (!m_pCurve || !PrepareBuffer()) return 0;
  return 1;
}

// The order is base, peak, base. The pointer leads to a copy that the next successful call
// overwrites.
const tagLMTCurveCtrlPoint* C_TriangleCtrlEditWnd::GetTrianglePoints(int* count) {
  if (count) *count = 0;
  if (!m_pCurve || m_pCurve->GetCount() != 3) return nullptr;
  m_exported = m_pCurve->GetPoints();
  if (count) *count = 3;
  return m_exported.data();
}

void C_TriangleCtrlEditWnd::DragTo(int position, int level) {
  if (!m_pCurve || m_pCurve->GetCount() != 3 || m_nDragged < 0 || m_nDragged > 2) return;
  tagLMTCurveCtrlPoint base{}, peak{}, end{};
  m_pCurve->GetAt(0, &base);
  m_pCurve->GetAt(1, &peak);
  m_pCurve->GetAt(2, &end);
  if (m_nDragged == 1) {
    peak.position = static_cast<uint32_t>(InnerPosition(position));
    // Keeps the peak at least one level above the base where 255 allows it: with the base at 100,
    // a mouse level of 80 gives 101.
    peak.level = static_cast<uint8_t>(level > base.level ? level : std::min(base.level + 1, 255));
    m_pCurve->SetAt(1, peak);
  } else {
    // Both base points share one level, always below the peak.
    const int lv = level < peak.level ? level : std::max(peak.level - 1, 0);
    // Moving either end moves both, and their positions stay at the range ends. With the peak at
    // 100, a mouse level of 180 gives 99.
    base.level = end.level = static_cast<uint8_t>(lv);
    m_pCurve->SetAt(0, base);
    m_pCurve->SetAt(2, end);
  }
}

void C_TriangleCtrlEditWnd::OnLButtonDown(UINT, CPoint point) {
  if (!m_pCurve) return;
  int pos = 0, lv = 0;
  const bool mapped = MapPoint(point, &pos, &lv);
  int found = HitTest(point);
  // A click off the markers still grabs a point whose position matches the mouse. Any other click
  // adds nothing, as the triangle keeps exactly three points.
  if (found < 0 && mapped)
    for (int i = 0; i < m_pCurve->GetCount(); ++i) {
      tagLMTCurveCtrlPoint pt{};
      m_pCurve->GetAt(i, &pt);
      if (static_cast<int>(pt.position) == pos) {
        found = i;
        break;
      }
    }
  if (found >= 0) BeginDrag(found, point);
  Invalidate(FALSE);
}

void C_TriangleCtrlEditWnd::OnMouseMove(UINT, CPoint point) {
  DragMove(point);
  Invalidate(FALSE);
}
