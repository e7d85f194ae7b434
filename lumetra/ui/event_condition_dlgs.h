// C_UserEventsConditionDlg asks where and with which indexes user events go onto a curve's crests or
// troughs; C_UserSilenceRegionDlg asks for a silence region's start and end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fw/fw.h"

constexpr unsigned IDD_SILENCE_REGION = 296;
constexpr unsigned IDD_EVENTS_BY_CONDITION = 301;
constexpr int IDC_CONDITION_LIST = 1226;

class C_UserEventsConditionDlg : public CDialog {
 public:
  explicit C_UserEventsConditionDlg(CWnd* parent = nullptr);
  std::string CollectErrors() const;

  int m_nWhere = 0;  // 0 all region, 1 mark region
  int32_t m_nMainIndex = 0;
  int32_t m_nSubIndex = 0;
  int m_nCondition = 0;  // 0 crests, 1 troughs, 2 both

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  CComboBox m_conditionList;
};

class C_UserSilenceRegionDlg : public CDialog {
 public:
  explicit C_UserSilenceRegionDlg(CWnd* parent = nullptr);
  std::string CollectErrors() const;

  int32_t m_nStartPos = 0;
  int32_t m_nEndPos = 0;
  int32_t m_nUnit = 0;  // 1 milliseconds, otherwise samples
  int32_t m_nLowestPos = 0;
  int32_t m_nHighestPos = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CLumetraView;

constexpr unsigned IDD_EDIT_EVENTS_BY_CONDITION = 307;
constexpr int IDC_FIND_MAIN = 1283;
constexpr int IDC_FIND_SUB = 1284;
constexpr int IDC_FIND_ALL = 1285;
constexpr int IDC_REPLACE_MAIN = 1286;
constexpr int IDC_REPLACE_SUB = 1287;
constexpr int IDC_FIND_MAIN_VALUE = 1288;
constexpr int IDC_FIND_SUB_VALUE = 1289;
constexpr int IDC_REPLACE_MAIN_VALUE = 1290;
constexpr int IDC_REPLACE_SUB_VALUE = 1291;
constexpr int IDC_CONDITION_SELECT = 1292;
constexpr int IDC_CONDITION_DELETE = 1293;
constexpr int IDC_CONDITION_REPLACE = 1294;

// Selects, deletes or rewrites the user events that match by index, through the view; it stays open
// after every button and closes with Cancel.
class C_EditUserEventsConditionDlg : public CDialog {
 public:
  explicit C_EditUserEventsConditionDlg(CLumetraView* view);
  std::string CollectErrors(bool replace) const;

  int m_nWhere = 0;
  int m_bFindMain = 1;
  int m_bFindSub = 0;
  int m_bFindAll = 0;
  int m_bReplaceMain = 1;
  int m_bReplaceSub = 0;
  int32_t m_nFindMain = 0;
  int32_t m_nFindSub = 0;
  int32_t m_nReplaceMain = 0;
  int32_t m_nReplaceSub = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnFindIndex(UINT id);
  void OnFindAll();
  void OnReplaceBox(UINT id);
  void OnSelectEvents();
  void OnDeleteEvents();
  void OnReplaceEvents();
  bool Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }
  bool Ready(bool replace);
  CLumetraView* m_pView;
  DECLARE_MESSAGE_MAP()
};
