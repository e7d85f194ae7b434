// The ruler window: a vertical value scale or a horizontal time scale.
#include "lumetra/ui/ruler_base_wnd.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumetra/model/lmt_util.h"

namespace {

// Draws the ruler in the erase handler, through a back buffer, while the paint handler only
// validates the window. A vertical ruler labels three values taken from the range. A horizontal
// one packs its members into an S_LMTTimeScale for the static DrawTimeScale, which needs no ruler
// window and works from the scale it is passed. Above one column per sample the labels sit on
// columns where a sample starts; at one or below they stand every 64 pixels and the sample number
// is worked out from the column.
constexpr COLORREF kEdgeLight = RGB(230, 230, 230), kEdgeDark = RGB(100, 100, 100);

// Rounds toward zero, so -0.25 becomes 0 and not -1; the column tests depend on knowing this.
int64_t Trunc(double v) { return static_cast<int64_t>(std::trunc(v)); }

// LineTo leaves out its end point: a tick from 2 to 9 covers pixels 2 to 8.
void Tick(CDC* dc, int x0, int y0, int x1, int y1) {
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
}

}  // namespace

// The window class must exist before Create or a dialog template names it.
C_RulerBaseWnd::C_RulerBaseWnd() : m_crBack(GetSysColor(COLOR_BTNFACE)) { LMTRegisterTimeLineClass("C_RulerBaseWnd"); }

BOOL C_RulerBaseWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("C_RulerBaseWnd", "", style, rect, parent, id) ? 1 : 0;
}

// The framework calls this for a created window and for a subclassed dialog control, so both get
// the edge.
void C_RulerBaseWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  LMTAddTimeLineEdge(this);
}

void C_RulerBaseWnd::SetScale(uint32_t columns, int samples) {
  m_nColumns = columns;
  // Puts the last sample on the last column: 641 columns and 161 samples give 640 / 160 = 4
  // columns per sample. Fewer than two samples would divide by zero or less and get 1.0.
  m_dColumnsPerSample = samples < 2 ? 1.0 : (static_cast<double>(columns) - 1.0) / (samples - 1);
}

double C_RulerBaseWnd::GetScale() {
  // Written as a negation so that NaN is caught as well. Zero or one column makes SetScale store a
  // value that is not positive, and this puts 1.0 in its place.
  if (!(m_dColumnsPerSample > 0)) m_dColumnsPerSample = 1.0;
  return m_dColumnsPerSample;
}

int C_RulerBaseWnd::IsSampleStartColumn(int column) {
  // Needs its own test: at 4 columns per sample, 0 / 4 and -1 / 4 both truncate to 0, and the
  // first sample would seem to have no start.
  if (column == 0) return 1;
  const double c = GetScale();
  if (!(c > 0)) return 0;
  // A column starts a sample when the column before it belongs to another one. At 4 columns per
  // sample column 8 does (2 against 1) and column 9 does not (2 against 2).
  return Trunc(column / c) != Trunc((column - 1) / c) ? 1 : 0;
}

// The device context's construction and destruction validate the window, without which WM_PAINT
// would keep coming. An invalidation that does not ask for erasing leaves the old scale on screen.
void C_RulerBaseWnd::OnPaint() { CPaintDC dc(this); }

BOOL C_RulerBaseWnd::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return TRUE;
  RECT client;
  GetClientRect(&client);
  CDC* dc = m_buffer.Begin(client, m_crBack);
  if (m_nStyle & STYLE_RAISED)
    dc->Draw3dRect(&client, kEdgeLight, kEdgeDark);
  else if (m_nStyle & STYLE_SUNKEN)
    dc->Draw3dRect(&client, kEdgeDark, kEdgeLight);
  CPen pen(PS_SOLID, 1, m_crLine);
  CPen* oldPen = dc->SelectObject(&pen);
  // The size is in tenths of a point. The font is kept for later paints.
  if (!m_font.m_hObject) m_font.CreatePointFont(70, "Arial", dc);
  CFont* oldFont = dc->SelectObject(&m_font);
  dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(m_crText);
  const int cy = dc->GetTextExtent("Text", 4).cy;
  if (m_nStyle & STYLE_VERTICAL)
    DrawVertical(dc, client, cy);
  else if (m_nStyle & STYLE_HORIZONTAL)
    DrawHorizontal(dc, client, cy);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
  // The pen is a local object, so it has to leave the device context before the function returns.
  dc->SelectObject(oldPen);
  m_buffer.End(pDC, client);
  return TRUE;
}

