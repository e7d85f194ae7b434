// A single-document application run headless: start-up from the command line, a document through its
// template, command routing view -> document -> frame -> application, update-UI of menus and bars,
// the recent-file list in the registry, the save question and the end of the message loop.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "platform/module/resources.h"
#include "platform/registry/registry.h"
#include "platform/ui/capture.h"
#include "tests/support/golden.h"
#include "tests/support/temp_folder.h"
#include "tests/support/uitest.h"

namespace {

// Builds a small program from the framework's classes and drives it through scripted answers
// instead of a user. Handlers and document overrides append a line to one shared log, and the
// tests compare that log, the window texts and the recorded dialogs with what they expect. The
// fixture gives each test its own folder and registry file before an application exists. A test
// then calls Start, which fills frame_ and view_, acts on them, and calls Finish to close the
// window and run the message loop to its end.
constexpr UINT IDR_MAIN = 128, IDD_FORM = 101;
constexpr UINT ID_VIEW_ONLY = 32771, ID_SHARED = 32772, ID_DOC_ONLY = 32773, ID_FRAME_ONLY = 32774,
               ID_APP_ONLY = 32775, ID_GREYED = 32776, ID_NO_HANDLER = 32777, ID_CHECKED = 32778;
constexpr UINT ID_PANE_RATE = 32858;
constexpr int IDC_FORM_EDIT = 1000;

// A function-local static, so it is built on first use. It outlives the single test, which is why
// SetUp clears it.
std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

// The first entry is one string of newline-separated fields for the document template. Its second
// field is empty, which leads to the title "Untitled", and ".tst" is the extension that saving
// under a new name adds.
const sys::StringEntry kStrings[] = {
    {IDR_MAIN, "Tester\n\nTester\nTester File (*.tst)\n.tst\nTester.Document\nTester Document"},
    {ID_VIEW_ONLY, "Does the view's part\nView"},
    {ID_GREYED, "Never on\nGrey"},
};

const ui::MenuTemplate kMenu{IDR_MAIN,
                             {{0, "&File", 0,
                               {{ID_FILE_OPEN, "&Open..."},
                                {ID_FILE_SAVE, "&Save"},
                                {ID_FILE_MRU_FILE1, "Recent File"},
                                {0, nullptr},
                                {ID_APP_EXIT, "E&xit"}}},
                              {0, "&Edit", 0,
                               {{ID_VIEW_ONLY, "View only"},
                                {ID_SHARED, "Shared"},
                                {ID_DOC_ONLY, "Document only"},
                                {ID_FRAME_ONLY, "Frame only"},
                                {ID_APP_ONLY, "Application only"},
                                {ID_GREYED, "Greyed"},
                                {ID_NO_HANDLER, "No handler"},
                                {ID_CHECKED, "Checked"}}}}};

const ui::DialogTemplate kForm{IDD_FORM, "", "Tahoma", 9, 0, 0, 200, 100, WS_CHILD | DS_CONTROL, 0,
                               {{IDC_FORM_EDIT, WC_EDIT, "", 5, 5, 80, 12, WS_TABSTOP}}};

// The 0 is a separator and counts as an item, so ID_GREYED sits at index 2, where the click test
// looks for it.
const fw::ToolBarTemplate kToolBar{IDR_MAIN, {ID_VIEW_ONLY, 0, ID_GREYED, ID_NO_HANDLER}};

void register_resources() {
  static std::once_flag once;
  // Many applications start in one process, but the resources are registered once. The tables have
  // static storage, so the pointers handed over stay valid.
  std::call_once(once, [&] {
    HMODULE m = AfxGetResourceHandle();
    sys::RegisterStrings(m, kStrings, std::size(kStrings));
    ui::register_menu(m, &kMenu);
    ui::register_dialog(m, &kForm);
    fw::register_toolbar(m, &kToolBar);
  });
}

// Logs each call before passing it to the base class, so a failed open or save still leaves its
// line.
class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  CString m_opened;
  BOOL OnNewDocument() override {
    calls().push_back("doc new");
    return CDocument::OnNewDocument();
  }
  BOOL OnOpenDocument(LPCSTR path) override {
    calls().push_back(std::string("doc open ") + path);
    if (!CDocument::OnOpenDocument(path)) return FALSE;
    // Reached only after the base class has opened the file, so a failed open leaves the earlier
    // value.
    m_opened = path;
    return TRUE;
  }
  BOOL OnSaveDocument(LPCSTR path) override {
    calls().push_back(std::string("doc save ") + path);
    return CDocument::OnSaveDocument(path);
  }
  void OnSharedDoc() { calls().push_back("doc shared"); }
  void OnDocOnly() { calls().push_back("doc only"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
  ON_COMMAND(ID_SHARED, OnSharedDoc)
  ON_COMMAND(ID_DOC_ONLY, OnDocOnly)
END_MESSAGE_MAP()

class CTestView : public CFormView {
  DECLARE_DYNCREATE(CTestView)
 public:
  CTestView() : CFormView(IDD_FORM) {}
  // The first update writes this into the edit control, which is how a test sees that the data
  // exchange ran.
  CString m_text = "form";
  // Starts true, so ID_GREYED is disabled until a test clears it.
  bool m_greyed = true;
  // Hints in order of arrival, including those sent during start-up; a test clears the list before
  // it counts.
  std::vector<LPARAM> hints;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_FORM_EDIT, m_text); }
  void OnInitialUpdate() override {
    calls().push_back("view initial update");
    CFormView::OnInitialUpdate();
  }
  void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
  // The cast holds because the template pairs this view with CTestDoc.
  CTestDoc* GetDocument() const { return static_cast<CTestDoc*>(m_pDocument); }
  void OnViewOnly() { calls().push_back("view only"); }
  void OnSharedView() { calls().push_back("view shared"); }
  void OnUpdateGreyed(CCmdUI* ui) { ui->Enable(!m_greyed); }
  void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
// ID_GREYED and ID_CHECKED share the handler of ID_VIEW_ONLY, so "view only" in the log shows that
// one of the three ran. ID_SHARED is also in the maps of the document and the frame, which makes
// the routing order visible.
IMPLEMENT_DYNCREATE(CTestView, CFormView)
BEGIN_MESSAGE_MAP(CTestView, CFormView)
  ON_COMMAND(ID_VIEW_ONLY, OnViewOnly)
  ON_COMMAND(ID_SHARED, OnSharedView)
  ON_COMMAND(ID_GREYED, OnViewOnly)
  ON_UPDATE_COMMAND_UI(ID_GREYED, OnUpdateGreyed)
  ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
  ON_COMMAND(ID_CHECKED, OnViewOnly)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)
 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  int OnCreate(LPCREATESTRUCT cs) override {
    // The bars are children of this window, so the base class goes first; -1 makes the creation of
    // the window fail.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // Five panes, with the program's own at index 4, the index used below and in the status bar
    // tests.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
                                      ID_PANE_RATE};
    if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.LoadToolBar(IDR_MAIN)) return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 5)) return -1;
    // Gives the pane a fixed width of 140, which the layout test measures again.
    m_wndStatusBar.SetPaneInfo(4, ID_PANE_RATE, SBPS_NORMAL, 140);
    // Runs after both bars exist, so that the layout can take their heights into account.
    RecalcLayout();
    return 0;
  }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Takes the bits out before the window is created; the first test reads the style back from
    // the finished window.
    cs.style &= ~(WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL);
    return TRUE;
  }
  void OnFrameOnly() { calls().push_back("frame only"); }
  void OnSharedFrame() { calls().push_back("frame shared"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
  ON_COMMAND(ID_SHARED, OnSharedFrame)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  // This name returns in the window title, the registry path and the caption of message boxes.
  CTestApp() : CWinApp("Tester") {}
  BOOL InitInstance() override {
    // Comes first, because the template, the menu and the bars look their resources up by id.
    register_resources();
    // Must precede the loading of the recent-file list, which is read from below this key.
    SetRegistryKey("Tester Applications V1.0");
    // Room for four recent files, as many as the write-counting test adds.
    LoadStdProfileSettings(4);
    // The template has to be known before the command line is processed, since both a new and a
    // named document are made through it.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAIN, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                          RUNTIME_CLASS(CTestView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    // A file name opens that file and no argument makes a new document. When the open fails, FALSE
    // ends the start with no main window.
    if (!ProcessShellCommand(info)) return FALSE;
    return TRUE;
  }
  void OnAppOnly() { calls().push_back("app only"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
  ON_COMMAND(ID_APP_ONLY, OnAppOnly)
END_MESSAGE_MAP()

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    // Set before an application reads its settings. The file lies in the test's own folder, so
    // recent files don't leak between tests, yet two applications in one test share them.
    setenv("SARVEK_REGISTRY_FILE", (dir_ + "/registry.ini").c_str(), 1);
    doc_path_ = dir_ + "/song.tst";
    // The file has to exist, since most starts open it.
    std::ofstream(doc_path_) << "content";
    calls().clear();
  }
  void TearDown() override { unsetenv("SARVEK_REGISTRY_FILE"); }

  // Starts the application as the entry point would, with these arguments after the program name.
  void Start(CTestApp& app, std::vector<std::string> args) {
    args.insert(args.begin(), "tester");
    std::vector<char*> argv;
    // Taken after the insert above, because adding an element can move the strings. The pointers
    // last only until Start returns.
    for (auto& a : args) argv.push_back(a.data());
    app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    // These casts rely on the template in InitInstance, which names CTestFrame and CTestView.
    frame_ = static_cast<CTestFrame*>(app.m_pMainWnd);
    view_ = static_cast<CTestView*>(frame_->GetActiveView());
    ASSERT_NE(view_, nullptr);
  }

  // Ends it: closes the main window and runs the loop until the quit message it leaves.
  int Finish(CTestApp& app) {
    // Posted, not sent, so that the close is handled inside Run and its quit message ends the
    // loop. The result is the exit code.
    if (app.m_pMainWnd) app.m_pMainWnd->PostMessage(WM_CLOSE);
    return app.Run();
  }

  std::vector<std::string> PopupLines(HMENU popup) {
    // The answer is queued before the menu opens; 0 chooses nothing, so only the record of the
    // menu's lines remains.
    uihost::answer_popup_menu(0);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, 10, 10, 0, frame_->m_hWnd, nullptr);
    std::vector<std::string> lines;
    for (const auto& r : uihost::records())
      if (r.kind == uihost::Kind::PopupMenu) {
        // Records pile up during a test, so each popup found discards the one before and the
        // latest wins.
        lines.clear();
        size_t a = 0;
        // With <= an empty last line is kept. For "a\nb" (size 3), a goes 0, 2, 4 and yields "a"
        // and "b".
        while (a <= r.text.size()) {
          size_t b = r.text.find('\n', a);
          if (b == std::string::npos) b = r.text.size();
          lines.push_back(r.text.substr(a, b - a));
          a = b + 1;
        }
      }
    return lines;
  }

  uihost::ScopedScript script_;
  // Declared before dir_, whose initializer reads the path from it; members are initialized in
  // order of declaration.
  testsupport::TempFolder tmp_{"fw_app"};
  std::string dir_ = tmp_.Path(), doc_path_;
  CTestFrame* frame_ = nullptr;
  CTestView* view_ = nullptr;
};

TEST_F(AppTest, StartsHeadlessAndOpensTheNamedFileThroughItsTemplate) {
  CTestApp app;
  Start(app, {doc_path_});
  CDocument* doc = frame_->GetActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CTestDoc)));
  EXPECT_EQ(static_cast<CTestDoc*>(doc)->m_opened, doc_path_.c_str());
  EXPECT_EQ(doc->GetPathName(), doc_path_.c_str());
  EXPECT_EQ(doc->GetTitle(), "song.tst");
  EXPECT_EQ(ui::text_of(frame_->m_hWnd), "song.tst - Tester");
  EXPECT_EQ(view_->GetDocument(), doc);
  // The first update moved the form's data into its controls.
  EXPECT_EQ(ui::text_of(view_->GetDlgItem(IDC_FORM_EDIT)->m_hWnd), "form");
  // The document is loaded before the view's first update, so the view already finds its content.
  EXPECT_EQ((std::vector<std::string>{"doc open " + doc_path_, "view initial update"}), calls());
  // The style the frame asked for in PreCreateWindow holds.
  EXPECT_FALSE(frame_->GetStyle() & WS_THICKFRAME);
  // The recent-file list is in the registry under the application's key.
  std::string file1;
  // The path joins the key from SetRegistryKey, the application's name and the section of the
  // list.
  EXPECT_TRUE(preg::ReadString(HKEY_CURRENT_USER, "Software\\Tester Applications V1.0\\Tester\\Recent File List",
                               "File1", file1));
  EXPECT_EQ(file1, doc_path_);
  EXPECT_EQ(Finish(app), 0);
  // Closing clears the pointer, which Finish relies on when it checks for a window.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AppTest, WithoutArgumentsANewDocumentIsMade) {
  CTestApp app;
  Start(app, {});
  // Only the first entry is compared, since the view's initial update is logged after it.
  EXPECT_EQ(calls().front(), "doc new");
  // The document string names no document: the title is the framework's.
  EXPECT_EQ(frame_->GetActiveDocument()->GetTitle(), "Untitled");
  EXPECT_EQ(ui::text_of(frame_->m_hWnd), "Untitled - Tester");
  Finish(app);
}

