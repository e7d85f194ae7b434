// The colour key band: layout, the solid and morphing segments, the markers, and the key rules of
// the mouse (insert, pick, drag with at most one swap, remove) and of position averaging.
#include "lumetra/ui/color_flyer_bar_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Averages one channel of two colours; shift 0 picks red, 8 green and 16 blue. The half is
// dropped: 255 and 0 give 127.
int Avg(COLORREF a, COLORREF b, int shift) {
  return ((static_cast<int>((a >> shift) & 0xFF) + static_cast<int>((b >> shift) & 0xFF)) / 2);
}

}  // namespace

// keys is held by pointer, not owned, and ResetKeys uses it at once, so it must point to a live
// manager. No window exists yet; Repaint allows for that.
C_ColorFlyerBarWnd::C_ColorFlyerBarWnd(int rangeStart, int rangeEnd, I_CtrlPointMgr* keys)
    : m_nRangeStart(rangeStart), m_nRangeEnd(rangeEnd), m_pKeys(keys) {
  LMTRegisterTimeLineClass("C_ColorFlyerBarWnd");
  ResetKeys();
}

C_ColorFlyerBarWnd::~C_ColorFlyerBarWnd() = default;

BOOL C_ColorFlyerBarWnd::Create(const RECT& rect, CWnd* parent) {
  if (!CWnd::Create("C_ColorFlyerBarWnd", "", WS_CHILD | WS_VISIBLE, rect, parent, 0)) return FALSE;
  SetCurrent(0);
  return TRUE;
}

// The index is kept both here and in the key manager; setting it through this method keeps the two
// equal. It is not checked here, and -1 means no current key.
void C_ColorFlyerBarWnd::SetCurrent(int index) {
  m_nCurrentKey = index;
  m_pKeys->SetCurrentIndex(index);
}

void C_ColorFlyerBarWnd::Repaint() {
  if (m_hWnd) Invalidate(FALSE);
}

// Puts back a red key at the range start that morphs into a solid one at the range end. The parent
// gets no message, so a caller that shows the current key must refresh it itself.
void C_ColorFlyerBarWnd::ResetKeys() {
  {
    Lock lock(m_pKeys->GetLock());
    m_pKeys->RemoveAllPoints();
    m_pKeys->AddPoint({static_cast<uint32_t>(m_nRangeStart), RGB(255, 0, 0), 1});
    m_pKeys->AddPoint({static_cast<uint32_t>(m_nRangeEnd), RGB(0, 128, 255), 0});
    SetCurrent(0);
  }
  Repaint();
}

// Keys are added in the order given, without sorting. They should come in rising position, since
// the insert search and MoveCurrentKey compare only along the array.
void C_ColorFlyerBarWnd::SetKeys(const tagCtrlPoint* keys, int count) {
  Lock lock(m_pKeys->GetLock());
  m_pKeys->RemoveAllPoints();
  if (!keys || count <= 0) return;
  for (int i = 0; i < count; ++i) m_pKeys->AddPoint(keys[i]);
  SetCurrent(0);
  Repaint();
}

COLORREF C_ColorFlyerBarWnd::GetCurrentKeyColor() {
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  // As unsigned, an index of -1 becomes a huge number, so one comparison turns away both no
  // current key and an index past the end.
  return static_cast<unsigned>(m_nCurrentKey) < static_cast<unsigned>(n) ? p[m_nCurrentKey].color : 0;
}

int C_ColorFlyerBarWnd::GetCurrentKeyMorph() {
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  return static_cast<unsigned>(m_nCurrentKey) < static_cast<unsigned>(n) ? p[m_nCurrentKey].ramp : 0;
}

void C_ColorFlyerBarWnd::SetCurrentKeyColor(COLORREF colour) {
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  if (static_cast<unsigned>(m_nCurrentKey) >= static_cast<unsigned>(n)) return;
  p[m_nCurrentKey].color = colour;
  Repaint();
}

void C_ColorFlyerBarWnd::SetCurrentKeyMorph(int flag) {
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  if (static_cast<unsigned>(m_nCurrentKey) >= static_cast<unsigned>(n)) return;
  p[m_nCurrentKey].ramp = flag;
  Repaint();
}

void C_ColorFlyerBarWnd::SetAllMorph(int flag) {
  {
    Lock lock(m_pKeys->GetLock());
    int n = 0;
    tagCtrlPoint* p = m_pKeys->GetPoints(&n);
    for (int i = 0; i < n; ++i) p[i].ramp = flag;
  }
  Repaint();
}