void C_RulerBaseWnd::DrawVertical(CDC* dc, const RECT& client, int cy) {
  int boxLeft, boxRight, tickFrom, tickTo;
  UINT align;
  // Ticks stand at the edge the style names, and the labels stop two pixels short of them.
  if (m_nStyle & STYLE_RIGHT_BOTTOM) {
    boxLeft = client.left;
    boxRight = client.right - 11;
    align = DT_RIGHT;
    tickFrom = client.right - 9;
    tickTo = client.right - 2;
  } else {
    boxLeft = client.left + 11;
    boxRight = client.right;
    align = DT_LEFT;
    tickFrom = client.left + 2;
    tickTo = client.left + 9;
  }
  // Eight pixels at the ends leave room for half a label. A client area 70 high gives rows 62, 34
  // and 7; one 71 high gives 63, 35 and 8.
  const int yBottom = client.bottom - 8;
  const int yTop = client.top + (((client.bottom - client.top) % 2 != 0) ? 8 : 7);
  const int yMid = (yTop + yBottom) / 2;
  // The maximum is exclusive: a range of 0 to 256 is labelled 0, 128 and 255.
  const struct {
    int row;
    long value;
  } labels[] = {{yBottom, m_nMin}, {yMid, (static_cast<long>(m_nMin) + m_nMax) / 2}, {yTop, static_cast<long>(m_nMax) - 1}};
  for (const auto& l : labels) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", l.value);
    RECT box{boxLeft, l.row - cy / 2, boxRight, l.row + cy / 2 + 1};
    dc->DrawText(text, static_cast<int>(std::strlen(text)), &box, align | DT_VCENTER | DT_SINGLELINE);
    Tick(dc, tickFrom, l.row, tickTo, l.row);
  }
}

namespace {
// Room kept between a label and the scale's ends: the two border lines and two pixels, so a label never
// stands against the frame.
constexpr int kLabelInset = 4;

// Whether the column is the first of a sample at c columns per sample.
bool SampleStarts(int column, double c) {
  // The same rule as IsSampleStartColumn, but on a scale passed in, as the static drawing has no
  // window to ask.
  if (column == 0) return true;
  if (!(c > 0)) return false;
  return Trunc(column / c) != Trunc((column - 1) / c);
}

// `shown` is the right end of the label drawn last along the scale.
void ScaleLabel(CDC* dc, const S_LMTTimeScale& k, int64_t sample, int x, int top, int bottom, const RECT& client,
                int* shown) {
  const int64_t value = k.base + sample;
  char text[40];
  if (k.timeUnit == 0)
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  else if (k.timeUnit == 1)
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(SamplesToMsec(value, k.sampleRate, true)));
  else
    std::snprintf(text, sizeof text, "0");
  if (k.percent == 1) std::strncat(text, "%", sizeof text - std::strlen(text) - 1);
  RECT box{x - 20, top, x + 22, bottom};
  // A label at an end of the scale moves inward so that it shows whole, inside the border lines.
  SIZE size{};
  ::GetTextExtentPoint32(dc->GetSafeHdc(), text, static_cast<int>(std::strlen(text)), &size);
  // Works out where DT_CENTER will put the text. With the scale ending at 400, a label 30 wide at
  // x = 396 would run from 382 to 412, so it shifts by -16 and ends at 396.
  const int start = box.left + (box.right - box.left - size.cx) / 2;
  const int lowest = client.left + kLabelInset, highest = client.right - kLabelInset;
  int shift = 0;
  if (start + size.cx > highest) shift = highest - (start + size.cx);
  // Tested last, so a label too wide for the scale keeps its beginning visible.
  if (start + shift < lowest) shift = lowest - start;
  // A label moved inward onto the one before it is left out.
  if (shift != 0 && start + shift < *shown + 2) return;
  // Labels that did not shift are not tested for overlap and rely on the spacing of their ticks.
  // The caller draws the tick even where the label was left out.
  box.left += shift;
  box.right += shift;
  *shown = start + shift + size.cx;
  dc->DrawText(text, static_cast<int>(std::strlen(text)), &box, DT_CENTER | DT_SINGLELINE);
}
}  // namespace

