// List views of the resource window.
#include "reseditor/list_ctrl_wnd.h"

#include <cstring>

#include "platform/shm/file_mapping.h"
#include "reseditor/equation_clipboard.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/res_wnd.h"

// Drags selected rows out of the resource lists as script text and passes files dropped on them to
// the owner. A drag starts from the list's own begin-drag notification, publishes its text in a
// named file mapping, then talks to the window under the cursor through kDropMessage: wParam 0
// asks, with 1 as the yes, and wParam 1 is the drop. The mapping stays open after the drop, so the
// receiver can still read it, until the next drag or the destructor frees it. The derived list
// adds a tooltip that follows the cell under the mouse.
BEGIN_MESSAGE_MAP(C_ListCtrlWnd, CListCtrl)
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

C_ListCtrlWnd::C_ListCtrlWnd()
    : m_background(GetSysColor(COLOR_WINDOW)), m_text(GetSysColor(COLOR_WINDOWTEXT)) {
  m_dragCursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_DRAG));
  m_noCursor = LoadCursor(nullptr, IDC_NO);
}

C_ListCtrlWnd::~C_ListCtrlWnd() { ReleaseMapping(); }

void C_ListCtrlWnd::SetColours(COLORREF background, COLORREF text) {
  m_background = background;
  m_text = text;
  // Switches OnEraseBkgnd to its own fill; the control itself is told the colours only while it
  // has a window.
  m_customColours = 1;
  if (m_hWnd) {
    SetBkColor(background);
    SetTextBkColor(background);
    SetTextColor(text);
  }
}

BOOL C_ListCtrlWnd::OnEraseBkgnd(CDC* dc) {
  if (!m_customColours) return CListCtrl::OnEraseBkgnd(dc);
  RECT clip{};
  dc->GetClipBox(&clip);
  dc->FillSolidRect(&clip, m_background);
  return TRUE;
}

void C_ListCtrlWnd::ReleaseMapping() {
  if (m_view) UnmapViewOfFile(m_view);
  if (m_mapping) CloseHandle(m_mapping);
  // Cleared so that a second call, such as the destructor's after a drag, releases nothing twice.
  m_view = nullptr;
  m_mapping = nullptr;
}

BOOL C_ListCtrlWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The parent reflects the list's notifications back here; TRUE marks this one as handled.
    if (hdr && hdr->code == LVN_BEGINDRAG) {
      BeginDrag();
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void C_ListCtrlWnd::BeginDrag() {
  // GetKeyState is negative while the key is down, so holding Ctrl keeps a drag from starting.
  if (m_dragging || GetKeyState(VK_CONTROL) < 0) return;
  int id = GetDlgCtrlID();
  DragList kind = id == IDC_SOUND_LIST ? DragList::Sounds : id == IDC_LCD_LIST ? DragList::Lcd : DragList::Equations;
  // Only the sound list uses the configurable Name column; while that is -1 the item names stay
  // empty.
  int nameColumn = kind == DragList::Sounds ? m_nameColumn : 1;
  std::vector<S_DragItem> items;
  POSITION pos = GetFirstSelectedItemPosition();
  while (pos) {
    int row = GetNextSelectedItem(pos);
    S_DragItem item;
    if (nameColumn >= 0) item.name = static_cast<const char*>(GetItemText(row, nameColumn));
    if (kind == DragList::Lcd && m_owner) item.format = m_owner->GetResourceFormat(static_cast<int>(GetItemData(row)));
    items.push_back(std::move(item));
  }
  m_dragText = BuildDragText(kind, m_playStyle, items);
  // The old mapping goes first: creating a name that still exists returns the existing object with
  // its old size.
  ReleaseMapping();
  m_mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT | SEC_NOCACHE, 0,
                                static_cast<DWORD>(m_dragText.size()), DragMappingName());
  if (m_mapping) m_view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (m_view) std::memcpy(m_view, m_dragText.data(), m_dragText.size());
  m_dragging = 1;
  // With the capture, moves and the button release still arrive here when the cursor is over other
  // windows.
  SetCapture();
}

void C_ListCtrlWnd::OnMouseMove(UINT flags, CPoint point) {
  if (m_dragging) {
    POINT screen = point;
    ClientToScreen(&screen);
    HWND under = ::WindowFromPoint(screen);
    bool takes = under && ::SendMessage(under, kDropMessage, 0, 0) == 1;
    // The plain arrow stands in when the drag cursor could not be loaded.
    SetCursor(takes ? (m_dragCursor ? m_dragCursor : LoadCursor(nullptr, IDC_ARROW)) : m_noCursor);
  }
  CListCtrl::OnMouseMove(flags, point);
}