// Switching on spreads the keys at once; switching off leaves them where they are. While the flag
// is set, drags are ignored and each insert or removal spreads the keys again.
void C_ColorFlyerBarWnd::SetPositionAveraging(int flag) {
  m_bPositionAveraging = flag;
  if (flag) Respace();
  Repaint();
}

void C_ColorFlyerBarWnd::SelectKey(int index) {
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  m_pKeys->GetPoints(&n);
  if (index >= 0 && index < n) SetCurrent(index);
}

void C_ColorFlyerBarWnd::Respace() {
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  if (n <= 0) return;
  p[0].position = static_cast<uint32_t>(m_nRangeStart);
  // A single key has no step: it stays at the range start.
  if (n == 1) return;
  // The division drops the remainder, so the last key can stop short of the range end: 0 to 100
  // with 4 keys gives positions 0, 33, 66 and 99.
  const int step = (m_nRangeEnd - m_nRangeStart) / (n - 1);
  for (int i = 1; i < n; ++i) p[i].position = static_cast<uint32_t>(m_nRangeStart + i * step);
}

// ---- geometry --------------------------------------------------------------------------------------
void C_ColorFlyerBarWnd::Layout(const RECT& client) {
  m_nLeftOffset = client.left;
  m_nMarkerTop = client.top + (client.bottom - client.top) / 2;
  const int span = m_nRangeEnd - m_nRangeStart;
  // Pixels per position. The width less 1 puts the range end on the last column: a client 401 wide
  // over 0 to 1000 gives 0.4, and 1000 lands on pixel 400. An empty range gives 0, which makes
  // PixelToPosition answer 0.
  m_dScale = span != 0 ? static_cast<double>(client.right - client.left - 1) / span : 0.0;
}

int C_ColorFlyerBarWnd::PositionToPixel(int64_t position) const {
  const double offset = static_cast<double>(std::max<int64_t>(0, position - m_nRangeStart));
  return std::max(0, static_cast<int>(std::trunc(offset * m_dScale + 0.5)) + m_nLeftOffset);
}

// The reverse of PositionToPixel, rounded to the nearest position. It does not cut off at the
// range end: OnLButtonDown tests the result against the range and MoveCurrentKey clamps it.
int64_t C_ColorFlyerBarWnd::PixelToPosition(int x) const {
  if (!(m_dScale > 0)) return 0;
  const int64_t p = static_cast<int64_t>(std::trunc((x - m_nLeftOffset) / m_dScale + 0.5)) + m_nRangeStart;
  return std::max<int64_t>(p, 0);
}

int C_ColorFlyerBarWnd::HitTest(int x) {
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  // DrawMarkers paints in rising order, so where markers overlap the later key lies on top;
  // searching backwards picks the one the user sees.
  for (int i = n - 1; i >= 0; --i)
    if (std::abs(PositionToPixel(p[i].position) - x) <= 7) return i;
  return -1;
}

// ---- painting --------------------------------------------------------------------------------------
BOOL C_ColorFlyerBarWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void C_ColorFlyerBarWnd::OnPaint() {
  CPaintDC paint(this);
  RECT client;
  GetClientRect(&client);
  Layout(client);
  CDC* dc = m_buffer.Begin(client, GetSysColor(COLOR_BTNFACE));
  RECT band = client, markers = client;
  band.bottom = m_nMarkerTop;
  markers.top = m_nMarkerTop;
  {
    Lock lock(m_pKeys->GetLock());
    DrawBand(dc, band);
    DrawMarkers(dc, markers);
  }
  m_buffer.End(&paint, client);
}

