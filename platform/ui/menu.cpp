// Menus as item lists with states; popups are recorded and answered by the UI host script.
#include "platform/ui/menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/module/resources.h"
#include "platform/ui/window_impl.h"

namespace {

// Keeps every menu in one process-wide table, where an HMENU is a numeric key rather than a
// pointer, and implements the Win32 menu calls on it. Calls that address an item lock the table
// and go through locate, which yields the owning menu and an index, so a command id can reach into
// nested popups. Popups are separate menus that items refer to by handle. Templates registered as
// resources are turned into live menus through the same public calls. Nothing is drawn:
// TrackPopupMenu renders the menu as text, takes the choice from the UI host script and reports it
// to the owner window.
struct Item {
  UINT id = 0;
  std::string text;
  UINT flags = 0;  // MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT
  HMENU sub = nullptr;
};

struct Menu {
  std::vector<Item> items;
  bool popup = false;
};

struct Menus {
  // Recursive because locked functions call other locking ones, as GetMenuState does with
  // GetMenuItemCount.
  std::recursive_mutex m;
  std::map<uintptr_t, std::unique_ptr<Menu>> all;
  // Raised by 4 before each use, so the first handle is 0x30004 and the value of a destroyed menu
  // is not handed out again.
  uintptr_t next = 0x30000;
  std::map<HWND, HMENU> bars;
};

Menus& menus() {
  // Allocated once and not deleted, so menu calls made during static destruction still find a live
  // table.
  static Menus* m = new Menus;
  return *m;
}

// Call with the table lock held; the returned pointer is good until that menu is erased. Null and
// unknown handles both give nullptr.
Menu* find(HMENU h) {
  auto it = menus().all.find(reinterpret_cast<uintptr_t>(h));
  return it == menus().all.end() ? nullptr : it->second.get();
}

HMENU make(bool popup) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  menus().next += 4;
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  menus().all[menus().next] = std::move(menu);
  return reinterpret_cast<HMENU>(menus().next);
}

// Finds an item by command (searching popups too) or by position.
bool locate(HMENU h, UINT pos, UINT flags, Menu** owner, size_t* index) {
  Menu* m = find(h);
  if (!m) return false;
  if (flags & MF_BYPOSITION) {
    // Positions count within this menu alone; popups are not entered. On failure the outputs keep
    // the caller's values, which InsertMenu relies on.
    if (pos >= m->items.size()) return false;
    *owner = m;
    *index = pos;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    // Popups and separators carry no command, so looking up id 0 does not stop at them.
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == pos) {
      *owner = m;
      *index = i;
      return true;
    }
    // Depth first in item order: if item 0 is a popup containing command 57, that one wins over a
    // 57 at position 1 of the outer menu.
    if ((it.flags & MF_POPUP) && locate(it.sub, pos, flags, owner, index)) return true;
  }
  return false;
}

// With MF_POPUP the id argument carries the submenu handle, and the item's own id stays 0. Flags
// outside the mask, such as MF_BYPOSITION, are dropped so that they don't end up in the item's
// state.
Item item_of(UINT flags, UINT_PTR id, LPCSTR text) {
  Item it;
  it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT | MF_OWNERDRAW);
  if (flags & MF_POPUP)
    it.sub = reinterpret_cast<HMENU>(id);
  else
    it.id = static_cast<UINT>(id);
  // For owner-drawn items the text argument is application data rather than a string, so it must
  // not be read as one.
  if (text && !(flags & (MF_SEPARATOR | MF_OWNERDRAW))) it.text = text;
  return it;
}

void destroy(HMENU h) {
  Menu* m = find(h);
  if (!m) return;
  // Submenus go first, because erasing this menu's entry frees the item list being walked.
  for (auto& it : m->items)
    if (it.flags & MF_POPUP) destroy(it.sub);
  menus().all.erase(reinterpret_cast<uintptr_t>(h));
}

}  // namespace

HMENU CreateMenu() { return make(false); }
HMENU CreatePopupMenu() { return make(true); }

BOOL DestroyMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  if (!find(h)) return FALSE;
  destroy(h);
  return TRUE;
}

