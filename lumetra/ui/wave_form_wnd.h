// C_WaveFormWnd: the view's wave form window: the visible part of the sound with cursor, hover and
// play lines, the selection and a status label under the mouse.
#pragma once

#include "lumetra/ui/time_line_common.h"

class CLumetraView;
class C_LMTContentMgr;

class C_WaveFormWnd : public CWnd {
 public:
  C_WaveFormWnd();

  void SetPlayColumn(int column);
  int GetPlayColumn() const { return m_nPlayColumn; }
  // The nearest crest or trough of the visible wave to the column.
  int SnapToExtremum(int column);

  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;

  int m_nMouseAmplitude = 0;
  C_LMTContentMgr* m_pContentMgr = nullptr;
  const tagLMTWaveColumn* m_pColumns = nullptr;
  int m_nPlayColumn = -1;
  int m_nFirstColumn = 0;
  CLumetraView* m_pView = nullptr;

 private:
  RECT PlotRect();
  void Draw(CDC* dc, const RECT& client);
  void DrawStatusLabel(CDC* dc, const RECT& client);

  C_LMTBackBuffer m_buffer;
  CFont m_labelFont;  // "Arial" 7 points, made at the first paint
};
