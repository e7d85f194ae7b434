// Memory-usage bar painting: green bar, pink used part, the 95 % mark, a 3D frame and two text lines.
#include "reseditor/mem_usage_wnd.h"

#include <cstdio>

// Paints a bar whose pink part is the used share and writes up to two text lines over it. The
// numbers are public fields that painting reads as they are; only m_addedPercent is worked out
// here, as a side effect of Line2.
BEGIN_MESSAGE_MAP(C_MemUsageWnd, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

std::string C_MemUsageWnd::Line1() const {
  char buf[128];
  if (m_usedPercent >= 100)
    std::snprintf(buf, sizeof buf, "Overflow!! (%d%% [%d/%d])", m_usedPercent, m_usedSize, m_totalSize);
  else
    std::snprintf(buf, sizeof buf, "Resource Used: %d%% [%d/%d]", m_usedPercent, m_usedSize, m_totalSize);
  return buf;
}

// 300 added of 2000 gives 30000 / 2000 = 15 %; the fraction is dropped.
std::string C_MemUsageWnd::Line2() {
  // A total of 0 gives 0 % rather than a division by zero.
  m_addedPercent = m_addedSize > 0 && m_totalSize != 0
                       ? static_cast<int>(static_cast<unsigned>(m_addedSize) * 100u / static_cast<unsigned>(m_totalSize))
                       : 0;
  char buf[128];
  std::snprintf(buf, sizeof buf, "Resource Added: %d%% [%d/%d]", m_addedPercent, m_addedSize, m_totalSize);
  return buf;
}

void C_MemUsageWnd::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  CFont font;
  font.CreatePointFont(80, "MS Shell Dlg 2", &dc);
  CFont* old = dc.SelectObject(&font);
  char first[128];
  // Always the normal wording, even when Line1 reports an overflow: its width sets the x of both
  // lines.
  std::snprintf(first, sizeof first, "Resource Used: %d%% [%d/%d]", m_usedPercent, m_usedSize, m_totalSize);
  SIZE extent = dc.GetTextExtent(first, static_cast<int>(std::string(first).size()));
  std::string second = Line2();
  int width = r.right - r.left;
  int x = (width - extent.cx) / 2;
  CRect used(r.left, r.top, r.left + width * m_usedPercent / 100, r.bottom);
  // From 100 % on the whole bar is pink; a negative percentage leaves no pink part.
  if (m_usedPercent >= 100) used.right = r.right;
  if (used.right < r.left) used.right = r.left;
  std::string line1 = Line1();
  dc.FillSolidRect(&r, RGB(0, 255, 128));
  dc.FillSolidRect(&used, RGB(255, 128, 192));
  int mark = r.left + width * 95 / 100;
  dc.MoveTo(mark, r.top);
  dc.LineTo(mark, r.bottom);
  dc.Draw3dRect(&r, RGB(128, 128, 128), RGB(192, 192, 192));
  dc.SetBkMode(TRANSPARENT);
  if (m_showUsed == 1) dc.TextOut(x, 2, line1.c_str(), static_cast<int>(line1.size()));
  dc.TextOut(x, extent.cy + 3, second.c_str(), static_cast<int>(second.size()));
  // The font is destroyed before dc, so it must not still be selected then.
  dc.SelectObject(old);
}
