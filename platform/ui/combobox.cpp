// The combo box: simple, drop-down and drop-down list kinds with their edit field and drop list.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/control_paint.h"
#include "platform/ui/control_util.h"
#include "platform/ui/listbox_model.h"
#include "platform/ui/work_area.h"
#include "platform/ui/window_impl.h"

namespace ui::ctl {
namespace {

struct ComboState : ControlState {
  std::shared_ptr<ListModel> model = std::make_shared<ListModel>();
  HWND edit = nullptr;
  HWND list = nullptr;
  bool dropped = false;
  bool quiet = false;  // set while the combo itself changes its edit's text
  UINT dropped_width = 0;
  UINT field_height = 18;
  int drop_height = 0;  // the list's room below the field (the rest of the window's given height)
};

DWORD combo_kind(HWND h) { return style_of(h) & 3; }

void combo_set_field(HWND h, ComboState* s) {
  std::string text;
  if (s->model->cur >= 0 && s->model->cur < static_cast<int>(s->model->items.size()))
    text = s->model->items[static_cast<size_t>(s->model->cur)].text;
  if (s->edit) {
    s->quiet = true;
    SetWindowText(s->edit, text.c_str());
    s->quiet = false;
  } else {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    if (Wnd* w = wnd(h)) w->text = text;
  }
  InvalidateRect(h, nullptr, TRUE);
}

void combo_show_list(HWND h, ComboState* s, bool show) {
  if (combo_kind(h) == CBS_SIMPLE || s->dropped == show) return;
  if (show) {
    notify_parent_command(h, CBN_DROPDOWN);
    s->dropped = true;
    RECT r{};
    GetWindowRect(h, &r);
    const int item = std::max<int>(1, static_cast<int>(s->model->item_height));
    const bool variable = (style_of(h) & CBS_OWNERDRAWVARIABLE) != 0;
    const int n = static_cast<int>(s->model->items.size());
    // The given drop height bounds the list, without one eight rows; the list shows whole rows only, each
    // of its own height in an owner-drawn list of variable rows, and at least one.
    const int room = s->drop_height > 0 ? s->drop_height - 2 : INT_MAX, most = s->drop_height > 0 ? n : 8;
    int rows = 0, height = 0;
    for (int i = 0; i < n && rows < most; ++i) {
      const UINT own = variable ? s->model->items[static_cast<size_t>(i)].height : 0;
      const int row = own ? static_cast<int>(own) : item;
      if (rows > 0 && height + row > room) break;
      height += row;
      ++rows;
    }
    if (rows == 0) height = item;
    height += 2;
    int width = std::max<int>(r.right - r.left, static_cast<int>(s->dropped_width));
    // The list opens below the field, or above it where the work area ends first; where it fits on
    // neither side it takes the larger one, cut to whole rows that fit (its bar and keys reach the rest).
    int y = r.bottom;
    int x = r.left;
    const RECT area = work_area();
    if (area.bottom > area.top) {
      const int below = area.bottom - r.bottom, above = r.top - area.top;
      if (height > below && height <= above) {
        y = r.top - height;
      } else if (height > below) {
        const int room = std::max(below, above);
        const int fit = std::max(item, (room - 2) / item * item) + 2;
        if (!variable && fit < height) height = fit;
        y = below >= above ? r.bottom : r.top - height;
      }
      if (x + width > area.right) x = std::max<int>(area.left, area.right - width);
      x = std::max<int>(x, area.left);
    }
    SetWindowPos(s->list, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    sync_bar(s->list);
    // The selection is in view when the list opens.
    list_show_item(s->list, s->model->cur);
    SetCapture(s->list);
  } else {
    s->dropped = false;
    if (GetCapture() == s->list) ReleaseCapture();
    ShowWindow(s->list, SW_HIDE);
    notify_parent_command(h, CBN_CLOSEUP);
  }
}

// A selection moved by keys or the wheel: the field follows and the parent hears CBN_SELCHANGE; an
// open list stays open with the entry in view.
void combo_step_to(HWND h, ComboState* s, int index) {
  s->model->cur = index;
  combo_set_field(h, s);
  if (s->dropped) {
    list_show_item(s->list, index);
    InvalidateRect(s->list, nullptr, TRUE);
  }
  notify_parent_command(h, CBN_SELCHANGE);
}

}  // namespace

// A selection made by the user: the field follows, the parent hears CBN_SELCHANGE.
void combo_select_by_user(HWND h, int index) {
  auto* s = state_of<ComboState>(h);
  if (index < 0 || index >= static_cast<int>(s->model->items.size())) return;
  s->model->cur = index;
  combo_set_field(h, s);
  notify_parent_command(h, CBN_SELCHANGE);
  // The parent may end the combo box while it hears of the change (an in-place editor that opens a
  // dialog loses its focus and goes).
  if (!IsWindow(h)) return;
  if (s->dropped) {
    notify_parent_command(h, CBN_SELENDOK);
    combo_show_list(h, s, false);
  }
}

LRESULT combo_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* s = state_of<ComboState>(h);
  auto& lm = *s->model;
  DWORD st = style_of(h);
  int n = static_cast<int>(lm.items.size());
  switch (m) {
    case WM_CREATE: {
      RECT c{};
      GetClientRect(h, &c);
      if (combo_kind(h) != CBS_DROPDOWNLIST) {
        DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (st & CBS_UPPERCASE) es |= ES_UPPERCASE;
        if (st & CBS_LOWERCASE) es |= ES_LOWERCASE;
        s->edit = create_window(WC_EDIT, "", es, RECT{1, 1, c.right - 18, static_cast<LONG>(s->field_height) - 1}, h,
                                COMBO_EDIT_ID);
      }
      DWORD ls = WS_BORDER | (combo_kind(h) == CBS_SIMPLE ? (WS_CHILD | WS_VISIBLE) : WS_POPUP);
      if (st & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
      if (st & CBS_OWNERDRAWVARIABLE) ls |= LBS_OWNERDRAWVARIABLE;
      if (st & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
      // The combo's scroll style is its drop list's: the closed box keeps its whole width.
      if (st & WS_VSCROLL) ls |= WS_VSCROLL;
      if (st & CBS_DISABLENOSCROLL) ls |= LBS_DISABLENOSCROLL;
      s->list = create_window(WC_COMBOLBOX, "", ls, RECT{0, 0, c.right, 100}, combo_kind(h) == CBS_SIMPLE ? h : h,
                              COMBO_LIST_ID);
      if (auto* list_state = state_of<ListState>(s->list)) {
        list_state->model = s->model;
        list_state->combo = h;
      }
      if (st & CBS_OWNERDRAWFIXED) measure(h, lm, -1, ODT_COMBOBOX);
      if (combo_kind(h) != CBS_SIMPLE) {
        // The template height includes the drop list; the window itself is the selection field.
        RECT wr{};
        GetWindowRect(h, &wr);
        SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_DESTROY:
      if (s->list && !(style_of(s->list) & WS_CHILD)) DestroyWindow(s->list);
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      ListItem it;
      if (!(st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (st & CBS_HASSTRINGS))
        it.text = l ? reinterpret_cast<LPCSTR>(l) : "";
      else
        it.data = static_cast<ULONG_PTR>(l);
      int at = insert_item(lm, m == CB_ADDSTRING ? -1 : static_cast<int>(static_cast<INT_PTR>(w)), std::move(it),
                           m == CB_ADDSTRING && (st & CBS_SORT));
      if (st & CBS_OWNERDRAWVARIABLE) measure(h, lm, at, ODT_COMBOBOX);
      sync_bar(s->list);
      return at;
    }
    case CB_DELETESTRING: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return CB_ERR;
      lm.items.erase(lm.items.begin() + i);
      if (lm.cur == i) {
        lm.cur = -1;
        combo_set_field(h, s);
      } else if (lm.cur > i) {
        lm.cur--;
      }
      sync_bar(s->list);
      return n - 1;
    }
    case CB_RESETCONTENT:
      lm.items.clear();
      lm.cur = -1;
      combo_set_field(h, s);
      sync_bar(s->list);
      return CB_OKAY;
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return lm.cur;
    case CB_SETCURSEL: {  // no notification
      int i = static_cast<int>(static_cast<INT_PTR>(w));
      lm.cur = (i >= 0 && i < n) ? i : -1;
      combo_set_field(h, s);
      return lm.cur >= 0 ? lm.cur : CB_ERR;
    }
    case CB_GETLBTEXT: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return CB_ERR;
      if ((st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(st & CBS_HASSTRINGS)) {
        if (l) *reinterpret_cast<ULONG_PTR*>(l) = lm.items[static_cast<size_t>(i)].data;
        return sizeof(ULONG_PTR);
      }
      return copy_text(lm.items[static_cast<size_t>(i)].text, reinterpret_cast<char*>(l));
    }
    case CB_GETLBTEXTLEN: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return CB_ERR;
      return static_cast<LRESULT>(lm.items[static_cast<size_t>(i)].text.size());
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
      int i = find_prefix(lm.items, static_cast<int>(static_cast<INT_PTR>(w)), l ? reinterpret_cast<LPCSTR>(l) : "",
                          m == CB_FINDSTRINGEXACT);
      if (i < 0) return CB_ERR;
      if (m == CB_SELECTSTRING) {  // picks the first entry with the prefix; no notification
        lm.cur = i;
        combo_set_field(h, s);
      }
      return i;
    }
    case CB_GETITEMDATA: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return CB_ERR;
      return static_cast<LRESULT>(lm.items[static_cast<size_t>(i)].data);
    }
    case CB_SETITEMDATA: {
      int i = static_cast<int>(static_cast<INT_PTR>(w));
      if (i < 0 || i >= n) return CB_ERR;
      lm.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(l);
      return CB_OKAY;
    }
    case CB_SHOWDROPDOWN: combo_show_list(h, s, w != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH: s->dropped_width = static_cast<UINT>(w); return static_cast<LRESULT>(w);
    case CB_GETDROPPEDWIDTH: {
      RECT r{};
      GetWindowRect(h, &r);
      return std::max<LRESULT>(r.right - r.left, s->dropped_width);
    }
    case CB_GETDROPPEDCONTROLRECT: {
      if (!l) return FALSE;
      RECT r{};
      GetWindowRect(h, &r);
      r.bottom = r.top + static_cast<LONG>(s->field_height) +
                 std::max(1, std::min(n, 8)) * static_cast<LONG>(lm.item_height) + 2;
      *reinterpret_cast<RECT*>(l) = r;
      return TRUE;
    }
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(static_cast<INT_PTR>(w)) == -1) {
        s->field_height = LOWORD(l);
        // The window is the field: it takes the new height, the list keeps its room.
        if (combo_kind(h) != CBS_SIMPLE) {
          RECT wr{};
          GetWindowRect(h, &wr);
          const int keep = s->drop_height;
          SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, static_cast<int>(s->field_height),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          s->drop_height = keep;
        }
        // The edit lies inside the field's frame, left of the arrow button.
        if (s->edit) {
          RECT c{};
          GetClientRect(h, &c);
          SetWindowPos(s->edit, nullptr, 1, 1, std::max<LONG>(0, c.right - 19),
                       std::max<LONG>(0, static_cast<LONG>(s->field_height) - 2), SWP_NOZORDER | SWP_NOACTIVATE);
        }
      } else {
        lm.item_height = LOWORD(l);
      }
      return 0;
    case CB_GETITEMHEIGHT:
      return static_cast<int>(static_cast<INT_PTR>(w)) == -1 ? static_cast<LRESULT>(s->field_height) : lm.item_height;
    case CB_LIMITTEXT:
      if (s->edit) SendMessage(s->edit, EM_LIMITTEXT, w, 0);
      return TRUE;
    case CB_SETEDITSEL:
      if (!s->edit) return CB_ERR;
      SendMessage(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(l))),
                  static_cast<LPARAM>(static_cast<SHORT>(HIWORD(l))));
      return TRUE;
    case CB_GETEDITSEL: return s->edit ? SendMessage(s->edit, EM_GETSEL, w, l) : CB_ERR;
    case CB_GETCOMBOBOXINFO: {
      auto* info = reinterpret_cast<COMBOBOXINFO*>(l);
      if (!info) return FALSE;
      RECT c{};
      GetClientRect(h, &c);
      info->rcItem = RECT{0, 0, c.right - 18, static_cast<LONG>(s->field_height)};
      info->rcButton = RECT{c.right - 18, 0, c.right, static_cast<LONG>(s->field_height)};
      info->stateButton = 0;
      info->hwndCombo = h;
      info->hwndItem = s->edit;
      info->hwndList = s->list;
      return TRUE;
    }
    case WM_SETFONT:
      // The field's edit and the drop list show the combo's font.
      DefWindowProc(h, m, w, l);
      if (s->edit) SendMessage(s->edit, WM_SETFONT, w, l);
      if (s->list) SendMessage(s->list, WM_SETFONT, w, l);
      return 0;
    case WM_SETTEXT:  // no notification
      if (s->edit) {
        s->quiet = true;
        SetWindowText(s->edit, l ? reinterpret_cast<LPCSTR>(l) : "");
        s->quiet = false;
        return TRUE;
      }
      {
        int i = find_prefix(lm.items, -1, l ? reinterpret_cast<LPCSTR>(l) : "", true);
        if (i < 0) return CB_ERR;
        lm.cur = i;
        combo_set_field(h, s);
        return TRUE;
      }
    case WM_GETTEXT:
      if (s->edit) return SendMessage(s->edit, m, w, l);
      return DefWindowProc(h, m, w, l);
    case WM_GETTEXTLENGTH:
      if (s->edit) return SendMessage(s->edit, m, w, l);
      return DefWindowProc(h, m, w, l);
    case WM_COMMAND:
      // The combo's own edit: typing becomes CBN_EDITUPDATE / CBN_EDITCHANGE for the parent.
      if (reinterpret_cast<HWND>(l) == s->edit && s->edit && !s->quiet) {
        if (HIWORD(w) == EN_UPDATE) notify_parent_command(h, CBN_EDITUPDATE);
        if (HIWORD(w) == EN_CHANGE) notify_parent_command(h, CBN_EDITCHANGE);
        if (HIWORD(w) == EN_SETFOCUS) {
          SendMessage(s->edit, EM_SETSEL, 0, -1);  // entering a combo selects its text
          notify_parent_command(h, CBN_SETFOCUS);
        }
        if (HIWORD(w) == EN_KILLFOCUS) notify_parent_command(h, CBN_KILLFOCUS);
      }
      return 0;
    case WM_SETFOCUS:
      if (s->edit) {
        SetFocus(s->edit);
        return 0;
      }
      notify_parent_command(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->dropped) combo_show_list(h, s, false);
      if (!s->edit) notify_parent_command(h, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(h);
      combo_show_list(h, s, !s->dropped);
      return 0;
    case WM_KEYDOWN: {
      if (s->dropped && (w == VK_RETURN || w == VK_ESCAPE)) {
        notify_parent_command(h, w == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
        if (IsWindow(h)) combo_show_list(h, s, false);
        return 0;
      }
      // Keys move the selection, in the open list too (which stays open and keeps it in view).
      const int page = s->dropped ? std::max(1, list_rows_shown(s->list) - 1) : 1;
      int i = lm.cur;
      if (w == VK_DOWN) i = std::min(i + 1, n - 1);
      else if (w == VK_UP) i = std::max(i - 1, 0);
      else if (w == VK_HOME) i = 0;
      else if (w == VK_END) i = n - 1;
      else if (w == VK_NEXT) i = std::min(std::max(i, 0) + page, n - 1);
      else if (w == VK_PRIOR) i = std::max(i - page, 0);
      else return 0;
      if (i >= 0 && i != lm.cur) combo_step_to(h, s, i);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The open list scrolls; a closed box with the focus steps its selection a notch at a time.
      if (s->dropped) return SendMessage(s->list, m, w, l);
      HWND focus = GetFocus();
      if (n > 0 && (focus == h || (s->edit && focus == s->edit))) {
        const int i = std::clamp(lm.cur + wheel_rows(w) / 3, 0, n - 1);
        if (i != lm.cur) combo_step_to(h, s, i);
        return 0;
      }
      return DefWindowProc(h, m, w, l);
    }
    case WM_CHAR:
      if (s->edit) return SendMessage(s->edit, m, w, l);
      {
        // A drop-down list selects the next entry starting with the typed letter.
        std::string prefix(1, static_cast<char>(w));
        int i = find_prefix(lm.items, lm.cur, prefix, false);
        if (i >= 0 && i != lm.cur) combo_select_by_user(h, i);
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: {
      if ((st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !s->edit) {
        // The combo draws its field's frame and arrow button; the owner draws the item inside the frame.
        control_paint::paint_combo(h, std::string(), static_cast<int>(s->field_height), true);
        if (!IsWindow(h)) return 0;
        RECT c{};
        GetClientRect(h, &c);
        const LONG field = std::min<LONG>(c.bottom, static_cast<LONG>(s->field_height));
        RECT rc{2, 2, c.right - 19, field - 2};
        UINT item = lm.cur >= 0 ? static_cast<UINT>(lm.cur) : static_cast<UINT>(-1);
        ULONG_PTR data = lm.cur >= 0 ? lm.items[static_cast<size_t>(lm.cur)].data : 0;
        draw_item(h, ODT_COMBOBOX, item, ODS_COMBOBOXEDIT | (GetFocus() == h ? ODS_FOCUS : 0), data, rc);
      } else if (combo_kind(h) != CBS_SIMPLE) {
        std::string text = lm.cur >= 0 && lm.cur < static_cast<int>(lm.items.size()) ? lm.items[static_cast<size_t>(lm.cur)].text : "";
        control_paint::paint_combo(h, text, static_cast<int>(s->field_height), s->edit != nullptr);
      }
      ValidateRect(h, nullptr);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace ui::ctl

namespace ui {

int combo_window_height(HWND h, int requested) {
  auto* s = state_of<ctl::ComboState>(h);
  if (!s || ctl::combo_kind(h) == CBS_SIMPLE) return requested;
  const int field = static_cast<int>(s->field_height);
  if (requested > field) s->drop_height = requested - field;
  return field;
}

}  // namespace ui