TEST_F(AppTest, AFileThatCannotBeOpenedEndsTheStart) {
  CTestApp app;
  std::string missing = dir_ + "/missing.tst";
  // Start isn't used here because it asserts that InitInstance succeeds. The argument strings stay
  // in scope while the application runs.
  std::vector<std::string> args{"tester", missing};
  std::vector<char*> argv{args[0].data(), args[1].data()};
  app.SetCommandLine(2, argv.data());
  // The message box appears inside InitInstance, so its answer must be waiting beforehand.
  uihost::answer_message_box(IDOK);
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  auto records = uihost::records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().text, "Cannot open " + missing + ".");
}

// One routing case: name becomes the test's suffix, id is the command sent, and handler is the one
// log line expected.
struct Route {
  const char* name;
  UINT id;
  const char* handler;
};

class AppRouteTest : public AppTest, public ::testing::WithParamInterface<Route> {};

// Commands go to the view first, then its document, the frame and the application.
TEST_P(AppRouteTest, MenuCommandReachesTheFirstTargetWithAHandler) {
  CTestApp app;
  Start(app, {doc_path_});
  // Drops the lines from start-up, so that the log holds only what the command causes.
  calls().clear();
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(GetParam().id, 0), 0);
  // Comparing the whole log also shows that no second target ran: for ID_SHARED the document and
  // the frame have handlers too, but stay silent.
  EXPECT_EQ(calls(), (std::vector<std::string>{GetParam().handler}));
  Finish(app);
}

