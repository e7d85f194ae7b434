// The project object: open through the project manager stand-in, the -65535 case, close and the
// history file, release, the ICE manager, builds, GetInfo over the XML file and the document index,
// help files, listeners, the outside modules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "idewrap/project_history_file.h"
#include "idewrap/sv_prj_project.h"
#include "idewrap/sv_project.h"
#include "idewrap/tests/wrap_test_support.h"
#include "idewrap/wrap_exports.h"
#include "interfaces/forvin.h"
#include "interfaces/gantrel.h"
#include "interfaces/ostrel.h"
#include "interfaces/svide.h"
#include "outside/svide/host_event_listener.h"
#include "outside/svide/host_ice_manager.h"
#include "outside/svide/host_shell_texts.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

const char kProject[] =
    "[Settings]\r\nBodyName = K720A100\r\nProjectType = 2\r\n"
    "[Harvel]\r\nTargetText = K720A100 speech\r\nTargetValue = 12\r\nFirstOutputText = Demo.bin\r\n"
    "SecondOutputText = Demo.map\r\nToolText2 = tools.ini\r\nBuildResult = 7\r\nNeedsIceValue = 1\r\n"
    "CheckBuildSets = 42\r\n"
    "[Folder1]\r\nName = Source\r\nKind = 1\r\nFiles = main.asm, util.asm\r\n"
    "[Folder2]\r\nName = Resource\r\nKind = 4\r\nResource = 1\r\n"
    "[Folder3]\r\nName = Hidden\r\nShown = 0\r\nFiles = secret.asm\r\n";

// Windows form of a path of this machine, as the wrapper builds it.
std::string Win(std::string p) {
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// A log that was not created gives an empty list, which is how a test shows that no module wrote
// anything.
std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares whole lines, so the arguments in a log line must match as well as its first word.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// Each test gets its own folder, log and ICE manager. Tests release the project themselves, while
// the fixture's members are still alive, since the project was handed the address of `ice`.
class WrapperProject : public ::testing::Test {
 protected:
  void SetUp() override {
    modules = dir.ModuleFolder("bin");
    ASSERT_FALSE(modules.empty());
    std::string data = std::string(TOOLSET_SOURCE_DIR) + "/idewrap/tests/testdata/";
    dir.Write("bin/SvIDEWrap.xml", TempFolder::Read(data + "SvIDEWrap.xml"));
    dir.Write("Docs/index.json", TempFolder::Read(data + "Docs/index.json"));
    projectPath = dir.Write("proj/Demo.sprj", kProject);
    log = dir.path + "/harvel.log";
    setenv("HARVEL_LOG", log.c_str(), 1);
  }
  void TearDown() override { unsetenv("HARVEL_LOG"); }

  // An empty path means the fixture's Demo.sprj. A failed open is only an EXPECT here and gives
  // null, so callers must assert on the pointer before they use it.
  I_SvProject* OpenDemo(const std::string& path = "") {
    I_SvProject* project = nullptr;
    EXPECT_EQ(sv_wrap::OpenProject(modules, (path.empty() ? projectPath : path).c_str(), nullptr, &ice, &project), 1);
    return project;
  }

  TempFolder dir;
  std::string modules, projectPath, log;
  C_HostIceManager ice;
};

}  // namespace

