// CFileDialog: the framework's filter text and buffers turned into the common dialog's record.
#include "platform/fw/file_dialog.h"

#include <algorithm>
#include <cstring>

// Wraps the common open and save dialogs in a framework dialog class. The constructor fills m_ofn
// with pointers into the object's own buffers and strings, so the object has to outlive each use
// of that record. DoModal hands the record to the common dialog, and Chosen then parses lpstrFile
// afresh for GetPathName and for the walk over several files.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CDialog(0u, pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  m_ofn.lStructSize = sizeof(OPENFILENAME);
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  m_ofn.nFilterIndex = 1;
  if (lpszDefExt) {
    // The system dialog takes the extension without "*." or ".".
    m_strDefExt = lpszDefExt;
    while (!m_strDefExt.empty() && (m_strDefExt[0] == '*' || m_strDefExt[0] == '.')) m_strDefExt.erase(0, 1);
    m_ofn.lpstrDefExt = m_strDefExt.c_str();
  }
  if (lpszFileName) {
    size_t n = std::min(std::strlen(lpszFileName), sizeof m_szFileName - 1);
    std::memcpy(m_szFileName, lpszFileName, n);
  }
  if (lpszFilter) {
    m_strFilter = lpszFilter;
    // The list must end with two nulls: one is pushed here and c_str() supplies the other.
    // "Text|*.txt" becomes Text, null, *.txt, null, null.
    std::replace(m_strFilter.begin(), m_strFilter.end(), '|', '\0');
    m_strFilter.push_back('\0');
    m_ofn.lpstrFilter = m_strFilter.c_str();
  }
}

INT_PTR CFileDialog::DoModal() {
  if (!m_ofn.hwndOwner) m_ofn.hwndOwner = ParentHwnd();
  BOOL ok = m_bOpenFileDialog ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

std::vector<std::string> CFileDialog::Chosen() const {
  std::vector<std::string> out;
  const char* p = m_ofn.lpstrFile;
  if (!p || !*p) return out;
  std::string first = p;
  const char* next = p + first.size() + 1;
  // Without the multi-select flag the bytes after the first string are not read; with it, an empty
  // second string means one full path. The strings /d, a, b give /d/a and /d/b.
  if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || !*next) {
    out.push_back(first);
    return out;
  }
  // A folder followed by names.
  for (; *next; next += std::strlen(next) + 1) {
    std::string sep = first.empty() || first.back() == '/' || first.back() == '\\' ? "" : "/";
    out.push_back(first + sep + next);
  }
  return out;
}

CString CFileDialog::GetPathName() const {
  std::vector<std::string> all = Chosen();
  return all.empty() ? CString() : CString(all.front());
}

POSITION CFileDialog::GetStartPosition() const {
  return Chosen().empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  std::vector<std::string> all = Chosen();
  size_t i = static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
  if (!pos || i >= all.size()) {
    pos = nullptr;
    return CString();
  }
  // Positions are the index plus one, so after file 0 of two this holds 2, and after the last it
  // is null.
  pos = i + 1 < all.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 2)) : nullptr;
  return CString(all[i]);
}
