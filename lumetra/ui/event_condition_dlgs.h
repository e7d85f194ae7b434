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
