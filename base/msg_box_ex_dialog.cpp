// C_MsgBoxEx's window: the built-in template, the text control sized by a width search, the button row,
// centring, and the keys that end it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/msg_box_ex.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"

namespace {

// Built-in template: no controls, 185 by 92 units until laid out, title "." until the caption is set.
ui::DialogTemplate BoxTemplate() {
  ui::DialogTemplate t;
  t.caption = ".";
  t.font = "MS Sans Serif";
  t.point_size = 8;
  t.cx = 185;
  t.cy = 92;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  return t;
}

const ui::DialogTemplate& Template() {
  static const ui::DialogTemplate t = BoxTemplate();
  return t;
}

// The height the text needs at a width, in the control's font, laid out as the control lays it out. A word
// wider than the width would be broken across lines by the control: that width counts as needing more.
int NeededHeight(HWND control, const std::string& text, int width, bool wordsMustFit = true) {
  HDC dc = GetDC(control);
  if (!dc) return 0;
  HGDIOBJ old = nullptr;
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0))) old = SelectObject(dc, f);
  RECT r{0, 0, width, 0};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, kRichEditTextFormat | DT_CALCRECT);
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (wordsMustFit && r.right - r.left > width) return std::numeric_limits<int>::max();
  return r.bottom - r.top;
}

SIZE CaptionSize(HWND dlg, const std::string& caption) {
  SIZE size{0, 0};
  HDC dc = GetDC(dlg);
  if (!dc) return size;
  HGDIOBJ old = nullptr;
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0))) old = SelectObject(dc, f);
  GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(dlg, dc);
  return size;
}

}  // namespace

HWND C_MsgBoxEx::Create() {
  m_endID = 0;
  return ui::create_dialog(
      Template(), m_parent,
      [this](HWND dlg, UINT message, WPARAM w, LPARAM l) -> INT_PTR {
        switch (message) {
          case WM_INITDIALOG: OnInitDialog(dlg); return FALSE;  // the focus is set already
          case WM_COMMAND: OnCommand(dlg, LOWORD(w), reinterpret_cast<HWND>(l)); return TRUE;
          case WM_CLOSE:
            if (m_cancelID > 0) m_endID = m_cancelID;
            return TRUE;
          default: return FALSE;
        }
      },
      0);
}

void C_MsgBoxEx::OnInitDialog(HWND dlg) {
  SetWindowText(dlg, m_caption.c_str());
  // Pixels per dialog unit, from the dialog's own font.
  const RECT thousand = ui::dialog_units_to_pixels(RECT{0, 0, 1000, 1000}, Template());
  m_unitX = thousand.right / 1000.0;
  m_unitY = thousand.bottom / 1000.0;

  m_hText = CreateWindowEx(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 0, 0, 0,
                           dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextControlID)), nullptr, nullptr);
  if (m_hText) {
    SendMessage(m_hText, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    SendMessage(m_hText, WM_SETFONT, SendMessage(dlg, WM_GETFONT, 0, 0), FALSE);
    SetWindowText(m_hText, m_text.c_str());
  }
  // The narrowest width that needs no more lines than half the screen width does: a bisection over
  // 0 .. screen width, the height at the first middle width being the reference.
  int low = 0, high = GetSystemMetrics(SM_CXSCREEN);
  const int reference = NeededHeight(m_hText, m_text, (low + high) / 2);
  while (low < high) {
    const int middle = (low + high) / 2;
    if (NeededHeight(m_hText, m_text, middle) > reference)
      low = middle + 1;  // too narrow
    else
      high = middle;
  }
  m_textWidth = low + 2;
  m_textHeight = NeededHeight(m_hText, m_text, low, false);  // a word wider than the screen just overflows

  int captionWidth = 0, captionHeight = 0;
  for (const auto& b : m_buttons) {
    const SIZE s = CaptionSize(dlg, b.second);
    captionWidth = std::max<int>(captionWidth, s.cx);
    captionHeight = std::max<int>(captionHeight, s.cy);
  }
  const int padX = static_cast<int>(std::lround(kButtonPadX * m_unitX));
  const int padY = static_cast<int>(std::lround(kButtonPadY * m_unitY));
  m_buttonWidth = std::max(static_cast<int>(std::lround(kMinButtonWidth * m_unitX)), captionWidth) + 2 * padX;
  m_buttonHeight = captionHeight + 2 * padY;

  // Without a cancel button there is no system menu, and so no close box.
  if (m_cancelID <= 0) SetWindowLongPtr(dlg, GWL_STYLE, GetWindowLongPtr(dlg, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
  HWND focus = nullptr;
  for (const auto& b : m_buttons) {
    const bool isDefault = b.first == m_defaultID;
    HWND button = CreateWindowEx(0, WC_BUTTON, b.second.c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                                 0, m_buttonWidth, m_buttonHeight, dlg,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.first)), nullptr, nullptr);
    if (button) SendMessage(button, WM_SETFONT, SendMessage(dlg, WM_GETFONT, 0, 0), FALSE);
    if (!focus || isDefault) focus = button;
  }
  Layout(dlg);
  if (m_defaultID > 0) SendMessage(dlg, DM_SETDEFID, static_cast<WPARAM>(m_defaultID), 0);
  if (focus) SetFocus(focus);
}

