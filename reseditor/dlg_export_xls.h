// CDlgExportXls: the spreadsheet export dialog (template 154): the spreadsheet to write and an
// existing one whose layout the export follows. It only collects the two names.
#pragma once

#include "platform/fw/fw.h"
#include "reseditor/small_controls.h"

constexpr UINT IDD_EXPORT_XLS = 154;
constexpr int IDC_XLS_OUTPUT = 1052;
constexpr int IDC_XLS_OUTPUT_GROUP = 1053;
constexpr int IDC_XLS_OUTPUT_BROWSE = 1054;
constexpr int IDC_XLS_REFERENCE_GROUP = 1055;
constexpr int IDC_XLS_REFERENCE = 1056;
constexpr int IDC_XLS_REFERENCE_BROWSE = 1057;

class CDlgExportXls : public CDialog {
 public:
  CDlgExportXls(const char* output, const char* reference, CWnd* parent = nullptr);

  CString m_output;
  CString m_reference;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Saving reads the full paths of the two name edits (a file dropped on one of them too).
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void Browse(bool output);
  CFilenameEdit m_outputEdit, m_referenceEdit;
};