TEST_F(WrapperProject, OpensBindsTheManagerAndTellsTheIceManager) {
  I_SvProject* project = OpenDemo();
  ASSERT_NE(project, nullptr);
  EXPECT_STREQ(project->GetProjectName(), "Demo");
  EXPECT_EQ(std::string(project->GetProjectFolder()), Win(dir.path + "/proj/"));
  EXPECT_EQ(std::string(project->GetModuleFolder()), Win(dir.path + "/bin/"));
  EXPECT_STREQ(project->GetBodyName(), "K720A100");
  EXPECT_EQ(project->GetChipKind(), 2);
  EXPECT_EQ(project->GetChipValue12(), 12);
  EXPECT_EQ(project->GetConfigCount(), 1);
  EXPECT_NE(project->GetMainConfig(), nullptr);
  // With one configuration the valid index is 0, and an index past it gives null.
  EXPECT_EQ(project->GetConfig(1), nullptr);
  // The ICE manager is attached first and then told the project's path and body name. The order
  // matters to this comparison.
  EXPECT_EQ(ice.Calls(), (std::vector<std::string>{"Attach", "ProjectOpened " + projectPath + " K720A100"}));
  auto lines = LogLines(log);
  // The empty resource folder gets the project's own resource file.
  EXPECT_TRUE(Has(lines, "AddFiles Resource " + Win(dir.path + "/proj/Demo.qres")));
  EXPECT_TRUE(Has(lines, "SetHelpInfoManager set"));
  auto* help = static_cast<I_HelpInfoManager*>(project->GetHelpInfoManager());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->GetChipKind(), 2);
  EXPECT_EQ(std::string(help->GetModuleFolder()), project->GetModuleFolder());
  // Without the first factory's manager the second one makes it.
  setenv("GANTREL_NO_EX", "1", 1);
  // Constructed directly and not opened, so no project type has been read and its help manager
  // answers -1 where the opened project's answers 2. The variable has to be set before the manager
  // is asked for.
  C_SvProject other(projectPath.c_str(), (modules + "Harvel.dll").c_str(), nullptr, nullptr);
  auto* plain = static_cast<I_HelpInfoManager*>(other.GetHelpInfoManager());
  unsetenv("GANTREL_NO_EX");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetChipKind(), -1);
  plain->Release();

  // The null item is left out of the block: the log shows "one" and "two", each with its own end
  // mark.
  C_HostTextArray texts({"one", nullptr, "two"});
  project->Release(&texts);
  lines = LogLines(log);
  EXPECT_TRUE(Has(lines, "Shutdown 1 [one|two|]"));
  EXPECT_TRUE(Has(lines, "Release"));
  // The shell's ICE manager is the shell's to end.
  EXPECT_FALSE(Has(ice.Calls(), "Delete"));
}

TEST_F(WrapperProject, FailedOpensAnswerFailure) {
  // A marker address that is never dereferenced. It shows that a failed open leaves the caller's
  // pointer unwritten.
  I_SvProject* untouched = reinterpret_cast<I_SvProject*>(0x1);
  EXPECT_EQ(sv_wrap::OpenProject(modules, (dir.path + "/proj/None.sprj").c_str(), nullptr, &ice, &untouched), 0);
  EXPECT_TRUE(LogLines(log).empty());  // no module loaded for a path that does not exist
  // Both error values end in the same plain 0 for the caller; neither code is passed on.
  for (const char* error : {"-65535", "3"}) {
    SCOPED_TRACE(error);
    std::string path = dir.Write("proj/Bad.sprj", std::string("[Harvel]\r\nOpenError = ") + error + "\r\n");
    EXPECT_EQ(sv_wrap::OpenProject(modules, path.c_str(), nullptr, &ice, &untouched), 0);
    EXPECT_EQ(untouched, reinterpret_cast<I_SvProject*>(0x1));
  }
  // A manager whose open failed is still released, and the ICE manager must not have been attached
  // by then.
  EXPECT_TRUE(Has(LogLines(log), "Release"));
  EXPECT_TRUE(ice.Calls().empty());
  // The project file exists this time, but the folder given for the modules is empty.
  TempFolder empty;
  EXPECT_EQ(sv_wrap::OpenProject(empty.path + "/", projectPath.c_str(), nullptr, &ice, &untouched), 0);
}

TEST_F(WrapperProject, ResourceFolderWithFilesAndARefusingIceManager) {
  uihost::ScopedScript script;
  // The answer is queued before the open, because the message box comes up inside it.
  uihost::answer_message_box(IDOK);
  std::string path = dir.Write("proj/Full.sprj", "[Folder1]\r\nName = Res\r\nResource = 1\r\nFiles = a.qres\r\n");
  // An ICE manager that refuses to attach costs a message but not the project: the open succeeds,
  // and the recorded calls stop at Attach without a ProjectOpened.
  ice.SetAttachAnswer(0);
  I_SvProject* project = OpenDemo(path);
  ASSERT_NE(project, nullptr);
  auto records = uihost::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "IceMgr : Fail to Initial Ice Manage!");
  EXPECT_EQ(ice.Calls(), (std::vector<std::string>{"Attach"}));
  // rfind with position 0 tests only the start of the line. The resource folder already has a
  // file, so no default one may be added.
  for (const std::string& l : LogLines(log)) EXPECT_EQ(l.rfind("AddFiles", 0), std::string::npos) << l;
  project->Release(nullptr);
  EXPECT_TRUE(Has(LogLines(log), "Shutdown 1 (no block)"));
}

