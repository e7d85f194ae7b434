// C_RulerBaseWnd: a vertical value scale or a horizontal time scale with ticks and labels.
#pragma once

#include <cstdint>

#include "lumetra/ui/time_line_common.h"

// What a horizontal time scale needs: columns per sample, the first column, the layout's column count,
// the sample rate and unit, a base added to every sample and whether "%" follows the labels.
struct S_LMTTimeScale {
  double columnsPerSample = 1.0;
  int firstColumn = 0;
  uint32_t columns = 0;
  int sampleRate = 8000;
  int timeUnit = 0;
  int64_t base = 0;
  int percent = 0;
  bool bottom = true;  // labels and ticks at the bottom edge, else at the top
};

class C_RulerBaseWnd : public CWnd {
 public:
  enum : uint32_t {
    STYLE_VERTICAL = 0x1,
    STYLE_HORIZONTAL = 0x2,
    STYLE_LEFT_TOP = 0x4,
    STYLE_RIGHT_BOTTOM = 0x8,
    STYLE_RAISED = 0x100,
    STYLE_SUNKEN = 0x200,
  };

  C_RulerBaseWnd();

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int SetStyle(uint32_t flags) {
    m_nStyle = flags;
    return 1;
  }
  int SetBkColor(COLORREF colour) {
    m_crBack = colour;
    return 1;
  }
  void SetRange(int minimum, int maximum) {
    m_nMin = minimum;
    m_nMax = maximum;
  }
  void SetScale(uint32_t columns, int samples);
  double GetScale();
  int IsSampleStartColumn(int column);
  // The horizontal scale drawn with the selected pen, font and text colour; cy is the text height.
  // Nothing is drawn when the columns per sample are not positive or the rate is below 1.
  static void DrawTimeScale(CDC* dc, const RECT& client, int cy, const S_LMTTimeScale& scale);

  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;

  uint32_t m_nStyle = 0x105;
  COLORREF m_crBack;
  COLORREF m_crLine = 0;
  COLORREF m_crText = 0;
  int m_nMax = 256;
  int m_nMin = 0;
  int m_nSampleRate = 8000;
  uint32_t m_nColumns = 0;
  int m_nFirstColumn = 0;
  double m_dColumnsPerSample = 1.0;
  int m_bPercent = 0;
  int m_nTimeUnit = 0;

 private:
  void DrawVertical(CDC* dc, const RECT& client, int cy);
  void DrawHorizontal(CDC* dc, const RECT& client, int cy);

  C_LMTBackBuffer m_buffer;
  CFont m_font;  // "Arial" 7 points, made at the first paint
};
