// The time-line windows' shared mouse protocol.
#include "lumetra/ui/time_line_mouse.h"

#include <cstdlib>

#include "lumetra/ui/lumetra_view.h"

namespace lmt_mouse {

// Turns mouse input of the time-line windows into changes of the view's cursor, hover and
// selection columns. ButtonDown sets m_bDragging and a one-column range, MouseMove extends the
// range while the flag is set, and ButtonUp followed by EndDrag finishes it. Columns count from
// the start of the layout: client x plus the window's first column. The state lives in the view,
// so a caller only passes its own geometry.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

void ButtonDown(CWnd* wnd, CLumetraView* view, int area, int firstColumn, const RECT& plot, int x, bool takenByItem) {
  if (!view || !view->m_bContentLoaded) return;
  view->m_nActiveArea = area;
  const int anchor = view->m_nSelAnchorColumn, end = view->m_nSelEndColumn, hover = view->m_nHoverColumn;
  const int c = x + firstColumn;
  if (ShiftDown()) {
    if (x >= plot.left && x < plot.right) {
      // A tie moves the anchor.
      if (std::abs(c - end) < std::abs(c - anchor)) {
        // With anchor 10 and end 30, a press at 25 moves the end (5 against 15), while one at 20
        // is a tie and moves the anchor.
        view->SetColumnSelectionHover(anchor, c, hover);
      } else {
        view->m_nCursorColumn = c;
        view->SetColumnSelectionHover(c, end, hover);
      }
    }
  } else if (!takenByItem) {
    view->ClearSelection();
    view->m_bDragging = 1;
    view->m_nCursorColumn = c;
    view->SetColumnSelection(c, c);
  }
  view->InvalidateTimeWindows();
  // Capture is taken for Shift and item presses too, so the release still arrives when it happens
  // outside the window.
  if (wnd && wnd->m_hWnd) wnd->SetCapture();
}

int MouseMove(CLumetraView* view, const int* firstColumn, const RECT& plot, UINT flags, int x, bool shiftHoverOnly,
              bool extendRange) {
  if (!view) return x;
  view->AutoScrollDrag(flags, x);
  // Computed after the auto-scroll check, which may have changed the first column.
  int c = x + *firstColumn;
  if (shiftHoverOnly && ShiftDown()) {
    view->m_nHoverColumn = c;
  } else if (extendRange && view->m_bDragging) {
    if (x < plot.left) {
      view->RequestScroll(0.05, false);
      // Reads the first column again after the scroll request, so the range end sits on the edge
      // column now visible.
      c = *firstColumn + plot.left;
    } else if (x > plot.right) {
      view->RequestScroll(0.05, true);
      c = *firstColumn + plot.right - 1;
    } else {
      c = x + *firstColumn;
    }
    view->SetColumnSelectionHover(view->m_nSelAnchorColumn, c, c);
  } else if (!view->m_bDragging) {
    view->m_nHoverColumn = c;
  }
  view->InvalidateTimeWindows();
  return c;
}

void ButtonUp(CLumetraView* view, UINT flags, int x) {
  ReleaseCapture();
  if (view) view->AutoScrollDrag(flags, x);
}

void EndDrag(CLumetraView* view) {
  if (!view) return;
  view->m_bDragging = 0;
  view->InvalidateTimeWindows();
}

void DoubleClick(CLumetraView* view, int area) {
  if (!view || !view->m_bContentLoaded) return;
  view->m_nActiveArea = area;
  view->SelectVisibleRange();
}

void EditMenu(CWnd* wnd, CLumetraView* view, int firstColumn, CPoint point) {
  if (!view || !view->m_bContentLoaded || !wnd || !wnd->m_hWnd) return;
  view->m_nCursorColumn = view->m_nHoverColumn = point.x + firstColumn;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_EDIT_UNDO, "&Undo\tCtrl+Z");
  menu.AppendMenu(MF_STRING, ID_EDIT_REDO, "&Redo\tCtrl+Y");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_EDIT_CUT, "Cu&t\tCtrl+X");
  menu.AppendMenu(MF_STRING, ID_EDIT_COPY, "&Copy\tCtrl+C");
  menu.AppendMenu(MF_STRING, ID_EDIT_PASTE, "&Paste\tCtrl+V");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_EDIT_CLEAR, "&Delete\tDel");
  // Runs once the items exist, as it sets their state by command.
  view->EnableEditMenuItems(&menu);
  POINT screen = point;
  wnd->ClientToScreen(&screen);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, view);
  view->InvalidateTimeWindows();
}

}  // namespace lmt_mouse
