// The mouse protocol the wave form, curve edit and user event windows share: a press sets the
// cursor and starts a range (Shift moves the nearer end), a drag extends it and scrolls at the
// edges, a release ends it, a double click selects the visible range.
#pragma once

#include "platform/fw/fw.h"

class CLumetraView;

namespace lmt_mouse {

bool ShiftDown();
bool CtrlDown();

// Left button down at x (client) in a window of the given active area; `takenByItem` when the
// window took the click for an item of its own (no range is started then).
void ButtonDown(CWnd* wnd, CLumetraView* view, int area, int firstColumn, const RECT& plot, int x, bool takenByItem);
// Mouse move: the drag auto-scroll check, then the range end follows (scrolling 5 % at the edges)
// or the hover column moves. *firstColumn is read again after a scroll. Returns the column used.
int MouseMove(CLumetraView* view, const int* firstColumn, const RECT& plot, UINT flags, int x, bool shiftHoverOnly,
              bool extendRange);
// Left button up: releases the capture and ends the drag auto-scroll (the window's own completion
// runs between this and EndDrag).
void ButtonUp(CLumetraView* view, UINT flags, int x);
void EndDrag(CLumetraView* view);
void DoubleClick(CLumetraView* view, int area);
// Right button down: cursor and hover at the column, then the edit menu (undo, redo, cut, copy,
// paste, delete) tracked at the click with the view as the target of its commands.
void EditMenu(CWnd* wnd, CLumetraView* view, int firstColumn, CPoint point);

}  // namespace lmt_mouse
