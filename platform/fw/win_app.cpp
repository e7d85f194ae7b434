// The application object: profile in the emulated registry, recent files, templates, command line, message loop and idle time.
#include "platform/fw/win_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/fs/fs.h"
#include "platform/fw/file_dialog.h"
#include "platform/fw/frame_wnd.h"
#include "platform/module/module.h"
#include "platform/module/resources.h"
#include "platform/msg/main_window.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"

namespace {

// The module's one application object. The constructor of the first CWinApp sets it and that
// object's destructor clears it. The Afx functions below must cope with null, because they can be
// called before the object exists or after it is gone.
CWinApp* g_app = nullptr;
// Null means no override: AfxGetResourceHandle then answers with the current module.
HINSTANCE g_resource = nullptr;

// A POSITION is the index plus one, so that index 0 does not turn into a null position, which
// means the end of the list. Index 0 becomes 1 and index 2 becomes 3.
POSITION pos_of(size_t index) { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)); }
// A null position wraps round to the largest size_t, so callers must test for null or compare with
// the list size before using the result.
size_t index_of(POSITION p) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(p)) - 1; }

// Given to the window layer as a callback. It asks the application each time it is called, so a
// main window that is set or replaced later is still found.
HWND ApplicationMainWindow() {
  CWnd* main = g_app ? g_app->GetMainWnd() : nullptr;
  return main ? main->GetSafeHwnd() : nullptr;
}

// Accepts both slash kinds. "/opt/bin/tool.exe" gives "tool" and "a.b.c" gives "a.b", while
// ".profile" stays whole because a dot at index 0 is not taken as the start of an extension.
std::string base_name_without_ext(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

// ---- globals ------------------------------------------------------------------------------------------
CWinApp* AfxGetApp() { return g_app; }
// The application object is also the thread object here, since CWinApp derives from CWinThread.
CWinThread* AfxGetThread() { return g_app; }
// The current thread's main window is the program's: a plug-in's own application object has none,
// so its framework asks the window layer for the one the program's application gives.
CWnd* AfxGetMainWnd() {
  if (CWnd* own = g_app ? g_app->GetMainWnd() : nullptr) return own;
  HWND main = msg::core::application_main_window();
  return main ? CWnd::FromHandle(main) : nullptr;
}

// The pointer belongs to the application object or to the static string, so callers must not free
// it. The program's file name is used when no application has set a name, and it is worked out
// once.
LPCSTR AfxGetAppName() {
  if (g_app && g_app->m_pszAppName) return g_app->m_pszAppName;
  static std::string name = base_name_without_ext(sys::ProgramPath());
  return name.c_str();
}

HINSTANCE AfxGetInstanceHandle() {
  if (g_app && g_app->m_hInstance) return g_app->m_hInstance;
  return sys::CurrentModule();
}

HINSTANCE AfxGetResourceHandle() { return g_resource ? g_resource : sys::CurrentModule(); }
// Passing null takes the override away again.
void AfxSetResourceHandle(HINSTANCE h) { g_resource = h; }

AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state;
  return &state;
}
// Goes through the virtual DoMessageBox, so an application can replace how messages are shown.
// Without an application the box has no owner window.
int AfxMessageBox(LPCSTR text, UINT type, UINT help) {
  if (g_app) return g_app->DoMessageBox(text, type, help);
  return ::MessageBox(nullptr, text, AfxGetAppName(), type);
}

