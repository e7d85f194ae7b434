// The state-name drag: publishing the name, the drop query while moving and the drop on release.
#include "wizard/pages/state_drag.h"

#include <cstring>

#include "interfaces/svide.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/shm/file_mapping.h"
#include "platform/sys/environment.h"
#include "wizard/pages/sv_list_ctrl.h"

C_StateDrag::C_StateDrag(int mapping) : m_nMapping(mapping == 1 ? 1 : 0) {
  m_hDragCursor = ::LoadCursor(sys::CurrentModule(), MAKEINTRESOURCE(105));
  if (!m_hDragCursor) m_hDragCursor = ::LoadCursor(nullptr, IDC_HAND);
  m_hNoDropCursor = ::LoadCursor(nullptr, IDC_NO);
}

C_StateDrag::~C_StateDrag() { Release(); }

const char* C_StateDrag::MappingName() const { return kEditorDropMappingNames[m_nMapping]; }

void C_StateDrag::Release() {
  if (m_pView) {
    UnmapViewOfFile(m_pView);
    m_pView = nullptr;
  }
  if (m_hMapping != INVALID_HANDLE_VALUE) {
    CloseHandle(m_hMapping);
    m_hMapping = INVALID_HANDLE_VALUE;
  }
}

void C_StateDrag::Publish(const std::string& text) {
  const DWORD size = static_cast<DWORD>(text.size() + 1);
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT | SEC_NOCACHE, 0, size,
                                     MappingName());
  if (!mapping) return;
  // A mapping of that name held elsewhere keeps its first size: a text that does not fit is not
  // published, so no drop can hand the editor an older name.
  if (sys::MappingSize(mapping) < size) {
    CloseHandle(mapping);
    return;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  if (!view) {
    CloseHandle(mapping);
    return;
  }
  std::memcpy(view, text.c_str(), size);
  m_hMapping = mapping;
  m_pView = view;
}

void C_StateDrag::Begin(CSvListCtrl& list, int row, CWnd* page) {
  m_bDropAllowed = 1;
  const CString name = list.GetItemText(row, 0);
  if (name == list.GetNewItemText() || !list.GetCheck(row)) m_bDropAllowed = 0;
  const std::string text = "\t" + std::string(static_cast<const char*>(name));
  Release();
  if (m_bDropAllowed) Publish(text);
  m_bDragging = 1;
  page->SetCapture();
}

HWND C_StateDrag::AcceptingWindowAt(POINT screen, CWnd* page) const {
  HWND target = ::WindowFromPoint(screen);
  if (!target) return nullptr;
  // Only a window of this process: a stranger under the pointer never gets the message.
  DWORD process = 0;
  ::GetWindowThreadProcessId(target, &process);
  if (process != GetCurrentProcessId()) return nullptr;
  (void)page;
  return ::SendMessage(target, WM_EDITOR_DROP, 0, 0) == 1 ? target : nullptr;
}

void C_StateDrag::OnMouseMove(CWnd* page, POINT client) {
  if (!m_bDragging) return;
  if (!m_bDropAllowed || !m_pView) {
    ::SetCursor(m_hNoDropCursor);
    return;
  }
  POINT screen = client;
  page->ClientToScreen(&screen);
  ::SetCursor(AcceptingWindowAt(screen, page) ? m_hDragCursor : m_hNoDropCursor);
}

void C_StateDrag::OnLButtonUp(CWnd* page, POINT client) {
  ::ReleaseCapture();
  if (!m_bDragging) return;
  m_bDragging = 0;
  if (m_bDropAllowed && m_pView) {
    POINT screen = client;
    page->ClientToScreen(&screen);
    if (HWND target = AcceptingWindowAt(screen, page)) ::PostMessage(target, WM_EDITOR_DROP, 1, m_nMapping);
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_bDropAllowed = 1;
}
