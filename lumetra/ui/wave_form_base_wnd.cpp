// C_WaveFormBaseWnd: drawn through a memory context over the erase context, as the dialog's windows are.
#include "lumetra/ui/wave_form_base_wnd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "lumetra/model/lmt_util.h"

namespace {

// Paints a wave of columns with a zero line, two borders, a green and a red marker and a status
// label. All drawing happens in OnEraseBkgnd, while OnPaint only validates the window, so a
// repaint has to ask for an erase. The owner fills the public fields; SetScale and SetMarker
// supply what StatusText needs for the label.
constexpr COLORREF kBack = RGB(255, 255, 255), kZeroLine = RGB(255, 0, 0), kBorder = RGB(200, 200, 200),
                   kWave = RGB(0, 0, 255), kLabelBack = RGB(0, 128, 0), kLabelText = RGB(255, 255, 255),
                   kGreen = RGB(0, 255, 0), kRed = RGB(255, 0, 0);

// The pen is local, so the old one is selected back before it is destroyed: GDI cannot free a pen
// that is still selected. LineTo leaves out the end pixel.
void Line(CDC* dc, int x0, int y0, int x1, int y1, COLORREF c) {
  CPen pen(PS_SOLID, 1, c);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  dc->SelectObject(old);
}

}  // namespace

C_WaveFormBaseWnd::C_WaveFormBaseWnd() { LMTRegisterTimeLineClass("C_WaveFormBaseWnd"); }

BOOL C_WaveFormBaseWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("C_WaveFormBaseWnd", "", style, rect, parent, id);
}

void C_WaveFormBaseWnd::SetMarker(int x, int sample) {
  m_nRedX = x;
  m_nRedSample = sample;
  m_bRedSampleGiven = 1;
  // The marker may be set before the window exists. TRUE requests the erase that does the drawing.
  if (m_hWnd) Invalidate(TRUE);
}

void C_WaveFormBaseWnd::SetScale(uint32_t columns, int samples) {
  m_nColumns = columns;
  // 101 columns and 11 samples give 100 / 10 = 10 columns per sample. Fewer than two samples leave
  // no interval to divide by, so they get 1.0.
  m_dColumnsPerSample = samples < 2 ? 1.0 : (static_cast<double>(columns) - 1.0) / (samples - 1);
}

double C_WaveFormBaseWnd::GetScale() {
  if (!(m_dColumnsPerSample > 0)) m_dColumnsPerSample = 1.0;
  return m_dColumnsPerSample;
}

std::string C_WaveFormBaseWnd::StatusText() {
  if (m_nSampleRate <= 0) return std::string();
  int64_t s = m_nRedSample;
  if (!m_bRedSampleGiven) {
    const double c = m_dColumnsPerSample;
    if (!(c > 0)) return std::string();
    const double q = (m_nFirstColumn + m_nRedX) / c;
    s = static_cast<int64_t>(std::trunc(q));
    // An unsigned count less one, as the column count is kept.
    const double spread = static_cast<double>(static_cast<uint32_t>(m_nColumns - 1u));
    // Rounds up once the fraction reaches 1 / spread: at 0.4 columns per sample and 101 columns, x
    // 3 gives 7.5, and 0.5 * 100 = 50 moves sample 7 to 8.
    if (static_cast<int64_t>(std::trunc((q - static_cast<double>(s)) * spread)) > 0) ++s;
  }
  char text[96];
  std::snprintf(text, sizeof text, " S: %d, T: %d msec", static_cast<int>(s), SamplesToMsec(s, m_nSampleRate, true));
  return text;
}

void C_WaveFormBaseWnd::OnPaint() { CPaintDC dc(this); }

BOOL C_WaveFormBaseWnd::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return TRUE;
  RECT client;
  GetClientRect(&client);
  C_MemDC memory(pDC);
  CDC* dc = &memory;
  dc->FillSolidRect(&client, kBack);
  const RECT plot = LMTGetPlotRect(client);
  const int mid = (plot.top + plot.bottom) / 2 - 1;
  Line(dc, plot.left, mid, plot.right, mid, kZeroLine);
  Line(dc, plot.left, plot.top, plot.right, plot.top, kBorder);
  Line(dc, plot.left, plot.bottom - 1, plot.right, plot.bottom - 1, kBorder);
  if (!m_bHasData) return TRUE;
  if (m_pColumns) LMTDrawColumnRun(dc, plot, m_pColumns, m_nColumnCount, kWave, true);
  if (m_bShowGreen) Line(dc, m_nGreenX, client.top, m_nGreenX, client.bottom, kGreen);
  Line(dc, m_nRedX, client.top, m_nRedX, client.bottom, kRed);
  const std::string text = StatusText();
  if (text.empty()) return TRUE;
  if (!m_labelFont.m_hObject) m_labelFont.CreatePointFont(70, "Arial", dc);
  CFont* oldFont = dc->SelectObject(&m_labelFont);
  const SIZE ext = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  RECT box{0, client.top, 0, client.top + ext.cy + 2};
  UINT format;
  // With client.right 200 and a text 80 wide, a marker at 50 puts the box at 51 to 135; one at 150
  // leaves only 50, so the box is pinned at 115 to 200.
  if (client.right - m_nRedX > ext.cx) {
    box.left = m_nRedX + 1;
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
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, format);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
  return TRUE;
}
