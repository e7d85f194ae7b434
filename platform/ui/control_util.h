// What the built-in controls share: style and text helpers, owner-draw requests and each class's window procedure.
#pragma once

#include <string>

#include "platform/ui/controls.h"

namespace ui::ctl {

DWORD style_of(HWND h);
std::string lower(std::string s);
bool starts_with_nocase(const std::string& s, const std::string& prefix);
// Copies t with its terminator into buf; its length, LB_ERR without a buffer.
LRESULT copy_text(const std::string& t, char* buf);
// A window DC from the drawing layer, nullptr without it.
HDC window_dc(HWND h);
void release_dc(HWND h, HDC dc);
// Asks the parent to draw an item through WM_DRAWITEM.
// owner: the control the item belongs to when it is not h (a combo box whose drop list draws): its
// parent is asked, with its id and handle, as the system does; the drawing goes into h.
void draw_item(HWND h, UINT type, UINT item, UINT state, ULONG_PTR data, const RECT& rc, HWND owner = nullptr);

LRESULT static_proc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT button_proc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT edit_proc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT list_proc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT combo_proc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT updown_proc(HWND h, UINT m, WPARAM w, LPARAM l);

}  // namespace ui::ctl