void C_ColorFlyerBarWnd::DrawBand(CDC* dc, const RECT& band) {
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  const int height = band.bottom - band.top;
  for (int k = 0; k < n; ++k) {
    const int x1 = PositionToPixel(p[k].position);
    const COLORREF c = p[k].color;
    double r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (k < n - 1) {
      const int x2 = PositionToPixel(p[k + 1].position);
      if (!p[k].ramp) {
        if (x2 > x1) dc->FillSolidRect(x1, band.top, x2 - x1, height, c);
        continue;
      }
      // With x1 = 10, x2 = 20 and red going from 0 to 110, steps is 11 and dr is 10, so column 19
      // stands at 90 and the next key paints column 20 itself. The test below also keeps a zero
      // out of the divisions.
      const int steps = x2 - x1 + 1;
      if (steps <= 0) continue;
      const COLORREF nc = p[k + 1].color;
      const double dr = (GetRValue(nc) - r) / steps, dg = (GetGValue(nc) - g) / steps, db = (GetBValue(nc) - b) / steps;
      // Positions per column, below 1 when few positions fill a wide band. Keys at 0 and 2 that
      // are 10 columns apart give 2 / 11: five columns after x1 keep the key's colour, and the
      // sixth, at 1.09, takes the blend reached there.
      const double dp = (static_cast<double>(p[k + 1].position) - p[k].position) / steps;
      dc->FillSolidRect(x1, band.top, 1, height, c);
      double pos = p[k].position;
      int64_t lastWhole = static_cast<int64_t>(pos);
      double cr = r, cg = g, cb = b;
      for (int x = x1 + 1; x < x2; ++x) {
        r += dr;
        g += dg;
        b += db;
        pos += dp;
        // One position never shows two colours: the colour moves on only with the whole position.
        if (static_cast<int64_t>(pos) > lastWhole) {
          lastWhole = static_cast<int64_t>(pos);
          cr = r;
          cg = g;
          cb = b;
        }
        dc->FillSolidRect(x, band.top, 1, height,
                          RGB(static_cast<BYTE>(cr), static_cast<BYTE>(cg), static_cast<BYTE>(cb)));
      }
    } else {
      if (!p[k].ramp) {
        if (band.right > x1) dc->FillSolidRect(x1, band.top, band.right - x1, height, c);
        continue;
      }
      const int steps = band.right - x1 + 1;
      if (steps <= 0) continue;
      // With no following key, a morphing last key runs towards the first key's colour, so the
      // band closes as a cycle.
      const COLORREF fc = p[0].color;
      const double dr = (GetRValue(fc) - r) / steps, dg = (GetGValue(fc) - g) / steps, db = (GetBValue(fc) - b) / steps;
      for (int x = x1; x <= band.right; ++x) {
        dc->FillSolidRect(x, band.top, 1, height, RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)));
        r += dr;
        g += dg;
        b += db;
      }
    }
  }
}

void C_ColorFlyerBarWnd::DrawMarkers(CDC* dc, const RECT& area) {
  dc->FillSolidRect(&area, RGB(0, 0, 0));
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  const int y = m_nMarkerTop;
  for (int i = 0; i < n; ++i) {
    const int x = PositionToPixel(p[i].position);
    const bool current = i == m_nCurrentKey;
    const COLORREF face = current ? RGB(255, 255, 255) : RGB(128, 128, 128);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, face);
    CBrush brush;
    brush.CreateSolidBrush(face);
    // The old objects are selected back at the end of the pass, because pen and brush must not be
    // destroyed while the DC still holds them.
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // A marker at an end of the band keeps its tip on the key and its pointer and numbered box inside the
    // window: the pointer then leans from the tip over the moved box.
    const int left = std::clamp(x - 7, static_cast<int>(area.left), std::max<int>(area.left, area.right - 15));
    // In an area from 0 to 401, a key at pixel 400 has left = 386, so its tip stands over the
    // right end of the base. The upper bound above never falls below area.left, as std::clamp
    // needs low <= high.
    const POINT tri[3] = {{x, y}, {left + 14, y + 7}, {left, y + 7}};
    dc->Polygon(tri, 3);
    RECT box{left, y + 7, left + 15, area.bottom - 1};
    dc->Rectangle(&box);
    char text[16];
    std::snprintf(text, sizeof text, "%d", i);
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(face);
    dc->SetTextColor(current ? RGB(0, 0, 0) : RGB(255, 255, 255));
    dc->DrawText(text, -1, &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    dc->SetBkMode(TRANSPARENT);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
}

// ---- mouse -----------------------------------------------------------------------------------------
void C_ColorFlyerBarWnd::ShowMarker() {
  if (!m_pWaveWnd) return;
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  if (static_cast<unsigned>(m_nCurrentKey) >= static_cast<unsigned>(n)) return;
  m_pWaveWnd->SetMarker(PositionToPixel(p[m_nCurrentKey].position), static_cast<int>(p[m_nCurrentKey].position));
}

void C_ColorFlyerBarWnd::OnLButtonDown(UINT, CPoint point) {
  if (point.y < m_nMarkerTop) return;
  {
    Lock lock(m_pKeys->GetLock());
    const int hit = HitTest(point.x);
    if (hit >= 0) {
      SetCurrent(hit);
    } else {
      const int64_t position = PixelToPosition(point.x);
      if (position >= m_nRangeStart && position <= m_nRangeEnd) {
        int n = 0;
        tagCtrlPoint* p = m_pKeys->GetPoints(&n);
        int i = 0;
        while (i < n && p[i].position <= position) ++i;
        const COLORREF before = i > 0 ? p[i - 1].color : RGB(255, 0, 0);
        // Past the last key there is no following key: the new key keeps the colour before it.
        const COLORREF after = i < n ? p[i].color : before;
        // Between the two reset keys, (255, 0, 0) and (0, 128, 255), a new key becomes (127, 64,
        // 127).
        const COLORREF colour = RGB(Avg(before, after, 0), Avg(before, after, 8), Avg(before, after, 16));
        m_pKeys->InsertPoint(i, {static_cast<uint32_t>(position), colour, 1});
        SetCurrent(i);
        if (m_bPositionAveraging) Respace();
      } else {
        SetCurrent(-1);
      }
    }
  }
  ShowMarker();
  m_nDragKey = m_nCurrentKey;
  // Capture brings the moves and the release here even when the pointer leaves the window. It is
  // taken without a current key too, which is why OnLButtonUp tests it apart from m_nDragKey.
  SetCapture();
  Repaint();
  // SendMessage runs the parent's handlers before it returns, and they read the keys, so it waits
  // until the edit is complete and the lock released.
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(LMT_MSG_COLOR_KEY_CURRENT, 0, 0);
    parent->SendMessage(LMT_MSG_COLOR_KEYS_CHANGED, 0, 0);
  }
}

