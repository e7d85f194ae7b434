// CXColorSpectrumCtrl: the colour dialog's hue-saturation spectrum with a luminosity bar beside it
// and one numbered marker per colour key; it tells its parent through registered messages.
#pragma once

#include <cstdint>
#include <string>

#include "lumetra/ui/ctrl_point_mgr.h"
#include "platform/fw/fw.h"

// HSL on the 0..239 hue and 0..240 saturation and luminosity scale.
void LMTRgbToHsl(COLORREF colour, BYTE* hue, BYTE* saturation, BYTE* luminosity);
COLORREF LMTHslToRgb(int hue, int saturation, int luminosity);

// The registered message numbers: "WM_XCOLORPICKER_SELCHANGE", "WM_XCOLORPICKER_SELENDOK",
// "WM_XCOLORPICKER_FOCUSCHANGE".
extern UINT WM_XCOLORPICKER_SELCHANGE;
extern UINT WM_XCOLORPICKER_SELENDOK;
extern UINT WM_XCOLORPICKER_FOCUSCHANGE;

// A device context held for one use: a window's (from GetDC, released at the end) or a memory
// context compatible with another (deleted at the end).
class CXDC {
 public:
  explicit CXDC(CWnd* window);
  explicit CXDC(CDC* compatible);
  ~CXDC();
  CXDC(const CXDC&) = delete;
  CXDC& operator=(const CXDC&) = delete;
  CDC* GetDC() { return &m_dc; }
  operator HDC() const { return m_dc.m_hDC; }

 private:
  HWND m_hWnd = nullptr;
  CDC m_dc;
  bool m_bRelease = false;
  bool m_bDelete = false;
};

class CXColorSpectrumCtrl : public CWnd {
 public:
  CXColorSpectrumCtrl();
  ~CXColorSpectrumCtrl() override;

  BOOL Create(HINSTANCE instance, DWORD style, const RECT& rect, CWnd* parent, UINT id, COLORREF initial,
              int tooltipFormat = 0);
  void SetKeyList(I_CtrlPointMgr* keys) { m_pKeys = keys; }
  void SetColor(COLORREF colour);
  void SetHSL(int hue, int saturation, int luminosity);
  COLORREF GetColor() const { return m_crCurrent; }
  void GetHSL(BYTE* h, BYTE* s, BYTE* l) const {
    *h = m_nHue;
    *s = m_nSaturation;
    *l = m_nLuminosity;
  }
  void RedrawSpectrum();
  void RedrawLuminosity();
  // The tooltip's text for a client point: the colour there in the chosen format, empty elsewhere.
  std::string TooltipText(POINT p);
  HWND GetTooltip() const { return m_hTooltip; }
  RECT GetSpectrumRect() const { return m_rcSpectrum; }
  RECT GetLuminosityRect() const { return m_rcLuminosity; }

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  UINT OnGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTTAB; }

 private:
  void Layout();
  void MakeSpectrum(CDC* dc);
  void Notify(UINT message, WPARAM wParam);
  void SetLuminosityFromY(int y);
  void SetHueSaturationFromPoint(CPoint p);
  void Recompute();
  int MarkerAt(CPoint p);
  POINT SpectrumPoint(COLORREF colour) const;

  COLORREF m_crBackground = static_cast<COLORREF>(-1);
  CDC m_dcSpectrum;
  CBitmap m_bmSpectrum;
  CBitmap* m_pOldSpectrum = nullptr;
  RECT m_rcSpectrum{};
  RECT m_rcLuminosity{};
  COLORREF m_crCurrent = static_cast<COLORREF>(-1);
  BYTE m_nHue = 0, m_nSaturation = 0, m_nLuminosity = 0;
  int m_bCaptured = 0;
  int m_bSpectrumFocus = 1;
  int m_bBarFocus = 0;
  int m_bDraggingBar = 0;
  I_CtrlPointMgr* m_pKeys = nullptr;
  int m_bSending = 0;
  int m_nTooltipFormat = 0;
  HWND m_hTooltip = nullptr;
  POINT m_ptMouse{0, 0};
};
