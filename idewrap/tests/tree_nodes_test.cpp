// The project and include trees over the project manager stand-in: node base rules, labels, images,
// menus, commands with their messages, sub-folders, renaming, and the input dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "idewrap/input_msg_dialog.h"
#include "idewrap/sv_base_node.h"
#include "idewrap/sv_inc_project.h"
#include "idewrap/sv_page_node.h"
#include "idewrap/sv_prj_directory.h"
#include "idewrap/sv_prj_file.h"
#include "idewrap/sv_prj_project.h"
#include "idewrap/sv_project.h"
#include "idewrap/tests/wrap_test_support.h"
#include "idewrap/wrap_exports.h"
#include "interfaces/ostrel.h"
#include "outside/svide/host_ice_manager.h"
#include "platform/gdi/surface.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/treeview.h"
#include "platform/ui/window.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"

namespace {

// The shell's owner window (or tree window): keeps every message with its text arguments, answers
// 14084 as a test says.
struct Recorder {
  // The callback holds `this`, so the window must not outlive the recorder. Each message becomes
  // one line: its number, then its arguments where they are known.
  Recorder() {
    hwnd = msg::create_target([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      std::string line = std::to_string(m);
      if (m == WM_COMMAND) line = "command " + std::to_string(w);
      // For these messages the first argument is a pointer to text, which is copied at once. It
      // must not be null, and a number missing from this list is recorded without its text.
      if (m == 13573 || m == 13824 || m == 14083 || m == 14088 || m == 14089 || m == 13825)
        line += " " + std::string(reinterpret_cast<const char*>(w));
      // The second text is optional and is added only when it is there.
      if ((m == 14083 || m == 13825) && l) line += " " + std::string(reinterpret_cast<const char*>(l));
      // Here the second argument is a lexer and not text. A null one is recorded as " -", so a
      // file without a lexer can be told apart.
      if (m == 13824) {
        auto* lexer = reinterpret_cast<I_SvLexer*>(l);
        line += lexer ? std::string(" ") + lexer->GetLanguage() : " -";
      }
      lines.push_back(line);
      // A question no test has prepared gets 0, which the menus take as permission.
      if (m == 14084) return answers.count(w) ? answers[w] : 0;
      return 0;
    });
  }
  // Messages still posted to it die with it.
  ~Recorder() { DestroyWindow(hwnd); }
  // A copy would share the window, whose callback points at the first object, and would destroy it
  // twice.
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  bool Has(const std::string& l) const {
    for (const std::string& x : lines)
      if (x == l) return true;
    return false;
  }
  HWND hwnd;
  std::vector<std::string> lines;
  std::map<WPARAM, LRESULT> answers;
};

// With `accept` 0 the node refuses its parent, which makes the caller's AddChild fail.
class TestNode : public C_SvBaseNode {
 public:
  explicit TestNode(const char* label, int accept = 1) : m_accept(accept) { m_label = label; }
  int SetParent(C_SvBaseNode* p) override { return m_accept ? C_SvBaseNode::SetParent(p) : 0; }
  int m_accept;
};

std::vector<std::string> Labels(C_SvBaseNode* node) {
  std::vector<std::string> out;
  for (C_SvBaseNode* c : node->Children()) out.push_back(c->Label());
  return out;
}

// Each item comes back as its text and id with tabs between, plus "grey" when disabled; "-" is a
// separator. The items are read before the menu is destroyed.
std::vector<std::string> MenuOf(I_SvTreeNode* node, int* answer = nullptr) {
  HMENU menu = CreatePopupMenu();
  int r = node->BuildMenu(menu);
  if (answer) *answer = r;
  std::vector<std::string> items = ui::describe_menu(menu);
  DestroyMenu(menu);
  return items;
}

// Open replaces each %D with the test's project folder. Folder4 is hidden and must not appear in
// the tree, and ActiveSub counts from 0, so 1 means B.
const char kProject[] =
    "[Settings]\r\nBodyName = K720A100\r\nProjectType = 2\r\n"
    "[Harvel]\r\nRootFiles = %D/readme.txt\r\n"
    "[Folder1]\r\nName = Source\r\nKind = 1\r\nCompile = 1\r\nExtensions = .asm,.ksf\r\n"
    "Files = %D/main.asm, %D/util.asm, %D/play.ksf\r\n"
    "[Folder2]\r\nName = Resource\r\nResource = 1\r\nExtensions = .qres\r\nFiles = %D/Demo.qres\r\n"
    "[Folder3]\r\nName = Voices\r\nSubFolders = A, B\r\nSub:A = %D/x.wav, %D/y.wav, %D/z.wav\r\nActiveSub = 1\r\n"
    "[Folder4]\r\nName = Hidden\r\nShown = 0\r\n"
    "[IncludeFolder1]\r\nName = Inc\r\nSubFolders = S\r\nSub:S = %D/a.h\r\nFiles = %D/b.h\r\n";

// TearDown releases the project, so a test must delete its trees before it ends. The recorders are
// members and live until after that release.
class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    modules = dir.ModuleFolder("bin");
    ASSERT_FALSE(modules.empty());
    dir.Write("bin/SvIDEWrap.xml", "<HelpDocument Path=\"h.pdf\"/>");
    log = dir.path + "/harvel.log";
    setenv("HARVEL_LOG", log.c_str(), 1);
  }
  void TearDown() override {
    if (project) project->Release(nullptr);
    unsetenv("HARVEL_LOG");
  }
  // The placeholders are replaced in `text` only; `extra` is appended as it is. An ASSERT that
  // fails here leaves just this function, so the test goes on with a null project.
  void Open(std::string text = kProject, const std::string& extra = "") {
    const std::string folder = dir.path + "/proj";
    // The search starts over after each replacement, so it ends only because the folder's path
    // does not itself contain %D.
    for (size_t at; (at = text.find("%D")) != std::string::npos;) text.replace(at, 2, folder);
    path = dir.Write("proj/Demo.sprj", text + extra);
    // Only these four files exist on disk. The others are names in the project file, so tests that
    // rename or open real files have to use these.
    for (const char* f : {"main.asm", "util.asm", "play.ksf", "readme.txt"}) dir.Write(std::string("proj/") + f, "");
    I_SvProject* p = nullptr;
    ASSERT_EQ(sv_wrap::OpenProject(modules, path.c_str(), owner.hwnd, &ice, &p), 1);
    project = dynamic_cast<C_SvProject*>(p);
  }
  C_SvPrjProject* Tree() { return dynamic_cast<C_SvPrjProject*>(static_cast<I_SvTreeNode*>(project->CreateProjectTree())); }
  // Reads the whole log again on each call. It tells that a line was written at some time in the
  // test, not that the last action wrote it.
  bool Logged(const std::string& line) {
    std::ifstream in(log);
    for (std::string l; std::getline(in, l);)
      if (l == line) return true;
    return false;
  }

  TempFolder dir;
  std::string modules, path, log;
  C_HostIceManager ice;
  Recorder owner, tree;
  C_SvProject* project = nullptr;
};

}  // namespace

