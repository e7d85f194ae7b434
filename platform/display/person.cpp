// Real message boxes, file dialogs and popup menus built from the window layer's own controls, and the modal loop that waits for the person.
#include "platform/display/person.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_paint.h"
#include "platform/ui/menu.h"

namespace display {

namespace {

// One message as the loops run it: filters, the dialog's keys, dispatch. False on WM_QUIT.
bool RunOne(HWND dlg) {
  MSG m;
  if (!GetMessage(&m, nullptr, 0, 0)) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  if (ui::run_message_filters(m)) return true;
  if (dlg && IsWindow(dlg) && IsDialogMessage(dlg, &m)) return true;
  TranslateMessage(&m);
  DispatchMessage(&m);
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// ---- message box -------------------------------------------------------------------------------

std::optional<uihost::Step> MessageBoxStep(const uihost::Record& r) {
  std::vector<std::string> lines = Lines(r.text);
  size_t widest = 10;
  for (const auto& l : lines) widest = std::max(widest, l.size());
  int buttons = static_cast<int>(r.buttons.size());
  short textW = static_cast<short>(std::min<size_t>(widest * 5 + 8, 400));
  short rowW = static_cast<short>(buttons * 56);
  short cx = static_cast<short>(std::max<int>(textW, rowW) + 20);
  short textH = static_cast<short>(lines.size() * 9 + 4);
  short cy = static_cast<short>(textH + 40);
  ui::DialogTemplate t;
  t.caption = r.caption.c_str();
  t.cx = cx;
  t.cy = cy;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.items.push_back(ui::DialogItem{-1, WC_STATIC, r.text.c_str(), 10, 10, textW, textH, SS_LEFT | SS_NOPREFIX});
  short x = static_cast<short>((cx - rowW) / 2 + 3);
  for (int i = 0; i < buttons; ++i) {
    bool def = r.button_ids[static_cast<size_t>(i)] == r.default_answer;
    t.items.push_back(ui::DialogItem{r.button_ids[static_cast<size_t>(i)], WC_BUTTON, r.buttons[static_cast<size_t>(i)].c_str(),
                                     static_cast<short>(x + i * 56), static_cast<short>(textH + 18), 50, 14,
                                     (def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP});
  }
  int def = r.default_answer;
  bool canCancel = std::find(r.button_ids.begin(), r.button_ids.end(), IDCANCEL) != r.button_ids.end() || buttons == 1;
  auto proc = [def, canCancel, only = buttons == 1 ? r.button_ids[0] : 0](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      if (HWND b = GetDlgItem(h, def)) SetFocus(b);
      return FALSE;
    }
    if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
      int id = LOWORD(w);
      // Escape and the close box answer Cancel, or the only button there is.
      if (id == IDCANCEL && !canCancel) return TRUE;
      EndDialog(h, id == IDCANCEL && only ? only : id);
      return TRUE;
    }
    return FALSE;
  };
  INT_PTR got = ui::run_modal(t, r.owner, proc, 0);
  uihost::Step s;
  s.kind = uihost::Kind::MessageBox;
  s.answer = got > 0 ? static_cast<int>(got) : def;
  return s;
}

// ---- file and folder dialogs ---------------------------------------------------------------------

constexpr int kFolderEdit = 100, kList = 101, kNameEdit = 102, kFilter = 103, kUp = 104;

struct Browse {
  std::string folder;
  std::vector<std::pair<std::string, std::string>> filters;  // name, patterns "*.wio;*.txt"
  int filter = 0;
  bool folders_only = false;
  std::vector<pfs::FindEntry> shown;
  std::string chosen;
};

bool Matches(const std::string& name, const std::string& patterns) {
  size_t a = 0;
  while (a <= patterns.size()) {
    size_t b = patterns.find(';', a);
    std::string p = patterns.substr(a, b == std::string::npos ? std::string::npos : b - a);
    if (p == "*" || p == "*.*" || p.empty()) return true;
    if (p.size() > 1 && p[0] == '*' && name.size() >= p.size() - 1) {
      std::string tail = p.substr(1), end = name.substr(name.size() - tail.size());
      if (strcasecmp(tail.c_str(), end.c_str()) == 0) return true;
    }
    if (b == std::string::npos) break;
    a = b + 1;
  }
  return false;
}

void Fill(HWND dlg, Browse* b) {
  SetDlgItemText(dlg, kFolderEdit, b->folder.c_str());
  HWND list = GetDlgItem(dlg, kList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  b->shown.clear();
  std::vector<pfs::FindEntry> all = pfs::ListFolder(b->folder, "*");
  std::sort(all.begin(), all.end(), [](const pfs::FindEntry& x, const pfs::FindEntry& y) {
    if (x.isDirectory != y.isDirectory) return x.isDirectory;
    return strcasecmp(x.name.c_str(), y.name.c_str()) < 0;
  });
  std::string patterns = b->filters.empty() ? "*" : b->filters[static_cast<size_t>(b->filter)].second;
  for (const auto& e : all) {
    if (e.name == "." || e.name == ".." || (!e.name.empty() && e.name[0] == '.')) continue;
    if (!e.isDirectory && (b->folders_only || !Matches(e.name, patterns))) continue;
    b->shown.push_back(e);
    std::string label = e.isDirectory ? "[" + e.name + "]" : e.name;
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
  }
}

std::string Parent(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  size_t slash = f.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : f.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::optional<uihost::Step> FileDialogStep(uihost::Kind kind, const uihost::Record& r) {
  Browse b;
  b.folders_only = kind == uihost::Kind::FolderDialog;
  for (const auto& f : r.buttons) {
    size_t bar = f.find('|');
    b.filters.emplace_back(f.substr(0, bar), bar == std::string::npos ? "*" : f.substr(bar + 1));
  }
  std::string start = r.text;
  if (b.folders_only) {
    b.folder = start;
  } else if (!start.empty() && start.find('/') != std::string::npos) {
    b.folder = start.substr(0, start.rfind('/'));
    start = start.substr(start.rfind('/') + 1);
  }
  if (b.folder.empty() || !pfs::IsDirectory(b.folder)) {
    char cwd[1024] = "";
    GetCurrentDirectory(sizeof cwd, cwd);
    b.folder = cwd;
  }
  ui::DialogTemplate t;
  t.caption = r.caption.c_str();
  t.cx = 260;
  t.cy = 190;
  t.items = {
      {-1, WC_STATIC, "Look in:", 7, 9, 46, 8},
      {kFolderEdit, WC_EDIT, "", 56, 7, 162, 12, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
      {kUp, WC_BUTTON, "Up", 222, 6, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
      {kList, WC_LISTBOX, "", 7, 24, 245, 110, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
      {-1, WC_STATIC, b.folders_only ? "Folder:" : "Name:", 7, 141, 46, 8},
      {kNameEdit, WC_EDIT, b.folders_only ? "" : start.c_str(), 56, 139, 142, 12, ES_AUTOHSCROLL | WS_TABSTOP,
       WS_EX_CLIENTEDGE},
      {-1, WC_STATIC, "Type:", 7, 159, 46, 8},
      {kFilter, WC_COMBOBOX, "", 56, 157, 142, 60, CBS_DROPDOWNLIST | WS_TABSTOP},
      {IDOK, WC_BUTTON, b.folders_only ? "OK" : (r.caption.find("Save") != std::string::npos ? "Save" : "Open"), 202,
       138, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {IDCANCEL, WC_BUTTON, "Cancel", 202, 156, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
  };
  if (b.folders_only) {
    t.items[6].hidden = true;
    t.items[7].hidden = true;
  }
  auto proc = [&b](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    switch (m) {
      case WM_INITDIALOG:
        for (const auto& f : b.filters)
          SendDlgItemMessage(h, kFilter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
        SendDlgItemMessage(h, kFilter, CB_SETCURSEL, 0, 0);
        Fill(h, &b);
        SetFocus(GetDlgItem(h, kNameEdit));
        return FALSE;
      case WM_COMMAND: {
        int id = LOWORD(w), code = HIWORD(w);
        int sel = static_cast<int>(SendDlgItemMessage(h, kList, LB_GETCURSEL, 0, 0));
        const pfs::FindEntry* entry = sel >= 0 && sel < static_cast<int>(b.shown.size()) ? &b.shown[static_cast<size_t>(sel)] : nullptr;
        if (id == kList && code == LBN_SELCHANGE && entry && !entry->isDirectory) {
          SetDlgItemText(h, kNameEdit, entry->name.c_str());
        } else if (id == kList && code == LBN_DBLCLK && entry) {
          if (entry->isDirectory) {
            b.folder = Join(b.folder, entry->name);
            Fill(h, &b);
          } else {
            b.chosen = Join(b.folder, entry->name);
            EndDialog(h, IDOK);
          }
        } else if (id == kUp && code == BN_CLICKED) {
          b.folder = Parent(b.folder);
          Fill(h, &b);
        } else if (id == kFilter && code == CBN_SELCHANGE) {
          b.filter = std::max(0, static_cast<int>(SendDlgItemMessage(h, kFilter, CB_GETCURSEL, 0, 0)));
          Fill(h, &b);
        } else if (id == IDOK && code == BN_CLICKED) {
          char buf[1024] = "";
          GetDlgItemText(h, kFolderEdit, buf, sizeof buf);
          if (std::string typed = buf; !typed.empty() && typed != b.folder && pfs::IsDirectory(typed)) {
            b.folder = typed;
            Fill(h, &b);
            return TRUE;
          }
          GetDlgItemText(h, kNameEdit, buf, sizeof buf);
          std::string name = buf;
          if (b.folders_only) {
            b.chosen = name.empty() ? b.folder : Join(b.folder, name);
            EndDialog(h, IDOK);
          } else if (!name.empty() && pfs::IsDirectory(Join(b.folder, name))) {
            b.folder = Join(b.folder, name);
            SetDlgItemText(h, kNameEdit, "");
            Fill(h, &b);
          } else if (!name.empty()) {
            b.chosen = Join(b.folder, name);
            EndDialog(h, IDOK);
          }
        } else if (id == IDCANCEL && code == BN_CLICKED) {
          EndDialog(h, IDCANCEL);
        }
        return TRUE;
      }
      default: return FALSE;
    }
  };
  INT_PTR got = ui::run_modal(t, r.owner, proc, 0);
  uihost::Step s;
  s.kind = kind;
  s.answer = got == IDOK && !b.chosen.empty() ? 1 : 0;
  s.text = s.answer ? b.chosen : std::string();
  return s;
}

// ---- colour and font dialogs ----------------------------------------------------------------------

// A small form of labelled edits with OK and Cancel; the texts typed when OK ends it.
bool AskFields(const std::string& caption, HWND owner, const std::vector<std::string>& labels,
               std::vector<std::string>* values) {
  ui::DialogTemplate t;
  t.caption = caption.c_str();
  short rows = static_cast<short>(labels.size());
  t.cx = 180;
  t.cy = static_cast<short>(rows * 18 + 34);
  for (short i = 0; i < rows; ++i) {
    t.items.push_back(ui::DialogItem{-1, WC_STATIC, labels[static_cast<size_t>(i)].c_str(), 7, static_cast<short>(9 + i * 18), 50, 8});
    t.items.push_back(ui::DialogItem{200 + i, WC_EDIT, (*values)[static_cast<size_t>(i)].c_str(), 60, static_cast<short>(7 + i * 18),
                                     110, 12, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE});
  }
  t.items.push_back(ui::DialogItem{IDOK, WC_BUTTON, "OK", 66, static_cast<short>(rows * 18 + 12), 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
  t.items.push_back(ui::DialogItem{IDCANCEL, WC_BUTTON, "Cancel", 120, static_cast<short>(rows * 18 + 12), 50, 14, BS_PUSHBUTTON | WS_TABSTOP});
  auto proc = [values, rows](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
      if (LOWORD(w) == IDOK)
        for (short i = 0; i < rows; ++i) {
          char buf[256] = "";
          GetDlgItemText(h, 200 + i, buf, sizeof buf);
          (*values)[static_cast<size_t>(i)] = buf;
        }
      EndDialog(h, LOWORD(w));
      return TRUE;
    }
    return FALSE;
  };
  return ui::run_modal(t, owner, proc, 0) == IDOK;
}

std::optional<uihost::Step> ColourStep(const uihost::Record& r) {
  COLORREF start = r.text.empty() ? 0 : static_cast<COLORREF>(std::strtoul(r.text.c_str(), nullptr, 10));
  std::vector<std::string> v{std::to_string(GetRValue(start)), std::to_string(GetGValue(start)), std::to_string(GetBValue(start))};
  uihost::Step s;
  s.kind = uihost::Kind::ColorDialog;
  if (!AskFields(r.caption, r.owner, {"Red:", "Green:", "Blue:"}, &v)) return s;
  auto part = [](const std::string& t) { return static_cast<int>(std::clamp(std::strtol(t.c_str(), nullptr, 10), 0L, 255L)); };
  s.answer = 1;
  s.text = std::to_string(RGB(part(v[0]), part(v[1]), part(v[2])));
  return s;
}

std::optional<uihost::Step> FontStep(const uihost::Record& r) {
  std::vector<std::string> v{r.text.empty() ? "MS Shell Dlg" : r.text, "10"};
  uihost::Step s;
  s.kind = uihost::Kind::FontDialog;
  if (!AskFields(r.caption, r.owner, {"Font:", "Size:"}, &v)) return s;
  s.answer = static_cast<int>(std::clamp(std::strtol(v[1].c_str(), nullptr, 10), 0L, 1000L));
  s.text = v[0];
  return s;
}

// ---- popup menus ----------------------------------------------------------------------------------

// Shows the menu at (x, y) and waits for a choice: a click on an enabled command, Enter on the lit
// one; Escape or a click elsewhere dismisses it (0). A popup item opens its own menu beside it.
UINT TrackMenu(HMENU menu, int x, int y, HWND owner) {
  HWND popup = ui::CreatePopupMenuWindow(menu, x, y, owner);
  if (!popup) return 0;
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  UINT chosen = 0;
  bool done = false;
  auto choose = [&](int index) {
    if (index < 0) return;
    UINT st = GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
    if (st == static_cast<UINT>(-1) || (st & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) return;
    if (st & MF_POPUP) {
      RECT item = ui::PopupMenuItemRect(popup, index);
      POINT at{item.right, item.top};
      ClientToScreen(popup, &at);
      if (HMENU sub = GetSubMenu(menu, index)) {
        if (owner) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), index);
        chosen = TrackMenu(sub, at.x, at.y, owner);
      }
      done = true;
      return;
    }
    chosen = GetMenuItemID(menu, index);
    done = true;
  };
  auto step = [&](int dir) {
    int n = GetMenuItemCount(menu), hot = ui::PopupMenuHot(popup);
    for (int k = 1; k <= n; ++k) {
      int i = ((hot < 0 ? (dir > 0 ? -1 : 0) : hot) + dir * k + n * 2) % n;
      UINT st = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      if (!(st & MF_SEPARATOR)) {
        ui::SetPopupMenuHot(popup, i);
        return;
      }
    }
  };
  while (!done && IsWindow(popup)) {
    MSG m;
    if (!GetMessage(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.hwnd == popup && (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)) {
      POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
      int at = ui::PopupMenuItemAt(popup, p);
      ui::SetPopupMenuHot(popup, at);
      if (m.message == WM_LBUTTONUP) choose(at);
      continue;
    }
    if (m.hwnd == popup && (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK)) continue;
    if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) {
      done = true;  // a click elsewhere dismisses the menu and goes nowhere
      continue;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      if (m.wParam == VK_ESCAPE) done = true;
      else if (m.wParam == VK_DOWN) step(1);
      else if (m.wParam == VK_UP) step(-1);
      else if (m.wParam == VK_RETURN || m.wParam == VK_RIGHT)
        choose(ui::PopupMenuHot(popup));
      continue;
    }
    if (m.message == WM_KEYUP || m.message == WM_CHAR || m.message == WM_SYSKEYUP) continue;
    DispatchMessage(&m);
  }
  if (IsWindow(popup)) DestroyWindow(popup);
  return chosen;
}

}  // namespace

void RunUntilEnded(HWND dlg) {
  while (!ui::dialog_ended(dlg))
    if (!RunOne(dlg)) break;
}

void RunWhileShown(HWND window) {
  while (IsWindow(window) && IsWindowVisible(window))
    if (!RunOne(nullptr)) break;
}

std::optional<uihost::Step> AskPerson(uihost::Kind kind, const uihost::Record& about) {
  switch (kind) {
    case uihost::Kind::MessageBox: return MessageBoxStep(about);
    case uihost::Kind::Dialog: {
      uihost::Step s;
      s.kind = kind;
      s.act = [](HWND dlg) {
        RunUntilEnded(dlg);
        return 0;
      };
      return s;
    }
    case uihost::Kind::FileDialog:
    case uihost::Kind::FolderDialog: return FileDialogStep(kind, about);
    case uihost::Kind::PopupMenu: {
      int x = 0, y = 0;
      std::sscanf(about.answer_text.c_str(), "%d,%d", &x, &y);
      uihost::Step s;
      s.kind = kind;
      s.answer = static_cast<int>(TrackMenu(static_cast<HMENU>(about.object), x, y, about.owner));
      return s;
    }
    case uihost::Kind::ColorDialog: return ColourStep(about);
    case uihost::Kind::FontDialog: return FontStep(about);
  }
  return std::nullopt;
}

}  // namespace display
