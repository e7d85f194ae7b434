// CLumetraApp: the effect editor's application: command line, batch import, the document template and
// the main frame's size; the about box and the hot-key map.
#pragma once

#include <string>
#include <vector>

#include "lumetra/app/lumetra_options.h"
#include "platform/fw/fw.h"

// The document template's view class and the dialog font size of its form, by which the frame is
// sized: the plain view unless the program names its form view. The program's windows also give the
// registration of their resources, which the application runs at its start.
struct S_LMTViewClass {
  CRuntimeClass* viewClass;
  WORD pointSize;
  void (*registerResources)() = nullptr;
};
S_LMTViewClass& LMTViewClass();

class CLumetraApp : public CWinApp {
 public:
  CLumetraApp();
  ~CLumetraApp() override;

  BOOL InitInstance() override;
  void AddToRecentFileList(LPCSTR lpszPathName) override;
  int ParseOptions();
  int RunBatch();
  static void ConsoleOutput(const char* text, int length);
  static void ConsolePrint(const char* text, int length = -1);

  afx_msg void OnAppAbout();
  afx_msg void OnShowHotkeyMap();

  CString m_strChipItem;
  CString m_strImportWave;
  CString m_strTarget;
  CString m_strOutput;
  int m_nImportMode = NORMAL;
  // The arguments behind the options; the first names a file to open.
  std::vector<std::string> m_restArgs;
  // What the process ends with when InitInstance ended the program (1 for a rejected command line or a
  // failed batch run, 0 for help and a successful batch run).
  int m_nEndCode = 0;
  bool m_bInfoShown = false;  // the command line asked for help or the version

  DECLARE_MESSAGE_MAP()
};
