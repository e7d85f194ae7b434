// C_TabButton: the owner-drawn push buttons that switch the resource window's tabs.
#pragma once

#include "platform/fw/fw.h"

class C_TabButton : public CButton {
 public:
  C_TabButton();
  ~C_TabButton() override;

  void SetIcon(UINT bitmapId);
  void SetSelected(int selected) { m_selected = selected; }
  int IsSelected() const { return m_selected; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  CBitmap m_normal, m_selectedBack;
  CImageList m_icon;  // one image; the icon's RGB(161,185,161) pixels are transparent
  SIZE m_iconSize{0, 0};
  int m_selected = 0;
};
