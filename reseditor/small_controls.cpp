// The small controls of the resource editor.
#include "reseditor/small_controls.h"

#include <cstring>

#include "platform/ui/drop_files.h"
#include "reseditor/res_editor_ids.h"

// Implements the numeric edit, the in-place text and combo editors for list cells, and the
// file-name edit. The two cell editors end when they lose the focus: they store the result in
// their own members, hide themselves and post a message to their grandparent window, which reads
// the result from there. The file-name edit keeps the full path apart from the shortened text it
// shows, and takes new paths from its owner or from a dropped file.
BEGIN_MESSAGE_MAP(CMyNumEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

void CMyNumEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // Backspace arrives as a character too and has to be let through, or typed digits could not be
  // deleted.
  bool accept = (ch >= '0' && ch <= '9') || ch == VK_BACK;
  if (ch == '.' && m_decimalPoint) {
    CString text;
    GetWindowText(text);
    // Only one decimal point is accepted: with "3.5" in the edit, another point is dropped.
    accept = std::strchr(text, '.') == nullptr;
  }
  if (accept) CEdit::OnChar(ch, repeat, flags);
}

BEGIN_MESSAGE_MAP(C_LabelEdit, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void C_LabelEdit::BeginEdit(const char* text) {
  // The text is kept in m_before as well as shown, because the window's own text changes with each
  // key.
  m_before = text ? text : "";
  SetWindowText(m_before);
}

UINT C_LabelEdit::OnGetDlgCode() {
  // In label mode Enter and Esc belong to the editor, not to the dialog.
  return m_labelMode ? static_cast<UINT>(DLGC_WANTALLKEYS) | CEdit::OnGetDlgCode() : CEdit::OnGetDlgCode();
}

void C_LabelEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (m_labelMode && ch == VK_ESCAPE) {
    // The old text goes back before the window is hidden, because OnKillFocus takes whatever the
    // edit holds. The owner thus gets the same message after Esc as after Enter, only with the
    // unchanged text.
    SetWindowText(m_before);
    ShowWindow(SW_HIDE);
    return;
  }
  if (m_labelMode && ch == VK_RETURN) {
    ShowWindow(SW_HIDE);
    return;
  }
  CEdit::OnKeyDown(ch, repeat, flags);
}

void C_LabelEdit::CtrlLetter(UINT letter) {
  switch (letter) {
    case 'A':
      SetSel(0, -1);
      break;
    case 'C':
      Copy();
      break;
    case 'V':
      Paste();
      break;
    case 'X':
      Cut();
      break;
    case 'Z':
      Undo();
      break;
    default:
      break;
  }
}

// The Ctrl shortcuts act on release, and the two keys may come up in either order. If the letter
// comes up first, Ctrl is still down and the first test catches it. If Ctrl comes up first, the
// loop looks for a letter still held; that letter's own release then finds Ctrl up and does
// nothing more.
void C_LabelEdit::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (ctrl && (ch == 'A' || ch == 'C' || ch == 'V' || ch == 'X' || ch == 'Z')) {
    CtrlLetter(ch);
    return;
  }
  if (ch == VK_CONTROL) {
    for (UINT letter : {'C', 'V', 'X', 'Z', 'A'})
      if (GetKeyState(static_cast<int>(letter)) < 0) {
        CtrlLetter(letter);
        return;
      }
  }
  CEdit::OnKeyUp(ch, repeat, flags);
}

void C_LabelEdit::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  if (!m_labelMode) return;
  // Read before hiding and posting, so m_text is complete when the owner handles the message.
  GetWindowText(m_text);
  ShowWindow(SW_HIDE);
  CWnd* parent = GetParent();
  CWnd* owner = parent ? parent->GetParent() : nullptr;
  // Posted rather than sent, so the owner acts after this focus change has finished.
  if (owner) owner->PostMessage(WM_RES_LABEL_EDIT_DONE, 0, 0);
}