TEST(TreeNodeBase, ChildrenRemovalsAndMoves) {
  auto* root = new TestNode("root");
  auto* a = new TestNode("a");
  auto* b = new TestNode("b");
  auto* c = new TestNode("c");
  auto* refused = new TestNode("refused", 0);
  EXPECT_EQ(root->AddChild(nullptr), 0);
  EXPECT_EQ(root->AddChild(a), 1);
  EXPECT_EQ(root->AddChild(c), 1);
  EXPECT_EQ(root->InsertChildAfter(nullptr, b), 1);  // a null sibling puts it at position 1
  EXPECT_EQ(Labels(root), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(root->AddChild(refused), 0);
  EXPECT_EQ(refused->GetParent(), nullptr);
  // A refused node does not pass to the tree, so the test deletes it. The accepted ones are left
  // to the root.
  delete refused;
  EXPECT_EQ(root->GetChild(-1), nullptr);
  EXPECT_EQ(root->GetChild(3), nullptr);
  EXPECT_EQ(root->GetChild(2), c);
  // The first child cannot go up and the last cannot go down; the answer is 0 and the order stays.
  EXPECT_EQ(root->MoveChildUp(a), 0);
  EXPECT_EQ(root->MoveChildDown(c), 0);
  EXPECT_EQ(root->MoveChildDown(a), 1);
  EXPECT_EQ(Labels(root), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(root->RemoveChild(a), 1);
  EXPECT_EQ(root->IndexOfChild(a), -1);
  EXPECT_STREQ(a->GetLabel(), "a");  // kept alive until the next removal
  // The node is no longer a child, so a second removal answers 0.
  EXPECT_EQ(root->RemoveChild(a), 0);
  auto* d = new TestNode("d");
  EXPECT_EQ(root->InsertChildAt(0, d), 1);
  EXPECT_EQ(Labels(root), (std::vector<std::string>{"d", "b", "c"}));
  // 7 is also the kind given to unknown files, so a plain node shows the same image.
  EXPECT_EQ(root->GetImageIndex(), 7);
  EXPECT_EQ(root->GetProject(), nullptr);
  delete root;
}

// Matching needs the dot and the exact case: ".WAV" and "wav" fall to the default 7, as does an
// empty extension.
TEST(TreeNodeBase, FileKinds) {
  struct Case {
    const char* ext;
    int kind;
  } cases[] = {{".wav", 0}, {".WAV", 7}, {"wav", 7}, {".asm", 1}, {".c", 2}, {".h", 3}, {".idt", 4},
               {".bin", 5}, {".qres", 6}, {".ksf", 9}, {".ksx", 9}, {".qproj", 10}, {".qsln", 11}, {"", 7}};
  for (const Case& c : cases) EXPECT_EQ(GetFileKind(c.ext), c.kind) << c.ext;
}

TEST_F(TreeFixture, ProjectTreeLabelsImagesAndState) {
  Open();
  C_SvPrjProject* root = Tree();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetLabel(), "Demo");
  EXPECT_EQ(root->GetImageIndex(), 10);
  EXPECT_STREQ(root->GetPath(), path.c_str());
  // Folders come first in the order of the project file, without the hidden one, and the root's
  // own files follow.
  EXPECT_EQ(Labels(root), (std::vector<std::string>{"Source", "Resource", "Voices", "readme.txt"}));
  auto* source = dynamic_cast<C_SvPrjDirectory*>(root->Children()[0]);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetImageIndex(), 8);
  EXPECT_EQ(Labels(source), (std::vector<std::string>{"main.asm", "util.asm", "play.ksf"}));
  EXPECT_EQ(source->GetChild(0)->GetImageIndex(), 1);
  EXPECT_EQ(source->GetChild(2)->GetImageIndex(), 9);
  EXPECT_EQ(source->GetChild(0)->IsInFolder(), 1);
  auto* qres = dynamic_cast<C_SvPrjQres*>(root->Children()[1]->Children()[0]);
  ASSERT_NE(qres, nullptr);
  EXPECT_EQ(qres->GetImageIndex(), 6);
  // The resource file answers 0 although it hangs under the Resource folder, unlike the source
  // files above.
  EXPECT_EQ(qres->IsInFolder(), 0);
  C_SvBaseNode* voices = root->Children()[2];
  EXPECT_EQ(Labels(voices), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(voices->GetChild(0)->GetState(), 0);
  EXPECT_EQ(voices->GetChild(1)->GetState(), 1);  // the active sub-folder
  EXPECT_EQ(Labels(voices->Children()[0]), (std::vector<std::string>{"x.wav", "y.wav", "z.wav"}));
  EXPECT_EQ(voices->Children()[0]->GetChild(0)->GetImageIndex(), 0);
  EXPECT_TRUE(owner.Has("14088 " + dir.path + "/proj/x.wav"));  // a sub-folder's files are announced
  I_SvTreeNode* readme = root->GetChild(3);
  EXPECT_EQ(readme->GetImageIndex(), 7);
  EXPECT_EQ(readme->IsInFolder(), 0);
  EXPECT_TRUE(MenuOf(readme).empty());  // a file right under the root has no menu
  EXPECT_EQ(source->GetChild(0)->GetProject(), project);

  project->SetModified(1);
  EXPECT_STREQ(root->GetLabel(), "Demo*");
  EXPECT_TRUE(owner.Has("13570"));
  project->SetActive(1);
  // The stored state follows the active flag, but the root still reports 0 through GetState. Code
  // that needs the real state has to use StoredState.
  EXPECT_EQ(root->StoredState(), 1);
  EXPECT_EQ(root->GetState(), 0);
  delete static_cast<I_SvTreeNode*>(root);
  // Deleting the root must clear the project's pointer to it, or later changes would reach a dead
  // tree.
  EXPECT_EQ(project->ProjectTreeRoot(), nullptr);
}

TEST_F(TreeFixture, AProjectWithoutFoldersGivesABareRoot) {
  Open("[Settings]\r\nBodyName = K720A100\r\n");
  C_SvPrjProject* root = Tree();
  EXPECT_STREQ(root->GetLabel(), "Demo");
  EXPECT_EQ(root->GetChildCount(), 0);
  delete static_cast<I_SvTreeNode*>(root);
}

TEST_F(TreeFixture, MenusAndTheQuestionsBehindThem) {
  Open();
  C_SvPrjProject* root = Tree();
  // The cast to int32_t makes the value negative, -2147467259. Widened straight from unsigned it
  // would be positive in a 64-bit LRESULT, and a test for a negative answer would miss it.
  owner.answers[1] = static_cast<LRESULT>(static_cast<int32_t>(0x80004005u));  // rebuild refused
  owner.answers[3] = 1;  // file commands refused
  int answer = 0;
  // Only the rebuild item is grey, so each question to the owner governs its own item.
  EXPECT_EQ(MenuOf(root, &answer),
            (std::vector<std::string>{"Set As Startup Project\t37400", "-", "Add Files...\t37406", "-",
                                      "Build Project\t37402", "Rebuild Project\t37403\tgrey", "Clear Project\t37404",
                                      "-", "Option\t37405"}));
  EXPECT_EQ(answer, 1);
  project->SetActive(1);
  // The active project loses its startup item together with the separator after it.
  EXPECT_EQ(MenuOf(root).front(), "Add Files...\t37406");
  C_SvBaseNode* source = root->Children()[0];
  // Command ids are reused from node to node: 37400 adds files here, starts the project on the
  // root and activates a sub-folder below. An id means something only together with its node.
  EXPECT_EQ(MenuOf(source), (std::vector<std::string>{"Add Exist Files\t37400", "Add New File\t37401"}));
  EXPECT_EQ(MenuOf(source->Children()[0]),
            (std::vector<std::string>{"Open\t37402", "Compiling\t37404\tgrey", "Remove\t37401\tgrey"}));
  // The resource file's items stay enabled although the owner refuses the file commands, which
  // grey the items of the source file above.
  EXPECT_EQ(MenuOf(root->Children()[1]->Children()[0]),
            (std::vector<std::string>{"Open\t37401", "Remove File\t37402", "Active\t37400"}));
  // This folder holds sub-folders and lists no extensions, so it offers no command for adding
  // files.
  EXPECT_EQ(MenuOf(root->Children()[2]), (std::vector<std::string>{"Add Sub Folder\t37406"}));
  EXPECT_EQ(MenuOf(root->Children()[2]->Children()[0]),
            (std::vector<std::string>{"Add Existing File(s)\t37400", "Add New File\t37401", "Remove\t37402",
                                      "Set As Active\t37403"}));
  // A file of a sub-folder takes the menu of its folder; this one cannot compile.
  EXPECT_EQ(MenuOf(root->Children()[2]->Children()[0]->Children()[0]),
            (std::vector<std::string>{"Open\t37402", "Remove\t37401\tgrey"}));
  delete static_cast<I_SvTreeNode*>(root);
}

TEST_F(TreeFixture, RootAndFileCommands) {
  Open();
  C_SvPrjProject* root = Tree();
  const std::string main = dir.path + "/proj/main.asm";
  EXPECT_EQ(root->OnCommand(37400, tree.hwnd), 1);
  EXPECT_EQ(project->IsActive(), 1);
  // The window passed to OnCommand is told by a WM_COMMAND, while the messages checked next go to
  // the project's owner window.
  EXPECT_TRUE(tree.Has("command 13570"));
  root->OnCommand(37402, tree.hwnd);
  root->OnCommand(37405, tree.hwnd);
  EXPECT_TRUE(owner.Has("14081"));
  EXPECT_TRUE(owner.Has("13575"));
  C_SvBaseNode* source = root->Children()[0];
  I_SvTreeNode* file = source->GetChild(0);
  file->OnCommand(37402, tree.hwnd);
  EXPECT_TRUE(owner.Has("13824 " + main + " Assembly"));
  file->OnCommand(37404, tree.hwnd);
  EXPECT_TRUE(owner.Has("14083 " + main + " Source"));
  // Removal shows up in three places: the manager's log, the owner's message and the tree. `file`
  // must not be used after this.
  file->OnCommand(37401, tree.hwnd);
  EXPECT_TRUE(Logged("RemoveFiles Source " + main));
  EXPECT_TRUE(owner.Has("14089 " + main));
  EXPECT_EQ(Labels(source), (std::vector<std::string>{"util.asm", "play.ksf"}));
  I_SvTreeNode* qres = root->Children()[1]->GetChild(0);
  qres->OnCommand(37400, tree.hwnd);
  // The same kind of node uses 37400 to become the active resource file and 37401 to open.
  EXPECT_TRUE(Logged("SetActiveResourceFile " + dir.path + "/proj/Demo.qres"));
  qres->OnCommand(37401, tree.hwnd);
  EXPECT_TRUE(owner.Has("13573 " + dir.path + "/proj/Demo.qres"));
  // A build refills the tree and tells the owner.
  owner.lines.clear();
  project->Build();
  EXPECT_TRUE(owner.Has("13570"));
  // Fetched from the root again, since the refill may have replaced the folder that `source`
  // pointed to. The removed main.asm does not come back.
  EXPECT_EQ(Labels(root->Children()[0]), (std::vector<std::string>{"util.asm", "play.ksf"}));
  delete static_cast<I_SvTreeNode*>(root);
}

TEST_F(TreeFixture, AddingFilesThroughFoldersAndTheRoot) {
  uihost::ScopedScript script;
  Open();
  C_SvPrjProject* root = Tree();
  auto* source = dynamic_cast<C_SvPrjDirectory*>(root->Children()[0]);
  const std::string extra = dir.Write("other/extra.asm", "");
  EXPECT_EQ(source->AddFile(extra), 1);
  EXPECT_TRUE(Logged("AddFiles Source " + extra));
  EXPECT_TRUE(owner.Has("14088 " + extra));
  uihost::answer_message_box(IDOK);
  // Only the file name counts, without regard to case: extra.asm was added from another folder, so
  // EXTRA.ASM is refused. The path need not exist for this.
  EXPECT_EQ(source->AddFile(dir.path + "/elsewhere/EXTRA.ASM"), 0);
  uihost::answer_message_box(IDOK);
  // play.ksf is already in the project, and ".KSF" in capitals counts as a second one.
  EXPECT_EQ(source->AddFile(dir.path + "/other/second.KSF"), 0);
  auto records = uihost::records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "Cannot add file with same name [EXTRA.ASM] as file in project");
  EXPECT_EQ(records[1].text, "There can be only one .ksf file in the project");

  // Through the root: an ".asm" goes to Source, a file no folder takes goes under the root even when
  // it is there already (the manager decides).
  const std::string more = dir.Write("other/more.asm", "");
  // The chosen path is queued, then taken by the file dialog that the root's command opens.
  uihost::answer_file_dialog(more);
  root->OnCommand(37406, tree.hwnd);
  records = uihost::records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].kind, uihost::Kind::FileDialog);
  // Queued in the order they are needed: the file dialog first, then the box that warns of the
  // duplicate.
  uihost::answer_file_dialog(dir.path + "/proj/readme.txt");
  uihost::answer_message_box(IDOK);
  root->OnCommand(37406, tree.hwnd);
  records = uihost::records();
  EXPECT_EQ(records.back().text, "File already exists!");
  EXPECT_TRUE(Logged("AddFiles Source " + more));
  EXPECT_TRUE(Logged("AddRootFiles " + dir.path + "/proj/readme.txt"));
  EXPECT_TRUE(owner.Has("13574"));
  // Three visible folders, the first readme.txt and the one added again make five.
  EXPECT_EQ(root->GetChildCount(), 5);
  EXPECT_TRUE(uihost::errors().empty());
  delete static_cast<I_SvTreeNode*>(root);
}