// Called by the message filter that fw::ensure_message_filter installs. A null stop window lets
// the walk run up to the top of the window's own tree.
BOOL AfxPreTranslateMessage(MSG* pMsg) {
  if (g_app) return g_app->PreTranslateMessage(pMsg);
  return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

// FALSE means that the loop should end, and that is also the answer when there is no application
// to pump for.
BOOL AfxPumpMessage() { return g_app ? g_app->PumpMessage() : FALSE; }

// The command line is set before InitInstance, because that is where a program would call
// ParseCommandLine, which reads m_argv.
int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->SetCommandLine(argc, argv);
  // When start-up fails, a main window that was already made is destroyed first. ExitInstance
  // still runs, so the recent files are saved and its result becomes the exit code.
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

// ---- recent files ---------------------------------------------------------------------------------------
CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(nSize < 0 ? 0 : (nSize > 16 ? 16 : nSize)) {}

CString CRecentFileList::operator[](int i) const {
  return i >= 0 && i < GetCount() ? m_arrNames[static_cast<size_t>(i)] : CString();
}

// Puts the path first. With a size of 4 and the list A B C D, adding C gives C A B D, and adding E
// instead gives E A B C, with D dropped.
void CRecentFileList::Add(LPCSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
  CString path = lpszPathName;
  for (size_t i = 0; i < m_arrNames.size(); ++i) {
    // The older entry is removed before the new one goes in, so reopening a file moves it instead
    // of listing it twice. The spelling passed in now is the one that is kept.
    if (pfs::SamePathNoCase(m_arrNames[i].str(), path.str())) {
      m_arrNames.erase(m_arrNames.begin() + static_cast<long>(i));
      break;
    }
  }
  m_arrNames.insert(m_arrNames.begin(), path);
  if (m_arrNames.size() > static_cast<size_t>(m_nSize)) m_arrNames.resize(static_cast<size_t>(m_nSize));
  WriteList();  // kept at once: a program that ends abruptly keeps its list
}

// An index outside the list is ignored. The entries behind move up by one, and WriteList then
// deletes the stored slot that has become free at the end.
void CRecentFileList::Remove(int i) {
  if (i < 0 || i >= GetCount()) return;
  m_arrNames.erase(m_arrNames.begin() + i);
  WriteList();
}

// Replaces the list in memory with the stored one. Empty slots are skipped, so stored entries 1
// and 3 become list indexes 0 and 1. The next WriteList stores them without the gap.
void CRecentFileList::ReadList() {
  m_arrNames.clear();
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    // Stored entries count from 1: with the format "File%d", index 0 is "File1".
    entry.Format(m_strEntryFormat, i + 1);
    CString path = app->GetProfileString(m_strSectionName, entry, "");
    if (!path.IsEmpty()) m_arrNames.push_back(path);
  }
}

// Goes through all m_nSize slots, not just the filled ones: a null value deletes the entry, so
// paths from a formerly longer list do not come back at the next ReadList.
void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // One write of the registry for the whole list, and none when no entry changed.
  std::optional<preg::WriteBatch> batch;
  // The batch is made only when the profile lives in the registry. It stays open until the
  // function returns, so it spans the whole loop.
  if (!app->GetAppRegistryPath().IsEmpty()) batch.emplace();
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    if (i < GetCount()) app->WriteProfileString(m_strSectionName, entry, m_arrNames[static_cast<size_t>(i)]);
    else app->WriteProfileString(m_strSectionName, entry, nullptr);
  }
}

// Rebuilds the menu part in place and moves pCmdUI on past it, so the caller's walk over the menu
// continues behind the inserted items.
void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  if (m_arrNames.empty()) {
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  CMenu* menu = pCmdUI->m_pMenu;
  if (!menu) return;
  // The item's own text is saved before the first rebuild deletes the item. The empty-list branch
  // above needs it to restore the placeholder.
  if (m_strOriginal.IsEmpty()) menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  // Deletes by command id over the full size, so items of an earlier, longer list go too. Ids that
  // are not in the menu do no harm.
  for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
  for (int i = 0; i < GetCount(); ++i) {
    CString name = m_arrNames[static_cast<size_t>(i)];
    // A single "&" in a menu text marks the access key, so one that is part of a file name must be
    // doubled to be shown.
    name.Replace("&", "&&");
    CString text;
    // The digit is the access key: index 0 gives "&1 name". The tenth entry is written "1&0",
    // which makes 0 its key.
    if (i + 1 < 10) text.Format("&%d %s", i + 1, name.GetString());
    else text.Format("1&0 %s", name.GetString());
    // Inserting by position while both counters advance keeps the order. With three files starting
    // at position 5, the items land at 5, 6 and 7, and m_nIndex ends at 8 before it is stepped
    // back.
    menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
  }
  pCmdUI->m_nIndex--;  // the last item added
  // Items were deleted and inserted, so the count that the caller's loop runs to must be taken
  // again.
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
  // Marks the state as handled, since Enable is not called on this path.
  pCmdUI->m_bEnableChanged = TRUE;
}

