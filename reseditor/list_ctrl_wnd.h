// C_ListCtrlWnd and C_ResourceListCtrlWnd: the resource window's list views with their owner,
// play style, Name column, custom colours, cell tooltips and info tips.
#pragma once

#include <string>

#include "platform/fw/fw.h"
#include "platform/ui/drop_files.h"

class C_IDEResourceWndEx;

class C_ListCtrlWnd : public CListCtrl {
 public:
  C_ListCtrlWnd();
  ~C_ListCtrlWnd() override;

  void SetOwnerWindow(C_IDEResourceWndEx* owner) { m_owner = owner; }
  C_IDEResourceWndEx* GetOwnerWindow() const { return m_owner; }
  void SetPlayStyle(int style) { m_playStyle = style; }
  int GetPlayStyle() const { return m_playStyle; }
  void SetNameColumn(int index) { m_nameColumn = index; }
  int GetNameColumn() const { return m_nameColumn; }
  void SetColours(COLORREF background, COLORREF text);
  int HasCustomColours() const { return m_customColours; }
  COLORREF GetBackgroundColour() const { return m_background; }
  BOOL OnEraseBkgnd(CDC* dc) override;

  // Dragging items out: the script lines of the selected items are published in the drag mapping,
  // and the window under the cursor is asked with message 2028 whether it takes them.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  int IsDragging() const { return m_dragging; }
  // The text the last drag published, with its NUL.
  const std::string& DragText() const { return m_dragText; }
  static constexpr UINT kDropMessage = 2028;
  // Files dropped from the file manager: equations on 1005, resources on 1006 and 1007.
  void OnDropFiles(HDROP drop);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void BeginDrag();
  void ReleaseMapping();
  HANDLE m_mapping = nullptr;
  void* m_view = nullptr;
  std::string m_dragText;
  DECLARE_MESSAGE_MAP()
  C_IDEResourceWndEx* m_owner = nullptr;
  HCURSOR m_dragCursor = nullptr;
  HCURSOR m_noCursor = nullptr;
  int m_dragging = 0;
  int m_playStyle = 0;
  int m_nameColumn = -1;
  COLORREF m_background;
  COLORREF m_text;
  int m_customColours = 0;
};

class C_ResourceListCtrlWnd : public C_ListCtrlWnd {
 public:
  // The tool under a client point: item x 256 + sub-item, -1 when no cell is there.
  int ToolHitTest(POINT client) const;
  // The tip of every cell shows the cell's text: one tool over the client area whose id follows
  // the cell under the mouse, its text asked back from the list.
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CToolTipCtrl* GetCellTip() { return m_cellTip.m_hWnd ? &m_cellTip : nullptr; }
  int GetCurrentTool() const { return m_toolId; }
  // The info-tip text of a row (path, modification time, and for speech rate and length).
  std::string InfoTipText(int row) const;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void TrackCell(POINT client);
  CToolTipCtrl m_cellTip;
  int m_toolId = -1;
  std::string m_tipText;
};
