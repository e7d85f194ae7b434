// C_SvPathListBox (a list of paths whose browse button offers "<Edit...>" and "<Browse...>") and
// C_PathListEditDlg (a list of paths edited in a dialog; the result is every entry followed by ";").
#pragma once

#include "platform/fw/dialog.h"
#include "platform/fw/vs_list_box.h"
#include "platform/fw/wnd.h"

constexpr UINT IDD_PATH_LIST_EDIT = 3116;
constexpr UINT IDC_PATH_LIST = 1037;
constexpr UINT ID_PATH_LIST_EDIT = 1001;
constexpr UINT ID_PATH_LIST_BROWSE = 1002;

namespace ui {
struct DialogTemplate;
}

const ui::DialogTemplate& PathListEditTemplate();

// Asks for a folder ("Select Folder"); false when the browser gave none.
bool BrowseForFolder(CString& folder);

class C_SvPathListBox : public CVSListBox {
 public:
  // mode 1: the entries name files (the open-file dialog with the filter); else folders.
  C_SvPathListBox(int mode, const CString& filter) : m_mode(mode), m_filter(filter) {}
  ~C_SvPathListBox() override;
  int Mode() const { return m_mode; }
  const CString& Filter() const { return m_filter; }

  void PreSubclassWindow() override;
  void OnBrowse() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void Choose(UINT command);

  CMenu m_menu;
  int m_mode;
  CString m_filter;
  int m_selected = -1;
};

class C_PathListEditDlg : public CDialog {
 public:
  C_PathListEditDlg(const CString& value, int mode, const CString& filter, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  const CString& GetResult() const { return m_result; }
  C_SvPathListBox& List() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CString m_result;
  C_SvPathListBox m_list;
};
