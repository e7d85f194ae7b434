// The effect editor's application object.
#include "lumetra/app/lumetra_app.h"

#include <vector>

#include "lumetra/app/about_dlg.h"
#include "lumetra/app/lmt_basic_view.h"
#include "lumetra/app/lmt_outside_program.h"
#include "lumetra/app/lumetra_batch.h"
#include "lumetra/app/lumetra_console.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/lumetra_resource.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/model/lmt_util.h"
#include "platform/fs/fs.h"
#include "platform/gdi/gdi.h"
#include "platform/module/module.h"

// Starts the editor either as a batch import without a window or as a single-document window.
// InitInstance registers resources and settings, then lets ParseOptions move the command line into
// members, and these decide the path: stop, run the batch, or build the frame and open a named
// file. m_nEndCode carries the result of the paths that end early. LMTViewClass supplies the view
// class, its resources and its point size, so a different choice has to be made before
// InitInstance runs.
BEGIN_MESSAGE_MAP(CLumetraApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_HELP_HOTKEY_MAP, OnShowHotkeyMap)
  ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

S_LMTViewClass& LMTViewClass() {
  // One shared object returned by reference: what a caller assigns to it is what InitInstance
  // later reads.
  static S_LMTViewClass chosen{RUNTIME_CLASS(C_LMTBasicView), 8};
  return chosen;
}

CLumetraApp::CLumetraApp() : CWinApp("Lumetra") {}

// Takes back the source installed by InitInstance, so pin properties are not looked up through the
// frame after the application object is gone.
CLumetraApp::~CLumetraApp() { SetPinPropertySettingSource({}); }

void CLumetraApp::ConsoleOutput(const char* text, int length) { LMTConsoleOutput(text, length); }
void CLumetraApp::ConsolePrint(const char* text, int length) { LMTConsolePrint(text, length); }

void CLumetraApp::AddToRecentFileList(LPCSTR lpszPathName) {
  // The base class method works on the recent file list, which exists only after
  // LoadStdProfileSettings.
  if (m_pRecentFileList) CWinApp::AddToRecentFileList(lpszPathName);
}

int CLumetraApp::ParseOptions() {
  std::vector<const char*> argv;
  // These pointers refer to the strings in m_argv, which must stay unchanged until the parser
  // returns.
  for (const auto& a : m_argv) argv.push_back(a.c_str());
  // The parser gets at least a program name, even when no arguments were stored.
  if (argv.empty()) argv.push_back("Lumetra");
  S_LMTOptions options;
  const int go = ParseLumetraOptions(static_cast<int>(argv.size()), argv.data(), options);
  m_strChipItem = options.chipItem;
  m_strImportWave = options.importWave;
  m_strTarget = options.target;
  m_strOutput = options.output;
  m_nImportMode = options.importMode;
  m_restArgs = options.rest;
  m_bInfoShown = options.help || options.version;
  return go;
}

int CLumetraApp::RunBatch() {
  // Without an output path the result replaces the target file.
  if (m_strOutput.IsEmpty()) m_strOutput = m_strTarget;
  return LMTRunBatch(m_strTarget.str(), m_strImportWave.str(), m_strOutput.str(), m_nImportMode);
}

