// C_HyperLinkStatic: a static text shown as a link (underlined, coloured, hand cursor, tooltip);
// a click tells the parent (message 0x0465) or opens the link's target.
#pragma once

#include <functional>
#include <string>

#include "platform/fw/fw.h"

constexpr UINT WM_LMT_HYPERLINK_CLICKED = 0x0465;

class C_HyperLinkStatic : public CStatic {
 public:
  C_HyperLinkStatic();

  void SetLinkColor(COLORREF c) { m_crLink = c; }
  void SetHoverColor(COLORREF c) { m_crHover = c; }
  void SetVisitedColor(COLORREF c) { m_crVisited = c; }
  void SetTipTextColor(COLORREF c);
  void SetTipBkColor(COLORREF c);
  void SetURL(const char* target) { m_strURL = target ? target : ""; }
  void SetOptionFlag(BYTE flag) { m_bOption = flag; }
  void SetNotifyParent(BYTE flag) { m_bNotifyParent = flag; }

  bool IsHovered() const { return m_bHover != 0; }
  bool IsVisited() const { return m_bVisited != 0; }
  CToolTipCtrl& GetToolTip() { return m_tip; }
  // How a target is opened (tests replace it); by default web and mail links go to the desktop's opener.
  std::function<void(const std::string&)> m_open;

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  void OnClicked();

 private:
  CFont m_font;
  HCURSOR m_hCursor = nullptr;
  BYTE m_bNotifyParent = 0;
  CToolTipCtrl m_tip;
  std::string m_strURL, m_strText2, m_strText3;
  BYTE m_bOption = 0;
  BYTE m_bHover = 0;
  BYTE m_bVisited = 0;
  COLORREF m_crHover = 0x0000FF;
  COLORREF m_crLink = 0xFF0000;
  COLORREF m_crVisited = 0x8F2205;

  DECLARE_MESSAGE_MAP()
};