// The names turn into test names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, AppRouteTest,
                         ::testing::Values(Route{"view", ID_VIEW_ONLY, "view only"},
                                           Route{"view_before_document_and_frame", ID_SHARED, "view shared"},
                                           Route{"document", ID_DOC_ONLY, "doc only"},
                                           Route{"frame", ID_FRAME_ONLY, "frame only"},
                                           Route{"application", ID_APP_ONLY, "app only"}),
                         [](const ::testing::TestParamInfo<Route>& i) { return std::string(i.param.name); });

TEST_F(AppTest, UpdateUIGreysMenuItemsAndCommandsWithoutHandlers) {
  CTestApp app;
  Start(app, {doc_path_});
  HMENU edit = GetSubMenu(GetMenu(frame_->m_hWnd), 1);
  auto lines = PopupLines(edit);
  // A line is the item's text, a tab and the command id, followed by another tab and the state
  // when it is grey or checked.
  EXPECT_EQ(lines, (std::vector<std::string>{"View only\t32771", "Shared\t32772", "Document only\t32773",
                                             "Frame only\t32774", "Application only\t32775", "Greyed\t32776\tgrey",
                                             "No handler\t32777\tgrey", "Checked\t32778\tchecked"}));
  // A greyed command is not run even when it arrives; once enabled it is.
  calls().clear();
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_GREYED, 0), 0);
  EXPECT_TRUE(calls().empty());
  // The handler reads this flag at each update, so neither the menu nor the window has to be
  // rebuilt.
  view_->m_greyed = false;
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_GREYED, 0), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"view only"}));
  lines = PopupLines(edit);
  EXPECT_EQ(lines[5], "Greyed\t32776");
  Finish(app);
}

