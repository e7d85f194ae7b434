// C_SvPropertyGridPathProperty (a grid cell whose drop-down offers "<Edit...>" and "<Browse...>"),
// C_PathEditDlg (one path with the macro list) and C_MacroListCtrl (the macros, a double click names one).
#pragma once

#include "platform/fw/control_wrappers.h"
#include "platform/fw/dialog.h"
#include "platform/fw/prop_grid.h"

constexpr UINT IDD_PATH_EDIT = 3013;
constexpr UINT IDC_PATH_EDIT_TEXT = 3051;
constexpr UINT IDC_PATH_EDIT_MACROS = 3052;
constexpr UINT WM_MACRO_CHOSEN = 0x8001;

constexpr const char kEditOption[] = "<Edit...>";
constexpr const char kBrowseOption[] = "<Browse...>";

const ui::DialogTemplate& PathEditTemplate();

class C_SvPropertyGridPathProperty : public CMFCPropertyGridProperty {
 public:
  // fileFlag 1: the value names files, else folders; listFlag: a list of paths (only "<Edit...>").
  C_SvPropertyGridPathProperty(const CString& name, const COleVariant& value, int fileFlag, int listFlag,
                               const CString& filter, LPCSTR description);
  void OnSelectCombo() override;

 private:
  int m_file;
  int m_list;
  CString m_filter;
};

class C_MacroListCtrl : public CListCtrl {
 public:
  // Hit-tests the double click and names the row to the parent (0x8001, lParam the row).
  void OnDoubleClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

class C_PathEditDlg : public CDialog {
 public:
  explicit C_PathEditDlg(const CString& path, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  const CString& GetText() const { return m_text; }
  LRESULT OnMacroChosen(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CString m_text;
  CEdit m_edit;
  C_MacroListCtrl m_macros;
};
