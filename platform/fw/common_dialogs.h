// The framework's colour, font and folder dialogs over the window layer's common dialogs.
#pragma once

#include "platform/fw/file_dialog.h"

// Colour choice. With CC_ENABLETEMPLATE and a numbered m_cc.lpTemplateName the dialog runs from
// that template: edits 706, 707 and 708 hold red, green and blue, and OK takes them.
class CColorDialog : public CDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

  // IDOK with the colour in m_cc.rgbResult, IDCANCEL otherwise.
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  // The colour shown now (and the result when the dialog ends with OK without a change).
  void SetCurrentColor(COLORREF clr);
  static COLORREF* GetSavedCustomColors();
  BOOL OnInitDialog() override;
  void OnOK() override;

  CHOOSECOLOR m_cc{};

  static constexpr int kRedEdit = 706, kGreenEdit = 707, kBlueEdit = 708;
};

class CFontDialog : public CDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(const LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       HDC hdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  CFontDialog(const CFontDialog&) = delete;
  CFontDialog& operator=(const CFontDialog&) = delete;

  INT_PTR DoModal() override;
  void GetCurrentFont(LPLOGFONT lplf) const { if (lplf) *lplf = m_lf; }
  CString GetFaceName() const { return CString(m_lf.lfFaceName); }
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
  BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }

  CHOOSEFONT m_cf{};
  LOGFONT m_lf{};
};

// Folder choice in the form of a file dialog: GetPathName / GetFolderPath give the folder.
class CFolderPickerDialog : public CFileDialog {
  DECLARE_DYNAMIC(CFolderPickerDialog)
 public:
  explicit CFolderPickerDialog(LPCSTR lpszFolder = nullptr, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr,
                               DWORD dwSize = 0, BOOL fNonFileSystemFolders = FALSE);
  INT_PTR DoModal() override;
  CString GetFolderPath() const { return GetPathName(); }
  // The browser's caption ("Select Folder" unless set).
  CString m_strTitle = "Select Folder";

 private:
  std::string m_strInitial;
};

// The folder browser in one call: the chosen folder, or an empty text when cancelled.
CString AfxBrowseForFolder(HWND hwndOwner, LPCSTR lpszTitle, LPCSTR lpszInitial = nullptr,
                           UINT ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