TEST_F(TreeFixture, SubFoldersAskBeforeTheyGoAndTheInputDialog) {
  uihost::ScopedScript script;
  Open();
  C_SvPrjProject* root = Tree();
  C_SvBaseNode* voices = root->Children()[2];
  // Answering no must leave both the tree and the manager untouched. The box names the number of
  // files in the sub-folder, 3 for A.
  uihost::answer_message_box(IDNO);
  voices->GetChild(0)->OnCommand(37402, tree.hwnd);
  auto records = uihost::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "This will exclude all 3 file(s) from the project. Are you sure?");
  EXPECT_EQ(Labels(voices), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(Logged("RemoveSubFolder Voices A"));

  // The new name comes from the input dialog.
  uihost::answer_dialog([this](HWND dlg) {
    EXPECT_EQ(ui::text_of(dlg), "New Folder Name");
    EXPECT_EQ(ui::text_of(GetDlgItem(dlg, IDC_INPUT_PROMPT)), "Please enter the new folder name");
    ui::test::type(GetDlgItem(dlg, IDC_INPUT_EDIT), "Extra");
    testsupport::ExpectGoldenWindow(dlg, testsupport::SourcePath("idewrap/tests/testdata/input_dialog.png"));
    return IDOK;
  });
  voices->OnCommand(37406, tree.hwnd);  // refreshes the tree: voices is gone now
  EXPECT_TRUE(Logged("AddSubFolder Voices Extra"));
  voices = root->Children()[2];
  EXPECT_EQ(Labels(voices), (std::vector<std::string>{"A", "B", "Extra"}));

  uihost::answer_message_box(IDYES);
  voices->GetChild(0)->OnCommand(37402, tree.hwnd);
  EXPECT_TRUE(Logged("RemoveSubFolder Voices A"));
  // Every file of the removed sub-folder is announced by itself, so the owner can let each of them
  // go.
  for (const char* f : {"x.wav", "y.wav", "z.wav"}) EXPECT_TRUE(owner.Has("14089 " + dir.path + "/proj/" + f)) << f;
  EXPECT_EQ(Labels(root->Children()[2]), (std::vector<std::string>{"B", "Extra"}));

  // With A gone, index 1 is now Extra.
  root->Children()[2]->GetChild(1)->OnCommand(37403, tree.hwnd);
  EXPECT_TRUE(Logged("SetActiveSubFolder Voices Extra"));
  // Looked up from the root again instead of keeping the old pointer, as the command can rebuild
  // the children.
  EXPECT_EQ(root->Children()[2]->GetChild(1)->GetState(), 1);
  EXPECT_TRUE(uihost::errors().empty());
  delete static_cast<I_SvTreeNode*>(root);
}

