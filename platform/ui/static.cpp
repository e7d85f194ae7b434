// The static control: text, frames, rectangles, bitmaps and owner-drawn statics.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control_paint.h"
#include "platform/ui/control_util.h"
#include "platform/ui/window_impl.h"

namespace ui::ctl {
namespace {

// Handles the messages of a static control, whose only state of its own is an image handle.
// Painting goes to the owner for SS_OWNERDRAW and to control_paint otherwise, and clicks reach the
// parent only with SS_NOTIFY.
struct StaticState : ControlState {
  HANDLE image = nullptr;
};

}  // namespace

LRESULT static_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case STM_SETIMAGE:
    case STM_SETICON: {
      auto* s = state_of<StaticState>(h);
      HANDLE old = s->image;
      // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The old handle is
      // returned and not freed here.
      s->image = reinterpret_cast<HANDLE>(m == STM_SETICON ? w : l);
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: return reinterpret_cast<LRESULT>(state_of<StaticState>(h)->image);
    case WM_LBUTTONDOWN:
      if (style_of(h) & SS_NOTIFY) notify_parent_command(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style_of(h) & SS_NOTIFY) notify_parent_command(h, STN_DBLCLK);
      return 0;
    case WM_NCHITTEST: return (style_of(h) & SS_NOTIFY) ? 1 : -1;  // HTTRANSPARENT otherwise
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
      // The default handling stores the text first, so the repaint shows the new one.
      LRESULT r = DefWindowProc(h, m, w, l);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_PAINT: {
      if ((style_of(h) & SS_TYPEMASK) == SS_OWNERDRAW) {
        RECT rc{};
        GetClientRect(h, &rc);
        draw_item(h, ODT_STATIC, 0, IsWindowEnabled(h) ? 0 : ODS_DISABLED, 0, rc);
      } else {
        control_paint::paint_static(h);
      }
      // Clears the update region whichever way was painted; otherwise WM_PAINT would keep coming.
      ValidateRect(h, nullptr);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace ui::ctl