TEST_F(WrapperProject, CloseWritesTheHistoryOnceAndKeepsItAfterwards) {
  I_SvProject* project = OpenDemo();
  ASSERT_NE(project, nullptr);
  const std::string info = dir.path + "/proj/Demo.info";
  // Null means no history could be read. Once a history with an empty comment exists, the answer
  // is an empty text instead.
  EXPECT_EQ(project->GetComment(), nullptr);
  EXPECT_EQ(project->Close(), 1);
  EXPECT_FALSE(pfs::FileExists(info));  // no tree: no history
  auto* root = static_cast<C_SvPrjProject*>(project->CreateProjectTree());
  // Setting the flag twice must leave a single "*" on the label.
  project->SetModified(1);
  project->SetModified(1);
  EXPECT_STREQ(root->GetLabel(), "Demo*");
  EXPECT_EQ(project->Close(), 1);
  EXPECT_STREQ(root->GetLabel(), "Demo");
  EXPECT_EQ(project->IsModified(), 0);
  const std::string first = TempFolder::Read(info);
  // The header plus one record holding only an empty comment, 925 bytes.
  EXPECT_EQ(first.size(), 64u + 861u);
  ASSERT_NE(project->GetComment(), nullptr);
  EXPECT_STREQ(project->GetComment(), "");
  EXPECT_TRUE(Has(ice.Calls(), "ProjectClosed " + projectPath));

  // A history with a comment stays as it is.
  C_ProjectHistoryFile history;
  C_HistoryRecord r;
  r.entries = {{"Project Name", "Demo"}, {"Comment", "tuned the timer"}};
  history.FirstList().push_back(r);
  // The second list is filled too, so a close that rewrote the file and dropped that list would
  // change the bytes compared below.
  history.SecondList().push_back(r);
  ASSERT_EQ(history.Save(info.c_str()), 1);
  const std::string kept = TempFolder::Read(info);
  project->Close();
  EXPECT_EQ(TempFolder::Read(info), kept);
  EXPECT_STREQ(project->GetComment(), "tuned the timer");
  // A file that is no history file is not replaced.
  dir.Write("proj/Demo.info", "not a history");
  project->Close();
  EXPECT_EQ(TempFolder::Read(info), "not a history");
  // Reading the damaged file also drops the comment read earlier; the old text is not kept.
  EXPECT_EQ(project->GetComment(), nullptr);
  // The tree ended by the shell is forgotten: closing no longer writes.
  root->Release();
  std::remove(info.c_str());
  project->Close();
  EXPECT_FALSE(pfs::FileExists(info));
  project->Release(nullptr);
}

TEST_F(WrapperProject, BuildsAndOutputs) {
  I_SvProject* project = OpenDemo();
  ASSERT_NE(project, nullptr);
  // The ICE value travels with each build: the log shows "Build 0 5" for a build and "Build 1 5"
  // for a rebuild. The 7 returned is the BuildResult of the project file.
  ice.SetBuildValue(5);
  EXPECT_EQ(project->Build(), 7);
  EXPECT_EQ(project->Rebuild(), 7);
  EXPECT_EQ(project->StopBuild(), 1);
  EXPECT_EQ(project->CleanProject(), 0);
  auto lines = LogLines(log);
  EXPECT_TRUE(Has(lines, "Build 0 5"));
  EXPECT_TRUE(Has(lines, "Build 1 5"));
  EXPECT_TRUE(Has(lines, "StopBuild"));
  EXPECT_TRUE(Has(lines, "Clean 3"));

  C_HostTextHolder a, b;
  int value = -1;
  // Without a place for the value the call answers 0, even though both text holders are given.
  EXPECT_EQ(project->GetBuildOutputs(&a, &b, nullptr, 0), 0);
  EXPECT_EQ(project->GetBuildOutputs(&a, &b, &value, 1), 1);
  EXPECT_EQ(a.Text(), "Demo.bin");
  EXPECT_EQ(b.Text(), "Demo.map");
  EXPECT_EQ(value, 42);  // the manager changed the checked value
  EXPECT_TRUE(Has(LogLines(log), "CheckBuildValue 0"));  // the target matched: the ICE value became 0
  // The same check with a target that does not match: the ICE value 5 is now passed on instead of
  // 0.
  ice.SetMatchesTarget(0);
  project->GetBuildOutputs(&a, &b, &value, 1);
  EXPECT_TRUE(Has(LogLines(log), "CheckBuildValue 5"));

  // Argument 0 is refused with -3 although a manager is present. Without a manager it gives -3 as
  // well, so this check comes before the one for the manager.
  EXPECT_EQ(project->ManagerCommand35(0), -3);
  EXPECT_EQ(project->ManagerCommand35(4), 0);
  EXPECT_EQ(project->ManagerCommand83(1), 2);
  EXPECT_EQ(project->ManagerCommand87(9), 10);
  EXPECT_EQ(project->LibraryCommand3(2), 3);
  EXPECT_EQ(project->LibraryCommand4(), 4);
  EXPECT_TRUE(Has(LogLines(log), "Command35 4"));
  C_HostTextArray none({});
  project->Release(&none);  // an empty list is a block of one NUL, not "no block"
  EXPECT_TRUE(Has(LogLines(log), "Shutdown 1 []"));
}