void C_RulerBaseWnd::DrawHorizontal(CDC* dc, const RECT& client, int cy) {
  S_LMTTimeScale k;
  k.columnsPerSample = GetScale();
  k.firstColumn = m_nFirstColumn;
  k.columns = m_nColumns;
  k.sampleRate = m_nSampleRate;
  k.timeUnit = m_nTimeUnit;
  // On a horizontal ruler the range's minimum is the number of the first sample, not a value on an
  // axis.
  k.base = m_nMin;
  k.percent = m_bPercent;
  k.bottom = (m_nStyle & STYLE_RIGHT_BOTTOM) != 0;
  DrawTimeScale(dc, client, cy, k);
}

void C_RulerBaseWnd::DrawTimeScale(CDC* dc, const RECT& client, int cy, const S_LMTTimeScale& k) {
  const double c = k.columnsPerSample;
  if (k.sampleRate < 1 || !(c > 0)) return;
  const int first = k.firstColumn;
  // Far left of the window, so the first label is never taken for an overlap.
  int shown = INT_MIN / 2;
  int labelTop, labelBottom, longFrom, longTo, shortFrom, shortTo;
  if (k.bottom) {
    labelTop = client.bottom - cy - 10;
    labelBottom = client.bottom - 10;
    longFrom = client.bottom - 9;
    longTo = client.bottom - 2;
    shortFrom = client.bottom - 6;
    shortTo = client.bottom - 2;
  } else {
    labelTop = client.top + 10;
    labelBottom = client.top + cy + 10;
    longFrom = client.top + 2;
    longTo = client.top + 9;
    shortFrom = client.top + 2;
    shortTo = client.top + 6;
  }
  if (c > 1) {
    // Columns here count from the start of the layout; subtracting the first visible one gives the
    // window's x.
    int i = first;
    while (i < first + client.right && !SampleStarts(i, c)) ++i;
    if (i >= first + client.right) return;
    const int64_t n = Trunc((client.right - client.left) / c) + 1;
    // More than 64 before column 0, so the first label passes the spacing test even there.
    int64_t prev = -65;
    for (int64_t j = 0; j <= n; ++j) {
      int64_t v = Trunc(static_cast<double>(j) * c) + i;
      // Truncation can land one column early. At 2.5 columns per sample, sample 1 starts at column
      // 3 while 1 * 2.5 gives 2, so the next column is tried before giving up.
      if (!SampleStarts(static_cast<int>(v), c)) {
        ++v;
        if (!SampleStarts(static_cast<int>(v), c)) break;
      }
      // Keeps labels at least 64 columns apart: at 10 columns per sample they stand at 0, 70 and
      // 140.
      if (v - prev < 64) continue;
      const int x = static_cast<int>(v - first);
      ScaleLabel(dc, k, Trunc(static_cast<double>(v) / c), x, labelTop, labelBottom, client, &shown);
      Tick(dc, x, longFrom, x, longTo);
      if (c <= 32) {
        // Halfway to the previous label; for the first label this lies left of the window.
        const int xs = static_cast<int>((v + prev) / 2 - first);
        Tick(dc, xs, shortFrom, xs, shortTo);
      }
      prev = v;
    }
    return;
  }
  for (int x = client.left; x <= client.right; x += 64) {
    const double t = (first + x) / c;
    int64_t s = Trunc(t);
    // An unsigned count less one, as the column count is kept.
    const double spread = static_cast<double>(static_cast<uint32_t>(k.columns - 1u));
    // Rounds up to the next sample unless the fraction is below one part in columns - 1. At 0.3
    // columns per sample x = 64 gives 213.33 and is labelled 214; at 0.5 it gives exactly 128 and
    // stays.
    if (Trunc((t - std::trunc(t)) * spread) >= 1) ++s;
    ScaleLabel(dc, k, s, x, labelTop, labelBottom, client, &shown);
    Tick(dc, x, longFrom, x, longTo);
    Tick(dc, x + 32, shortFrom, x + 32, shortTo);
  }
}
