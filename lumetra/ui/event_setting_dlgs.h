// The user event, repeat events, silence condition and pin enable dialogs. Their callers fill the
// public fields, run them modally and read the fields back after OK.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fw/fw.h"

constexpr unsigned IDD_USER_EVENT = 290;
constexpr unsigned IDD_PIN_ENABLE = 292;
constexpr unsigned IDD_SILENCE_CONDITION = 297;
constexpr unsigned IDD_REPEAT_EVENTS = 300;
constexpr int IDC_EVENT_POSITION = 1121;
constexpr int IDC_EVENT_MAIN_INDEX = 1122;
constexpr int IDC_EVENT_SUB_INDEX = 1124;
constexpr int IDC_EVENT_POSITION_RANGE = 1299;
constexpr int IDC_EVENT_SUB_RANGE = 1309;
constexpr int IDC_EVENT_MAIN_RANGE = 1310;
constexpr int IDC_REPEAT_ALL = 1295;
constexpr int IDC_REPEAT_MARK = 1296;
constexpr int IDC_REPEAT_INTERVAL = 1199;
constexpr int IDC_SILENCE_PCM_RANGE = 1218;
constexpr int IDC_SILENCE_PCM_SPIN = 1219;
constexpr int IDC_SILENCE_LIMIT = 1220;
constexpr int IDC_SILENCE_LIMIT_SPIN = 1221;
constexpr int IDC_PIN_ENABLE_FIRST = 1150;
constexpr int IDC_PIN_ENABLE_ALL = 1182;
constexpr int IDC_PIN_DISABLE_ALL = 1183;

// The application profile's defaults of a new user event.
#define LMT_DEFAULT_EVENT_SECTION "DefaultUserEvent"
#define LMT_DEFAULT_MAIN_INDEX_KEY "MainIndex"
#define LMT_DEFAULT_SUB_INDEX_KEY "SubIndex"
// The main index of a segment event, accepted besides 0..127.
constexpr int kSegmentEventIndex = 207;

class C_UserEventDlg : public CDialog {
 public:
  explicit C_UserEventDlg(CWnd* parent = nullptr);
  void SetEditExisting(int flag) { m_bEditing = flag; }
  std::string CollectErrors() const;

  int32_t m_nMainIndex = 0;
  int32_t m_nSubIndex = 0;
  uint32_t m_nPosition = 0;
  int32_t m_nUnit = 0;
  int32_t m_nLowestPos = 0;
  int32_t m_nHighestPos = 0;
  int m_bIndexFixed = 0;
  int m_bEditing = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool KeepsDefaults() const { return !m_bEditing && !m_bIndexFixed; }
  void StoreDefaults();
};

class C_RepeatUserEventsDlg : public CDialog {
 public:
  explicit C_RepeatUserEventsDlg(CWnd* parent = nullptr);
  std::string CollectErrors() const;
  // The repeat-count line when the interval gives more than 100 events, else empty.
  std::string RepeatCountError() const;

  int m_nWhere = 0;  // 0 all region, 1 mark region
  int32_t m_nInterval = 0;
  int32_t m_nMainIndex = 0;
  int32_t m_nSubIndex = 0;
  int32_t m_nRegionStart = 0;
  int32_t m_nRegionEnd = 0;
  int32_t m_nIntervalFloor = 0;
  int32_t m_nWholeLength = 0;
  int m_bIndexFixed = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class C_SilenceConditionDlg : public CDialog {
 public:
  explicit C_SilenceConditionDlg(CWnd* parent = nullptr);
  std::string CollectErrors() const;

  int32_t m_nPcmRange = 0;
  int32_t m_nLimitLength = 10;  // milliseconds

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class C_OptionalDlg : public CDialog {
 public:
  explicit C_OptionalDlg(CWnd* parent = nullptr);
  uint32_t m_nPinMask = 0xFFFFFFFFu;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnEnableAll();
  void OnDisableAll();
  void CheckAll(bool on);
  DECLARE_MESSAGE_MAP()
};