TEST_F(TreeFixture, RenameThatTheProjectCannotRecordLeavesTheFile) {
  // The added text names the one file the manager will refuse, so the failure comes after the
  // rename has begun and not from an early check.
  Open(kProject, "[Harvel]\r\nRefuseAddName = refused.asm\r\n");
  C_SvPrjProject* root = Tree();
  C_SvBaseNode* source = root->Children()[0];
  auto* util = dynamic_cast<C_SvPrjFile*>(source->Children()[1]);
  const std::string proj = dir.path + "/proj/";
  // The old entry is given up before the new name is offered, so a refusal has to put it back. The
  // log line checked below shows that this happens, and the file keeps its old name on disk.
  EXPECT_EQ(util->Rename("refused.asm"), 0);
  EXPECT_TRUE(pfs::FileExists(proj + "util.asm"));
  EXPECT_FALSE(pfs::FileExists(proj + "refused.asm"));
  EXPECT_TRUE(Logged("AddFiles Source " + proj + "util.asm"));  // the old entry is back
  EXPECT_STREQ(util->GetLabel(), "util.asm");

  EXPECT_EQ(util->Rename("tools.asm"), 1);
  EXPECT_FALSE(pfs::FileExists(proj + "util.asm"));
  EXPECT_TRUE(pfs::FileExists(proj + "tools.asm"));
  EXPECT_STREQ(util->GetLabel(), "tools.asm");
  // The rename is announced by a posted message, so it reaches the recorder only when the queue is
  // pumped. It carries the old path first, then the new one.
  msg::pump_messages();
  EXPECT_TRUE(owner.Has("13825 " + proj + "util.asm " + util->Path())) << owner.lines.back();
  // In a script project a second ".ksf" is refused; renaming the ".ksf" itself is allowed.
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  // play.ksf is still there, so util cannot take the extension. The file being renamed is itself
  // left out of that count, which is why the last rename works.
  EXPECT_EQ(util->Rename("second.ksf"), 0);
  EXPECT_EQ(uihost::records().at(0).text, "There can be only one .ksf file ");
  auto* ksf = dynamic_cast<C_SvPrjFile*>(source->Children()[2]);
  EXPECT_EQ(ksf->Rename("main.ksf"), 1);
  // Delivers the second rename's message while the tree still exists.
  msg::pump_messages();
  delete static_cast<I_SvTreeNode*>(root);
}