// ---- command line ---------------------------------------------------------------------------------------
void CCommandLineInfo::ParseParam(LPCSTR lpszParam, BOOL bFlag, BOOL bLast) {
  std::string p = lpszParam ? lpszParam : "";
  if (bFlag) {
    // Switches compare without regard to case, so "PT" and "pt" mean the same.
    auto is = [&](const char* name) { return strcasecmp(p.c_str(), name) == 0; };
    if (is("p")) m_nShellCommand = FilePrint;
    else if (is("pt")) m_nShellCommand = FilePrintTo;
    else if (is("dde")) m_nShellCommand = FileDDE;
    else if (is("Embedding")) m_bRunEmbedded = TRUE;
    else if (is("Automation")) m_bRunAutomated = TRUE;
    else if (is("Register") || is("Regserver")) m_nShellCommand = AppRegister;
    else if (is("Unregister") || is("Unregserver")) m_nShellCommand = AppUnregister;
    else if (is("nologo")) m_bShowSplash = FALSE;
  } else if (m_strFileName.IsEmpty()) {
    m_strFileName = p;
  }
  // The decision waits for the last argument because switches and the file name may come in either
  // order. A lone file name turns the default FileNew into FileOpen, while an explicit switch such
  // as "pt" keeps its command.
  if (bLast) {
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = m_bShowSplash && !m_bRunEmbedded && !m_bRunAutomated;
  }
}

// ---- CWinThread -------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