BOOL CLumetraApp::InitInstance() {
  m_hInstance = AfxGetInstanceHandle();
  LMTRegisterResources();
  if (LMTViewClass().registerResources) LMTViewClass().registerResources();
  EnableControlContainer();
  SetRegistryKey(LMT_APP_REGISTRY_KEY);
  // Comes after SetRegistryKey, since the list of up to four recent files is read from under that
  // key.
  LoadStdProfileSettings(4);
  // The document is looked up at each call rather than captured, so the source follows the current
  // document and gives null when there is none.
  SetPinPropertySettingSource([]() -> I_PinPropertySetting* {
    CLumetraDoc* doc = CMainFrame::GetLumetraDoc();
    return doc ? doc->GetPropertySetting() : nullptr;
  });

  m_nEndCode = 0;
  if (!ParseOptions()) {
    // Help and the version asked for are results; anything else that ends here is a rejected line.
    m_nEndCode = m_bInfoShown ? 0 : 1;
    // FALSE ends the program without a message loop; m_nEndCode already holds 0 for help or
    // version and 1 for a rejected line.
    return FALSE;
  }
  // Both a target and a wave are needed for a batch. With just one of them the editor window opens
  // as usual.
  if (!m_strTarget.IsEmpty() && !m_strImportWave.IsEmpty()) {
    m_nEndCode = RunBatch() ? 0 : 1;
    return FALSE;
  }

  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CLumetraDoc), RUNTIME_CLASS(CMainFrame),
                                        LMTViewClass().viewClass));
  // The framework makes a new document; a file named on the command line is then opened by the
  // document itself, once the frame exists (option values are never taken for file names).
  CCommandLineInfo info;
  info.m_nShellCommand = CCommandLineInfo::FileNew;
  if (!m_restArgs.empty()) info.m_strFileName = m_restArgs.front();
  if (!ProcessShellCommand(info)) {
    m_nEndCode = 1;
    return FALSE;
  }
  auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (!frame) return FALSE;

  if (!info.m_strFileName.IsEmpty()) {
    std::string name = info.m_strFileName.str();
    if (name[0] != '/' && name[0] != '\\') {
      char cwd[MAX_PATH] = "";
      GetCurrentDirectory(sizeof cwd, cwd);
      std::string folder = cwd;
      // A separator is added only when the folder lacks one: "/work" and "a.wio" join to
      // "/work/a.wio".
      if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += "/";
      name = pfs::FullPath(folder + name);
    }
    CView* view = frame->GetActiveView();
    if (auto* doc = view ? dynamic_cast<CLumetraDoc*>(view->GetDocument()) : nullptr) {
      doc->OpenFile(name.c_str());
      doc->UpdateStatusBar();
    }
  }

  // 520 x 285 dialog units of client area, centred on the screen.
  frame->MoveWindow(0, 0, 1024, 768);
  // Dialog units depend on the font, so the point size must be the one the chosen view uses.
  const RECT wanted = ui::dialog_units_to_pixels(RECT{0, 0, 520, 285}, LMTViewClass().pointSize);
  RECT frameRect, client;
  frame->GetWindowRect(&frameRect);
  CView* view = frame->GetActiveView();
  if (view)
    view->GetClientRect(&client);
  else
    frame->GetClientRect(&client);
  // The frame grows or shrinks by the difference between the wanted and the present client size,
  // which keeps borders and bars out of the sum. A 1024 wide frame with a 1000 wide view and 780
  // wanted becomes 1024 + (780 - 1000) = 804.
  int width = (frameRect.right - frameRect.left) + ((wanted.right - wanted.left) - (client.right - client.left));
  int height = (frameRect.bottom - frameRect.top) + ((wanted.bottom - wanted.top) - (client.bottom - client.top));
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  int left = frameRect.left, top = frameRect.top;
  // On a 1920 wide screen, a width of 804 gives left = (1920 - 804) / 2 = 558. A frame that would
  // not fit is cut to the screen size and keeps its present left edge; the height is treated the
  // same way.
  if (width < screenW)
    left = (screenW - width) / 2;
  else
    width = screenW;
  if (height < screenH)
    top = (screenH - height) / 2;
  else
    height = screenH;
  frame->MoveWindow(left, top, width, height);
  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();
  return TRUE;
}

void CLumetraApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}

void CLumetraApp::OnShowHotkeyMap() {
  // Started from the program folder, not looked for along the search path; not waited for.
  const std::string map = pfs::JoinPath(sys::ProgramFolder(), LMT_HOTKEY_FILE);
  // The result is not used: a failed start leaves a log line and shows the user no message.
  LMTStartProgram(LMTProgramPath(LMT_HOTKEY_PROGRAM), {map});
}