TEST_F(TreeFixture, IncludeTree) {
  Open();
  auto* root = dynamic_cast<C_SvIncProject*>(static_cast<I_SvTreeNode*>(project->CreateIncludeTree()));
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetLabel(), "Demo");
  EXPECT_EQ(root->GetImageIndex(), 12);
  EXPECT_EQ(Labels(root), std::vector<std::string>{"Inc"});
  C_SvBaseNode* inc = root->Children()[0];
  // Sub-folders come before the folder's own files, whatever their order in the project file.
  EXPECT_EQ(Labels(inc), (std::vector<std::string>{"S", "b.h"}));
  EXPECT_EQ(Labels(inc->Children()[0]), std::vector<std::string>{"a.h"});
  I_SvTreeNode* header = inc->GetChild(1);
  EXPECT_EQ(header->GetImageIndex(), 3);
  // Files of the include tree offer no menu, but opening one still reaches the owner with the path
  // and the lexer.
  EXPECT_TRUE(MenuOf(header).empty());
  header->Open(0);
  EXPECT_TRUE(owner.Has("13824 " + dir.path + "/proj/b.h Assembly"));
  // With folders but no root files the filling answers 0.
  EXPECT_EQ(root->Fill(), 0);
  owner.lines.clear();
  // A clean is announced for the include tree with 13580, where the project tree uses 13570.
  project->CleanProject();
  EXPECT_TRUE(owner.Has("13580"));
  delete static_cast<I_SvTreeNode*>(root);
}

