// Helpers of the wrapper's tree nodes.
#include "idewrap/prj_tree_util.h"

#include "platform/fw/string_class.h"
#include "platform/fw/win_app.h"
#include "platform/msg/msg.h"

namespace prj_tree {

// Gives tree nodes short calls for sending window messages, showing text and taking paths apart;
// the functions keep no state.
LRESULT Send(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(owner, message, wParam, lParam);
}

LRESULT SendPath(HWND owner, UINT message, const std::string& path, LPARAM lParam) {
  // The receiver gets a bare pointer into path, good for the length of this blocking call; to keep
  // the path it must copy it.
  return SendMessage(owner, message, reinterpret_cast<WPARAM>(path.c_str()), lParam);
}

void TreeCommand(HWND tree, UINT id) { SendMessage(tree, WM_COMMAND, id, 0); }

void Show(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); }

std::string Format(const char* format, const std::string& a) {
  CString text;
  text.Format(format, a.c_str());
  return text.str();
}

std::string ExtensionOf(const std::string& path) {
  // Cutting the folder off first keeps a dot in it from counting: "C:\a.b\main" gives "", and
  // "x.tar.gz" gives ".gz".
  std::string name = FileNameOf(path);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

I_ProjectManager* ManagerOf(I_SvProject* project) { return project ? project->GetProjectManager() : nullptr; }

}  // namespace prj_tree
