// C_CtrlCurveEditWnd: the curve edit window: the output levels of the edit pins with cursor, hover
// line and selection; curves are selected by clicking (Ctrl toggles), moved or stretched at their
// ends by dragging their handles, and highlighted while selected.
#pragma once

#include <memory>
#include <vector>

#include "lumetra/ui/time_line_common.h"

class CLumetraView;
class C_LMTContentMgr;
class C_LMTCtrlCurveAgent;
class C_LMTPwmPinCtrlCurve;
class C_LMTUnitCtrlCurve;

class C_CtrlCurveEditWnd : public CWnd {
 public:
  enum { DRAG_START = 0, DRAG_END = 1, DRAG_MOVE = 2, DRAG_NONE = 100 };
  static constexpr int kNearDistance = 20;

  C_CtrlCurveEditWnd();
  ~C_CtrlCurveEditWnd() override;

  void AttachContent(C_LMTContentMgr* mgr);
  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;

  // Snap by Curve: between the two columns, the columns of the lowest and the highest value of the
  // first edit pin's output, smaller first, kept inside the range.
  void SnapRangeToCurve(int* first, int* second);
  // Appends the first samples of the columns of the crests and troughs of the first edit pin's
  // output between the two columns, as Snap by Curve limits them.
  void CollectExtrema(int first, int last, std::vector<int64_t>* crests, std::vector<int64_t>* troughs, bool wantCrests,
                      bool wantTroughs);
  int FindPinWithSelectedCurve(int* pin);
  void SetEditPinCurvesSelected(int flag);
  void SetOtherPinCurvesSelected(int flag, int pin);
  int CacheCurveColumns(C_LMTUnitCtrlCurve* curve, int a, int b);
  int UpdateCurveColumns(C_LMTUnitCtrlCurve* curve);
  int HitTestDragHandle(int x, int y);
  void SelectCurveAt(int x, int y);
  C_LMTUnitCtrlCurve* FindCurveAt(int x, int y, C_LMTPwmPinCtrlCurve** pin);
  int64_t GetDragDelta(int anchorColumn, int column);
  int ApplyDrag(int64_t delta, bool final);

  C_LMTContentMgr* m_pContentMgr = nullptr;
  C_LMTCtrlCurveAgent* m_pCurveAgent = nullptr;
  int m_bCtrlClick = 0;
  int m_bDraggingCurve = 0;
  C_LMTPwmPinCtrlCurve* m_pDragPin = nullptr;
  C_LMTUnitCtrlCurve* m_pDragCurve = nullptr;
  // Copies moved for the preview, and the real curves in the same order. The real curves are kept
  // by address only: putting them into a list of the base library would rewrite their ids.
  std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>> m_dragCopies;
  std::vector<C_LMTUnitCtrlCurve*> m_dragCurves;
  int m_nDragMode = DRAG_NONE;
  int m_nDragAnchor = 0;
  int m_nFirstColumn = 0;
  CLumetraView* m_pView = nullptr;

 private:
  RECT PlotRect();
  void Highlight(CDC* dc, C_LMTUnitCtrlCurve* curve);
  // Draws a dragged colour curve's copy as its whole group of three would be at the copy's range.
  void PreviewColorGroup(CDC* dc, C_LMTUnitCtrlCurve* copy, C_LMTUnitCtrlCurve* real);
  // The first edit pin's records from column 0 and the range limited as Snap by Curve does; null
  // when there is nothing to search.
  const tagLMTWaveColumn* SnapRecords(int* first, int* last);
  bool EditPin(int pin);
  C_LMTUnitCtrlCurve* NearestSelectedCurve(int x, int y, C_LMTPwmPinCtrlCurve** pin, int* distance);
  int NearestPin(int x, int y, int* distance);
  C_LMTUnitCtrlCurve* TopCurveAt(int x, int y, C_LMTPwmPinCtrlCurve** pin, int* distance);
  void ClearDrag();

  C_LMTBackBuffer m_buffer;
  // The highlighted curve's generated levels and its column records, kept while the curve (by its
  // record), the column layout and the visible span stay as they were.
  std::vector<uint8_t> m_curveKey;
  std::vector<uint16_t> m_curveValues;
  const C_LMTUnitCtrlCurve* m_pCachedCurve = nullptr;
  int64_t m_nCachedTotal = -1, m_nCachedSamples = -1;
  int m_nCachedFrom = -1, m_nCachedTo = -1;
};