namespace {

// The trees as the shell lists them: every node's label under its parent, expanded.
void FillTreeView(HWND view, I_SvTreeNode* node, HTREEITEM parent) {
  TVINSERTSTRUCT insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  // pszText is not const, so the label is copied into a string that lives through the insertion.
  std::string label = node->GetLabel() ? node->GetLabel() : "";
  insert.item.pszText = label.data();
  HTREEITEM item = TreeView_InsertItem(view, &insert);
  for (int i = 0; i < node->GetChildCount(); ++i) FillTreeView(view, node->GetChild(i), item);
  // Expanding comes after the children are in, because an item without children does not expand.
  SendMessage(view, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

// Lists only the children of the node it is given, so the root of the option pages has no line of
// its own, unlike the roots of the other trees.
void FillTreeView(HWND view, I_SvPageNode* node, HTREEITEM parent) {
  for (int i = 0; i < node->GetChildCount(); ++i) {
    I_SvPageNode* child = node->GetChild(static_cast<unsigned>(i));
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    std::string name = child->GetName();
    insert.item.pszText = name.data();
    HTREEITEM item = TreeView_InsertItem(view, &insert);
    FillTreeView(view, child, item);
    SendMessage(view, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  }
}

void ExpectTreeMatchesGolden(HWND view, const std::string& name) {
  testsupport::ExpectGoldenWindow(view, testsupport::SourcePath("idewrap/tests/testdata/" + name));
}

// The width is fixed and the caller picks the height, so each picture has a stable size that its
// tree fits into.
HWND MakeTreeView(int height) {
  return ui::create_window(WC_TREEVIEW, "",
                           WS_POPUP | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
                           RECT{0, 0, 220, height}, nullptr, 0);
}

}  // namespace

TEST_F(TreeFixture, TheTreesAsTheShellListsThem) {
  Open();
  auto* prj = static_cast<I_SvTreeNode*>(project->CreateProjectTree());
  auto* inc = static_cast<I_SvTreeNode*>(project->CreateIncludeTree());
  auto* options = static_cast<I_SvPageNode*>(project->CreateOptionPageTree());
  ASSERT_TRUE(prj && inc && options);
  const struct {
    const char* golden;
    int height;
  } views[] = {{"project_tree.png", 240}, {"include_tree.png", 100}, {"option_tree.png", 260}};
  for (const auto& v : views) {
    HWND view = MakeTreeView(v.height);
    // Compares pointers, not text. This works because `v` refers to the array's own element, and
    // would stop working for a name taken from elsewhere.
    if (v.golden == views[0].golden) FillTreeView(view, prj, nullptr);
    else if (v.golden == views[1].golden) FillTreeView(view, inc, nullptr);
    else FillTreeView(view, options, nullptr);
    ExpectTreeMatchesGolden(view, v.golden);
    DestroyWindow(view);
  }
  // The trees go before TearDown releases the project they were made from.
  delete options;
  delete inc;
  delete prj;
}
