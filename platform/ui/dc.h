// Painting of windows: paint records, window DCs over the drawing layer's surfaces, update regions.
#pragma once

#include <vector>

#include "platform/core/wintypes.h"

struct HDC__;
typedef HDC__* HDC;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;     // TRUE when the background still has to be erased (WM_ERASEBKGND answered 0)
  RECT rcPaint;    // client coordinates
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// A window DC draws into the backing surface of the window's top-level window, offset to the
// window's client origin (ui::client_origin_in_top_level) and clipped to its client area.
// BeginPaint takes the pending update (ui::take_update), sends WM_ERASEBKGND with the DC when the
// update asks for erasing, and fills the record; EndPaint releases the DC.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC GetDC(HWND hWnd);        // client area; a null window gives a screen-sized DC
HDC GetWindowDC(HWND hWnd);  // whole window including the frame
int ReleaseDC(HWND hWnd, HDC hDC);

// What the window DCs and the frame painting ask of the window tree.
namespace ui {

// The top-level window a window paints into (itself when it has no parent).
HWND top_level_of(HWND hWnd);
// Offsets of the window's client area and of its window rectangle from the top-level window's
// window rectangle (the top left of its backing surface). False for a dead window.
bool client_origin_in_top_level(HWND hWnd, POINT* origin);
bool window_origin_in_top_level(HWND hWnd, POINT* origin);
// Takes and clears the pending update: the bounding rectangle in client coordinates and whether
// erasing was asked for. False when nothing is pending.
bool take_update(HWND hWnd, RECT* rc, bool* erase);
// Visible children in painting order (bottom of the z-order first).
std::vector<HWND> children_bottom_up(HWND hWnd);
// The non-client parts the styles give, in window coordinates: the frame thickness on each side
// (the caption included in the top), and the menu bar band (empty without a menu bar).
struct NonClient {
  RECT frame{};
  int border = 0;       // the outer frame alone (border, dialog or sizing frame)
  int edge = 0;         // client edge and static edge inside it
  bool caption = false;
  RECT menu_bar{};
  RECT client{};  // the client area in window coordinates (the scroll bars lie beside it)
};
bool non_client_of(HWND hWnd, NonClient* out);
// Where the caption draws a box (HTCLOSE, HTMAXBUTTON, HTMINBUTTON), in window coordinates;
// empty when the styles give the caption none (the maximize and minimize boxes come as a pair).
RECT caption_box(HWND hWnd, LRESULT which);

}  // namespace ui

// The calls that decide when WM_PAINT is sent: InvalidateRect(hWnd, nullptr, ...) invalidates the whole client area.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL UpdateWindow(HWND hWnd);  // sends WM_PAINT now when an update is pending
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
