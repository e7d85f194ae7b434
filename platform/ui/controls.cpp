// Built-in controls: the helpers they share and their registration; each control has its own file.
#include "platform/ui/controls.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/control_util.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace ctl {

// Binds the name of each basic control class to its window procedure, then passes on to
// register_more_controls for the rest. The helpers ahead of that are stateless: they read styles,
// compare and copy text, and pair each window DC with its release. draw_item uses that pair to
// have a parent draw an item, and GetComboBoxInfo likewise gets its answer by sending a message.
DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool starts_with_nocase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The buffer's size is not passed in, so the caller must provide t.size() + 1 bytes, usually by
// asking for the length first.
LRESULT copy_text(const std::string& t, char* buf) {
  if (!buf) return LB_ERR;
  std::memcpy(buf, t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

HDC window_dc(HWND h) { return GetDC(h); }
void release_dc(HWND h, HDC dc) {
  if (dc) ReleaseDC(h, dc);
}

// Without a parent there is nobody to ask and nothing is drawn.
void draw_item(HWND h, UINT type, UINT item, UINT state, ULONG_PTR data, const RECT& rc, HWND owner) {
  HWND named = owner ? owner : h;
  HWND parent = GetParent(named);
  if (!parent) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = type;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(named));
  dis.itemID = item;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = state;
  dis.hwndItem = named;
  dis.hDC = window_dc(h);
  dis.rcItem = rc;
  dis.itemData = data;
  // SendMessage returns only when the parent has finished, so the structure on the stack and the
  // DC stay valid while it draws; the release must come after.
  SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  release_dc(h, dis.hDC);
}

}  // namespace ctl

void register_controls() {
  using namespace ctl;
  register_class(WC_STATIC, &static_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(WC_BUTTON, &button_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(WC_EDIT, &edit_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(WC_LISTBOX, &list_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(WC_COMBOLBOX, &list_proc, CS_DBLCLKS | CS_SAVEBITS);
  register_class(WC_COMBOBOX, &combo_proc, CS_PARENTDC | CS_DBLCLKS);
  register_class(UPDOWN_CLASS, &updown_proc, 0);
  void register_more_controls();
  register_more_controls();
}

}  // namespace ui

BOOL GetComboBoxInfo(HWND hwndCombo, COMBOBOXINFO* pcbi) {
  return static_cast<BOOL>(SendMessage(hwndCombo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(pcbi)));
}
