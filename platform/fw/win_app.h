// The application object: CWinApp (profile in the registry, recent files, document templates, command line, message loop) and the Afx globals.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/document.h"

class CWinApp;

// The recent-file list: newest first, at most m_nSize entries, stored as "File1".."FileN".
class CRecentFileList {
 public:
  CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return m_nSize; }
  int GetCount() const { return static_cast<int>(m_arrNames.size()); }
  // Empty for a slot without a file.
  CString operator[](int nIndex) const;
  // Moves the path to the front (paths compare without regard to case).
  virtual void Add(LPCSTR lpszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();
  // Replaces the menu items of the list (from the item of the first id) with "&1 name" entries;
  // an empty list keeps one grey item.
  virtual void UpdateMenu(CCmdUI* pCmdUI);

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  int m_nSize;
  std::vector<CString> m_arrNames;
  CString m_strOriginal;  // the menu item's own text, shown grey while the list is empty
};

class CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  virtual ~CCommandLineInfo() = default;
  // One argument: bFlag when it began with "-" or "/" (the letter follows in lpszParam).
  virtual void ParseParam(LPCSTR lpszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
};

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = FALSE;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // The message loop until WM_QUIT, with pre-translation and idle time.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

  MSG m_msgCur{};
  int m_nExitCode = 0;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // One per module: the constructor makes it the module's application object.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // ---- profile: HKCU\Software\<registry key>\<profile name>\<section> -----
  // Without a registry key the profile is the private-profile file "<app name>.ini".
  void SetRegistryKey(LPCSTR lpszRegistryKey);
  UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
  CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
  BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
  // The recent-file list of nMaxMRU entries (section "Recent File List", commands 57616..).
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();
  // The registry path of the profile ("Software\\<key>\\<profile name>"), empty without a key.
  CString GetAppRegistryPath() const;

  // ---- documents -----
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
  virtual void AddToRecentFileList(LPCSTR lpszPathName);
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  // The file dialog for documents: filters of the templates; the chosen path in fileName.
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  afx_msg void OnAppExit();

  // ---- command line and start-up -----
  // Sets the program's arguments (the program name first), as the entry point does.
  void SetCommandLine(int argc, char** argv);
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // New or open a document as the command line says; FALSE when that fails.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
  void EnableControlContainer() {}
  void InitCommonControls() {}
  int Run() override;
  int ExitInstance() override;
  BOOL OnIdle(LONG lCount) override;
  virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszRegistryKey = nullptr;
  LPCSTR m_pszProfileName = nullptr;
  LPCSTR m_pszExeName = nullptr;
  LPCSTR m_pszHelpFilePath = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  CRecentFileList* m_pRecentFileList = nullptr;
  std::vector<CDocTemplate*> m_templateList;
  std::vector<std::string> m_argv;

  DECLARE_MESSAGE_MAP()

 private:
  std::string m_appName, m_registryKey, m_profileName, m_exeName, m_cmdLine;
};

// ---- framework globals (per module) ----------------------------------------------------------------
CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
// The module whose resources (templates, strings, menus) the framework looks in first; the
// program's are looked in afterwards.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// Module-state switching has nothing to switch here.
struct AFX_MODULE_STATE {};
AFX_MODULE_STATE* AfxGetStaticModuleState();
struct AFX_MAINTAIN_STATE2 {
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE*) {}
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

// A message box captioned with the application's name.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The application's pre-translation (or the window walk without an application).
BOOL AfxPreTranslateMessage(MSG* pMsg);
BOOL AfxPumpMessage();
// Runs InitInstance, then Run when it succeeded (ExitInstance otherwise); the exit code.
int AfxWinMain(int argc, char** argv);
