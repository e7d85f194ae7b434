// The wizard's thin control classes: each tells its parent when the mouse moves over it (the page
// then shows that control's hint); CSvEdit also keeps a number typed into it inside a range.
#pragma once

#include <string>

#include "platform/fw/fw.h"

// WM_NOTIFY code of the hover notice; wParam is the sender's window handle.
constexpr UINT NM_CONTROL_HOVER = 1025;

// Sends the hover notice of a control to its parent.
void SendHoverNotify(CWnd* control);

class CSvButton : public CButton {
 public:
  void OnMouseMove(UINT nFlags, CPoint point) override;
};

class CSvSpinButtonCtrl : public CSpinButtonCtrl {
 public:
  void OnMouseMove(UINT nFlags, CPoint point) override;
};

class CSvComboBox : public CComboBox {
 public:
  void OnMouseMove(UINT nFlags, CPoint point) override;
};

class CSvTabCtrl : public CTabCtrl {
 public:
  void OnMouseMove(UINT nFlags, CPoint point) override;
};

class CSvSliderCtrl : public CSliderCtrl {
 public:
  void OnMouseMove(UINT nFlags, CPoint point) override;
};

class CSvEdit : public CEdit {
  DECLARE_MESSAGE_MAP()
 public:
  // The smaller value is the minimum; an empty format is "%d".
  void SetRange(double a, double b, const char* format = "%d");
  double GetMin() const { return m_dMin; }
  double GetMax() const { return m_dMax; }
  const std::string& GetFormat() const { return m_strFormat; }

  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnSetFocus(CWnd* pOldWnd) override;

 protected:
  // The edit's own change notice stops here: its parent never sees EN_CHANGE from it.
  afx_msg void OnChangeReflect() {}

 private:
  bool IsNumber() const { return (GetStyle() & ES_NUMBER) != 0; }
  std::string TrimmedText() const;
  void SelectAll();
  std::string FormatBound(double bound) const;

  double m_dMin = 0;
  double m_dMax = 0;
  std::string m_strFormat = "%d";
};