// Keeps the array sorted by swapping the key with at most one neighbour per call. Key 0 does not
// move: k < 1 turns away both it and no current key.
void C_ColorFlyerBarWnd::MoveCurrentKey(int64_t position) {
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* p = m_pKeys->GetPoints(&n);
  const int k = m_nCurrentKey;
  if (k < 1 || k >= n) return;
  position = std::clamp<int64_t>(position, m_nRangeStart, m_nRangeEnd);
  // With keys at 0, 300 and 500, dragging key 2 to 250 swaps it into slot 1 and moves 300 to slot
  // 2. Reaching the next key's position swaps but equalling the previous one's does not, so a key
  // held on a shared position does not flip back and forth.
  if (position < p[k - 1].position) {
    std::swap(p[k], p[k - 1]);
    SetCurrent(k - 1);
  } else if (k < n - 1 && position >= p[k + 1].position) {
    std::swap(p[k], p[k + 1]);
    SetCurrent(k + 1);
  }
  p[m_nCurrentKey].position = static_cast<uint32_t>(position);
  m_nDragKey = m_nCurrentKey;
}

void C_ColorFlyerBarWnd::OnMouseMove(UINT, CPoint point) {
  if (m_nDragKey < 0 || m_bPositionAveraging) return;
  MoveCurrentKey(PixelToPosition(point.x));
  Repaint();
  ShowMarker();
}

void C_ColorFlyerBarWnd::OnLButtonUp(UINT, CPoint) {
  if (m_nDragKey < 0 && ::GetCapture() != m_hWnd) return;
  m_nDragKey = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (CWnd* parent = GetParent()) parent->SendMessage(LMT_MSG_COLOR_KEYS_CHANGED, 0, 0);
}

void C_ColorFlyerBarWnd::OnRButtonUp(UINT, CPoint point) {
  if (m_nDragKey >= 0) return;
  {
    Lock lock(m_pKeys->GetLock());
    const int hit = HitTest(point.x);
    int n = 0;
    m_pKeys->GetPoints(&n);
    // hit <= 0 stands for a miss as well as for key 0, which cannot be removed.
    if (hit <= 0 || n == 1) return;
    m_pKeys->RemovePoint(hit);
    // Later indexes drop by one. With key 3 current, removing key 2 keeps the same key current as
    // 2, and removing key 3 itself makes key 2 current.
    if (m_nCurrentKey >= hit) SetCurrent(m_nCurrentKey - 1);
    if (m_bPositionAveraging) Respace();
  }
  Repaint();
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(LMT_MSG_COLOR_KEY_CURRENT, 0, 0);
    parent->SendMessage(LMT_MSG_COLOR_KEYS_CHANGED, 0, 0);
  }
}
