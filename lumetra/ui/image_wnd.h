// C_ImageWnd: a child window that shows a bitmap with one of eight fit modes and an alignment.
#pragma once

#include "platform/fw/fw.h"

class C_ImageWnd : public CWnd {
 public:
  enum { FIT_SCALE = 1, FIT_NONE = 2, FIT_STRETCH = 3, FIT_WIDTH = 4, FIT_HEIGHT = 5, FIT_INSIDE = 6, FIT_COVER = 7,
         FIT_TILE = 8 };
  enum { ALIGN_LEFT = 2, ALIGN_CENTER = 3, ALIGN_RIGHT = 4 };
  enum { ALIGN_TOP = 2, ALIGN_MIDDLE = 3, ALIGN_BOTTOM = 4 };

  C_ImageWnd();

  BOOL Create(const RECT& rect, UINT id, CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE);
  void SetBitmap(HBITMAP bitmap);
  // A numbered or named bitmap resource of the module (the program's when none is given).
  BOOL LoadBitmapResource(LPCSTR resource, HMODULE module = nullptr);
  void SetFitMode(int mode);
  void SetAlignment(int horizontal, int vertical);
  // Takes the place of an existing child window (position, styles, text and id).
  BOOL ReplaceControl(CWnd* child);

  int GetFitMode() const { return m_nFitMode; }
  const RECT& GetDestRect() const { return m_rcDest; }

  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;

 private:
  void Layout();

  HBITMAP m_hBitmap = nullptr;  // not owned
  HBRUSH m_hBackBrush;
  int m_nBitmapWidth = 0;
  int m_nBitmapHeight = 0;
  int m_nFitMode = FIT_NONE;
  int m_nAlignH = ALIGN_LEFT;
  int m_nAlignV = ALIGN_TOP;
  RECT m_rcSource{};
  RECT m_rcDest{};
  double m_dScaleX = 1.0;
  double m_dScaleY = 1.0;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  CBitmap m_loaded;  // a bitmap loaded from the resources is kept alive here
};
