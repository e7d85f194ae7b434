// Dialog objects: the window's procedure forwards to the object.
#include "bpctrl/dialog_host.h"

#include <vector>

// Ties a window to a C++ object through a procedure that captures the object, which must therefore
// outlive the window's messages.
C_DialogHost::~C_DialogHost() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

ui::DialogProc C_DialogHost::Proc() {
  return [this](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
    if (m == WM_INITDIALOG) m_hWnd = h;
    if (m_hWnd != h) return FALSE;
    INT_PTR handled = DialogProc(m, w, l);
    // Cleared only after the member has run, so its WM_NCDESTROY handling can still use m_hWnd.
    if (m == WM_NCDESTROY) m_hWnd = nullptr;
    return handled;
  };
}

INT_PTR C_DialogHost::DoModal(const ui::DialogTemplate& tmpl, HWND owner) {
  INT_PTR result = ui::run_modal(tmpl, owner, Proc(), 0);
  m_hWnd = nullptr;
  return result;
}

HWND C_DialogHost::Create(const ui::DialogTemplate& tmpl, HWND parent) { return ui::create_dialog(tmpl, parent, Proc(), 0); }

std::string WindowText(HWND hwnd, int limit) {
  // The extra character holds the terminator: with limit 3, "abcdef" comes back as "abc".
  std::vector<char> buffer(static_cast<size_t>(limit) + 1, '\0');
  int n = GetWindowText(hwnd, buffer.data(), limit + 1);
  return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}
