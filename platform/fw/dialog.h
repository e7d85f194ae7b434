// Dialogs of the framework: CDialog (modal under the UI host script, modeless, child), CDialogEx, CPropertyPage and CPropertySheet.
#pragma once

#include <memory>
#include <vector>

#include "platform/fw/data_exchange.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  // The template is looked up by id in the resource module, then in the program.
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // A template kept by the caller (it must outlive the dialog).
  explicit CDialog(const ui::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Runs the dialog modally; IDOK / IDCANCEL (EndDialog's value), -1 when it cannot be made.
  virtual INT_PTR DoModal();
  // Makes the dialog modeless (a child when the template says WS_CHILD).
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const ui::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);

  // UpdateData(FALSE) then TRUE: the focus goes to the first tab stop.
  virtual BOOL OnInitDialog();
  // UpdateData(TRUE); the dialog ends with IDOK only when the exchange succeeded.
  virtual void OnOK();
  virtual void OnCancel();
  // Enter, Escape, Tab and the arrows as dialog keys.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  void GotoDlgCtrl(CWnd* pWndCtrl) { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1); }
  void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
  DWORD GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
  void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
  const ui::DialogTemplate* GetTemplate() const { return m_pTemplate; }

  UINT m_nIDHelp = 0;
  LPCSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // The template to make the dialog from (the id's, or the one given).
  const ui::DialogTemplate* FindTemplate() const;
  ui::DialogProc MakeProc();
  HWND ParentHwnd() const;
  afx_msg void OnIdOK() { OnOK(); }
  afx_msg void OnIdCancel() { OnCancel(); }
  DECLARE_MESSAGE_MAP()

  UINT m_nIDTemplate = 0;
  const ui::DialogTemplate* m_pTemplate = nullptr;
  bool m_bModal = false;
};

// The extended dialog base: a CDialog with a background colour.
class CDialogEx : public CDialog {
 public:
  using CDialog::CDialog;
  void SetBackgroundColor(COLORREF color, BOOL = TRUE) { m_backColor = color; }
  COLORREF m_backColor = 0;
};

class CPropertySheet;

// A page of a property sheet: a child dialog made from its template when the sheet shows it.
class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  explicit CPropertyPage(const ui::DialogTemplate* pTemplate, UINT nIDCaption = 0);

  virtual BOOL OnSetActive();    // made or shown: TRUE lets it show
  virtual BOOL OnKillActive();   // UpdateData(TRUE): FALSE keeps the page
  virtual BOOL OnApply();        // OnOK, then the modified flag clears
  void OnOK() override {}
  void OnCancel() override {}
  virtual void OnReset() {}
  virtual BOOL OnQueryCancel() { return TRUE; }
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  void CancelToClose() {}
  CString GetCaption() const { return m_strCaption; }
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CString m_strCaption;
  CPropertySheet* m_pSheet = nullptr;

 private:
  BOOL m_bModified = FALSE;
};

// A modal sheet of pages with OK, Cancel and Apply; the pages share one area under the tabs.
class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  explicit CPropertySheet(LPCSTR pszCaption = "", CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* pPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
  int GetActiveIndex() const { return m_nActive; }
  // Switches pages: the old one must agree (OnKillActive), the new one OnSetActive.
  BOOL SetActivePage(int nPage);
  void SetTitle(LPCSTR lpszText) { m_strCaption = lpszText; }
  // IDOK or IDCANCEL.
  virtual INT_PTR DoModal();
  // The Apply button's state.
  BOOL IsApplyEnabled() const;
  void PageChanged();

  static constexpr int kApplyId = 0x3021;
  static constexpr int kPageAreaTop = 4;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL ApplyAll();

  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;
  std::vector<CPropertyPage*> m_pages;
  int m_nActive = 0;
  ui::DialogTemplate m_frame;
  bool m_ended = false;
};
