// Logging parent window for notification sequence tests.
#include "ui_test_support.h"

#include <cstring>
#include <map>

#include "platform/gdi/gdi.h"

namespace uitest_support {
namespace {

// Turns the messages that controls send to a test's parent window, and the focus messages that
// reach chosen windows, into text lines a test can compare in order. Both routes append to the Log
// of a LoggingParent: the parent's class procedure handles commands, scrolling and WM_NOTIFY,
// while watch() puts watch_proc in front of a window's own procedure. The map from HWND to Watched
// joins them, giving watch_proc its log and previous procedure, and name_of() its label. A window
// that was not watched is logged under its control id.
struct Watched {
  std::string name;
  WNDPROC prev = nullptr;
  Log* log = nullptr;
};
std::map<HWND, Watched>& watched() {
  static std::map<HWND, Watched> w;
  return w;
}

LRESULT watch_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto it = watched().find(h);
  if (it == watched().end()) return DefWindowProc(h, m, w, l);
  Watched& wt = it->second;
  if (m == WM_SETFOCUS) wt.log->lines.push_back(wt.name + " WM_SETFOCUS");
  if (m == WM_KILLFOCUS) wt.log->lines.push_back(wt.name + " WM_KILLFOCUS");
  // Copied out first, because erasing the entry at WM_NCDESTROY, the last message a window gets,
  // leaves wt dangling before the call below.
  WNDPROC prev = wt.prev;
  if (m == WM_NCDESTROY) watched().erase(it);
  return CallWindowProc(prev, h, m, w, l);
}

// The class is checked first because the same number means different things to different controls.
// An unlisted code or class gives nullptr, and the caller then logs the number.
const char* code_name(HWND from, UINT code) {
  std::string cls = ui::class_of(from);
  if (cls == WC_EDIT) {
    switch (code) {
      case EN_CHANGE: return "EN_CHANGE";
      case EN_UPDATE: return "EN_UPDATE";
      case EN_SETFOCUS: return "EN_SETFOCUS";
      case EN_KILLFOCUS: return "EN_KILLFOCUS";
      case EN_MAXTEXT: return "EN_MAXTEXT";
    }
  } else if (cls == WC_COMBOBOX) {
    switch (code) {
      case CBN_SELCHANGE: return "CBN_SELCHANGE";
      case CBN_SETFOCUS: return "CBN_SETFOCUS";
      case CBN_KILLFOCUS: return "CBN_KILLFOCUS";
      case CBN_EDITCHANGE: return "CBN_EDITCHANGE";
      case CBN_EDITUPDATE: return "CBN_EDITUPDATE";
      case CBN_DROPDOWN: return "CBN_DROPDOWN";
      case CBN_CLOSEUP: return "CBN_CLOSEUP";
      case CBN_SELENDOK: return "CBN_SELENDOK";
    }
  } else if (cls == WC_BUTTON) {
    switch (code) {
      case BN_CLICKED: return "BN_CLICKED";
      case BN_SETFOCUS: return "BN_SETFOCUS";
      case BN_KILLFOCUS: return "BN_KILLFOCUS";
      case BN_DBLCLK: return "BN_DBLCLK";
    }
  } else if (cls == WC_LISTBOX) {
    switch (code) {
      case LBN_SELCHANGE: return "LBN_SELCHANGE";
      case LBN_DBLCLK: return "LBN_DBLCLK";
      case LBN_SETFOCUS: return "LBN_SETFOCUS";
      case LBN_KILLFOCUS: return "LBN_KILLFOCUS";
    }
  }
  return nullptr;
}

}  // namespace

LoggingParent::LoggingParent() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    ui::register_class("UiTestParent", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Null until the constructor stores the pointer, so messages sent during creation go to
      // DefWindowProc unlogged.
      auto* self = reinterpret_cast<LoggingParent*>(GetWindowLongPtr(h, GWLP_USERDATA));
      // A nonzero l is the handle of the control that sent the command; menu and accelerator
      // commands carry 0 and fall through.
      if (self && m == WM_COMMAND && l) {
        HWND from = reinterpret_cast<HWND>(l);
        const char* name = code_name(from, HIWORD(w));
        std::string code = name ? name : std::to_string(HIWORD(w));
        self->log_.lines.push_back(self->name_of(from) + " " + code);
        return 0;
      }
      if (self && (m == WM_HSCROLL || m == WM_VSCROLL) && l) {
        self->log_.lines.push_back(self->name_of(reinterpret_cast<HWND>(l)) + (m == WM_HSCROLL ? " WM_HSCROLL " : " WM_VSCROLL ") +
                                   std::to_string(LOWORD(w)) + " " + std::to_string(HIWORD(w)));
        return 0;
      }
      if (self && m == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(l);
        self->log_.lines.push_back(self->name_of(nm->hwndFrom) + " WM_NOTIFY " + std::to_string(static_cast<int>(nm->code)));
        return self->on_notify ? self->on_notify(nm) : 0;
      }
      return DefWindowProc(h, m, w, l);
    });
  }
  h_ = ui::create_window("UiTestParent", "parent", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
  SetWindowLongPtr(h_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LoggingParent::~LoggingParent() { DestroyWindow(h_); }

void LoggingParent::watch(HWND child, const std::string& name) {
  Watched w;
  w.name = name;
  w.log = &log_;
  // The entry must be in the map before the procedure is swapped, since watch_proc looks its
  // window up there.
  watched()[child] = w;
  watched()[child].prev = reinterpret_cast<WNDPROC>(SetWindowLongPtr(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watch_proc)));
}

std::string LoggingParent::name_of(HWND h) const {
  auto it = watched().find(h);
  if (it != watched().end()) return it->second.name;
  return std::to_string(GetDlgCtrlID(h));
}

int width_in_font(HWND h, const char* text) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(h, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return size.cx;
}

}  // namespace uitest_support