TEST_F(WrapperProject, WithoutAManagerEveryOperationAnswersNoProject) {
  // Built by constructor alone, without the open that binds a manager. The answers differ by
  // operation, 0 for a build but -1 for a rebuild, so callers cannot test for one common failure
  // code.
  C_SvProject* project = new C_SvProject(projectPath.c_str(), (modules + "Harvel.dll").c_str(), nullptr, nullptr);
  EXPECT_EQ(project->Build(), 0);
  EXPECT_EQ(project->Rebuild(), -1);
  EXPECT_EQ(project->StopBuild(), 0);
  EXPECT_EQ(project->CleanProject(), -1);
  EXPECT_EQ(project->GetBodyName(), nullptr);
  EXPECT_EQ(project->GetChipKind(), 0);
  EXPECT_EQ(project->ManagerCommand35(0), -3);
  // A valid argument gets past the -3 check and reaches the one for the manager, which gives -2.
  EXPECT_EQ(project->ManagerCommand35(1), -2);
  EXPECT_EQ(project->SetItemByKind(1, "Source"), -1);
  EXPECT_EQ(project->LibraryCommand3(1), 0);
  EXPECT_EQ(project->LibraryCommand8(1), 0);
  EXPECT_EQ(project->ManagerCommand86(1), 0);
  C_HostTextHolder a, b;
  int v = 0;
  EXPECT_EQ(project->GetBuildOutputs(&a, &b, &v, 0), 0);
  char buffer[64];
  EXPECT_EQ(project->GetInfo(kSvInfoTargetText, buffer, sizeof buffer), -2);
  C_HostTextList list;
  // The null list is caught first with -1. With a list given, the missing manager gives -2.
  EXPECT_EQ(project->EnumProjectFiles(nullptr), -1);
  EXPECT_EQ(project->EnumProjectFiles(&list), -2);
  project->Release(nullptr);
}

