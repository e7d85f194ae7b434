// C_SimulationWnd: one LED of the simulation dialog: its pin's level in the pin's colour, grey when
// the pin is off; the colour-flyer LED mixes the levels of three pins into one colour.
#pragma once

#include "platform/fw/fw.h"

// Colour modes of an LED.
enum { LMT_LED_RED = 0, LMT_LED_GREEN, LMT_LED_BLUE, LMT_LED_YELLOW, LMT_LED_PINK, LMT_LED_SKY_BLUE, LMT_LED_MODES };

constexpr UINT IDR_LED_COLOR_MENU = 308;
constexpr UINT ID_LED_COLOR_RED = 32868;  // .. 32873 "Sky Blue"
constexpr COLORREF LMT_LED_OFF_COLOR = 0xC0C0C0;

class C_SimulationWnd : public CWnd {
 public:
  C_SimulationWnd();
  ~C_SimulationWnd() override;

  // The colour the window shows now.
  COLORREF GetColor();

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_bEnabled = 1;
  int m_bFlyer = 0;
  int m_nPin = 0;
  int m_nLevel = 0;
  int m_nColorMode = LMT_LED_RED;
  int m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
  CMenu m_menu;

 private:
  void SetMode(int mode);
};
