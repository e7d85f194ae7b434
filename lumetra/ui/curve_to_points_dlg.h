// C_CurveToPointsDlg: the file, unit and interval of a curve-points export.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fw/fw.h"

constexpr unsigned IDD_CURVE_TO_POINTS = 311;
constexpr int IDC_POINTS_INTERVAL = 1199;
constexpr int IDC_POINTS_FILE = 1303;
constexpr int IDC_POINTS_UNIT = 1304;
constexpr int IDC_POINTS_BROWSE = 1302;

class C_CurveToPointsDlg : public CDialog {
 public:
  explicit C_CurveToPointsDlg(CWnd* parent = nullptr);
  std::string m_strFileName;
  double m_dInterval = 0.2;
  int32_t m_nUnit = 2;  // 0 samples, 1 milliseconds, 2 seconds

  // The name offered first, and taken when the name is left empty.
  static std::string DefaultFileName();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();
  CComboBox m_unitList;
  DECLARE_MESSAGE_MAP()
};
