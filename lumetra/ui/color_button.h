// C_ColorButton: an owner-drawn push button with an on/off state shown by its face colour and a
// pressed frame; a click toggles the state and still reaches the parent as a command.
#pragma once

#include "platform/fw/fw.h"

class C_ColorButton : public CButton {
  DECLARE_DYNAMIC(C_ColorButton)
 public:
  C_ColorButton();

  void SetCheck(int state);
  int GetCheck() const { return m_nChecked; }
  void SetColors(COLORREF text, COLORREF face);
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

  COLORREF m_crText;
  COLORREF m_crFace;
  COLORREF m_crChecked;
  COLORREF m_crDisabled;
  COLORREF m_crLight;
  COLORREF m_crHighlight;
  COLORREF m_crShadow;
  COLORREF m_crDarkShadow;
  int m_bToggle = 1;
  int m_nChecked = 0;

 protected:
  BOOL OnClicked();

  DECLARE_MESSAGE_MAP()
};
