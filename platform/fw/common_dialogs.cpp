// Colour, font and folder dialogs: the script answers the plain forms; a colour dialog with a template of its own runs as a dialog.
#include "platform/fw/common_dialogs.h"

#include <cstdlib>
#include <cstring>

// Turns modal calls into a colour, a font or a folder path. The constructors fill the API
// structure that each dialog carries; DoModal adds an owner when none is set, passes the structure
// to ChooseColor or ChooseFont, and the getters then read the answer from it. A colour dialog with
// a numbered template runs through CDialog instead: OnInitDialog puts the colour into the edits
// and OnOK reads it back. Folder choice goes through AfxBrowseForFolder, and the path is copied
// into the m_ofn file buffer.
IMPLEMENT_DYNAMIC(CColorDialog, CDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)
IMPLEMENT_DYNAMIC(CFolderPickerDialog, CFileDialog)

// ---- colour ---------------------------------------------------------------------------------------
COLORREF* CColorDialog::GetSavedCustomColors() {
  // One array serves the whole process, so custom colours written to it by one dialog are there
  // for the next. The slots start white.
  static COLORREF custom[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return custom;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  m_cc.lStructSize = sizeof m_cc;
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.Flags = dwFlags | CC_ANYCOLOR;
  m_cc.rgbResult = clrInit;
  // Black is 0, the same as the default argument, so it does not set CC_RGBINIT; rgbResult holds
  // it all the same.
  if (clrInit != 0) m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  if (!m_cc.hwndOwner) m_cc.hwndOwner = ParentHwnd();
  if ((m_cc.Flags & CC_ENABLETEMPLATE) && m_cc.lpTemplateName) {
    if (!IS_INTRESOURCE(m_cc.lpTemplateName)) return -1;  // named templates are not kept
    // A numbered template name carries its id in the pointer value: MAKEINTRESOURCE(200) gives 200
    // here.
    m_nIDTemplate = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_cc.lpTemplateName));
    return CDialog::DoModal();
  }
  return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}

void CColorDialog::SetCurrentColor(COLORREF clr) {
  m_cc.rgbResult = clr;
  // Before the window exists only the value is stored; OnInitDialog calls this again to fill the
  // edits.
  if (!m_hWnd) return;
  SetDlgItemInt(kRedEdit, GetRValue(clr), FALSE);
  SetDlgItemInt(kGreenEdit, GetGValue(clr), FALSE);
  SetDlgItemInt(kBlueEdit, GetBValue(clr), FALSE);
}

BOOL CColorDialog::OnInitDialog() {
  BOOL r = CDialog::OnInitDialog();
  SetCurrentColor(m_cc.rgbResult);
  return r;
}

void CColorDialog::OnOK() {
  // Each channel from its edit, kept within 0..255; a missing or empty edit keeps the channel.
  BYTE channel[3] = {GetRValue(m_cc.rgbResult), GetGValue(m_cc.rgbResult), GetBValue(m_cc.rgbResult)};
  const int ids[3] = {kRedEdit, kGreenEdit, kBlueEdit};
  for (int i = 0; i < 3; ++i) {
    if (!::GetDlgItem(m_hWnd, ids[i])) continue;
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(ids[i], &ok, FALSE);
    // The edit is read as unsigned, so 300 becomes 255 before the cast; a bare cast to BYTE would
    // give 44.
    if (ok) channel[i] = static_cast<BYTE>(v > 255 ? 255 : v);
  }
  // Stored before the base class ends the dialog, so GetColor has the new value once DoModal
  // returns.
  m_cc.rgbResult = RGB(channel[0], channel[1], channel[2]);
  CDialog::OnOK();
}

// ---- font -----------------------------------------------------------------------------------------
CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, HDC hdcPrinter, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  m_cf.lStructSize = sizeof m_cf;
  m_cf.lpLogFont = &m_lf;
  m_cf.hDC = hdcPrinter;
  m_cf.Flags = dwFlags;
  // Without an initial font m_lf stays zeroed and the flag stays off, so the dialog is not told to
  // start from it.
  if (lplfInitial) {
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

INT_PTR CFontDialog::DoModal() {
  if (!m_cf.hwndOwner) m_cf.hwndOwner = ParentHwnd();
  m_cf.lpLogFont = &m_lf;  // the object may have been copied into place
  return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

// ---- folders --------------------------------------------------------------------------------------
CString AfxBrowseForFolder(HWND hwndOwner, LPCSTR lpszTitle, LPCSTR lpszInitial, UINT ulFlags) {
  char name[MAX_PATH] = {0};
  BROWSEINFO bi{};
  bi.hwndOwner = hwndOwner;
  bi.pszDisplayName = name;
  bi.lpszTitle = lpszTitle;
  bi.ulFlags = ulFlags;
  if (lpszInitial && *lpszInitial) {
    // The lambda captures nothing, so it can serve as a plain callback; the path reaches it
    // through lParam. TRUE says that the data is a path text and not an item list.
    bi.lpfn = [](HWND w, UINT m, LPARAM, LPARAM data) -> int {
      if (m == BFFM_INITIALIZED) ::SendMessage(w, BFFM_SETSELECTION, TRUE, data);
      return 0;
    };
    bi.lParam = reinterpret_cast<LPARAM>(lpszInitial);
  }
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  if (!pidl) return CString();
  char path[MAX_PATH] = {0};
  // Fails for an item that has no file system path; the item list is freed either way, and the
  // caller then gets an empty text.
  BOOL ok = SHGetPathFromIDList(pidl, path);
  ILFree(pidl);
  return ok ? CString(path) : CString();
}

CFolderPickerDialog::CFolderPickerDialog(LPCSTR lpszFolder, DWORD dwFlags, CWnd* pParentWnd, DWORD dwSize, BOOL)
    : CFileDialog(TRUE, nullptr, nullptr, dwFlags, nullptr, pParentWnd, dwSize), m_strInitial(lpszFolder ? lpszFolder : "") {}

INT_PTR CFolderPickerDialog::DoModal() {
  HWND owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : ParentHwnd();
  LPCSTR initial = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : m_strInitial.c_str();
  CString folder = AfxBrowseForFolder(owner, m_strTitle, initial, BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
  if (folder.IsEmpty() || !m_ofn.lpstrFile || m_ofn.nMaxFile == 0) return IDCANCEL;
  size_t len = static_cast<size_t>(folder.GetLength());
  // With nMaxFile at 260, a path of 258 characters just fits and one of 259 is refused.
  if (len + 2 > m_ofn.nMaxFile) return IDCANCEL;  // would not fit with its double terminator
  std::memcpy(m_ofn.lpstrFile, static_cast<LPCSTR>(folder), len);
  m_ofn.lpstrFile[len] = 0;
  m_ofn.lpstrFile[len + 1] = 0;
  return IDOK;
}
