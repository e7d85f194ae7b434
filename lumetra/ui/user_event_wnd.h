// C_UserEventWnd: the strip above the wave with the user events and the silence regions of the sound:
// markers and labels, range selection, the popups that delete and edit an event or a region.
#pragma once

#include "lumetra/ui/time_line_common.h"

class CLumetraView;
class C_LMTContentMgr;
class C_ActionEventMgr;
class I_ActionEvent;
class I_ActionSilenceRegion;

constexpr unsigned IDR_USER_EVENT_MENU = 285;
constexpr unsigned ID_USER_EVENT_DELETE = 32808;
constexpr unsigned ID_USER_EVENT_EDIT = 32809;
constexpr unsigned ID_USER_SILENCE_DELETE = 32851;
constexpr unsigned ID_USER_SILENCE_EDIT = 32852;

class C_UserEventWnd : public CWnd {
 public:
  C_UserEventWnd();

  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void SetSegmentEvents(int flag) { m_bSegmentEvents = flag; }

  void SelectAllUserEvents(int flag);
  void SelectAllSegmentEvents(int flag);
  void SelectAllSilenceRegions(int flag);
  int HasSilenceRegions();
  void EditEvent(I_ActionEvent* event);
  void EditSilenceRegion(I_ActionSilenceRegion* region);
  I_ActionEvent* FindEventAt(int x, int y);
  // band 0: rows top + 2 .. top + 10, band 1: top + 10 .. top + 18.
  I_ActionSilenceRegion* FindRegionAt(int x, int y, int band);
  int ColumnOf(int64_t position);
  // The time scale along the strip's bottom edge.
  void DrawTimeScale(CDC* dc, const RECT& client);
  // The sample under a client x.
  int64_t SampleAt(int x);
  void ComputeDragLimits();
  void MoveRegions(int x, bool final);
  void MoveEvents(int x, bool final);
  void StretchRegion(int x, bool final);

  void OnDeleteEvent();
  void OnEditEvent();
  void OnDeleteSilenceRegion();
  void OnEditSilenceRegion();

  C_LMTContentMgr* m_pContentMgr = nullptr;
  int m_nFirstColumn = 0;
  CLumetraView* m_pView = nullptr;
  int m_bSegmentEvents = 0;
  CMenu m_menu;
  I_ActionEvent* m_pMenuEvent = nullptr;
  I_ActionSilenceRegion* m_pMenuRegion = nullptr;
  int m_bGrabbedStart = 0;
  I_ActionEvent* m_pDragEvent = nullptr;
  I_ActionSilenceRegion* m_pDragRegion = nullptr;
  I_ActionSilenceRegion* m_pResizeRegion = nullptr;
  int m_bResizeStarted = 0;
  int64_t m_nMinPos = 0;
  int64_t m_nMaxPos = 0;
  int m_bItemPressed = 0;
  int m_bMoveStarted = 0;

 private:
  C_ActionEventMgr* Manager();
  int64_t SampleCount();
  void EndPress();
  C_LMTBackBuffer m_buffer;
  CFont m_scaleFont;  // "Arial" 7 points, made at the first paint
  DECLARE_MESSAGE_MAP()
};
