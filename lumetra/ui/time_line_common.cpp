// Shared ground of the time-line windows.
#include "lumetra/ui/time_line_common.h"

#include <algorithm>

// Gives the time-line windows a window class and edge style, maps levels and samples to pixel
// rows, lays out marker labels and paints through bitmaps to avoid flicker. LMTDrawColumnRun turns
// a record's maximum and minimum into rows of the plot rectangle, and as rows grow downward the
// maximum gets the smaller row. C_LMTBackBuffer works as a pair of calls: Begin selects the shared
// bitmap and fills the client, End copies it out and deselects it. C_MemDC does the same within
// one scope, its destructor making the copy.
int LMTRegisterTimeLineClass(const char* className) {
  WNDCLASS existing;
  if (GetClassInfo(AfxGetInstanceHandle(), className, &existing)) return 1;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = className;
  return AfxRegisterClass(&wc) ? 1 : 0;
}

void LMTAddTimeLineEdge(CWnd* wnd) {
  wnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE | WS_EX_TRANSPARENT);
  wnd->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

RECT LMTGetPlotRect(const RECT& client) {
  RECT p = client;
  // The extra row taken from an odd height keeps the plot height even: clients of 100 and 101 rows
  // both leave 86.
  p.top += ((client.bottom - client.top) % 2 != 0) ? 8 : 7;
  p.bottom -= 7;
  return p;
}

int LMTLevelToRow(const RECT& plot, int level) {
  const int h = plot.bottom - plot.top;
  // The final -1 is there because bottom is exclusive. With 86 rows, level 0 lands on bottom - 1,
  // 255 on top, and 128 on bottom - 44 (42.67 rounds to 43).
  return plot.bottom - static_cast<int>((h - 1) * static_cast<double>(level) / 255.0 + 0.5) - 1;
}

int LMTSampleToRow(const RECT& plot, int sample) {
  const int h = plot.bottom - plot.top;
  return plot.bottom - static_cast<int>((h - 1) * (static_cast<double>(sample) + 32768.0) / 65535.0 + 0.5) - 1;
}

COLORREF LMTPinColor(int pin) {
  static const COLORREF palette[8] = {RGB(64, 64, 64), RGB(0, 128, 128), RGB(128, 0, 128), RGB(0, 0, 128),
                                      RGB(128, 128, 0), RGB(0, 128, 0), RGB(128, 0, 0), RGB(0, 0, 0)};
  // The second modulo keeps negative pins in the table: -1 gives entry 7.
  return palette[((pin % 8) + 8) % 8];
}

void LMTPlaceStripLabels(std::vector<S_LMTStripLabel>& labels, const std::vector<std::pair<int, int>>& markers,
                         int lo, int hi) {
  std::vector<size_t> order(labels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted instead of the labels, because the caller keeps its texts in the labels'
  // order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return labels[a].right < labels[b].right; });
  for (S_LMTStripLabel& l : labels) l.shown = false;
  // Spans are half-open, so a label at 10..20 may touch a marker starting at 20. Only labels
  // already shown can block.
  auto free = [&](int a, int b, size_t self, size_t skip) {
    if (a < lo || b > hi) return false;
    for (const auto& m : markers)
      if (a < m.second && m.first < b) return false;
    for (size_t k = 0; k < labels.size(); ++k) {
      const S_LMTStripLabel& o = labels[k];
      if (k == self || k == skip || !o.shown) continue;
      if (a < o.left + o.width && o.left < b) return false;
    }
    return true;
  };
  auto place = [&](size_t i, size_t skip) {
    S_LMTStripLabel& l = labels[i];
    for (int a : {l.right, l.leftEnd - l.width})
      if (free(a, a + l.width, i, skip)) {
        l.left = a;
        l.shown = true;
        return true;
      }
    return false;
  };
  const size_t none = labels.size();
  size_t previous = none;
  for (size_t i : order) {
    if (place(i, none)) {
      previous = i;
      continue;
    }
    // The label before may step to its marker's left and leave this one its room.
    if (previous != none && labels[previous].left == labels[previous].right) {
      S_LMTStripLabel& p = labels[previous];
      const int flipped = p.leftEnd - p.width;
      // Example with 30-wide labels 5 columns off markers at 50, 90 and 110: the first takes
      // 55..85, so the second is blocked on its left by it and on its right by the marker at 110.
      // Moving the first to 15..45 frees 55..85.
      if (free(flipped, p.leftEnd, previous, previous)) {
        const int kept = p.left;
        p.left = flipped;
        if (place(i, none)) {
          previous = i;
          continue;
        }
        // The move gained nothing, so the earlier label goes back and this one stays hidden.
        p.left = kept;
      }
    }
  }
}

void LMTDrawColumnRun(CDC* dc, const RECT& plot, const tagLMTWaveColumn* records, int count, COLORREF color,
                      bool samples) {
  if (!dc || !records) return;
  CPen pen(PS_SOLID, 1, color);
  CPen* old = dc->SelectObject(&pen);
  const int n = std::min<int>(plot.right - plot.left, count);
  for (int i = 0; i < n; ++i) {
    const int x = plot.left + i;
    const tagLMTWaveColumn& r = records[i];
    const int top = samples ? LMTSampleToRow(plot, r.maximum) : LMTLevelToRow(plot, r.maximum);
    const int bottom = samples ? LMTSampleToRow(plot, r.minimum) : LMTLevelToRow(plot, r.minimum);
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom + 1);  // both ends included
    if (r.flag) {
      const int centre = (top + bottom) / 2;
      dc->FillSolidRect(x - 1, centre - 1, 3, 3, color);
    }
  }
  // The local pen must leave the context before it is destroyed.
  dc->SelectObject(old);
}