BEGIN_MESSAGE_MAP(C_LabelComboBox, CComboBox)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL C_LabelComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    CWnd* parent = GetParent();
    // Moving the focus can already run Finish through the focus-loss paths. In label mode that
    // call hides the combo, and the next one returns at its visibility test, so the owner gets one
    // message.
    if (parent) parent->SetFocus();
    Finish(parent ? parent->m_hWnd : nullptr);  // the focus may have been in the drop list, whose leaving ends nothing
    return FALSE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_KILLFOCUS) {
    Finish(::GetFocus());
    return FALSE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

void C_LabelComboBox::OnKillFocus(CWnd* newWnd) {
  CComboBox::OnKillFocus(newWnd);
  Finish(newWnd ? newWnd->m_hWnd : nullptr);
}

// Ends the choice, unless the focus only moved within the combo. Several notifications lead here
// for one edit, so in label mode a hidden combo means the work is done. Outside label mode the
// selection is stored, but nothing is posted or hidden.
void C_LabelComboBox::Finish(HWND newFocus) {
  if (!IsWindowVisible() && m_labelMode) return;  // already finished for this edit
  // The focus going to the combo's own drop list or edit is no end of the choice.
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (newFocus && newFocus != m_hWnd && ::GetComboBoxInfo(m_hWnd, &info) &&
      (newFocus == info.hwndList || ::IsChild(m_hWnd, newFocus)))
    return;
  m_selected = GetCurSel();
  // Cleared first, so that without a selection (index -1) the text is empty and not left from an
  // earlier choice.
  m_selectedText = "";
  if (m_selected >= 0) GetLBText(m_selected, m_selectedText);
  if (!m_labelMode) return;
  CWnd* parent = GetParent();
  CWnd* owner = parent ? parent->GetParent() : nullptr;
  if (owner) owner->PostMessage(WM_RES_LABEL_COMBO_DONE, 0, 0);
  ShowWindow(SW_HIDE);
}

void CFilenameEdit::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  SetReadOnly(TRUE);
  DragAcceptFiles(m_hWnd, TRUE);
}

// Tries the whole path, then drops folders after the first backslash, and last cuts characters
// from the front. C:\a\b\c\f.txt becomes C:\...\b\c\f.txt, then C:\...\c\f.txt, then C:\...\f.txt.
// If not even that fits, the end of the path follows the dots; in a very narrow edit only the dots
// remain.
std::string CompactPath(CDC* dc, const std::string& path, int width) {
  std::string p = path.size() > 520 ? path.substr(0, 520) : path;
  auto fits = [&](const std::string& s) { return dc->GetTextExtent(s).cx <= width; };
  if (fits(p)) return p;
  size_t first = p.find('\\');
  size_t last = p.find_last_of('\\');
  if (first != std::string::npos && last != std::string::npos && last > first) {
    std::string head = p.substr(0, first + 1), tail = p.substr(last);
    // Folders are left out from the front of the middle until the text fits.
    std::string middle = p.substr(first + 1, last - first - 1);
    while (!middle.empty()) {
      size_t cut = middle.find('\\');
      middle = cut == std::string::npos ? std::string() : middle.substr(cut + 1);
      std::string candidate = head + "..." + (middle.empty() ? "" : "\\" + middle) + tail;
      if (fits(candidate)) return candidate;
    }
  }
  std::string tail = p;
  while (!tail.empty() && !fits("..." + tail)) tail.erase(0, 1);
  return "..." + tail;
}

// May be called before the window exists: the path is then stored and nothing is drawn. The
// tooltip is created on the first call that has a window, and later calls only update its text.
void CFilenameEdit::SetPath(const char* path) {
  m_path = path ? path : "";
  if (!m_tooltip.m_hWnd && m_hWnd) {
    m_tooltip.Create(this);
    m_tooltip.Activate(TRUE);
    m_tooltip.AddTool(this, m_path);
  }
  if (m_tooltip.m_hWnd) m_tooltip.UpdateTipText(m_path, this);
  if (!m_hWnd) return;
  // The edit's formatting rectangle: its client area less the margins.
  RECT r{};
  GetClientRect(&r);
  InflateRect(&r, -2, 0);
  CDC* dc = GetDC();
  std::string shown = static_cast<const char*>(m_path);
  if (dc) {
    // The width must be measured in the edit's own font, not the DC's default one; the previous
    // font is put back before the DC is released.
    CFont* old = dc->SelectObject(GetFont());
    shown = CompactPath(dc, shown, r.right - r.left);
    if (old) dc->SelectObject(old);
    ReleaseDC(dc);
  }
  SetWindowText(shown.c_str());
}

LRESULT CFilenameEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    auto drop = reinterpret_cast<HDROP>(wParam);
    char path[MAX_PATH + 1] = {};
    // The first call only counts the files. Of several dropped files the first is taken; with none
    // the buffer stays empty and the path is cleared.
    if (DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0) > 0) DragQueryFile(drop, 0, path, sizeof path);
    DragFinish(drop);
    SetPath(path);
    // Makes the parent run its data exchange, so its variable receives the new path through
    // DDX_FilenameEdit.
    if (CWnd* parent = GetParent()) parent->UpdateData(TRUE);
    return 0;
  }
  // The tooltip does not see the edit's mouse messages by itself; they are passed on here so it
  // can time its showing and hiding.
  if (m_tooltip.m_hWnd && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
    m_tooltip.RelayEvent(&msg);
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void DDX_FilenameEdit(CDataExchange* dx, int id, CFilenameEdit& control, CString& path) {
  // Must come first, so the control is attached to its window before SetPath measures and shows
  // the text.
  DDX_Control(dx, id, control);
  if (dx->m_bSaveAndValidate) path = control.GetPath();
  else control.SetPath(path);
}
