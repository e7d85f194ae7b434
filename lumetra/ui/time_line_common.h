// What the time-line windows share: their window classes, the screen-sized back buffer, the plot
// area, the value-to-row mappings, the pin palette and the drawing of column-record runs.
#pragma once

#include <utility>
#include <vector>

#include "lumetra/model/waveform/lmt_waveform_column.h"
#include "platform/fw/fw.h"

// Registers a window class of that name for the program (double-clicks, redraw on resize, arrow
// cursor, button-face background) when none exists; templates then name it.
int LMTRegisterTimeLineClass(const char* className);
// Adds the client-edge and transparent extended styles and recomputes the frame.
void LMTAddTimeLineEdge(CWnd* wnd);

// The client rectangle less 7 rows at the bottom and 7 (even height) or 8 (odd height) at the top.
RECT LMTGetPlotRect(const RECT& client);
// Rows of a curve level 0..255 and of a signed 16-bit sample in the plot rectangle.
int LMTLevelToRow(const RECT& plot, int level);
int LMTSampleToRow(const RECT& plot, int sample);

// Curve colour of pin n (entry n mod 8).
COLORREF LMTPinColor(int pin);

// One vertical line per record from its highest to its lowest row, with a 3 x 3 dot where the
// record's marker is set; record i at x = plot.left + i, while i < the plot's width and i < count.
void LMTDrawColumnRun(CDC* dc, const RECT& plot, const tagLMTWaveColumn* records, int count, COLORREF color,
                      bool samples);

// A label of the user event strip beside its marker: `right` is its left edge when it stands right of the
// marker, `leftEnd` its right edge when it stands left of it. Placing sets `left` and `shown`.
struct S_LMTStripLabel {
  int right = 0;
  int leftEnd = 0;
  int width = 0;
  int left = 0;
  bool shown = false;
};
// Puts every label right of its marker, or left of it where the right side is taken, so that no label
// covers a marker (half-open column spans), another label or the span [lo, hi); a label moves the one
// before it to that one's left side when that frees room. A label with no free place is not shown.
void LMTPlaceStripLabels(std::vector<S_LMTStripLabel>& labels, const std::vector<std::pair<int, int>>& markers,
                         int lo, int hi);

// A memory context for one paint over the target's clip box: drawing goes to its bitmap, which is
// copied to the target when the object goes out of scope. A printing target is drawn on directly.
class C_MemDC : public CDC {
 public:
  explicit C_MemDC(CDC* target);
  ~C_MemDC() override;
  C_MemDC(const C_MemDC&) = delete;
  C_MemDC& operator=(const C_MemDC&) = delete;

 private:
  RECT m_rect{0, 0, 0, 0};
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CDC* m_pTarget = nullptr;
  BOOL m_bMemDC = FALSE;
};

// A memory context over a screen-sized bitmap, made once; a paint selects the bitmap into it,
// draws, then copies the client rectangle to the window.
class C_LMTBackBuffer {
 public:
  C_LMTBackBuffer();
  ~C_LMTBackBuffer();
  C_LMTBackBuffer(const C_LMTBackBuffer&) = delete;
  C_LMTBackBuffer& operator=(const C_LMTBackBuffer&) = delete;

  // The memory context with the bitmap selected, transparent background, the client filled.
  CDC* Begin(const RECT& client, COLORREF background);
  // Copies the client rectangle to the target and selects the previous bitmap back.
  void End(CDC* target, const RECT& client);

 private:
  CDC m_memDC;
  CBitmap m_bitmap;
  CBitmap* m_pOld = nullptr;
};
