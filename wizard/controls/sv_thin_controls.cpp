// Hover notices of the thin controls and the number range of CSvEdit.
#include "wizard/controls/sv_thin_controls.h"
#include "base/path_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Tells the parent that the mouse is over the control. The notice is sent synchronously, so the
// parent has handled it before the control's base class sees the move. Without a control, a window
// or a parent nothing happens.
void SendHoverNotify(CWnd* control) {
  if (!control || !control->m_hWnd) return;
  HWND parent = ::GetParent(control->m_hWnd);
  if (!parent) return;
  NMHDR header{};
  header.hwndFrom = control->m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(control->m_hWnd));
  header.code = NM_CONTROL_HOVER;
  ::SendMessage(parent, WM_NOTIFY, reinterpret_cast<WPARAM>(control->m_hWnd), reinterpret_cast<LPARAM>(&header));
}

// The notice goes out on each mouse move and not just on entry, so the parent has to cope with
// repeats. The other controls below do the same.
void CSvButton::OnMouseMove(UINT nFlags, CPoint point) {
  SendHoverNotify(this);
  CButton::OnMouseMove(nFlags, point);
}
void CSvSpinButtonCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  SendHoverNotify(this);
  CSpinButtonCtrl::OnMouseMove(nFlags, point);
}
void CSvComboBox::OnMouseMove(UINT nFlags, CPoint point) {
  SendHoverNotify(this);
  CComboBox::OnMouseMove(nFlags, point);
}
void CSvTabCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  SendHoverNotify(this);
  CTabCtrl::OnMouseMove(nFlags, point);
}
void CSvSliderCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  SendHoverNotify(this);
  CSliderCtrl::OnMouseMove(nFlags, point);
}

BEGIN_MESSAGE_MAP(CSvEdit, CEdit)
  ON_CONTROL_REFLECT(EN_CHANGE, OnChangeReflect)
END_MESSAGE_MAP()

void CSvEdit::SetRange(double a, double b, const char* format) {
  // The bounds may come in either order: 100 and 0 give the range 0 to 100. A null or empty format
  // falls back to whole numbers.
  m_dMin = std::min(a, b);
  m_dMax = std::max(a, b);
  m_strFormat = format && *format ? format : "%d";
}

void CSvEdit::OnMouseMove(UINT nFlags, CPoint point) {
  SendHoverNotify(this);
  CEdit::OnMouseMove(nFlags, point);
}

std::string CSvEdit::TrimmedText() const {
  CString text;
  GetWindowText(text);
  return cu_text::Trimmed(static_cast<const char*>(text));
}

void CSvEdit::SelectAll() {
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
}

std::string CSvEdit::FormatBound(double bound) const {
  // An integer conversion takes the bound as a whole number.
  const std::string& f = m_strFormat;
  // The conversion letter decides the argument type, which must match or snprintf would misread
  // it. "%.2f" with 1.5 gives "1.50"; "%d" with 9.7 gives "9". A format without a conversion is
  // replaced by "%d".
  size_t pct = f.find('%');
  size_t conv = pct == std::string::npos ? std::string::npos : f.find_first_of("diouxXeEfFgGaA", pct + 1);
  char text[64];
  if (conv != std::string::npos && std::string("diouxX").find(f[conv]) != std::string::npos)
    std::snprintf(text, sizeof text, f.c_str(), static_cast<int>(bound));
  else if (conv != std::string::npos)
    std::snprintf(text, sizeof text, f.c_str(), bound);
  else
    std::snprintf(text, sizeof text, "%d", static_cast<int>(bound));
  return text;
}

void CSvEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!IsNumber()) {
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  // The edit control applies the key first and the result is checked afterwards, so the old text
  // is kept for going back. With a range of 0 to 100, typing 5 after "50" gives 505 and "50"
  // returns, selected, so the next key replaces it.
  CString old;
  GetWindowText(old);
  CEdit::OnChar(nChar, nRepCnt, nFlags);
  double value = std::atof(TrimmedText().c_str());
  if (value < m_dMin || value > m_dMax) {
    SetWindowText(old);
    MessageBeep(MB_ICONHAND);
    SelectAll();
  }
}

void CSvEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  if (!IsNumber()) return;
  std::string text = TrimmedText();
  double value = std::atof(text.c_str());
  // Empty text needs its own test, since atof reads it as 0, which may lie within the range. A
  // value inside the range keeps its text as typed.
  if (text.empty() || value < m_dMin) SetWindowText(FormatBound(m_dMin).c_str());
  else if (value > m_dMax) SetWindowText(FormatBound(m_dMax).c_str());
}

void CSvEdit::OnSetFocus(CWnd* pOldWnd) {
  CEdit::OnSetFocus(pOldWnd);
  // Comes after the base class, so its focus handling cannot undo the selection.
  SelectAll();
}
