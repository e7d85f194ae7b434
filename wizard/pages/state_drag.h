// C_StateDrag: the drag of a state name from a state page into the shell's script editor. The
// text is published in the page's named mapping before any message goes out; the window under the
// pointer is asked with 2029/0 and, on release, gets 2029/1 when it takes the drop.
#pragma once

#include <string>

#include "platform/fw/fw.h"

class CSvListCtrl;

class C_StateDrag {
 public:
  // mapping: 0 the input-action page's name, 1 the output-state page's.
  explicit C_StateDrag(int mapping);
  ~C_StateDrag();
  C_StateDrag(const C_StateDrag&) = delete;
  C_StateDrag& operator=(const C_StateDrag&) = delete;

  // LVN_BEGINDRAG of the state list for a row; the page captures the mouse.
  void Begin(CSvListCtrl& list, int row, CWnd* page);
  // WM_MOUSEMOVE and WM_LBUTTONUP of the page (client coordinates of the page).
  void OnMouseMove(CWnd* page, POINT client);
  void OnLButtonUp(CWnd* page, POINT client);

  bool IsDragging() const { return m_bDragging != 0; }
  bool IsDropAllowed() const { return m_bDropAllowed != 0; }
  bool IsPublished() const { return m_pView != nullptr; }
  HCURSOR DragCursor() const { return m_hDragCursor; }
  HCURSOR NoDropCursor() const { return m_hNoDropCursor; }
  const char* MappingName() const;

 private:
  void Release();
  void Publish(const std::string& text);
  // The window under a screen point when it is one of this process that takes a drop there.
  HWND AcceptingWindowAt(POINT screen, CWnd* page) const;

  int m_nMapping;
  HANDLE m_hMapping = INVALID_HANDLE_VALUE;
  void* m_pView = nullptr;
  HCURSOR m_hDragCursor = nullptr;
  HCURSOR m_hNoDropCursor = nullptr;
  int m_bDragging = 0;
  int m_bDropAllowed = 1;
};
