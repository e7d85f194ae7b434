// Dropped files.
#include "platform/ui/drop_files.h"

#include <cstring>
#include <mutex>
#include <set>

// Hands dropped paths to a window through a heap object whose pointer is the drop handle.
// drop_files builds it, enters it in g_open and sends WM_DROPFILES; the query functions and
// DragFinish look the handle up there before touching it, so a null or finished one gives 0 or
// FALSE.
struct HDROP__ {
  std::vector<std::string> paths;
  POINT point{};
  BOOL client = TRUE;
};

namespace {

std::mutex g_lock;
std::set<HDROP> g_open;  // drops not finished yet

bool IsOpen(HDROP h) {
  std::lock_guard<std::mutex> guard(g_lock);
  return h && g_open.count(h) != 0;
}

}  // namespace

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  if (!IsWindow(hWnd)) return;
  LONG ex = GetWindowLong(hWnd, GWL_EXSTYLE);
  ex = fAccept ? (ex | static_cast<LONG>(WS_EX_ACCEPTFILES)) : (ex & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
  SetWindowLong(hWnd, GWL_EXSTYLE, ex);
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  if (!IsOpen(hDrop)) return 0;
  if (iFile == 0xFFFFFFFFu) return static_cast<UINT>(hDrop->paths.size());
  if (iFile >= hDrop->paths.size()) return 0;
  const std::string& p = hDrop->paths[iFile];
  if (!lpszFile) return static_cast<UINT>(p.size());
  if (cch == 0) return 0;
  // One place is kept for the NUL: a 9-character path with cch 5 copies 4 characters and ends at
  // index 4.
  size_t n = std::min(p.size(), static_cast<size_t>(cch - 1));
  std::memcpy(lpszFile, p.data(), n);
  lpszFile[n] = 0;
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP hDrop, POINT* ppt) {
  if (!IsOpen(hDrop)) return FALSE;
  if (ppt) *ppt = hDrop->point;
  return hDrop->client;
}

void DragFinish(HDROP hDrop) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // The erase decides who deletes: a second finish of the same handle removes nothing and
    // returns.
    if (!hDrop || !g_open.erase(hDrop)) return;
  }
  delete hDrop;
}

namespace ui {

bool drop_files(HWND hwnd, const std::vector<std::string>& paths, POINT client) {
  HWND target = hwnd;
  POINT screen = client;
  ClientToScreen(hwnd, &screen);
  while (target && !(GetWindowLong(target, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_ACCEPTFILES)))
    target = GetParent(target);
  if (!target) return false;
  auto* drop = new HDROP__;
  drop->paths = paths;
  drop->point = screen;
  // The target may be an ancestor with another client origin, so the point goes through screen
  // coordinates.
  ScreenToClient(target, &drop->point);
  {
    std::lock_guard<std::mutex> guard(g_lock);
    g_open.insert(drop);
  }
  SendMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  DragFinish(drop);  // no-op when the receiver finished it
  return true;
}

}  // namespace ui
