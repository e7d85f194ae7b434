// C_DlgFindReplace: the modeless "Find & Replace Resource Name" dialog (template 150). It only holds
// the texts and options; its buttons post message 1026 to the owner, which searches its lists.
#pragma once

#include "platform/fw/fw.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/small_controls.h"

constexpr int IDC_FR_FIND = 1035;
constexpr int IDC_FR_REPLACE = 1036;
constexpr int IDC_FR_MATCH_CASE = 1037;
constexpr int IDC_FR_WHOLE_WORD = 1038;
constexpr int IDC_FR_FIND_NEXT = 1039;
constexpr int IDC_FR_REPLACE_ONE = 1040;
constexpr int IDC_FR_REPLACE_ALL = 1041;
constexpr UINT WM_FIND_REPLACE_REQUEST = WM_RES_FIND_REPLACE;  // wParam 0 find next, 1 replace, 2 replace all

class C_DlgFindReplace : public CDialog {
 public:
  C_DlgFindReplace();

  int m_matchCase = 0;
  int m_wholeWord = 0;
  CString m_find;
  CString m_replace;
  HWND m_owner = nullptr;

  // Makes the (hidden) dialog window for the owner; Close and Esc hide it again.
  BOOL Create(CWnd* parent);
  // Shows the dialog (made first when missing) with the texts and options of the last Close.
  void Reopen(CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void ReadControls();
  void LoadProfile();
  C_LabelEdit m_findEdit, m_replaceEdit;
};