void C_ListCtrlWnd::OnLButtonUp(UINT flags, CPoint point) {
  CListCtrl::OnLButtonUp(flags, point);
  ReleaseCapture();
  if (!m_dragging) return;
  m_dragging = 0;
  POINT screen = point;
  ClientToScreen(&screen);
  HWND under = ::WindowFromPoint(screen);
  // Asked again because the release point decides; the drop is posted, so this handler does not
  // wait for the receiver to process it.
  if (under && ::SendMessage(under, kDropMessage, 0, 0) == 1) ::PostMessage(under, kDropMessage, 1, 0);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

LRESULT C_ListCtrlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    OnDropFiles(reinterpret_cast<HDROP>(wParam));
    return 0;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void C_ListCtrlWnd::OnDropFiles(HDROP drop) {
  if (CWnd* top = GetTopLevelParent()) top->SetActiveWindow();
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a path.
  UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH + 1] = {};
    DragQueryFile(drop, i, path, sizeof path);
    paths.push_back(path);
  }
  // The paths are copied by now, and the handle must be freed before the early return below.
  DragFinish(drop);
  if (paths.empty() || !m_owner) return;
  if (GetDlgCtrlID() == IDC_EQUATION_LIST)
    m_owner->AddCommands().AddEquationsFromFiles(paths);
  else
    m_owner->AddCommands().AddResourceFiles(paths);
}

// Row 2, sub-item 3 gives 2 * 256 + 3 = 515. WindowProc splits the number again, which works only
// for sub-items below 256.
int C_ResourceListCtrlWnd::ToolHitTest(POINT client) const {
  LVHITTESTINFO hit{};
  hit.pt = client;
  const_cast<C_ResourceListCtrlWnd*>(this)->SubItemHitTest(&hit);
  if (hit.iItem < 0) return -1;
  return hit.iItem * 256 + hit.iSubItem;
}

void C_ResourceListCtrlWnd::PreSubclassWindow() {
  C_ListCtrlWnd::PreSubclassWindow();
  if (!m_cellTip.m_hWnd && m_cellTip.Create(this)) m_cellTip.Activate(TRUE);
}

void C_ResourceListCtrlWnd::TrackCell(POINT client) {
  int id = ToolHitTest(client);
  if (id == m_toolId) return;
  // Removed under the old id, so this must come before m_toolId changes.
  if (m_toolId >= 0) m_cellTip.DelTool(this, static_cast<UINT_PTR>(m_toolId) + 1);
  m_toolId = id;
  if (id < 0) return;
  RECT all{};
  GetClientRect(&all);
  // Tool ids count from 1 here: id 0 would stand for the whole window.
  m_cellTip.AddTool(this, LPSTR_TEXTCALLBACK, &all, static_cast<UINT_PTR>(id) + 1);
}

LRESULT C_ResourceListCtrlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_cellTip.m_hWnd && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    // The casts to short keep the sign: with the mouse captured, a point left of the window is -1,
    // not 65535. The tool is moved before the event is relayed, so the tip sees the new cell.
    if (message == WM_MOUSEMOVE) TrackCell(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
    m_cellTip.RelayEvent(&msg);
  }
  if (message == WM_NOTIFY && m_cellTip.m_hWnd) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->hwndFrom == m_cellTip.m_hWnd && hdr->code == TTN_GETDISPINFO) {
      auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
      // Takes back the 1 added in TrackCell: tool 516 is cell 515, row 2, sub-item 3.
      int id = static_cast<int>(hdr->idFrom) - 1;
      // Kept in a member because the tooltip reads the pointer after this call has returned.
      m_tipText = id >= 0 ? static_cast<const char*>(GetItemText(id / 256, id % 256)) : "";
      info->lpszText = const_cast<char*>(m_tipText.c_str());
      return 0;
    }
  }
  return C_ListCtrlWnd::WindowProc(message, wParam, lParam);
}

std::string C_ResourceListCtrlWnd::InfoTipText(int row) const {
  return m_owner ? m_owner->BuildInfoTip(row) : std::string();
}

BOOL C_ResourceListCtrlWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == LVN_GETINFOTIP) {
      auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(lParam);
      std::string text = InfoTipText(tip->iItem);
      if (tip->pszText && tip->cchTextMax > 0) {
        // cchTextMax counts the NUL, so a buffer of 10 takes at most 9 characters.
        size_t n = std::min(text.size(), static_cast<size_t>(tip->cchTextMax - 1));
        std::memcpy(tip->pszText, text.data(), n);
        tip->pszText[n] = 0;
      }
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return C_ListCtrlWnd::OnChildNotify(message, wParam, lParam, pResult);
}