int CWinThread::Run() {
  bool idle = true;
  LONG idleCount = 0;
  // Idle work runs while the queue is empty, then PumpMessage blocks until something arrives. The
  // inner loop empties the queue before idle work is considered again.
  for (;;) {
    MSG peek;
    while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      // The counter rises with each idle pass. With CWinThread::OnIdle, pass 0 asks for another
      // and pass 1 ends the idle time, so two passes run after a burst of messages.
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      // This is the way out of the loop: PumpMessage returned FALSE on WM_QUIT, and the result of
      // ExitInstance becomes the result of Run.
      if (!PumpMessage()) return ExitInstance();
      // Messages that IsIdleMessage rejects leave the idle state as it is. Otherwise a timer would
      // start a full round of idle updates at every tick.
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  // GetMessage returns 0 for WM_QUIT, whose wParam carries the value given to PostQuitMessage.
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) {
    m_nExitCode = static_cast<int>(m_msgCur.wParam);
    return FALSE;
  }
  // The framework's filter (PreTranslateMessage) is one of the window layer's message filters.
  fw::ensure_message_filter();
  // A message that a filter has taken must be neither translated nor dispatched, or it would act
  // twice.
  if (!ui::run_message_filters(m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  return pMsg->message != WM_TIMER && pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* caret blink */;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  // The first pass refreshes the command state of a frame main window. The later pass removes
  // wrappers of windows that no longer exist.
  if (lCount <= 0) {
    CWnd* main = GetMainWnd();
    if (main && main->m_hWnd && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
      static_cast<CFrameWnd*>(main)->OnIdleUpdateCmdUI();
  } else {
    CWnd::DeleteTempMap();
  }
  // TRUE asks for another pass, so pass 0 is followed by pass 1 and then idle time ends.
  return lCount < 1;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg->hwnd) {
    // Thread messages go to the application's map (ON_THREAD_MESSAGE).
    if (const fw::MapEntry* e = fw::find_message_entry(GetMessageMap(), pMsg->message)) {
      // Thread messages have no window that would receive a result, so it goes into a local and is
      // dropped.
      LRESULT r = 0;
      fw::Call call;
      call.wParam = pMsg->wParam;
      call.lParam = pMsg->lParam;
      call.result = &r;
      e->fn(this, call);
      return TRUE;
    }
  }
  CWnd* main = GetMainWnd();
  // The walk includes the main window and then stops there. Without a main window it ends at the
  // top of the window's own tree.
  HWND stop = main ? main->m_hWnd : nullptr;
  if (CWnd::WalkPreTranslateTree(stop, pMsg)) return TRUE;
  // The main window has the last word on messages of other windows (modeless dialogs, the thread).
  if (main && main->m_hWnd) {
    HWND top = pMsg->hwnd;
    while (top && (::GetWindowLongPtr(top, GWL_STYLE) & WS_CHILD) && ::GetParent(top)) top = ::GetParent(top);
    // Only for messages from another top-level tree. In the main window's own tree the walk above
    // has asked it already, and asking again would run its filter twice.
    if (top != main->m_hWnd) return main->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

// ---- CWinApp -----------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) {
  if (lpszAppName) {
    // m_pszAppName points into the member string, so the text lives as long as the object and does
    // not depend on the caller's buffer.
    m_appName = lpszAppName;
    m_pszAppName = m_appName.c_str();
  }
  m_hInstance = sys::CurrentModule();
  // The first object made in the module wins. A later one neither replaces it nor clears it in its
  // destructor.
  if (!g_app) {
    g_app = this;
    // Only the program's application speaks for the process; a plug-in's is its module's own.
    if (m_hInstance == GetModuleHandle(nullptr)) msg::core::set_main_window_source(ApplicationMainWindow);
  }
}

CWinApp::~CWinApp() {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  // Templates handed to AddDocTemplate belong to the application and are deleted here, so they
  // must come from new and must not be added twice.
  for (CDocTemplate* t : m_templateList) delete t;
  m_templateList.clear();
  if (g_app == this) {
    // The callback is withdrawn before g_app is cleared, so the window layer no longer holds a
    // function of a module that may be unloaded.
    msg::core::clear_main_window_source(ApplicationMainWindow);
    g_app = nullptr;
  }
}

// Keeps copies of the arguments, so argv need not outlive the call. A null argv gives an empty
// list, and the program's name then comes from its path.
void CWinApp::SetCommandLine(int argc, char** argv) {
  m_argv.clear();
  for (int i = 0; i < argc && argv; ++i) m_argv.emplace_back(argv[i] ? argv[i] : "");
  m_exeName = base_name_without_ext(m_argv.empty() ? sys::ProgramPath() : m_argv[0]);
  m_pszExeName = m_exeName.c_str();
  // A name given to the constructor is kept. The name of the executable is only the fallback.
  if (!m_pszAppName) {
    m_appName = m_exeName;
    m_pszAppName = m_appName.c_str();
  }
  m_cmdLine.clear();
  for (size_t i = 1; i < m_argv.size(); ++i) {
    if (i > 1) m_cmdLine += ' ';
    // Arguments with blanks or without text are quoted so that they stay recognisable as one: the
    // arguments a, "b c" and an empty one are joined as a "b c" "".
    bool quote = m_argv[i].find_first_of(" \t") != std::string::npos || m_argv[i].empty();
    m_cmdLine += quote ? "\"" + m_argv[i] + "\"" : m_argv[i];
  }
  // Points into m_cmdLine, so it holds only until that string changes, as it does in another
  // SetCommandLine call.
  m_lpCmdLine = m_cmdLine.data();
}

// ---- profile ----
void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
  m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
  m_pszRegistryKey = m_registryKey.c_str();
  // The profile name is taken from the application name at this moment. A later change of
  // m_pszAppName does not move the profile.
  m_profileName = AfxGetAppName();
  m_pszProfileName = m_profileName.c_str();
}

CString CWinApp::GetAppRegistryPath() const {
  // An empty result is the sign, tested by the profile functions and by WriteList, that the
  // profile is a file and not in the registry.
  if (!m_pszRegistryKey || !*m_pszRegistryKey) return CString();
  CString path = "Software\\";
  path += m_pszRegistryKey;
  path += "\\";
  path += m_pszProfileName ? m_pszProfileName : AfxGetAppName();
  return path;
}

namespace {
// A profile name that has been set is used as it stands; ".ini" is added only to the application
// name.
std::string ini_name(const CWinApp* app) {
  if (app->m_pszProfileName && *app->m_pszProfileName) return app->m_pszProfileName;
  return std::string(AfxGetAppName()) + ".ini";
}
}  // namespace

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int nDefault) {
  CString base = GetAppRegistryPath();
  if (base.IsEmpty())
    return ::GetPrivateProfileInt(section, entry, nDefault, ini_name(this).c_str());
  DWORD v = 0;
  // A failed read gives the default. A null entry is read under the empty name.
  if (preg::ReadDword(HKEY_CURRENT_USER, (base + "\\" + section).str(), entry ? entry : "", v)) return v;
  return static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int nValue) {
  CString base = GetAppRegistryPath();
  if (base.IsEmpty()) {
    std::string text = std::to_string(nValue);
    return ::WritePrivateProfileString(section, entry, text.c_str(), ini_name(this).c_str());
  }
  // Negative numbers are stored as their unsigned pattern: -1 becomes 0xFFFFFFFF, and
  // GetProfileInt's result gives -1 again when converted to int.
  return preg::WriteDword(HKEY_CURRENT_USER, (base + "\\" + section).str(), entry ? entry : "",
                          static_cast<DWORD>(nValue));
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR lpszDefault) {
  CString base = GetAppRegistryPath();
  if (base.IsEmpty()) {
    // In the file form the value has to fit this buffer together with its terminator. The registry
    // form has no such limit here.
    std::vector<char> buf(4096);
    ::GetPrivateProfileString(section, entry, lpszDefault ? lpszDefault : "", buf.data(),
                              static_cast<DWORD>(buf.size()), ini_name(this).c_str());
    return CString(buf.data());
  }
  std::string v;
  if (preg::ReadString(HKEY_CURRENT_USER, (base + "\\" + section).str(), entry ? entry : "", v)) return CString(v);
  return CString(lpszDefault);
}

// A null entry deletes the whole section and a null value deletes the one entry. Otherwise the
// text is stored.
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  CString base = GetAppRegistryPath();
  if (base.IsEmpty()) return ::WritePrivateProfileString(section, entry, value, ini_name(this).c_str());
  std::string key = (base + "\\" + section).str();
  // Success means that the section is gone afterwards, so deleting one that never existed also
  // returns TRUE.
  if (!entry) return preg::DeleteKey(HKEY_CURRENT_USER, key) || !preg::KeyExists(HKEY_CURRENT_USER, key);
  if (!value) {
    preg::DeleteValue(HKEY_CURRENT_USER, key, entry);
    return TRUE;  // a missing entry is as good as a deleted one
  }
  return preg::WriteString(HKEY_CURRENT_USER, key, entry, value);
}

