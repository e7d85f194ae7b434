// The window's context menus and column popups, with the enabling of their entries.
#pragma once

#include "platform/fw/fw.h"

class I_Resource;

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndMenus {
 public:
  C_ResWndMenus(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndMenus(const C_ResWndMenus&) = delete;
  C_ResWndMenus& operator=(const C_ResWndMenus&) = delete;

  // ---- menus (context menus 134, 135, 153 and the column popups) ----
  void OnContextMenu(CWnd* wnd, CPoint pos);
  void PrepareEquationMenu(HMENU menu);
  void PrepareSoundMenu(HMENU menu);
  void PrepareLcdMenu(HMENU menu);
  // The "Change Format" entries of the selected sounds (also the Format column's popup).
  void BuildFormatMenu(HMENU menu);
  // The format a sound file is already in (its extension's chip format), 0 for wave and source files.
  int NativeFormat(I_Resource* r);
  // Header clicks of 1005 and 1007 (answers 0) and of the sound list; double clicks on cells.
  int ShowColumnMenu(CListCtrl& list, int column);
  void OnSoundHeaderClick(int column);
  void OnListDoubleClick(int listId, int row, int column);
  // The visible sound-list column record shown in the list column, -1 when none.
  int SoundColumnRecord(int subItem) const;
  // The column popups, built as they open (the caller tracks and destroys them).
  HMENU BuildLocationMenu(CListCtrl& list, int viewBase, bool equations, bool withModify);
  HMENU BuildEnableMenu(CListCtrl& list, bool equations);
  HMENU BuildEditMenu(CListCtrl& list);
  HMENU BuildLevelMenu(bool nscMenu);
  HMENU BuildReservedSizeMenu();
  HMENU BuildFormatPopup();
  HMENU BuildEquationNameMenu();
  HMENU BuildEquationEditMenu();
  void TrackMenu(HMENU menu, POINT screen);
  POINT HeaderMenuPoint(CListCtrl& list, int column);
  POINT CellMenuPoint(CListCtrl& list, int row, int column);
  void ShowPopup(HMENU menu, POINT screen);  // tracks and destroys it

 private:
  // How many are selected, and how many of them are internal and enabled.
  struct SelectionCounts {
    int count = 0, internal = 0, enabled = 0;
  };
  // The selected equations, or with a resource list its selected resources.
  SelectionCounts CountSelection(CListCtrl* resources);

  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
