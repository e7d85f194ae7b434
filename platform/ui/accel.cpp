// Accelerator tables: copies held by handle, matched against keys and the modifier state.
#include "platform/ui/accel.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/module/resources.h"
#include "platform/ui/menu.h"

namespace ui {
namespace {

// Keeps each accelerator table as its own vector under a generated handle, in one map guarded by a
// mutex, and matches keyboard messages against it. Tables come in as copies, from a caller's array
// or from a resource blob. Translation works on a copy taken under the lock, so the lock is free
// while WM_COMMAND runs and its handler may create or destroy tables.
struct Tables {
  std::mutex m;
  std::map<HACCEL, std::vector<ACCEL>> live;
  uintptr_t next = 0xACC0;
};

Tables& tables() {
  // Allocated once and not deleted, so the tables stay usable while other statics are destroyed at
  // exit.
  static Tables* t = new Tables;
  return *t;
}

HACCEL add(std::vector<ACCEL> entries) {
  std::lock_guard<std::mutex> lock(tables().m);
  auto h = reinterpret_cast<HACCEL>(tables().next);
  // Handles are not reused: the first is 0xACC0, the next 0xACD0, so a destroyed table's handle
  // does not come to name a newer one.
  tables().next += 0x10;
  tables().live[h] = std::move(entries);
  return h;
}

bool entries_of(HACCEL h, std::vector<ACCEL>* out) {
  std::lock_guard<std::mutex> lock(tables().m);
  auto it = tables().live.find(h);
  if (it == tables().live.end()) return false;
  *out = it->second;
  return true;
}

bool down(int vk) { return GetKeyState(vk) < 0; }

// Whether the command's item in the window's menu (or any popup under it) is grey or disabled.
bool command_disabled(HWND hwnd, WORD cmd) {
  HMENU menu = GetMenu(hwnd);
  if (!menu) return false;
  UINT st = GetMenuState(menu, cmd, MF_BYCOMMAND);
  // -1 means no such item. It has every bit set, so without the first test a command missing from
  // the menu would count as disabled.
  return st != static_cast<UINT>(-1) && (st & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

void register_accelerators(HMODULE module, UINT id, const ACCEL* table, size_t count) {
  if (table && count) sys::RegisterResource(module, RT_ACCELERATOR, id, table, count * sizeof(ACCEL));
}

}  // namespace ui

using namespace ui;

HACCEL CreateAcceleratorTable(LPACCEL paccel, int n) {
  if (!paccel || n <= 0 || n > 32767) return nullptr;
  return add(std::vector<ACCEL>(paccel, paccel + n));
}

BOOL DestroyAcceleratorTable(HACCEL h) {
  std::lock_guard<std::mutex> lock(tables().m);
  return tables().live.erase(h) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL h, LPACCEL dst, int n) {
  std::vector<ACCEL> e;
  if (!entries_of(h, &e)) return 0;
  // With no destination the result is the entry count, which lets a caller size its buffer first.
  if (!dst) return static_cast<int>(e.size());
  int k = std::min<int>(n, static_cast<int>(e.size()));
  for (int i = 0; i < k; ++i) dst[i] = e[static_cast<size_t>(i)];
  return k;
}

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  sys::ResourceBlob blob;
  // The given module is searched first, then the null module.
  if (!sys::FindResourceBlob(hInstance, RT_ACCELERATOR, id, &blob) &&
      !(hInstance && sys::FindResourceBlob(nullptr, RT_ACCELERATOR, id, &blob)))
    return nullptr;
  // The blob must hold whole entries: at 6 bytes each, 18 bytes give three, while 20 are refused.
  if (!blob.data || blob.size == 0 || blob.size % sizeof(ACCEL) != 0) return nullptr;
  const auto* a = static_cast<const ACCEL*>(blob.data);
  return add(std::vector<ACCEL>(a, a + blob.size / sizeof(ACCEL)));
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG m) {
  if (!m || !IsWindow(hWnd)) return 0;
  std::vector<ACCEL> entries;
  if (!entries_of(hAccTable, &entries)) return 0;
  bool key = m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN;
  bool chr = m->message == WM_CHAR || m->message == WM_SYSCHAR;
  if (!key && !chr) return 0;
  bool shift = down(VK_SHIFT), ctrl = down(VK_CONTROL);
  bool alt = down(VK_MENU) || m->message == WM_SYSKEYDOWN || m->message == WM_SYSCHAR;
  for (const ACCEL& a : entries) {
    bool virt = (a.fVirt & FVIRTKEY) != 0;
    if (virt != key) continue;
    if (virt) {
      if (a.key != static_cast<WORD>(m->wParam)) continue;
      // Modifiers must match exactly, both ways: Ctrl+Shift+S does not fire an entry that has only
      // FCONTROL.
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FALT) != 0) != alt)
        continue;
    } else {
      if (a.key != static_cast<WORD>(m->wParam & 0xFFFF)) continue;
      // Shift and Ctrl are not compared here, as the character already reflects them.
      if (((a.fVirt & FALT) != 0) != alt) continue;
    }
    // Returning 0 leaves the message to the caller's normal dispatch, whereas 1 reports it as used
    // up.
    if (!IsWindowEnabled(hWnd) || GetCapture()) return 0;
    if (command_disabled(hWnd, a.cmd)) return 1;
    SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