// Can be called again to change the size, as the old list is deleted first. With 0 there is no
// list at all, and the functions that use m_pRecentFileList test for that.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU == 0) return;
  m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
  m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

// ---- documents ----
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate) m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_templateList.empty() ? nullptr : pos_of(0); }

// Returns the template at pos and moves pos to the next, or to null after the last. A null or
// outdated position gives null instead of reading past the list.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  size_t i = index_of(pos);
  if (!pos || i >= m_templateList.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = i + 1 < m_templateList.size() ? pos_of(i + 1) : nullptr;
  return m_templateList[i];
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
  if (m_templateList.empty() || !lpszFileName) return nullptr;
  // A file open already is brought forward, not read again.
  for (CDocTemplate* t : m_templateList) {
    for (POSITION p = t->GetFirstDocPosition(); p;) {
      CDocument* d = t->GetNextDoc(p);
      // Documents without a path are skipped, since a new, unsaved document cannot be the file
      // asked for.
      if (d && !d->GetPathName().IsEmpty() && pfs::SamePathNoCase(d->GetPathName().str(), lpszFileName)) {
        POSITION vp = d->GetFirstViewPosition();
        if (CView* v = vp ? d->GetNextView(vp) : nullptr)
          if (CFrameWnd* f = v->GetParentFrame()) f->ActivateFrame();
        return d;
      }
    }
  }
  // Not open yet: the first template that was added opens it, so the order of the AddDocTemplate
  // calls matters.
  return m_templateList.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
  // Stops at the first template that answers FALSE, so the remaining ones are not asked.
  for (CDocTemplate* t : m_templateList)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (CDocTemplate* t : m_templateList) t->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  CString filter, defExt;
  // Adds one template to the filter. Name "Text" with extensions ".txt;.log" becomes
  // "Text|*.txt;*.log|". A template without a filter name is left out.
  auto add = [&](CDocTemplate* t) {
    CString name, ext;
    if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty()) return;
    t->GetDocString(ext, CDocTemplate::filterExt);
    CString patterns;
    int pos = 0;
    // Tokenize sets pos to -1 when no token is left, and that ends the loop.
    for (CString e = ext.Tokenize(";", pos); pos >= 0; e = ext.Tokenize(";", pos)) {
      if (!patterns.IsEmpty()) patterns += ";";
      patterns += "*" + e;
      // The first extension found becomes the dialog's default, so with several templates the
      // earliest one decides.
      if (defExt.IsEmpty()) defExt = e;
    }
    filter += name + "|" + patterns + "|";
  };
  if (pTemplate) add(pTemplate);
  else
    for (CDocTemplate* t : m_templateList) add(t);
  // The filter string is made of pairs of name and pattern separated by "|", and the doubled "|"
  // closes it.
  filter += "All Files (*.*)|*.*||";
  CFileDialog dlg(bOpenFileDialog, defExt, fileName, lFlags, filter, m_pMainWnd);
  CString title;
  if (nIDSTitle) title.LoadString(nIDSTitle);
  if (title.IsEmpty()) title = bOpenFileDialog ? "Open" : "Save As";
  dlg.m_ofn.lpstrTitle = title;  // title outlives the dialog it names
  // On cancel fileName keeps the value it came in with.
  if (dlg.DoModal() != IDOK) return FALSE;
  fileName = dlg.GetPathName();
  return TRUE;
}