C_MemDC::C_MemDC(CDC* target) : m_pTarget(target) {
  if (!target) return;
  // Printing borrows the target's handles; m_bMemDC stays FALSE, which tells the destructor there
  // is nothing to copy.
  if (target->IsPrinting()) {
    m_bPrinting = target->m_bPrinting;
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
    return;
  }
  target->GetClipBox(&m_rect);
  CreateCompatibleDC(target);
  m_bitmap.CreateCompatibleBitmap(target, std::max<int>(m_rect.right - m_rect.left, 1),
                                  std::max<int>(m_rect.bottom - m_rect.top, 1));
  m_pOldBitmap = SelectObject(&m_bitmap);
  // Moves the origin so callers keep drawing in the target's coordinates although the bitmap
  // covers only the clip box.
  SetWindowOrg(m_rect.left, m_rect.top);
  FillSolidRect(&m_rect, GetSysColor(COLOR_WINDOW));
  m_bMemDC = TRUE;
}

C_MemDC::~C_MemDC() {
  if (m_bMemDC) {
    m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this,
                      m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_pOldBitmap);
  } else {
    // The target's handles were only borrowed.
    m_hDC = nullptr;
    // Clearing both handles keeps the base destructor from deleting a context that belongs to the
    // target.
    m_hAttribDC = nullptr;
  }
}

C_LMTBackBuffer::C_LMTBackBuffer() {
  CClientDC screen(static_cast<HWND>(nullptr));
  m_memDC.CreateCompatibleDC(&screen);
  // Made from the screen, since a fresh memory context holds a monochrome bitmap and would yield
  // another one.
  m_bitmap.CreateCompatibleBitmap(&screen, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  CBitmap* old = m_memDC.SelectObject(&m_bitmap);
  RECT all{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  m_memDC.FillRect(&all, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  m_memDC.SelectObject(old);
}

C_LMTBackBuffer::~C_LMTBackBuffer() = default;

CDC* C_LMTBackBuffer::Begin(const RECT& client, COLORREF background) {
  m_pOld = m_memDC.SelectObject(&m_bitmap);
  m_memDC.SetBkMode(TRANSPARENT);
  m_memDC.FillSolidRect(&client, background);
  return &m_memDC;
}

void C_LMTBackBuffer::End(CDC* target, const RECT& client) {
  // Without a target only the copy is skipped; the bitmap is still deselected, so the next Begin
  // starts clean.
  if (target) target->BitBlt(0, 0, client.right - client.left, client.bottom - client.top, &m_memDC, 0, 0, SRCCOPY);
  m_memDC.SelectObject(m_pOld);
  m_pOld = nullptr;
}
