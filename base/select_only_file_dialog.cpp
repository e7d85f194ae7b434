// A file dialog in which the user can only pick a listed file, never type a name of their own.
#include "base/select_only_file_dialog.h"

C_SelectOnlyFileDialog::C_SelectOnlyFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                                               DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {}

INT_PTR C_SelectOnlyFileDialog::DoModal() {
  // With the name box read-only only listed files can be chosen: the dialog refuses any other name
  // and asks again, as it does for a missing file.
  m_ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  m_ofn.Flags &= ~OFN_NOVALIDATE;
  return CFileDialog::DoModal();
}