TEST_F(WrapperProject, GetInfoFromTheXmlFileAndTheIndex) {
  I_SvProject* project = OpenDemo();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(std::string(project->GetHelpDocumentPath()), Win(dir.path + "/Docs/Help.pdf"));
  // "K720A100 speech" needs 16 bytes with its NUL, so it fits `big` but not `small`.
  char small[8], big[260];
  EXPECT_EQ(project->GetInfo(kSvInfoTargetText, big, sizeof big), 0);
  EXPECT_STREQ(big, "K720A100 speech");
  EXPECT_EQ(project->GetInfo(kSvInfoTargetText, small, sizeof small), -2);
  EXPECT_EQ(project->GetInfo(kSvInfoIndexerFolder, big, sizeof big), 0);
  EXPECT_EQ(std::string(big), Win(dir.path + "/Docs/"));
  std::memset(small, 'z', sizeof small);
  EXPECT_EQ(project->GetInfo(kSvInfoIndexerFolder, small, sizeof small), -2);
  // A result that does not fit must leave the buffer alone, not store a cut path.
  EXPECT_EQ(small[0], 'z');
  // An unknown request answers -1, apart from the -2 of a known request that finds nothing or has
  // no room.
  EXPECT_EQ(project->GetInfo(5121, big, sizeof big), -1);

  char path[260], tag[32];
  // The caller owns both buffers and passes their sizes in the record. Its address goes through an
  // unsigned long, so this builds only where that type is as wide as a pointer.
  S_SvDocumentLookup record{path, sizeof path, tag, sizeof tag};
  // Both buffers are refilled before each lookup, so a test can tell which of the two was written.
  auto lookup = [&](uintptr_t id) {
    std::strcpy(path, "untouched");
    std::strcpy(tag, "untouched");
    return project->GetInfo(kSvInfoDocumentLookup, reinterpret_cast<const void*>(id),
                            reinterpret_cast<unsigned long>(&record));
  };
  EXPECT_EQ(lookup(16), 0);
  EXPECT_EQ(std::string(path), Win(dir.path + "/Docs/sub/chip.pdf"));
  EXPECT_STREQ(tag, "chips");
  // A failed lookup may have stored half its result: the tag is written before the file is found
  // missing, and the path stays as it was.
  EXPECT_EQ(lookup(5), -2);  // a tag whose file is not in the index
  EXPECT_STREQ(tag, "orphan");
  EXPECT_STREQ(path, "untouched");
  EXPECT_EQ(lookup(7), -2);  // no tag
  EXPECT_EQ(lookup(1234), -2);
  // Room for four characters only. The path does not fit, so the lookup that succeeded above now
  // gives -2.
  S_SvDocumentLookup tight{path, 4, tag, sizeof tag};
  EXPECT_EQ(project->GetInfo(kSvInfoDocumentLookup, reinterpret_cast<const void*>(uintptr_t{16}),
                             reinterpret_cast<unsigned long>(&tight)),
            -2);
  EXPECT_EQ(project->GetInfo(kSvInfoDocumentLookup, nullptr, 0), -2);

  C_HostTextList files;
  EXPECT_EQ(project->GetInfo(kSvInfoFindDocuments, "TIMER", reinterpret_cast<unsigned long>(&files)), 0);
  EXPECT_EQ(files.Texts(), (std::vector<std::string>{Win(dir.path + "/Docs/manual.pdf"), Win(dir.path + "/Docs/sub/chip.pdf")}));
  C_HostTextList none;
  // A search without a hit answers -2 and not 0 with an empty list. A missing list gives the same
  // code.
  EXPECT_EQ(project->GetInfo(kSvInfoFindDocuments, "nothing", reinterpret_cast<unsigned long>(&none)), -2);
  EXPECT_EQ(project->GetInfo(kSvInfoFindDocuments, "Tim", 0), -2);
  project->Release(nullptr);
}

TEST_F(WrapperProject, AnIncompleteIndexStaysUnreadForTheProjectsLife) {
  // Replaces the fixture's index before the project opens, so the first lookup meets this one.
  dir.Write("Docs/index.json", "{\"file_index\": [{\"index\": 1, \"name\": \"a\"}], \"id_to_file_tag\": {\"1\": {\"f\": 1, \"t\": \"x\"}}, \"tag_from_file\": {}}");
  I_SvProject* project = OpenDemo();
  ASSERT_NE(project, nullptr);
  char path[64], tag[64];
  S_SvDocumentLookup record{path, sizeof path, tag, sizeof tag};
  EXPECT_EQ(project->GetInfo(kSvInfoDocumentLookup, reinterpret_cast<const void*>(uintptr_t{1}), reinterpret_cast<unsigned long>(&record)), -2);
  dir.Write("Docs/index.json", TempFolder::Read(std::string(TOOLSET_SOURCE_DIR) + "/idewrap/tests/testdata/Docs/index.json"));
  // Id 16 is in the restored index and is found by a fresh project, so -2 here shows that the
  // project does not read the file again after a failed attempt.
  EXPECT_EQ(project->GetInfo(kSvInfoDocumentLookup, reinterpret_cast<const void*>(uintptr_t{16}), reinterpret_cast<unsigned long>(&record)), -2);
  C_HostTextList files;
  EXPECT_EQ(project->GetInfo(kSvInfoFindDocuments, "Tim", reinterpret_cast<unsigned long>(&files)), -2);
  project->Release(nullptr);
}

