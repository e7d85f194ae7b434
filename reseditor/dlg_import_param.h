// C_DlgImportParam: the "Import Options" dialog (template 151): which resources an import takes and
// whether they replace the current ones; the choices are kept in the profile.
#pragma once

#include "platform/fw/fw.h"

constexpr UINT IDD_IMPORT_OPTIONS = 151;
constexpr int IDC_IO_INTERNAL = 1043;
constexpr int IDC_IO_EXTERNAL = 1044;
constexpr int IDC_IO_REPLACE = 1046;
constexpr int IDC_IO_APPEND = 1047;

class C_DlgImportParam : public CDialog {
 public:
  explicit C_DlgImportParam(CWnd* parent = nullptr);

  int m_internal = 0;
  int m_external = 0;
  int m_replace = 1;

  BOOL OnInitDialog() override;
  void OnOK() override;
};