TEST_F(AppTest, IdleTimeUpdatesTheToolBarAndTheStatusBar) {
  CTestApp app;
  Start(app, {doc_path_});
  // The message loop isn't running yet, so the idle work that updates the bars is called by hand.
  app.OnIdle(0);
  EXPECT_TRUE(frame_->m_wndToolBar.IsButtonEnabled(ID_VIEW_ONLY));
  EXPECT_FALSE(frame_->m_wndToolBar.IsButtonEnabled(ID_GREYED));
  EXPECT_FALSE(frame_->m_wndToolBar.IsButtonEnabled(ID_NO_HANDLER));
  // Pressing a disabled button is refused and reports FALSE, in contrast to the enabled one below.
  EXPECT_FALSE(frame_->m_wndToolBar.PressButton(ID_GREYED));
  calls().clear();
  EXPECT_TRUE(frame_->m_wndToolBar.PressButton(ID_VIEW_ONLY));
  EXPECT_EQ(calls(), (std::vector<std::string>{"view only"}));
  // Key indicators follow the keys; the program's own pane keeps its text.
  CStatusBar& bar = frame_->m_wndStatusBar;
  EXPECT_EQ(bar.GetPaneText(1), "CAP");
  // The pane keeps the text "CAP" even while the key is off; only the disabled style tells the
  // state.
  EXPECT_TRUE(bar.GetPaneStyle(1) & SBPS_DISABLED);
  bar.SetPaneText(4, "Sample Rate: 8000");
  // A second idle pass after the text is set shows that updating neither overwrites nor disables
  // this pane.
  app.OnIdle(0);
  EXPECT_EQ(bar.GetPaneText(4), "Sample Rate: 8000");
  EXPECT_FALSE(bar.GetPaneStyle(4) & SBPS_DISABLED);
  // Layout: tool bar on top, status bar at the bottom, the view in between; fixed panes from the right.
  RECT client, viewRect, statusRect, pane;
  frame_->GetClientRect(&client);
  ::GetWindowRect(view_->m_hWnd, &viewRect);
  ::GetWindowRect(bar.m_hWnd, &statusRect);
  // Both rectangles are in screen coordinates, so the edges compare directly: the view ends where
  // the status bar begins.
  EXPECT_EQ(statusRect.top, viewRect.bottom);
  EXPECT_EQ(statusRect.bottom - statusRect.top, bar.CalcHeight());
  bar.GetItemRect(4, &pane);
  EXPECT_EQ(pane.right - pane.left, 140);
  RECT barClient;
  bar.GetClientRect(&barClient);
  EXPECT_LE(pane.right, barClient.right);
  EXPECT_GT(pane.left, 0);
  Finish(app);
}

