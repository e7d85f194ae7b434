// A file dialog in which the user can only pick a listed file, never type a name of their own.
#pragma once

#include "platform/fw/file_dialog.h"

class C_SelectOnlyFileDialog : public CFileDialog {
 public:
  C_SelectOnlyFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);

  // The file-name box of the dialog is read-only: a chosen name must be one of the listed files.
  INT_PTR DoModal() override;

  // The control id of the system dialog's file-name box.
  static constexpr int kFileNameEditId = 1152;
};
