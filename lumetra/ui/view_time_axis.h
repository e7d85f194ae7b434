// The view's time axis: columns per sample, column-to-sample conversion, selection, zoom, the time
// scroll bar, scroll requests, drag auto-scroll and edge clicks.
#pragma once

#include <cstdint>

#include "platform/fw/fw.h"

class CLumetraView;
namespace lmtui {
struct ViewInside;
}

// The scroll request the view sends itself: notification header, direction (1 back, 2 forward), fraction.
struct S_LMTScrollRequest {
  NMHDR hdr;
  int32_t direction;
  double fraction;
};

class C_LMTViewTimeAxis {
 public:
  explicit C_LMTViewTimeAxis(CLumetraView& view) : m_view(view) {}
  C_LMTViewTimeAxis(const C_LMTViewTimeAxis&) = delete;
  C_LMTViewTimeAxis& operator=(const C_LMTViewTimeAxis&) = delete;

  // The whole sound in the view's width, scrolled to its start.
  void ResetTimeAxis();
  int GetWaveWidth();
  double GetColumnsPerSample();
  void SetColumnScale(int64_t columns, int64_t samples);
  int SampleToColumn(int64_t sample, int* out = nullptr);
  void ColumnToSamples(int column, int64_t* first, int64_t* second);
  void ColumnsToSampleSelection();
  int GetSelection(int64_t* first, int64_t* last);
  void GetColumnSelection(int* first, int* second);
  void SetColumnSelection(int anchor, int end);
  void SetColumnSelectionHover(int anchor, int end, int hover);
  void ClearSelection();
  void SyncCursorToSelection();
  void SamplesToColumnSelection();
  void UpdateTimeScrollBar(int columns, int width, int position);
  void ScrollWindowsTo(int column);
  void InvalidateTimeWindows();
  void AfterZoom();
  void OnZoomIn();
  void OnZoomOut();
  void OnZoomFull();
  void OnZoomToSelection();
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void RequestScroll(double fraction, bool forward);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  void AutoScrollDrag(UINT flags, int x);
  void OnTimer(UINT_PTR nIDEvent);
  BOOL PreTranslateMessage(MSG* pMsg);
  void SelectVisibleRange();
  void SelectEventsInSelection(int select);
  void EnableEditMenuItems(CMenu* menu);
  void OnSelectAll();
  void OnSelectFullScreen();
  void OnSnapByWave();
  void OnSnapByCurve();
  void OnTimeUnit(UINT id);

 private:
  friend struct lmtui::ViewInside;

  CLumetraView& m_view;
  double m_dColumnsPerSample = 1.0;
  UINT_PTR m_nAutoScrollTimer = 0;
  int m_nAutoScrollDir = 0;
  S_LMTScrollRequest m_scrollRequest{};
};
