// CTypeAheadCombo: type-ahead completion and the Enter and focus-loss commit.
#include "options/ideoptions/type_ahead_combo.h"

#include <cctype>
#include <string>

#include "base/mb_text.h"

namespace {
// Completes what is typed in a combo box's edit from its list and settles the text on an entry
// when editing ends. PreTranslateMessage notes each key press, and the edit change that follows
// uses the noted key to decide whether AutoComplete runs. Enter and the edit's loss of focus both
// lead to CommitText, which is stricter: the whole text must begin an entry. Both fall back on
// m_remembered, the last selection, when nothing fits.
bool g_completing = false;  // guards the completion against re-entry

// The character a key types without Shift, as the keyboard maps its virtual key; 0 for none.
char KeyCharacter(UINT vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<char>(vk);
  // The keypad codes run in digit order, so 0x65 gives '0' + 5, which is '5'.
  if (vk >= 0x60 && vk <= 0x69) return static_cast<char>('0' + (vk - 0x60));  // the keypad's digits
  static const struct {
    UINT vk;
    char ch;
  } kKeys[] = {{0x6A, '*'}, {0x6B, '+'}, {0x6D, '-'}, {0x6E, '.'}, {0x6F, '/'}, {0xBA, ';'},  {0xBB, '='}, {0xBC, ','},
               {0xBD, '-'}, {0xBE, '.'}, {0xBF, '/'}, {0xC0, '`'}, {0xDB, '['}, {0xDC, '\\'}, {0xDD, ']'}, {0xDE, '\''}};
  for (const auto& k : kKeys)
    if (k.vk == vk) return k.ch;
  return 0;
}

// Counts the leading bytes that agree regardless of case: "COM1" and "comx" give 3. The casts
// matter because tolower is undefined for negative char values.
int CommonPrefix(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(b[i]))) ++i;
  return static_cast<int>(i);
}
}  // namespace

// The edit's parent is the combo, so this notification reaches OnEditKillFocus through the combo's
// message map.
void CTypeAheadEdit::OnKillFocus(CWnd* pNewWnd) {
  ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(m_hWnd));
  CEdit::OnKillFocus(pNewWnd);
}

BEGIN_MESSAGE_MAP(CTypeAheadCombo, CComboBox)
  ON_CONTROL_REFLECT_EX(CBN_EDITCHANGE, OnEditChange)
  ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChange)
  ON_EN_KILLFOCUS(CTypeAheadCombo::kEditId, OnEditKillFocus)
END_MESSAGE_MAP()

void CTypeAheadCombo::PreSubclassWindow() {
  // A combo without an edit leaves m_edit unattached, and EditText then returns an empty string.
  if (HWND edit = ::GetDlgItem(m_hWnd, kEditId)) m_edit.SubclassWindow(edit);
  CComboBox::PreSubclassWindow();
}

CString CTypeAheadCombo::EditText() const {
  CString text;
  if (m_edit.m_hWnd) m_edit.GetWindowText(text);
  return text;
}

BOOL CTypeAheadCombo::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN) {
    // The key press arrives before the edit change it causes, so OnEditChange finds the right key
    // here.
    m_lastKey = static_cast<UINT>(pMsg->wParam);
    if (pMsg->wParam == VK_RETURN) {
      CommitText();
      return TRUE;
    }
  }
  return CComboBox::PreTranslateMessage(pMsg);
}

void CTypeAheadCombo::CommitText() {
  std::string text = static_cast<LPCSTR>(EditText());
  int found = -1;
  // An empty text has a common prefix of 0 with every entry and would match the first, so it goes
  // straight to the remembered entry.
  if (!text.empty())
    for (int i = 0; i < GetCount() && found < 0; ++i) {
      CString entry;
      GetLBText(i, entry);
      if (CommonPrefix(static_cast<LPCSTR>(entry), text) == static_cast<int>(text.size())) found = i;
    }
  SetCurSel(found >= 0 ? found : m_remembered);
  // Reading the selection back stores what the combo really holds, including -1 when nothing is
  // selected.
  m_remembered = GetCurSel();
}

int CTypeAheadCombo::AutoComplete(int start, const char* text) {
  std::string t = text ? text : "";
  if (t.empty()) return 0;
  int best = -1, bestLength = 0;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
    CString entry;
    GetLBText(i, entry);
    int n = CommonPrefix(static_cast<LPCSTR>(entry), t);
    // The strict comparison keeps the earliest entry on a tie. With "COM1" and "COM2", typing
    // "com2" scores 3 and then 4, so the second wins and the highlight starts at 4.
    if (n > bestLength) {
      best = i;
      bestLength = n;
    }
  }
  if (best < 0) best = m_remembered;
  // Selecting from code raises no CBN_SELCHANGE, so the parent is notified by hand.
  SetCurSel(best);
  ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(m_hWnd));
  // This must follow SetCurSel, which replaces the edit's text. The next typed character then
  // overwrites the highlighted rest.
  SetEditSel(bestLength, -1);
  m_remembered = best;
  return 1;
}

BOOL CTypeAheadCombo::OnEditChange() {
  if (g_completing) return TRUE;
  g_completing = true;
  // The character of the last key: printable ones complete, editing keys never do.
  const char c = KeyCharacter(m_lastKey);
  bool printable = c != 0 && std::isgraph(static_cast<unsigned char>(c));
  // Space is tested by its key code because KeyCharacter returns 0 for it, as it does for
  // Backspace and Delete.
  if (printable || m_lastKey == VK_SPACE) AutoComplete(-1, EditText());
  g_completing = false;
  return TRUE;  // the parent does not see the edit change
}

BOOL CTypeAheadCombo::OnSelChange() {
  m_remembered = GetCurSel();
  return FALSE;  // the parent is told as well
}

void CTypeAheadCombo::OnEditKillFocus() { CommitText(); }
