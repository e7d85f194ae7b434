// The file input and output of the window: import, the spreadsheets, the exports and the report.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/fw.h"

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndFiles {
 public:
  C_ResWndFiles(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndFiles(const C_ResWndFiles&) = delete;
  C_ResWndFiles& operator=(const C_ResWndFiles&) = delete;

  // Command 32854: the "_ResInfo" report of the open resource file, to a file the user picks.
  void ExportResInfoReport();
  // Commands 32853 (with "ResInfo.txt") and 32856: a copy of the resource file with its sound
  // files in a folder named like the copy; the editor stays on its own file.
  void SaveWithSoundFiles(int command);
  // Command 32855: a copy of the resource file alone; 32857: the manager's .uid export.
  void ExportQresOnly();
  void ExportUidFile();
  // The save dialog of the exports; empty when cancelled or when the file in use was chosen.
  std::string ChooseExportPath(const char* extension, const char* filter, bool proposeTitle);
  void ReopenAfterExport(const std::string& current);
  // Command 32780: a resource file chosen, its options asked, read by the manager.
  void ImportResources();
  void FillImportParameters(struct tagImportParams* block);
  int ImportSpreadsheetFor(const char* path);
  int ExportSpreadsheetFor(const char* output, const char* reference);
  // Command 32874 through the spreadsheet export dialog.
  void ExportSpreadsheetCommand();
  LRESULT OnSpreadsheetRequest(WPARAM wParam, LPARAM lParam);
  // Copies every resource file into folder (a line per file to info when given); a file whose name an earlier copy took
  // goes to a numbered subfolder. Answers resource id -> the copy's path for the moved ones. failed (when given) counts
  // the files that could not be copied.
  std::vector<std::pair<int, std::string>> CopyResourceFiles(const std::string& folder, FILE* info,
                                                             int* failed = nullptr);

  std::string m_lastXlsOutput, m_lastXlsReference;

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