void CWinApp::OnFileNew() {
  // A null file name asks the first template for a new document.
  if (!m_templateList.empty()) m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(name);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList) return FALSE;
  // An id below the range becomes negative after the cast and is refused by the next test.
  int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (index < 0 || index >= m_pRecentFileList->GetCount()) return FALSE;
  // The path is copied out first, because opening a document may reorder the list behind the
  // index.
  CString path = (*m_pRecentFileList)[index];
  // A file that cannot be opened leaves the list. The command counts as handled either way.
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (!m_pRecentFileList) pCmdUI->Enable(FALSE);
  else m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::OnAppExit() {
  // Sent as a normal close request, so the main window's OnClose can still ask about unsaved work
  // or refuse.
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---- command line and start-up ----
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  size_t n = m_argv.size();
  for (size_t i = 1; i < n; ++i) {
    const std::string& a = m_argv[i];
    // "/x" is a switch unless it names a path (this system's paths start with "/").
    bool flag = !a.empty() && (a[0] == '-' || (a[0] == '/' && a.find_first_of("/\\", 1) == std::string::npos &&
                                               !pfs::FileExists(a)));
    info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == n);
  }
  if (n <= 1) info.ParseParam("", TRUE, TRUE);  // no arguments: the defaults stand
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The command is routed first, so a program that maps ID_FILE_NEW gets its own handler.
      // OnFileNew is the fallback when nobody takes it.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      // Success is judged by the main window, since a routed command returns no document to test.
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::AppRegister:
    // FALSE tells the caller not to go on into the message loop.
    case CCommandLineInfo::AppUnregister: return FALSE;
    default: return TRUE;
  }
}

int CWinApp::Run() {
  fw::ensure_message_filter();
  // The quit message is posted, not acted on here, so the loop still starts and leaves through
  // ExitInstance.
  if (!m_pMainWnd) PostQuitMessage(0);  // nothing to run for
  return CWinThread::Run();
}

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  // The value that PumpMessage took from WM_QUIT, or 0 when none arrived.
  return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
  // The handle is checked because the main window may not exist yet, or no longer, when a message
  // is shown during start-up or exit.
  HWND owner = m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd) ? m_pMainWnd->m_hWnd : nullptr;
  return ::MessageBox(owner, lpszPrompt, AfxGetAppName(), nType);
}
