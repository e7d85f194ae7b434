// Built-in controls as models: static, button, edit, list box, combo box with its drop list, up-down.
#include "platform/ui/controls.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control_paint.h"
#include "platform/ui/window_impl.h"

// The drawing layer gives window DCs; without it owner-draw records carry a null DC.
HDC GetDC(HWND hWnd) __attribute__((weak));
int ReleaseDC(HWND hWnd, HDC hDC) __attribute__((weak));

namespace ui {
namespace {

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool starts_with_nocase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

LRESULT copy_text(const std::string& t, char* buf) {
  if (!buf) return LB_ERR;
  std::memcpy(buf, t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

HDC window_dc(HWND h) { return GetDC ? GetDC(h) : nullptr; }
void release_dc(HWND h, HDC dc) {
  if (ReleaseDC && dc) ReleaseDC(h, dc);
}

// owner: the control the item belongs to when it is not h (a combo box whose drop list draws): its
// parent is asked, with its id and handle, as the system does; the drawing goes into h.
void draw_item(HWND h, UINT type, UINT item, UINT state, ULONG_PTR data, const RECT& rc, HWND owner = nullptr) {
  HWND named = owner ? owner : h;
  HWND parent = GetParent(named);
  if (!parent) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = type;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(named));
  dis.itemID = item;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = state;
  dis.hwndItem = named;
  dis.hDC = window_dc(h);
  dis.rcItem = rc;
  dis.itemData = data;
  SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  release_dc(h, dis.hDC);
}

// ---- static -----------------------------------------------------------------------------------

struct StaticState : ControlState {
  HANDLE image = nullptr;
};

LRESULT static_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case STM_SETIMAGE:
    case STM_SETICON: {
      auto* s = state_of<StaticState>(h);
      HANDLE old = s->image;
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
      ValidateRect(h, nullptr);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

// ---- button -----------------------------------------------------------------------------------

struct ButtonState : ControlState {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;
};

DWORD button_type(HWND h) { return style_of(h) & BS_TYPEMASK; }

bool is_radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// Siblings in the same group: from the previous WS_GROUP item (inclusive) to the next one (exclusive).
std::vector<HWND> group_of(HWND h) {
  std::vector<HWND> out;
  HWND p = GetParent(h);
  if (!p) return {h};
  std::vector<HWND> all;
  for (HWND c = GetWindow(p, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  auto it = std::find(all.begin(), all.end(), h);
  if (it == all.end()) return {h};
  size_t start = static_cast<size_t>(it - all.begin());
  while (start > 0 && !(style_of(all[start]) & WS_GROUP)) --start;
  for (size_t i = start; i < all.size(); ++i) {
    if (i > start && (style_of(all[i]) & WS_GROUP)) break;
    out.push_back(all[i]);
  }
  return out;
}

void button_click(HWND h) {
  if (!IsWindowEnabled(h)) return;
  DWORD t = button_type(h);
  auto* s = state_of<ButtonState>(h);
  if (t == BS_AUTOCHECKBOX) {
    s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    InvalidateRect(h, nullptr, FALSE);
  } else if (t == BS_AUTO3STATE) {
    s->check = (s->check + 1) % 3;
    InvalidateRect(h, nullptr, FALSE);
  } else if (t == BS_AUTORADIOBUTTON) {
    for (HWND o : group_of(h))
      if (o != h && button_type(o) == BS_AUTORADIOBUTTON) SendMessage(o, BM_SETCHECK, BST_UNCHECKED, 0);
    s->check = BST_CHECKED;
    InvalidateRect(h, nullptr, FALSE);
  }
  notify_parent_command(h, BN_CLICKED);
}

LRESULT button_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case BM_GETCHECK: return static_cast<LRESULT>(state_of<ButtonState>(h)->check);
    case BM_SETCHECK: {  // no notification
      DWORD t = button_type(h);
      if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_GROUPBOX || t == BS_OWNERDRAW) {
        if (!(style_of(h) & BS_PUSHLIKE)) return 0;
      }
      state_of<ButtonState>(h)->check = w;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case BM_GETSTATE: {
      auto* s = state_of<ButtonState>(h);
      return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0));
    }
    case BM_SETSTATE: state_of<ButtonState>(h)->pushed = w != 0; InvalidateRect(h, nullptr, FALSE); return 0;
    case BM_SETSTYLE: {
      DWORD st = (style_of(h) & ~0xFFFFu) | (static_cast<DWORD>(w) & 0xFFFF);
      SetWindowLongPtr(h, GWL_STYLE, st);
      if (LOWORD(l)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK: button_click(h); return 0;
    case BM_SETIMAGE: {
      auto* s = state_of<ButtonState>(h);
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(l);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(state_of<ButtonState>(h)->image);
    case WM_NCHITTEST: return button_type(h) == BS_GROUPBOX ? -1 : 1;  // a group box lets the mouse through
    case WM_GETDLGCODE: {
      DWORD t = button_type(h);
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      if (is_radio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    case WM_LBUTTONDOWN:
      if (button_type(h) == BS_GROUPBOX) return 0;
      SetFocus(h);
      SetCapture(h);
      state_of<ButtonState>(h)->pushed = true;
      return 0;
    case WM_LBUTTONUP: {
      auto* s = state_of<ButtonState>(h);
      bool was = s->pushed;
      s->pushed = false;
      if (GetCapture() == h) ReleaseCapture();
      RECT rc{};
      GetClientRect(h, &rc);
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      if (was && PtInRect(&rc, p)) button_click(h);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (is_radio(button_type(h)) || button_type(h) == BS_OWNERDRAW || (style_of(h) & BS_NOTIFY))
        notify_parent_command(h, BN_DBLCLK);
      else
        button_click(h);
      return 0;
    case WM_KEYUP:
      if (w == VK_SPACE) button_click(h);
      return 0;
    case WM_SETFOCUS:
      state_of<ButtonState>(h)->focused = true;
      if (style_of(h) & BS_NOTIFY) notify_parent_command(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state_of<ButtonState>(h)->focused = false;
      if (style_of(h) & BS_NOTIFY) notify_parent_command(h, BN_KILLFOCUS);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(h, m, w, l);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_PAINT: {
      if (button_type(h) == BS_OWNERDRAW) {
        auto* s = state_of<ButtonState>(h);
        RECT rc{};
        GetClientRect(h, &rc);
        UINT st = (s->pushed ? ODS_SELECTED : 0) | (s->focused ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        draw_item(h, ODT_BUTTON, 0, st, 0, rc);
      } else {
        auto* s = state_of<ButtonState>(h);
        control_paint::paint_button(h, button_type(h), s->check, s->pushed, s->focused);
      }
      ValidateRect(h, nullptr);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

// ---- edit -------------------------------------------------------------------------------------

struct EditState : ControlState {
  size_t sel_start = 0, sel_end = 0;
  size_t limit = 30000;
  bool modified = false;
  std::string undo;
};

std::string& edit_text(HWND h) {
  static std::string none;
  Wnd* w = wnd(h);
  return w ? w->text : none;
}

void edit_changed(HWND h) {
  notify_parent_command(h, EN_UPDATE);
  notify_parent_command(h, EN_CHANGE);
}

// Replaces the selection with text, honouring the limit; false when nothing could be put in.
bool edit_replace(HWND h, const std::string& in, bool user) {
  auto* s = state_of<EditState>(h);
  DWORD st = style_of(h);
  std::string text = in;
  if (st & ES_UPPERCASE)
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (st & ES_LOWERCASE)
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string cur;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    cur = edit_text(h);
  }
  size_t a = std::min(s->sel_start, s->sel_end), b = std::max(s->sel_start, s->sel_end);
  a = std::min(a, cur.size());
  b = std::min(b, cur.size());
  size_t room = s->limit > cur.size() - (b - a) ? s->limit - (cur.size() - (b - a)) : 0;
  if (text.size() > room) {
    text.resize(room);
    if (user) notify_parent_command(h, EN_MAXTEXT);
    if (text.empty() && a == b) return false;
  }
  s->undo = cur;
  cur.replace(a, b - a, text);
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    edit_text(h) = cur;
  }
  s->sel_start = s->sel_end = a + text.size();
  s->modified = true;
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

LRESULT edit_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCCREATE: {
      LRESULT r = DefWindowProc(h, m, w, l);
      auto* s = state_of<EditState>(h);
      s->sel_start = s->sel_end = 0;
      return r;
    }
    case WM_SETTEXT: {
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        edit_text(h) = l ? reinterpret_cast<LPCSTR>(l) : "";
      }
      auto* s = state_of<EditState>(h);
      s->sel_start = s->sel_end = 0;
      s->modified = false;
      InvalidateRect(h, nullptr, TRUE);
      // A single-line edit tells its parent about programmatic text too (multi-line ones do not).
      if (!(style_of(h) & ES_MULTILINE)) edit_changed(h);
      return TRUE;
    }
    case WM_CHAR: {
      DWORD st = style_of(h);
      char c = static_cast<char>(w);
      if (c == '\t' || c == 27) return 0;
      if (c == '\r' && !((st & ES_MULTILINE) && (st & ES_WANTRETURN))) return 0;
      if (st & ES_READONLY) {
        MessageBeep(0);
        return 0;
      }
      auto* s = state_of<EditState>(h);
      if (c == 8) {
        if (s->sel_start == s->sel_end && s->sel_start > 0) s->sel_start--;
        if (s->sel_start == s->sel_end) return 0;
        edit_replace(h, "", true);
        edit_changed(h);
        return 0;
      }
      if ((st & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
        MessageBeep(0);
        return 0;
      }
      std::string in = c == '\r' ? std::string("\r\n") : std::string(1, c);
      if (edit_replace(h, in, true)) edit_changed(h);
      return 0;
    }
    case WM_KEYDOWN: {
      auto* s = state_of<EditState>(h);
      size_t len = 0;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        len = edit_text(h).size();
      }
      bool shift = GetKeyState(VK_SHIFT) < 0;
      size_t caret = s->sel_end;
      switch (w) {
        case VK_LEFT: caret = caret ? caret - 1 : 0; break;
        case VK_RIGHT: caret = std::min(caret + 1, len); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = len; break;
        case VK_DELETE:
          if (style_of(h) & ES_READONLY) return 0;
          if (s->sel_start == s->sel_end && s->sel_end < len) s->sel_end++;
          if (s->sel_start != s->sel_end) {
            edit_replace(h, "", true);
            edit_changed(h);
          }
          return 0;
        default: return 0;
      }
      s->sel_end = caret;
      if (!shift) s->sel_start = caret;
      return 0;
    }
    case EM_GETSEL: {
      auto* s = state_of<EditState>(h);
      DWORD a = static_cast<DWORD>(std::min(s->sel_start, s->sel_end));
      DWORD b = static_cast<DWORD>(std::max(s->sel_start, s->sel_end));
      if (w) *reinterpret_cast<DWORD*>(w) = a;
      if (l) *reinterpret_cast<DWORD*>(l) = b;
      return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      auto* s = state_of<EditState>(h);
      size_t len = 0;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        len = edit_text(h).size();
      }
      long a = static_cast<long>(static_cast<int>(w)), b = static_cast<long>(static_cast<int>(l));
      if (a < 0) {  // -1 removes the selection
        s->sel_start = s->sel_end;
        return 0;
      }
      if (b < 0 || static_cast<size_t>(b) > len) b = static_cast<long>(len);
      if (static_cast<size_t>(a) > len) a = static_cast<long>(len);
      s->sel_start = static_cast<size_t>(a);
      s->sel_end = static_cast<size_t>(b);
      return 0;
    }
    case EM_REPLACESEL:
      if (edit_replace(h, l ? reinterpret_cast<LPCSTR>(l) : "", false)) edit_changed(h);
      return 0;
    case EM_LIMITTEXT: state_of<EditState>(h)->limit = w ? w : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state_of<EditState>(h)->limit);
    case EM_GETMODIFY: return state_of<EditState>(h)->modified ? TRUE : FALSE;
    case EM_SETMODIFY: state_of<EditState>(h)->modified = w != 0; return 0;
    case EM_SETREADONLY: {
      DWORD st = style_of(h);
      SetWindowLongPtr(h, GWL_STYLE, w ? (st | ES_READONLY) : (st & ~ES_READONLY));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_CANUNDO: return TRUE;
    case EM_UNDO: {
      auto* s = state_of<EditState>(h);
      std::string u = s->undo;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        s->undo = edit_text(h);
        edit_text(h) = u;
      }
      edit_changed(h);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: state_of<EditState>(h)->undo.clear(); return 0;
    case EM_GETLINECOUNT: {
      std::lock_guard<std::recursive_mutex> lock(tree_mutex());
      const std::string& t = edit_text(h);
      return 1 + static_cast<LRESULT>(std::count(t.begin(), t.end(), '\n'));
    }
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_GETLINE: {
      std::string t;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        t = edit_text(h);
      }
      std::vector<std::pair<size_t, size_t>> lines;  // start, length
      size_t start = 0;
      for (size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == '\n') {
          size_t end = i;
          if (end > start && t[end - 1] == '\r') --end;
          lines.push_back({start, end - start});
          start = i + 1;
        }
      }
      if (m == EM_LINEINDEX) {
        long line = static_cast<long>(static_cast<int>(w));
        if (line < 0) line = 0;
        return static_cast<size_t>(line) < lines.size() ? static_cast<LRESULT>(lines[line].first) : -1;
      }
      if (m == EM_LINELENGTH) {
        long idx = static_cast<long>(static_cast<int>(w));
        for (auto& [s0, n] : lines)
          if (idx >= 0 && static_cast<size_t>(idx) <= s0 + n) return static_cast<LRESULT>(n);
        return 0;
      }
      if (w >= lines.size() || !l) return 0;
      auto* buf = reinterpret_cast<char*>(l);
      WORD cap = *reinterpret_cast<WORD*>(buf);  // the first word of the buffer holds its size
      size_t n = std::min<size_t>(cap, lines[w].second);
      std::memcpy(buf, t.data() + lines[w].first, n);
      return static_cast<LRESULT>(n);
    }
    case WM_CLEAR:
      if (!(style_of(h) & ES_READONLY) && edit_replace(h, "", true)) edit_changed(h);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (style_of(h) & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_PAINT: {
      std::string text;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        text = edit_text(h);
      }
      control_paint::paint_edit(h, text);
      ValidateRect(h, nullptr);
      return 0;
    }
    case WM_SETFOCUS: notify_parent_command(h, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: notify_parent_command(h, EN_KILLFOCUS); return 0;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

// ---- list box ---------------------------------------------------------------------------------

struct ListModel {
  std::vector<ListItem> items;
  int cur = -1;
  int top = 0;
  int caret = 0;
  UINT item_height = 16;
};

struct ListState : ControlState {
  std::shared_ptr<ListModel> model = std::make_shared<ListModel>();
  HWND combo = nullptr;  // the combo box a drop list belongs to
};

ListModel& model_of(HWND h) { return *state_of<ListState>(h)->model; }

bool list_multi(HWND h) { return (style_of(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool list_has_strings(HWND h) {
  DWORD st = style_of(h);
  return !(st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (st & LBS_HASSTRINGS);
}

int find_prefix(const std::vector<ListItem>& items, int after, const std::string& prefix, bool exact) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  int start = (after < -1 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const auto& t = items[static_cast<size_t>(i)].text;
    if (exact ? lower(t) == lower(prefix) : starts_with_nocase(t, prefix)) return i;
  }
  return -1;
}

int insert_item(ListModel& lm, int at, ListItem item, bool sorted) {
  int n = static_cast<int>(lm.items.size());
  if (sorted) {
    at = 0;
    while (at < n && lower(lm.items[static_cast<size_t>(at)].text) <= lower(item.text)) ++at;
  } else if (at < 0 || at > n) {
    at = n;
  }
  lm.items.insert(lm.items.begin() + at, std::move(item));
  if (lm.cur >= at) lm.cur++;
  return at;
}

void measure(HWND h, ListModel& lm, int index, UINT ctl_type) {
  HWND parent = GetParent(h);
  if (Wnd* w = wnd(h); w && !(w->style & WS_CHILD)) parent = nullptr;
  // Only a drop list has a combo box; a combo box measuring for itself is not a list.
  if (class_of(h) == WC_COMBOLBOX) {
    if (auto* s = state_of<ListState>(h); s->combo) {
      parent = GetParent(s->combo);
      h = s->combo;
    }
  }
  if (!parent) return;
  MEASUREITEMSTRUCT mis{ctl_type, static_cast<UINT>(GetDlgCtrlID(h)), static_cast<UINT>(index), 0, lm.item_height,
                        index >= 0 ? lm.items[static_cast<size_t>(index)].data : 0};
  SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (index >= 0)
    lm.items[static_cast<size_t>(index)].height = mis.itemHeight;
  else
    lm.item_height = mis.itemHeight;
}

RECT item_rect(HWND h, const ListModel& lm, int index) {
  RECT c{};
  GetClientRect(h, &c);
  int y = 0;
  for (int i = lm.top; i < index && i < static_cast<int>(lm.items.size()); ++i)
    y += static_cast<int>(lm.items[static_cast<size_t>(i)].height ? lm.items[static_cast<size_t>(i)].height : lm.item_height);
  int ih = static_cast<int>(index < static_cast<int>(lm.items.size()) && lm.items[static_cast<size_t>(index)].height
                                ? lm.items[static_cast<size_t>(index)].height
                                : lm.item_height);
  if (index < lm.top) y = -(lm.top - index) * static_cast<int>(lm.item_height);
  return RECT{0, y, c.right, y + ih};
}

int item_at(HWND h, const ListModel& lm, POINT p) {
  for (int i = lm.top; i < static_cast<int>(lm.items.size()); ++i) {
    RECT r = item_rect(h, lm, i);
    if (p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

void list_select_by_user(HWND h, int index);

LRESULT list_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto& lm = model_of(h);
  DWORD st = style_of(h);
  int n = static_cast<int>(lm.items.size());
  switch (m) {
    case WM_CREATE:
      if (st & LBS_OWNERDRAWFIXED) measure(h, lm, -1, ODT_LISTBOX);
      return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      ListItem it;
      if (list_has_strings(h))
        it.text = l ? reinterpret_cast<LPCSTR>(l) : "";
      else
        it.data = static_cast<ULONG_PTR>(l);
      int at = insert_item(lm, m == LB_ADDSTRING ? -1 : static_cast<int>(static_cast<INT_PTR>(w)), std::move(it),
                           m == LB_ADDSTRING && (st & LBS_SORT));
      if (st & LBS_OWNERDRAWVARIABLE) measure(h, lm, at, ODT_LISTBOX);
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case LB_DELETESTRING: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      lm.items.erase(lm.items.begin() + i);
      if (lm.cur == i) lm.cur = -1;
      else if (lm.cur > i) lm.cur--;
      InvalidateRect(h, nullptr, TRUE);
      return n - 1;
    }
    case LB_RESETCONTENT: lm.items.clear(); lm.cur = -1; lm.top = 0; InvalidateRect(h, nullptr, TRUE); return 0;
    case LB_GETCOUNT: return n;
    case LB_GETTEXT: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      if (!list_has_strings(h)) {
        if (l) *reinterpret_cast<ULONG_PTR*>(l) = lm.items[static_cast<size_t>(i)].data;
        return sizeof(ULONG_PTR);
      }
      return copy_text(lm.items[static_cast<size_t>(i)].text, reinterpret_cast<char*>(l));
    }
    case LB_GETTEXTLEN: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      return static_cast<LRESULT>(lm.items[static_cast<size_t>(i)].text.size());
    }
    case LB_GETCURSEL:
      if (list_multi(h)) return lm.caret < n ? lm.caret : LB_ERR;
      return lm.cur;
    case LB_SETCURSEL: {  // no notification
      int i = static_cast<int>(static_cast<INT_PTR>(w));
      if (list_multi(h)) return LB_ERR;
      if (i < 0 || i >= n) {
        lm.cur = -1;
        return i == -1 ? LB_ERR : LB_ERR;
      }
      lm.cur = i;
      lm.caret = i;
      for (auto& it : lm.items) it.selected = false;
      lm.items[static_cast<size_t>(i)].selected = true;
      InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case LB_SETSEL: {
      if (!list_multi(h)) return LB_ERR;
      int i = static_cast<int>(static_cast<INT_PTR>(l));
      if (i == -1) {
        for (auto& it : lm.items) it.selected = w != 0;
        return 0;
      }
      if (i < 0 || i >= n) return LB_ERR;
      lm.items[static_cast<size_t>(i)].selected = w != 0;
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      return list_multi(h) ? (lm.items[static_cast<size_t>(i)].selected ? 1 : 0) : (lm.cur == i ? 1 : 0);
    }
    case LB_GETSELCOUNT: {
      if (!list_multi(h)) return LB_ERR;
      return std::count_if(lm.items.begin(), lm.items.end(), [](const ListItem& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!list_multi(h)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(l);
      int k = 0;
      for (int i = 0; i < n && k < static_cast<int>(w); ++i)
        if (lm.items[static_cast<size_t>(i)].selected) {
          if (out) out[k] = i;
          ++k;
        }
      return k;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      int i = find_prefix(lm.items, static_cast<int>(static_cast<INT_PTR>(w)), l ? reinterpret_cast<LPCSTR>(l) : "",
                          m == LB_FINDSTRINGEXACT);
      if (i < 0) return LB_ERR;
      if (m == LB_SELECTSTRING) SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return i;
    }
    case LB_GETITEMDATA: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      return static_cast<LRESULT>(lm.items[static_cast<size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
      int i = static_cast<int>(static_cast<INT_PTR>(w));
      if (i < 0 || i >= n) return LB_ERR;
      lm.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(l);
      return 0;
    }
    case LB_GETTOPINDEX: return lm.top;
    case LB_SETTOPINDEX: {
      int i = static_cast<int>(w);
      if (i < 0 || (i >= n && n > 0)) return LB_ERR;
      lm.top = i;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case LB_SETCARETINDEX: lm.caret = static_cast<int>(w); return 0;
    case LB_GETCARETINDEX: return lm.caret;
    case LB_GETITEMHEIGHT: {
      int i = static_cast<int>(w);
      if ((st & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < n) return lm.items[static_cast<size_t>(i)].height;
      return lm.item_height;
    }
    case LB_SETITEMHEIGHT: {
      int i = static_cast<int>(w);
      if ((st & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < n)
        lm.items[static_cast<size_t>(i)].height = LOWORD(l);
      else
        lm.item_height = LOWORD(l);
      return 0;
    }
    case LB_GETITEMRECT: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n || !l) return LB_ERR;
      *reinterpret_cast<RECT*>(l) = item_rect(h, lm, i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      int i = item_at(h, lm, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      return i < 0 ? MAKELONG(static_cast<WORD>(n ? n - 1 : 0), 1) : MAKELONG(static_cast<WORD>(i), 0);
    }
    case WM_LBUTTONDOWN: {
      if (!state_of<ListState>(h)->combo) SetFocus(h);
      int i = item_at(h, lm, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (i >= 0) list_select_by_user(h, i);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      int i = item_at(h, lm, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (i >= 0 && (st & LBS_NOTIFY) && !state_of<ListState>(h)->combo) notify_parent_command(h, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      int i = list_multi(h) ? lm.caret : lm.cur;
      if (w == VK_DOWN) i = std::min(i + 1, n - 1);
      else if (w == VK_UP) i = std::max(i - 1, 0);
      else if (w == VK_HOME) i = 0;
      else if (w == VK_END) i = n - 1;
      else return 0;
      if (i >= 0 && i != lm.cur) list_select_by_user(h, i);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: if (st & LBS_NOTIFY) notify_parent_command(h, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: if (st & LBS_NOTIFY) notify_parent_command(h, LBN_KILLFOCUS); return 0;
    case WM_PAINT: {
      if (st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
        control_paint::paint_list_background(h);
        if (!IsWindow(h)) return 0;
        RECT c{};
        GetClientRect(h, &c);
        for (int i = lm.top; i < n; ++i) {
          RECT r = item_rect(h, lm, i);
          if (r.top >= c.bottom) break;
          bool sel = list_multi(h) ? lm.items[static_cast<size_t>(i)].selected : lm.cur == i;
          HWND combo = state_of<ListState>(h)->combo;
          draw_item(h, combo ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(i), sel ? ODS_SELECTED : 0,
                    lm.items[static_cast<size_t>(i)].data, r, combo);
        }
      } else {
        bool multi = list_multi(h);
        control_paint::paint_list(
            h, n, lm.top, static_cast<int>(lm.item_height), [&](int i) { return lm.items[static_cast<size_t>(i)].text; },
            [&](int i) { return multi ? lm.items[static_cast<size_t>(i)].selected : lm.cur == i; });
      }
      ValidateRect(h, nullptr);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

// ---- combo box --------------------------------------------------------------------------------

struct ComboState : ControlState {
  std::shared_ptr<ListModel> model = std::make_shared<ListModel>();
  HWND edit = nullptr;
  HWND list = nullptr;
  bool dropped = false;
  bool quiet = false;  // set while the combo itself changes its edit's text
  UINT dropped_width = 0;
  UINT field_height = 18;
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
    int count = std::max<int>(1, std::min<int>(static_cast<int>(s->model->items.size()), 8));
    int width = std::max<int>(r.right - r.left, static_cast<int>(s->dropped_width));
    SetWindowPos(s->list, HWND_TOP, r.left, r.bottom, width, count * static_cast<int>(s->model->item_height) + 2,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    SetCapture(s->list);
  } else {
    s->dropped = false;
    if (GetCapture() == s->list) ReleaseCapture();
    ShowWindow(s->list, SW_HIDE);
    notify_parent_command(h, CBN_CLOSEUP);
  }
}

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

void list_select_by_user(HWND h, int index) {
  auto* ls = state_of<ListState>(h);
  if (ls->combo) {
    combo_select_by_user(ls->combo, index);
    return;
  }
  auto& lm = *ls->model;
  if (list_multi(h)) {
    lm.items[static_cast<size_t>(index)].selected = !lm.items[static_cast<size_t>(index)].selected;
    lm.caret = index;
  } else {
    for (auto& it : lm.items) it.selected = false;
    lm.items[static_cast<size_t>(index)].selected = true;
    lm.cur = index;
    lm.caret = index;
  }
  InvalidateRect(h, nullptr, TRUE);
  if (style_of(h) & LBS_NOTIFY) notify_parent_command(h, LBN_SELCHANGE);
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
        s->edit = create_window(WC_EDIT, "", es, RECT{0, 0, c.right - 18, static_cast<LONG>(s->field_height)}, h,
                                COMBO_EDIT_ID);
      }
      DWORD ls = WS_BORDER | (combo_kind(h) == CBS_SIMPLE ? (WS_CHILD | WS_VISIBLE) : WS_POPUP);
      if (st & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
      if (st & CBS_OWNERDRAWVARIABLE) ls |= LBS_OWNERDRAWVARIABLE;
      if (st & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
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
        SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, static_cast<int>(s->field_height),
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
      return n - 1;
    }
    case CB_RESETCONTENT: lm.items.clear(); lm.cur = -1; combo_set_field(h, s); return CB_OKAY;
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
      if (static_cast<int>(static_cast<INT_PTR>(w)) == -1) s->field_height = LOWORD(l);
      else lm.item_height = LOWORD(l);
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
      int i = lm.cur;
      if (w == VK_DOWN) i = std::min(i + 1, n - 1);
      else if (w == VK_UP) i = std::max(i - 1, 0);
      else if (w == VK_F5) return 0;
      else return 0;
      if (i >= 0 && i != lm.cur) combo_select_by_user(h, i);
      return 0;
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
        RECT rc{0, 0, 0, static_cast<LONG>(s->field_height)};
        RECT c{};
        GetClientRect(h, &c);
        rc.right = c.right - 18;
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

// ---- up-down ----------------------------------------------------------------------------------

struct UpDownState : ControlState {
  int lower = 100, upper = 0;  // the control's own default range
  int pos = 0;
  HWND buddy = nullptr;
  UINT base = 10;
};

void updown_show_buddy(HWND h, UpDownState* s) {
  if (!s->buddy || !(style_of(h) & UDS_SETBUDDYINT)) return;
  std::string t = s->base == 16 ? ([&] {
    char b[32];
    std::snprintf(b, sizeof b, "0x%04X", s->pos);
    return std::string(b);
  })()
                                : std::to_string(s->pos);
  SetWindowText(s->buddy, t.c_str());
}

int updown_clamp(const UpDownState* s, int v) {
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  return std::clamp(v, lo, hi);
}

// Reads the buddy's number back, as the control does before stepping.
void updown_read_buddy(HWND h, UpDownState* s) {
  if (!s->buddy || !(style_of(h) & UDS_SETBUDDYINT)) return;
  std::string t = text_of(s->buddy);
  t.erase(std::remove(t.begin(), t.end(), ','), t.end());
  if (t.empty()) return;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, s->base == 16 ? 16 : 10);
  if (end && *end == 0) s->pos = updown_clamp(s, static_cast<int>(v));
}

void updown_step(HWND h, int direction) {
  auto* s = state_of<UpDownState>(h);
  updown_read_buddy(h, s);
  int delta = (s->upper >= s->lower ? 1 : -1) * direction;
  NMUPDOWN nm{};
  nm.iPos = s->pos;
  nm.iDelta = delta;
  if (notify_parent(h, UDN_DELTAPOS, &nm.hdr)) return;  // vetoed
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  int next = s->pos + nm.iDelta;
  if (next > hi) next = (style_of(h) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (style_of(h) & UDS_WRAP) ? hi : lo;
  s->pos = next;
  updown_show_buddy(h, s);
  HWND p = GetParent(h);
  if (p) SendMessage(p, (style_of(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, s->pos),
                     reinterpret_cast<LPARAM>(h));
}

LRESULT updown_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* s = state_of<UpDownState>(h);
  switch (m) {
    case WM_CREATE:
      if (style_of(h) & UDS_AUTOBUDDY) {
        HWND prev = GetWindow(h, GW_HWNDPREV);
        if (prev) SendMessage(h, UDM_SETBUDDY, reinterpret_cast<WPARAM>(prev), 0);
      }
      return 0;
    case UDM_SETRANGE: s->upper = static_cast<SHORT>(LOWORD(l)); s->lower = static_cast<SHORT>(HIWORD(l)); return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32: s->lower = static_cast<int>(w); s->upper = static_cast<int>(l); return 0;
    case UDM_GETRANGE32:
      if (w) *reinterpret_cast<int*>(w) = s->lower;
      if (l) *reinterpret_cast<int*>(l) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {  // no notification
      int old = s->pos;
      s->pos = updown_clamp(s, m == UDM_SETPOS ? static_cast<SHORT>(LOWORD(l)) : static_cast<int>(l));
      updown_show_buddy(h, s);
      return m == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(old)) : old;
    }
    case UDM_GETPOS: {
      updown_read_buddy(h, s);
      return MAKELONG(static_cast<WORD>(s->pos), 0);
    }
    case UDM_GETPOS32:
      updown_read_buddy(h, s);
      if (l) *reinterpret_cast<BOOL*>(l) = FALSE;
      return s->pos;
    case UDM_SETBUDDY: {
      HWND old = s->buddy;
      s->buddy = reinterpret_cast<HWND>(w);
      DWORD st = style_of(h);
      if (s->buddy && (st & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        // Sits beside the buddy, which gives up the room.
        RECT b{};
        GetWindowRect(s->buddy, &b);
        HWND p = GetParent(h);
        POINT tl{b.left, b.top};
        ScreenToClient(p, &tl);
        int bw = b.right - b.left, bh = b.bottom - b.top, uw = 16;
        if (st & UDS_ALIGNRIGHT) {
          MoveWindow(s->buddy, tl.x, tl.y, bw - uw, bh, TRUE);
          MoveWindow(h, tl.x + bw - uw, tl.y, uw, bh, TRUE);
        } else {
          MoveWindow(s->buddy, tl.x + uw, tl.y, bw - uw, bh, TRUE);
          MoveWindow(h, tl.x, tl.y, uw, bh, TRUE);
        }
      }
      updown_show_buddy(h, s);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETBASE: {
      UINT old = s->base;
      if (w != 10 && w != 16) return 0;
      s->base = static_cast<UINT>(w);
      updown_show_buddy(h, s);
      return old;
    }
    case UDM_GETBASE: return s->base;
    case UDM_SETACCEL: return TRUE;
    case WM_LBUTTONDOWN: {
      RECT c{};
      GetClientRect(h, &c);
      bool horz = (style_of(h) & UDS_HORZ) != 0;
      bool up = horz ? GET_X_LPARAM(l) >= c.right / 2 : GET_Y_LPARAM(l) < c.bottom / 2;
      updown_step(h, up ? 1 : -1);
      return 0;
    }
    case WM_PAINT:
      control_paint::paint_updown(h, (style_of(h) & UDS_HORZ) != 0);
      ValidateRect(h, nullptr);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN:
      if (w == VK_UP || w == VK_RIGHT) updown_step(h, 1);
      if (w == VK_DOWN || w == VK_LEFT) updown_step(h, -1);
      return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

void register_controls() {
  register_class(WC_STATIC, &static_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(WC_BUTTON, &button_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(WC_EDIT, &edit_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(WC_LISTBOX, &list_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(WC_COMBOLBOX, &list_proc, CS_DBLCLKS | CS_SAVEBITS);
  register_class(WC_COMBOBOX, &combo_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(UPDOWN_CLASS, &updown_proc, 0);
  void register_more_controls();
  register_more_controls();
}

}  // namespace ui

BOOL GetComboBoxInfo(HWND hwndCombo, COMBOBOXINFO* pcbi) {
  return static_cast<BOOL>(SendMessage(hwndCombo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(pcbi)));
}
