// The rich-edit control: word-wrapped text in the control's font over its background colour.
#include "platform/ui/rich_edit.h"

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/paint_util.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Draws a text control straight from its window text: the procedure passes text storage to
// DefWindowProc, and each WM_PAINT reads that text back and draws it whole. The per-window state
// holds just the background choice, so messages that alter the text or the background invalidate
// the window to show the change.
struct RichEditState : ControlState {
  bool ownBackground = false;
  COLORREF background = 0;
};

std::string text_of_window(HWND h) {
  // One extra char leaves room for the terminator GetWindowText writes; the resize then drops it.
  // For "abc" the buffer is 4, the call returns 3 and the string ends at length 3.
  std::string s(static_cast<size_t>(GetWindowTextLength(h)) + 1, '\0');
  s.resize(static_cast<size_t>(GetWindowText(h, s.data(), static_cast<int>(s.size()))));
  return s;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = paint::begin(h, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(h, &client);
  HGDIOBJ oldFont = nullptr;
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) oldFont = paint::select(dc, f);
  RichEditState* s = state_of<RichEditState>(h);
  const bool readOnly = (GetWindowLongPtr(h, GWL_STYLE) & ES_READONLY) != 0;
  const COLORREF window = paint::sys_colour(COLOR_WINDOW, RGB(255, 255, 255));
  paint::fill(dc, client, s && s->ownBackground ? s->background : window);
  // Grey ink needs a window that is disabled and not read-only; a disabled read-only one keeps the
  // normal text colour.
  const COLORREF ink = paint::sys_colour(IsWindowEnabled(h) || readOnly ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT, 0);
  paint::text(dc, client, text_of_window(h), ink, kRichEditTextFormat);
  if (oldFont) paint::select(dc, oldFont);
  paint::end(h, &ps);
}

LRESULT rich_edit_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCCREATE:
      state_of<RichEditState>(h);
      return DefWindowProc(h, m, w, l);
    case EM_SETBKGNDCOLOR: {
      RichEditState* s = state_of<RichEditState>(h);
      if (!s) return 0;
      const COLORREF old = s->ownBackground ? s->background : paint::sys_colour(COLOR_WINDOW, RGB(255, 255, 255));
      // wParam nonzero: back to the system's window colour.
      s->ownBackground = w == 0;
      s->background = static_cast<COLORREF>(l);
      InvalidateRect(h, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    case EM_SETREADONLY: {
      const LONG_PTR st = GetWindowLongPtr(h, GWL_STYLE);
      SetWindowLongPtr(h, GWL_STYLE, w ? (st | ES_READONLY) : (st & ~static_cast<LONG_PTR>(ES_READONLY)));
      return TRUE;
    }
    case WM_SETTEXT: {
      // The new text must be stored before the repaint, which reads it from the window.
      const LRESULT r = DefWindowProc(h, m, w, l);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_PAINT: paint(h); return 0;
    // Claims the erase as done, since paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;  // never takes Enter, Escape or Tab from the dialog
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

void register_rich_edit() { register_class(RICHEDIT_CLASSA, &rich_edit_proc, CS_PARENTDC | CS_DBLCLKS); }

}  // namespace ui