TEST_F(AppTest, RecentFilesLoadAtStartAndFillTheMenu) {
  std::string other = dir_ + "/other.tst";
  std::ofstream(other) << "x";
  {
    // This application ends with the block, so the next one can get the list only from the
    // registry file.
    CTestApp app;
    Start(app, {doc_path_});
    app.AddToRecentFileList(other.c_str());
    // Start has added doc_path_ and the line above put other before it; this call leaves
    // doc_path_, other, hence the count of 2.
    app.AddToRecentFileList(doc_path_.c_str());  // again: moves to the front, no second entry
    Finish(app);
  }
  CTestApp app;
  Start(app, {});
  ASSERT_NE(app.m_pRecentFileList, nullptr);
  ASSERT_EQ(app.m_pRecentFileList->GetCount(), 2);
  EXPECT_EQ((*app.m_pRecentFileList)[0], doc_path_.c_str());
  EXPECT_EQ((*app.m_pRecentFileList)[1], other.c_str());
  HMENU file = GetSubMenu(GetMenu(frame_->m_hWnd), 0);
  auto lines = PopupLines(file);
  // The placeholder gives way to two files, so the five entries of the template become six.
  ASSERT_GE(lines.size(), 6u);
  // The ids count up from ID_FILE_MRU_FILE1, and the digit after & is the entry's keyboard
  // shortcut.
  EXPECT_EQ(lines[2], "&1 " + doc_path_ + "\t57616");
  EXPECT_EQ(lines[3], "&2 " + other + "\t57617");
  // Choosing the second entry opens it through the template.
  calls().clear();
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_MRU_FILE1 + 1, 0), 0);
  EXPECT_EQ(calls().front(), "doc open " + other);
  EXPECT_EQ(frame_->GetActiveDocument()->GetPathName(), other.c_str());
  Finish(app);
  std::remove(other.c_str());
}