void C_MsgBoxEx::Layout(HWND dlg) {
  const int left = static_cast<int>(std::lround(kMarginLeft * m_unitX));
  const int right = static_cast<int>(std::lround(kMarginRight * m_unitX));
  const int top = static_cast<int>(std::lround(kMarginTop * m_unitY));
  const int bottom = static_cast<int>(std::lround(kMarginBottom * m_unitY));
  const int gapY = static_cast<int>(std::lround(kTextToButtons * m_unitY));
  const int gapX = static_cast<int>(std::lround(kButtonGap * m_unitX));
  const int n = static_cast<int>(m_buttons.size());
  const int row = n > 0 ? n * m_buttonWidth + (n - 1) * gapX : 0;
  const int width = std::max(m_textWidth, row) + left + right;
  const int height = top + m_textHeight + gapY + m_buttonHeight + bottom;

  // The window around that client area, centred on the screen.
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtr(dlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtr(dlg, GWL_EXSTYLE)));
  const int outerW = frame.right - frame.left, outerH = frame.bottom - frame.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - outerW) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - outerH) / 2;
  SetWindowPos(dlg, nullptr, x, y, outerW, outerH, SWP_NOZORDER | SWP_NOACTIVATE);

  if (m_hText) MoveWindow(m_hText, left + (width - left - right - m_textWidth) / 2, top, m_textWidth, m_textHeight, TRUE);
  int bx = (width - row) / 2;
  const int by = height - bottom - m_buttonHeight;
  for (const auto& b : m_buttons) {
    if (HWND button = GetDlgItem(dlg, b.first)) MoveWindow(button, bx, by, m_buttonWidth, m_buttonHeight, TRUE);
    bx += m_buttonWidth + gapX;
  }
}

void C_MsgBoxEx::OnCommand(HWND dlg, int id, HWND) {
  if (m_endID != 0) return;
  for (const auto& b : m_buttons)
    if (b.first == id) {
      m_endID = id;  // a button, or the key that stands for it
      return;
    }
  if (id == IDCANCEL) {
    // Escape: the cancel button's answer, or nothing.
    if (m_cancelID > 0) m_endID = m_cancelID;
    return;
  }
  if (id == IDOK) {
    // Enter with the focus off the buttons: the default id (-1 when there is none).
    HWND focus = GetFocus();
    const int focused = focus && GetParent(focus) == dlg ? GetDlgCtrlID(focus) : 0;
    for (const auto& b : m_buttons)
      if (b.first == focused) {
        m_endID = focused;
        return;
      }
    m_endID = m_defaultID;
  }
}
