// In-place label editors: an edit subclassed for Enter, Escape and focus loss, ending exactly once.
#include "platform/ui/label_edit.h"

#include <map>

#include "platform/ui/window_impl.h"

namespace ui {
namespace {

struct Editor {
  WNDPROC prev = nullptr;
  LabelEditDone done;
  bool finished = false;
  bool losing_focus = false;  // inside WM_KILLFOCUS: the focus is already on its way elsewhere
};

std::map<HWND, Editor>& editors() {
  static std::map<HWND, Editor>* m = new std::map<HWND, Editor>;
  return *m;
}

// Runs the callback once; the editor record stays until the window goes.
void finish(HWND h, bool cancel) {
  auto it = editors().find(h);
  if (it == editors().end() || it->second.finished) return;
  it->second.finished = true;
  LabelEditDone done = it->second.done;
  if (done) done(h, cancel);
}

LRESULT editor_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto it = editors().find(h);
  if (it == editors().end()) return DefWindowProc(h, m, w, l);
  WNDPROC prev = it->second.prev;
  switch (m) {
    case WM_GETDLGCODE: return CallWindowProc(prev, h, m, w, l) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (w == VK_RETURN || w == VK_ESCAPE) {
        finish(h, w == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (w == '\r' || w == 27 || w == '\t') return 0;
      break;
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProc(prev, h, m, w, l);
      auto again = editors().find(h);
      if (again != editors().end()) {
        again->second.losing_focus = true;
        finish(h, false);
      }
      return r;
    }
    case WM_NCDESTROY: {
      editors().erase(h);
      return CallWindowProc(prev, h, m, w, l);
    }
    default: break;
  }
  return CallWindowProc(prev, h, m, w, l);
}

}  // namespace

HWND begin_label_edit(HWND owner, const RECT& rect, const std::string& text, int id, LabelEditDone done,
                      DWORD extra_style) {
  HWND e = create_window(WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | extra_style, rect, owner, id);
  if (!e) return nullptr;
  Editor ed;
  ed.done = std::move(done);
  editors()[e] = std::move(ed);
  // The owner sees no EN_CHANGE for the starting text: it is set before the subclass is live
  // only through the edit's own record.
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    if (Wnd* w = wnd(e)) w->text = text;
  }
  editors()[e].prev = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&editor_proc)));
  SendMessage(e, EM_SETSEL, 0, -1);
  SetFocus(e);
  return e;
}

bool finish_label_edit(HWND edit, bool cancel) {
  auto it = editors().find(edit);
  if (it == editors().end()) return false;
  finish(edit, cancel);
  return true;
}

void end_label_edit(HWND edit) {
  auto it = editors().find(edit);
  if (it == editors().end()) return;
  it->second.finished = true;
  // The owner takes the focus back before the editor goes, so no focus is left dangling.
  if (GetFocus() == edit && !it->second.losing_focus) {
    HWND owner = GetParent(edit);
    SetFocus(owner);
  }
  if (IsWindow(edit)) DestroyWindow(edit);
}

bool is_label_edit(HWND edit) { return editors().count(edit) != 0; }

}  // namespace ui