TEST_F(WrapperProject, MissingXmlFileIsShownAndGivesEmptyPaths) {
  // SetUp wrote this file, so it is taken away before the project opens.
  std::remove((dir.path + "/bin/SvIDEWrap.xml").c_str());
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  I_SvProject* project = OpenDemo();
  ASSERT_NE(project, nullptr);
  auto records = uihost::records();
  ASSERT_GE(records.size(), 1u);
  EXPECT_EQ(records[0].text, "Fail to load " + Win(dir.path + "/bin/SvIDEWrap.xml"));
  // With no path from the XML file only the base folder is left, the parent of the module folder.
  EXPECT_EQ(std::string(project->GetHelpDocumentPath()), Win(dir.path + "/"));
  C_HostTextList files;
  EXPECT_EQ(project->GetInfo(kSvInfoFindDocuments, "Tim", reinterpret_cast<unsigned long>(&files)), -2);
  project->Release(nullptr);
}

TEST_F(WrapperProject, HelpFilesListenersItemsAndOutsideModules) {
  dir.Write("bin/QIDE.cfg",
            "[Project Target]\r\nTarget1 = K720 Asm, 0, a\r\nTarget2 = Kestrul, 2, k\r\nTarget3 = K722 Asm, 0, b\r\n"
            "Target4 = Broken, 0\r\n");
  I_SvProject* project = OpenDemo();
  ASSERT_NE(project, nullptr);
  C_HostTextList help;
  EXPECT_EQ(project->EnumHelpFiles(&help), 0);
  // Four targets give two files: Target1 and Target3 share Asm.xml, and Target4 has only two parts
  // and adds none.
  EXPECT_EQ(help.Texts(), (std::vector<std::string>{Win(dir.path + "/bin/Help/Asm.xml"), Win(dir.path + "/bin/Help/Kestrul.xml")}));

  C_HostEventListener one, two;
  EXPECT_EQ(project->AddEventListener(&one), 1);
  EXPECT_EQ(project->AddEventListener(&two), 1);
  // The dead listener is let go during the next notification, which its count of 0 shows, while
  // the live one is still told.
  two.SetAlive(false);
  project->SetActive(1);
  ASSERT_EQ(one.Notes().size(), 1u);
  EXPECT_EQ(one.Notes()[0].first, reinterpret_cast<intptr_t>(project));
  EXPECT_EQ(two.References(), 0);
  // Only becoming active is announced, so the count stays at 1.
  project->SetActive(0);
  EXPECT_EQ(one.Notes().size(), 1u);

  EXPECT_EQ(project->SetItemByKind(4, ""), -1);  // no tree to choose from
  // A given name is enough to select an item without a tree. A kind without a name needs the tree,
  // which is why the call before this one fails.
  EXPECT_EQ(project->SetItemByKind(1, "Source"), 0);
  auto* root = static_cast<C_SvPrjProject*>(project->CreateProjectTree());
  EXPECT_EQ(root->GetState(), 0);
  EXPECT_EQ(project->SetItemByKind(4, nullptr), 0);
  EXPECT_TRUE(Has(LogLines(log), "SelectItem Resource 4"));
  // The tree exists now, so -3 means that no item has this kind, unlike the -1 for a missing tree.
  EXPECT_EQ(project->SetItemByKind(99, nullptr), -3);
  C_HostTextList files;
  EXPECT_EQ(project->EnumProjectFiles(&files), 0);
  // The hidden folder's secret.asm is left out, while the resource file added during the open is
  // included.
  EXPECT_EQ(files.Texts(), (std::vector<std::string>{"main.asm", "util.asm", Win(dir.path + "/proj/Demo.qres")}));

  auto* lexer = static_cast<I_SvLexer*>(project->GetLexer("C:\\work\\main.asm"));
  ASSERT_NE(lexer, nullptr);
  EXPECT_STREQ(lexer->GetLanguage(), "Assembly");
  // The lexer is chosen by the file's extension, and an extension without one gives null.
  EXPECT_EQ(project->GetLexer("notes.txt"), nullptr);
  int resets = lexer->GetResetCount();
  EXPECT_EQ(project->ResetLexer(), 0);
  EXPECT_EQ(lexer->GetResetCount(), resets + 1);
  auto* tools = static_cast<I_ExternalToolsInfo*>(project->GetExternalToolsInfo());
  ASSERT_NE(tools, nullptr);
  EXPECT_STREQ(tools->GetToolText(), "tools.ini");
  // The second call returns the same object, so callers share it.
  EXPECT_EQ(project->GetExternalToolsInfo(), tools);
  EXPECT_EQ(project->SetDescription("desc"), 0);
  EXPECT_STREQ(project->GetDescription(), "desc");
  project->Release(nullptr);
  root->Release();  // the shell ends its tree after the project: nothing left to tell
}