// Each write of the registry file goes through a temp file of its own name beside it (".registry.ini.XXXXXX");
// counted from the folder's events (events that are alike merge, these differ by name).
class RenameCounter {
 public:
  // For "registry.ini" the stored prefix is ".registry.ini.", which the file itself does not
  // match, only its temp files.
  RenameCounter(const std::string& folder, std::string name) : name_("." + std::move(name) + ".") {
    // Non-blocking, so that Take returns when no event is waiting instead of hanging.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Only creations are watched, so a temp file counts once however often it is written
    // afterwards.
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
  }
  ~RenameCounter() {
    if (fd_ >= 0) close(fd_);
  }
  // Returns the number of temp files created since the previous call. Reading removes the events,
  // so a call whose result is ignored sets the count back to zero.
  int Take() {
    int n = 0;
    // Aligned because the bytes are read through an inotify_event pointer.
    alignas(inotify_event) char buf[4096];
    for (ssize_t got; (got = read(fd_, buf, sizeof buf)) > 0;)
      for (char* p = buf; p < buf + got;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        // rfind with position 0 can match only at the start, so this is a prefix test; events for
        // the documents are skipped.
        if (e->len && std::string(e->name).rfind(name_, 0) == 0) ++n;
        // Events differ in size: the name follows the fixed header and takes len bytes.
        p += sizeof(inotify_event) + e->len;
      }
    return n;
  }
  bool Ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string name_;
};

TEST_F(AppTest, RecentFilesAreWrittenOnceAndOnlyWhenChanged) {
  RenameCounter writes(dir_, "registry.ini");
  ASSERT_TRUE(writes.Ok());
  std::vector<std::string> docs;
  for (int i = 0; i < 4; ++i) {
    docs.push_back(dir_ + "/doc" + std::to_string(i) + ".tst");
    std::ofstream(docs.back()) << "x";
  }
  {
    CTestApp app;
    Start(app, {});
    // Discards what start-up wrote, so the counts below belong to the calls that follow.
    writes.Take();
    for (const std::string& d : docs) {
      app.AddToRecentFileList(d.c_str());
      EXPECT_EQ(writes.Take(), 1) << "one write for each change of the list";
    }
    app.AddToRecentFileList(docs.back().c_str());  // already first: the list stays as it is
    EXPECT_EQ(writes.Take(), 0);
    Finish(app);
    EXPECT_EQ(writes.Take(), 0) << "an unchanged list is not written at exit";
  }
  CTestApp app;
  Start(app, {});
  ASSERT_EQ(app.m_pRecentFileList->GetCount(), 4);
  // The newest file comes first, so the last of the four added leads the list.
  EXPECT_EQ((*app.m_pRecentFileList)[0], docs[3].c_str());
  Finish(app);
  // Covers the second run from start to exit: loading an unchanged list writes nothing either.
  EXPECT_EQ(writes.Take(), 0);
  for (const std::string& d : docs) std::remove(d.c_str());
}

TEST_F(AppTest, EmptyRecentListShowsOneGreyItem) {
  CTestApp app;
  Start(app, {});
  auto lines = PopupLines(GetSubMenu(GetMenu(frame_->m_hWnd), 0));
  // With no files the template's own entry stays, with its text and first id, but greyed.
  EXPECT_EQ(lines[2], "Recent File\t57616\tgrey");
  Finish(app);
}

TEST_F(AppTest, ClosingAModifiedDocumentAsksAndCancelKeepsTheWindow) {
  CTestApp app;
  Start(app, {doc_path_});
  CDocument* doc = frame_->GetActiveDocument();
  doc->SetModifiedFlag(TRUE);
  uihost::answer_message_box(IDCANCEL);
  // Sent, not posted: the question is asked and answered before the call returns, so the window
  // can be checked without running the loop.
  frame_->SendMessage(WM_CLOSE);
  EXPECT_TRUE(IsWindow(frame_->m_hWnd));
  auto records = uihost::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "Save changes to song.tst?");
  EXPECT_EQ(records[0].caption, "Tester");
  // The mask leaves the button set alone, apart from icon and other style bits.
  EXPECT_EQ(records[0].style & MB_TYPEMASK, MB_YESNOCANCEL);
  // Yes saves under the document's path, then the program ends.
  uihost::answer_message_box(IDYES);
  EXPECT_EQ(Finish(app), 0);
  EXPECT_EQ(calls().back(), "doc save " + doc_path_);
}

