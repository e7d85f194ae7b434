// C_IDEListBoxDirEditor: buttons over the list box and the browse action.
#include "options/ideoptions/ide_list_box_dir_editor.h"

#include <unistd.h>

#include <memory>

#include "base/file_helpers.h"
#include "options/ideoptions/dir_dialog.h"
#include "platform/fs/fs.h"

namespace {

// Edits a list of folders in a list box through four buttons and a browse action. The last line of
// the list is the empty new-entry line, and the actions keep it there: LastIndex finds it, and
// deleting and moving refuse to touch it. Initialize must have attached the list box before any
// action runs. The current directory is shared state, as a browse both starts from it and changes
// it.
std::string WithoutTrailingSeparators(std::string s) {
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

std::string CurrentDirectory() {
  char buffer[4096];
  // Empty when the directory cannot be read or its path does not fit the buffer.
  return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

}  // namespace

BOOL C_IDEListBoxDirEditor::Initialize(CWnd* listBox, DWORD, const char* title) {
  if (!listBox) return FALSE;
  m_pList = static_cast<CListBox*>(listBox);
  CWnd* parent = listBox->GetParent();
  RECT r;
  listBox->GetWindowRect(&r);
  // The window rectangle is in screen coordinates, while a child is placed in its parent's client
  // coordinates.
  parent->ScreenToClient(&r);
  // A strip above the list: the title on the left, the buttons on the right.
  RECT strip{r.left, r.top - 16, r.right, r.top - 1};
  if (!CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, strip, parent, 0)) return FALSE;
  ::SetWindowLongPtr(m_hWnd, GWLP_ID, kTitleId);
  auto label = std::make_unique<CWnd>();
  label->Create("Static", title ? title : "", WS_CHILD | WS_VISIBLE, RECT{0, 1, 120, 15}, this, kTitleId);
  label->SetFont(parent->GetFont());
  // The editor owns its child controls, which must live as long as the strip does.
  m_children.push_back(std::move(label));
  struct B {
    int id;
    const char* text;
    const char* tip;
  } buttons[] = {{kNewId, "+", "New (Insert)"},
                 {kDeleteId, "x", "Delete (Delete)"},
                 {kUpId, "^", "Move Up (Alt+Up Arrow)"},
                 {kDownId, "v", "Move Down (Alt+Down Arrow)"}};
  // Four buttons at a step of 18 fill the right end: in a strip 300 wide they start at 228, 246,
  // 264 and 282.
  int x = strip.right - strip.left - 4 * 18;
  for (const B& b : buttons) {
    auto button = std::make_unique<CButton>();
    button->Create(b.text, WS_CHILD | WS_VISIBLE | BS_FLAT, RECT{x, 0, x + 17, 15}, this, static_cast<UINT>(b.id));
    button->SetFont(parent->GetFont());
    // Tooltips follow the button order; in m_children the title comes first, so the positions
    // there are one higher.
    m_tooltips.push_back(b.tip);
    m_children.push_back(std::move(button));
    x += 18;
  }
  return TRUE;
}

int C_IDEListBoxDirEditor::LastIndex() const { return m_pList ? m_pList->GetCount() - 1 : -1; }

void C_IDEListBoxDirEditor::OnNew() {
  std::string result;
  if (!BrowseForFolder(m_hWnd, result, WithoutTrailingSeparators(CurrentDirectory()).c_str())) return;
  // New entries go before the empty new-entry line at the end.
  int at = LastIndex() >= 0 ? LastIndex() : 0;
  m_pList->InsertString(at, result.c_str());
  m_pList->SetCurSel(at);
  // The chosen folder becomes the current directory, where the next browse starts.
  SetCurrentDirectory(result.c_str());
}

void C_IDEListBoxDirEditor::OnDelete() {
  int i = m_pList->GetCurSel();
  if (i < 0 || i >= LastIndex()) return;
  m_pList->DeleteString(static_cast<UINT>(i));
  m_pList->SetCurSel(i < LastIndex() ? i : LastIndex());
}

void C_IDEListBoxDirEditor::OnMove(int step) {
  int i = m_pList->GetCurSel();
  int j = i + step;
  // Both the entry and its target must lie above the empty line.
  if (i < 0 || i >= LastIndex() || j < 0 || j >= LastIndex()) return;
  CString text;
  m_pList->GetText(i, text);
  m_pList->DeleteString(static_cast<UINT>(i));
  // Inserting at j after the removal works in both directions: moving A down in A, B, C leaves B,
  // C and then B, A, C.
  m_pList->InsertString(j, text);
  m_pList->SetCurSel(j);
}

void C_IDEListBoxDirEditor::Browse() {
  int i = m_pList->GetCurSel();
  if (i < 0) return;
  CString entry;
  m_pList->GetText(i, entry);
  std::string text = WithoutTrailingSeparators(static_cast<LPCSTR>(entry));
  // An entry that is no existing folder, such as the empty line, falls back to the current
  // directory, and after that to no start folder.
  if (!DirectoryExists(text.c_str())) {
    text = WithoutTrailingSeparators(CurrentDirectory());
    if (!DirectoryExists(text.c_str())) text.clear();
  }
  std::string result;
  if (!BrowseForFolder(m_hWnd, result, text.c_str())) return;
  // On the empty line the folder is inserted before it, so that line stays last; any other entry
  // is replaced. Either way the new folder ends up at i.
  if (i == LastIndex()) m_pList->InsertString(i, result.c_str());
  else {
    m_pList->DeleteString(static_cast<UINT>(i));
    m_pList->InsertString(i, result.c_str());
  }
  m_pList->SetCurSel(i);
  // The chosen folder becomes the current directory, where the next browse starts.
  SetCurrentDirectory(result.c_str());
}

BOOL C_IDEListBoxDirEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word holds the control's id; ids other than the four buttons go to the base class.
  switch (LOWORD(wParam)) {
    case kNewId: OnNew(); return TRUE;
    case kDeleteId: OnDelete(); return TRUE;
    case kUpId: OnMove(-1); return TRUE;
    case kDownId: OnMove(1); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
}