BOOL IsMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  return find(h) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* m = find(h);
  if (!m) return FALSE;
  m->items.push_back(item_of(flags, id, text));
  return TRUE;
}

BOOL InsertMenu(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* m = find(h);
  if (!m) return FALSE;
  Menu* owner = m;
  size_t index = m->items.size();
  // A position of -1 appends. Otherwise the new item goes before the one found, and with a command
  // id that may be inside a nested popup, as locate redirects owner. An unknown command fails,
  // while position 7 in a three-item menu becomes index 3.
  if (pos != static_cast<UINT>(-1) && !locate(h, pos, flags & MF_BYPOSITION, &owner, &index)) {
    if (!(flags & MF_BYPOSITION)) return FALSE;
    index = m->items.size();  // past the end: appended
  }
  owner->items.insert(owner->items.begin() + static_cast<long>(index), item_of(flags, id, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!locate(h, pos, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  // Replaces the whole item, so a check mark or grey state is lost unless flags repeats it.
  owner->items[index] = item_of(flags, id, text);
  return TRUE;
}

static BOOL remove_item(HMENU h, UINT pos, UINT flags, bool destroy_popup) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!locate(h, pos, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  // Copied before the erase, since the submenu handle is still needed afterwards. Popup items can
  // be removed by position only, as a command lookup skips them.
  Item it = owner->items[index];
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  if (destroy_popup && (it.flags & MF_POPUP)) destroy(it.sub);
  return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) { return remove_item(h, pos, flags, true); }
int GetMenuItemCount(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* m = find(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* m = find(h);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return static_cast<UINT>(-1);
  const Item& it = m->items[static_cast<size_t>(pos)];
  // A popup has no command id, so it gives the same -1 as a bad position.
  if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
  return it.id;
}

HMENU GetSubMenu(HMENU h, int pos) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* m = find(h);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return nullptr;
  const Item& it = m->items[static_cast<size_t>(pos)];
  return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!locate(h, id, flags, &owner, &index)) return static_cast<UINT>(-1);
  const Item& it = owner->items[index];
  UINT st = it.flags & ~MF_POPUP;
  // A popup's item count goes above the low byte: three entries add 0x300 to the state flags.
  if (it.flags & MF_POPUP) st |= (static_cast<UINT>(GetMenuItemCount(it.sub)) << 8) | MF_POPUP;
  return st;
}

int GetMenuString(HMENU h, UINT id, LPSTR buf, int cch, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!locate(h, id, flags, &owner, &index)) return 0;
  const std::string& t = owner->items[index].text;
  // Without a buffer the full length is returned, not counting the terminator. Otherwise the text
  // is cut to fit: "Open" with cch 3 stores "Op" and returns 2.
  if (!buf || cch <= 0) return static_cast<int>(t.size());
  size_t n = std::min(t.size(), static_cast<size_t>(cch - 1));
  std::memcpy(buf, t.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}

UINT EnableMenuItem(HMENU h, UINT id, UINT enable) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!locate(h, id, enable & MF_BYPOSITION, &owner, &index)) return static_cast<UINT>(-1);
  Item& it = owner->items[index];
  UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing neither enables the item. The previous bits are
  // returned, and -1 means the item was not found.
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!locate(h, id, check & MF_BYPOSITION, &owner, &index)) return static_cast<DWORD>(-1);
  Item& it = owner->items[index];
  DWORD old = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

HMENU GetMenu(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  auto it = menus().bars.find(hWnd);
  // An entry may outlast its window, so the handle is checked again here before the menu is
  // returned.
  return it == menus().bars.end() || !IsWindow(hWnd) ? nullptr : it->second;
}

BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  if (!IsWindow(hWnd)) return FALSE;
  {
    // The lock covers just the table update and is released before the window layer is told about
    // the bar.
    std::lock_guard<std::recursive_mutex> lock(menus().m);
    menus().bars[hWnd] = hMenu;
  }
  ui::set_menu_bar(hWnd, hMenu != nullptr);
  return TRUE;
}