TEST_F(AppTest, SaveAsAsksForANameAndTakesIt) {
  CTestApp app;
  Start(app, {});
  // Has no extension, so the one that turns up in the saved path must come from the template.
  std::string target = dir_ + "/saved";
  uihost::answer_file_dialog(target);
  CDocument* doc = frame_->GetActiveDocument();
  // A null path makes DoSave ask for a name, which is why the dialog's answer is queued first.
  EXPECT_TRUE(doc->DoSave(nullptr));
  // The default extension of the template is added.
  EXPECT_EQ(doc->GetPathName(), (target + ".tst").c_str());
  EXPECT_EQ(calls().back(), "doc save " + target + ".tst");
  // A cancelled dialog saves nothing.
  calls().clear();
  // An empty answer stands for a cancelled dialog.
  uihost::answer_file_dialog("");
  EXPECT_FALSE(doc->DoSave(nullptr));
  EXPECT_TRUE(calls().empty());
  Finish(app);
}

TEST_F(AppTest, UpdateAllViewsPassesTheHintToEveryViewButTheSender) {
  CTestApp app;
  Start(app, {doc_path_});
  CDocument* doc = frame_->GetActiveDocument();
  // Start-up has already sent a hint, which would otherwise be counted.
  view_->hints.clear();
  doc->UpdateAllViews(nullptr, 2);
  doc->UpdateAllViews(view_, 1);
  // With one view, the null sender lets 2 through, while 1 names that view as its sender and is
  // held back.
  EXPECT_EQ(view_->hints, (std::vector<LPARAM>{2}));
  Finish(app);
}

TEST_F(AppTest, ProfileValuesRoundTripWithDefaults) {
  CTestApp app;
  Start(app, {});
  EXPECT_EQ(app.GetProfileInt("MIDISetting", "Channel", 1), 1u);
  EXPECT_TRUE(app.WriteProfileInt("MIDISetting", "Channel", 5));
  EXPECT_EQ(app.GetProfileInt("MIDISetting", "Channel", 1), 5u);
  EXPECT_EQ(app.GetProfileString("MIDISetting", "IDTPath", ""), "");
  EXPECT_TRUE(app.WriteProfileString("MIDISetting", "IDTPath", "C:\\idt\\a.idt"));
  EXPECT_EQ(app.GetProfileString("MIDISetting", "IDTPath"), "C:\\idt\\a.idt");
  // Writing null removes the entry, so the read below falls back to its default "none".
  EXPECT_TRUE(app.WriteProfileString("MIDISetting", "IDTPath", nullptr));
  EXPECT_EQ(app.GetProfileString("MIDISetting", "IDTPath", "none"), "none");
  Finish(app);
}

}  // namespace

TEST_F(AppTest, FramePaintsItsMenuToolAndStatusBarsAndTheToolBarTakesClicks) {
  CTestApp app;
  Start(app, {doc_path_});
  // Updates the buttons before painting, so that the grey one is drawn grey in the picture that is
  // compared.
  app.OnIdle(0);
  frame_->m_wndStatusBar.SetPaneText(4, "Sample Rate: 8000");
  CToolBar& tools = frame_->m_wndToolBar;
  RECT view{}, grey{};
  tools.GetItemRect(0, &view);
  // Index 1 is the separator, so the grey button is item 2.
  tools.GetItemRect(2, &grey);
  EXPECT_EQ(view.left, 4);
  EXPECT_GT(grey.left, view.right) << "a separator between them";
  testsupport::ExpectGoldenWindow(frame_->m_hWnd, testsupport::SourcePath("platform/fw/tests/testdata/frame_bars.png"));
  // A click on an enabled button sends its command; one on the grey button does nothing.
  calls().clear();
  // Aims at the middle of each button's width. Both clicks are made before the log is compared, so
  // its single line proves that the second had no effect.
  ui::test::click_at(tools.m_hWnd, POINT{(view.left + view.right) / 2, 10});
  ui::test::click_at(tools.m_hWnd, POINT{(grey.left + grey.right) / 2, 10});
  EXPECT_EQ(calls(), (std::vector<std::string>{"view only"}));
  Finish(app);
}
