// C_UserEventWnd: the strip above the wave with the time scale, the user events and the silence
// regions of the sound.
#pragma once

#include "lumetra/ui/time_line_common.h"

class CLumetraView;
class C_LMTContentMgr;

class C_UserEventWnd : public CWnd {
 public:
  C_UserEventWnd();

  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void SetSegmentEvents(int flag) { m_bSegmentEvents = flag; }

  C_LMTContentMgr* m_pContentMgr = nullptr;
  int m_nFirstColumn = 0;
  CLumetraView* m_pView = nullptr;
  int m_bSegmentEvents = 0;

 private:
  C_LMTBackBuffer m_buffer;
};