namespace ui {

namespace {
void fill(HMENU h, const std::vector<MenuItemDef>& items) {
  for (const auto& d : items) {
    // A non-empty child list is what makes a popup, and its id is then ignored. An entry with id 0
    // and no text becomes a separator; the rest are commands.
    if (!d.popup.empty()) {
      HMENU sub = CreatePopupMenu();
      fill(sub, d.popup);
      AppendMenu(h, MF_POPUP | d.flags, reinterpret_cast<UINT_PTR>(sub), d.text);
    } else if (d.id == 0 && (!d.text || !*d.text)) {
      AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(h, MF_STRING | d.flags, d.id, d.text);
    }
  }
}
}  // namespace

HMENU menu_from_template(const MenuTemplate& tmpl) {
  HMENU h = CreateMenu();
  fill(h, tmpl.items);
  return h;
}

void register_menu(HMODULE module, const MenuTemplate* tmpl) {
  // The size registered here is what LoadMenu compares before casting the data back to a
  // MenuTemplate, so the two must stay in step.
  if (tmpl) sys::RegisterResource(module, RT_MENU, tmpl->id, tmpl, sizeof(MenuTemplate));
}

std::vector<std::string> describe_menu(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(menus().m);
  std::vector<std::string> out;
  Menu* m = find(h);
  if (!m) return out;
  for (const auto& it : m->items) {
    if (it.flags & MF_SEPARATOR) {
      out.push_back("-");
      continue;
    }
    // Fields are separated by tabs: a greyed "Save" with id 57 gives "Save\t57\tgrey". A popup
    // shows ">" in place of an id, and its children are not listed.
    std::string line = it.text + "\t" + ((it.flags & MF_POPUP) ? std::string(">") : std::to_string(it.id));
    if (it.flags & (MF_GRAYED | MF_DISABLED)) line += "\tgrey";
    if (it.flags & MF_CHECKED) line += "\tchecked";
    out.push_back(line);
  }
  return out;
}

}  // namespace ui

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR name) {
  // Menus are registered under numeric ids, so string names are refused.
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  sys::ResourceBlob blob;
  // Looks in the given module first, then under the null module; a null hInstance is not looked up
  // twice.
  if (!sys::FindResourceBlob(hInstance, RT_MENU, id, &blob) &&
      !(hInstance && sys::FindResourceBlob(nullptr, RT_MENU, id, &blob)))
    return nullptr;
  if (blob.size != sizeof(ui::MenuTemplate)) return nullptr;
  return ui::menu_from_template(*static_cast<const ui::MenuTemplate*>(blob.data));
}

BOOL TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(h)) return FALSE;
  // Sent synchronously before the menu is described, so the owner can still grey, check or add
  // items and have them show in the record.
  if (owner && IsWindow(owner)) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), 0);
  uihost::Record rec;
  rec.kind = uihost::Kind::PopupMenu;
  rec.owner = owner;
  rec.style = flags;
  auto lines = ui::describe_menu(h);
  for (size_t i = 0; i < lines.size(); ++i) rec.text += (i ? "\n" : "") + lines[i];
  rec.answer_text = std::to_string(x) + "," + std::to_string(y);
  rec.object = h;
  UINT chosen = 0;
  // With no scripted step the choice stays 0, which counts as dismissing the menu.
  if (auto step = uihost::take(uihost::Kind::PopupMenu, rec)) {
    rec.scripted = true;
    chosen = static_cast<UINT>(step->answer);
    if (chosen) {
      UINT st = GetMenuState(h, chosen, MF_BYCOMMAND);
      // The -1 test has to come first, as -1 has every flag bit set. A rejected choice is noted as
      // an error and then handled like a dismissal.
      if (st == static_cast<UINT>(-1) || (st & (MF_GRAYED | MF_DISABLED | MF_POPUP))) {
        uihost::note_error("popup menu choice " + std::to_string(chosen) +
                           (st == static_cast<UINT>(-1) ? " is not in the menu" : " is grey"));
        chosen = 0;
      }
    }
  }
  rec.answer = static_cast<int>(chosen);
  uihost::record(rec);
  // With TPM_RETURNCMD the command id itself is the result and no WM_COMMAND is posted. Otherwise
  // the result just tells whether something was chosen, and the command arrives later through the
  // owner's message queue.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (!chosen) return FALSE;
  if (owner && !(flags & TPM_NONOTIFY)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}
