// Build720 driven through the shell stand-in: loading by name, the builder interface's one-line
// operations, compiling one file, library and program builds, message limits and Stop.
#include <cstring>

#include "base/cu_ini_file.h"
#include "builder/tests/build_fixture.h"
#include "interfaces/svresmgr.h"
#include "project/build_options_k720.h"
#include "project/sv_option_mgr.h"

namespace {

// The tool stand-ins leave their call logs beside the outputs only when asked; these tests read them.
[[maybe_unused]] const bool kStandInLogs = [] {
  // The lambda runs while the file's static objects are initialized, before main starts a test, so
  // the variables are set by the time a builder calls a tool. The last argument 1 replaces a value
  // already in the environment.
  setenv("K720ASM_LOG", "1", 1);
  setenv("K720LINK_LOG", "1", 1);
  setenv("MABREL_LOG", "1", 1);
  return true;
}();

// Receives what ListTargetTypes reports. Add appends to both vectors in one call, so names[i] and
// flags[i] belong to the same target type.
class TargetList final : public I_TargetTypeList {
 public:
  int Add(const char* name, int flag) override {
    // The vector keeps a copy of the text, so the list can be compared after the call even if the
    // builder's buffer is gone.
    names.emplace_back(name);
    flags.push_back(flag);
    return 1;
  }
  std::vector<std::string> names;
  std::vector<int> flags;
};

// Compared as one exact string with the "defines" entry of the assembler's log, so the order and
// the commas count as much as the names. A further define is expected after these, separated by a
// comma.
constexpr const char kDefaultK720Defines[] =
    "K720_WTON,K720_IR38,K720_IRHL,K720_PIRO,K720_P0MI,K720_P0MO,K720_P1MI,K720_P1MO,K720_P2MI,K720_P2MO,"
    "K720_P3MI,K720_P3MO";

using BuilderEntry = BuildFixture;

TEST_F(BuilderEntry, LoadsByNameAnswersOneAndInitializes) {
  Start();
  EXPECT_EQ(build->GetInterfaceVersion(), 3);
  EXPECT_EQ(build->GetBuildMode(), 1);
  EXPECT_EQ(build->GetTargetTypeOf(0), -1);
  EXPECT_EQ(build->GetBuildResultFlags(), 0);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(build->GetInterface(1, &out), 1);
  EXPECT_EQ(out, static_cast<void*>(build));
  EXPECT_EQ(build->GetInterface(2, &out), 1);
  // After id 1 the pointer holds the builder, so the null expected after id 4 shows that an
  // unknown id clears the pointer as well as answering 0. A caller cannot go on using the
  // interface of an earlier call by mistake.
  EXPECT_EQ(build->GetInterface(4, &out), 0);
  EXPECT_EQ(out, nullptr);
  // A null buffer asks for the needed size alone. Before a build there are no generated files, so
  // the size is 0.
  EXPECT_EQ(build->GetGeneratedFiles(nullptr), 0);
  // The memory-check module is installed.
  EXPECT_EQ(settings.properties[1], 1);
  // The build options start from their defaults, with the project file's name as output name.
  auto* options = static_cast<C_BuildOptionsK720*>(build->GetBuildOptions());
  EXPECT_STREQ(options->m_lnkOutFileName.GetString(), "Demo");
  EXPECT_EQ(options->m_nSysClockFreq, 4096000);
  EXPECT_EQ(options->m_bAsmListFile, 1);
}

// Interface id 3: the project option manager, which reads and changes the shell's project through the builder.
TEST_F(BuilderEntry, OptionManagerReachesTheShellsProject) {
  settings.includeFolders = {folder + "inc"};
  Start();
  void* out = nullptr;
  ASSERT_EQ(build->GetInterface(3, &out), 1);
  ASSERT_NE(out, nullptr);
  // A void pointer carries no type, so it goes back to the concrete class first and then to its
  // base. The second cast can adjust the address for the base's position, which a direct cast from
  // void to the interface would not do.
  auto* manager = static_cast<I_SvOptionMgr*>(static_cast<C_SvOptionMgr*>(out));
  char value[1024] = {}, error[256] = {}, note[256] = {};
  // Asks for one item and returns it as "label=value". The record's text pointers refer to the
  // test's own arrays, which must outlive the call and are reused by the next one; the result is
  // therefore built as a separate string.
  auto info = [&](int page, int item) {
    tagOptionItemInfo rec{};
    rec.page = page;
    rec.item = item;
    rec.value = value;
    rec.error = error;
    rec.note = note;
    manager->GetItemInfo(page, item, &rec);
    return std::string(rec.label) + "=" + value;
  };
  // Page 2 shows the shell's project settings: item 251 the error limit, 252 the warning limit and
  // 201 the include folders. The changes below are checked in the settings object too, so an edit
  // that stayed inside the manager would fail.
  EXPECT_EQ(info(2, 251), "Max Error=100");
  EXPECT_EQ(info(2, 201), "Path Folders=" + folder + "inc");
  tagOptionItemInfo key{};
  key.page = 2;
  key.item = 251;
  EXPECT_EQ(manager->SetItemValue(&key, "42"), 1);
  EXPECT_EQ(settings.maxErrors, 42);
  key.item = 252;
  EXPECT_EQ(manager->SetItemValue(&key, "7"), 1);
  EXPECT_EQ(settings.maxWarnings, 7);
  // Out of range: the limit stays.
  EXPECT_EQ(manager->SetItemValue(&key, "5000"), 0);
  EXPECT_EQ(settings.maxWarnings, 7);
  EXPECT_EQ(info(2, 252), "Max Warning=7");
  // The include folders edited on the page replace the project's list.
  key.item = 201;
  // The text is split at the comma, so two folders arrive as two entries. The earlier "inc" folder
  // must be gone, as the edit replaces the list and does not extend it.
  EXPECT_EQ(manager->SetItemValue(&key, (folder + "a," + folder + "b").c_str()), 1);
  EXPECT_EQ(settings.includeFolders, (std::vector<std::string>{folder + "a", folder + "b"}));
}

TEST_F(BuilderEntry, OneLineOperations) {
  Start();
  for (int code : {0, 1, 2, 3, 6}) EXPECT_EQ(build->SupportsOperation(code), 0) << code;
  for (int code : {4, 5}) EXPECT_EQ(build->SupportsOperation(code), 1) << code;
  TargetList list;
  build->ListTargetTypes(&list, 0);
  ASSERT_EQ(list.names, std::vector<std::string>{"uC Code"});
  EXPECT_EQ(list.flags[0], 1);
  // The buffer starts with a character in it, so an empty string afterwards proves that the
  // builder wrote the terminator and did not just leave the buffer alone.
  char text[8] = "x";
  build->GetExtraText(text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(build->SetWizardMode(5), 5);
  EXPECT_EQ(build->TakePendingValue(), 0);
  EXPECT_EQ(build->TakeOptionsChanged(1), 0);
  EXPECT_EQ(build->Reserved8(), 0);
  EXPECT_EQ(build->Reserved14(0), 1);
  void* chipSettings = nullptr;
  // The return value is the address of the caller's own pointer, not the settings. The settings
  // arrive through the argument, which is why it is checked separately.
  EXPECT_EQ(build->GetChipSettings(&chipSettings), &chipSettings);
  EXPECT_NE(chipSettings, nullptr);
}

// Uses Create in place of Start, so Release meets a builder that was never initialized. It must
// cope with that state and send no line to the output window.
TEST_F(BuilderEntry, ReleaseWithoutInitializeTouchesNoHost) {
  Create();
  build->Release();
  build = nullptr;
  EXPECT_TRUE(Lines().empty());
}

using CompileFile = BuildFixture;

TEST_F(CompileFile, GivesRunAsmTheToolRecord) {
  std::string source = AddSource("src/main.asm", "NOP\n");
  settings.includeFolders = {folder + "inc1"};
  settings.includeFolders2 = {folder + "inc2"};
  tools.includeFolders = {"/opt/sys/inc"};
  // The numbers 7, 10, 20 and 3 all differ, so two fields swapped on the way into the tool record
  // would show up in the log.
  tools.toolValue = 7;
  settings.maxErrors = 10;
  settings.maxWarnings = 20;
  settings.targetType = 3;
  Start();
  // The node is found without regard to case: "code" works here as "Code" does in the other tests.
  // The first output line repeats the caller's spelling, "Assembling code ...".
  ASSERT_EQ(build->CompileFile("code", source.c_str()), 1);

  auto log = Log(Out("main.obj.asmlog"));
  EXPECT_EQ(log["entry"], "RunAsm");
  EXPECT_EQ(log["chip"], "K720A050");
  EXPECT_EQ(log["project"], folder + "Demo.prj");
  EXPECT_EQ(log["source"], source);
  EXPECT_EQ(log["output"], Out("main.obj"));
  // The source's folder, the project's, the project's include folders, then the system ones.
  EXPECT_EQ(log["include"], folder + "src/," + folder + "," + folder + "inc1," + folder + "inc2,/opt/sys/inc");
  EXPECT_EQ(log["errors_allowed"], "10");
  EXPECT_EQ(log["warnings_allowed"], "20");
  EXPECT_EQ(log["tool_value"], "7");
  EXPECT_EQ(log["target_type"], "3");
  EXPECT_EQ(log["reserved_zero"], "1");
  // The chip's default mask options, in table order.
  EXPECT_EQ(log["defines"], kDefaultK720Defines);
  EXPECT_EQ(log["list_file"], "1");
  EXPECT_EQ(log["stat_info"], "1");
  EXPECT_TRUE(pfs::IsRegularFile(Out("main.obj")));

  // The whole list is compared, so an additional line or a changed order fails. The summary comes
  // twice: once after the file and once, behind blank lines, at the end of the operation.
  std::vector<std::string> expected = {"1 : Assembling code ...", "1 : ", "1 : main.asm",
                                       "1 : main.asm - 0 error(s), 0 warning(s)", "1 : ", "1 : ",
                                       "1 : main.asm - 0 error(s), 0 warning(s)"};
  EXPECT_EQ(Lines(), expected);
  ASSERT_EQ(project.counts.size(), 1u);
  EXPECT_EQ(project.counts[0].source, source);
}

TEST_F(CompileFile, ActiveResourceFileAddsItsDefine) {
  std::string source = AddSource("main.asm", "NOP\n");
  C_HostProjectNode& resources = project.AddNode("Resource");
  std::string voice = Write("Voice.qres", "SVQRES\t1\n");
  resources.files.Add(voice.c_str());
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  // Loading the options makes the node's file the active one. It has to happen before CompileFile,
  // because the object's folder and the additional define both follow from the active file.
  build->LoadProjectOptions(&store);
  EXPECT_STREQ(build->GetActiveFile(), voice.c_str());
  ASSERT_EQ(build->CompileFile("Code", source.c_str()), 1);
  // The active file's configuration folder holds the object.
  std::string object = folder + "Code_Release/Voice/main.obj";
  // The define is "RES_" and the file's name in capitals without its extension: Voice.qres gives
  // RES_VOICE. It comes after the chip's defaults.
  EXPECT_EQ(Log(object + ".asmlog")["defines"], std::string(kDefaultK720Defines) + ",RES_VOICE");
}

TEST_F(CompileFile, UnknownNodeAndEmptySource) {
  std::string source = AddSource("main.asm", "NOP\n");
  Start();
  EXPECT_EQ(build->CompileFile("Code", ""), 0);
  EXPECT_EQ(build->CompileFile("Code", nullptr), 0);
  EXPECT_EQ(build->CompileFile("Other", source.c_str()), 0);
  EXPECT_FALSE(pfs::FileExists(Out("main.obj.asmlog")));
}

TEST_F(CompileFile, ChipTheAssemblerDoesNotServe) {
  std::string source = AddSource("main.asm", "NOP\n");
  code->assembler.chips = {"Q720H001"};
  Start();
  // The call still answers 1 although nothing is assembled. The refusal shows up in the error line
  // and in the missing log, so the result alone does not tell a caller that an object exists.
  EXPECT_EQ(build->CompileFile("Code", source.c_str()), 1);
  EXPECT_TRUE(HasLine("3 : Error: Chip item [K720A050] is not supported."));
  EXPECT_FALSE(pfs::FileExists(Out("main.obj.asmlog")));
}

using LibraryBuild = BuildFixture;

TEST_F(LibraryBuild, LinksThroughRunLibWithTheSummary) {
  // Target kind 2 builds a library through RunLib and names it Demo.lib; kind 1, used by the
  // program tests, goes through RunLink and makes Demo.bin.
  settings.targetKind = 2;
  std::string main = AddSource("main.asm", "NOP\n");
  std::string lmt = AddSource("LMT_SR.asm", "NOP\n");
  project.projectFiles.push_back(folder + "old.MAP");
  project.projectFiles.push_back(folder + "notes.txt");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);

  // Both listed files are taken out of the project at the start of a new build, whatever their
  // extension; the match is not limited to map files.
  EXPECT_EQ(project.removed, (std::vector<std::string>{folder + "old.MAP", folder + "notes.txt"}));
  auto log = Log(Out("Demo.lib.lnklog"));
  EXPECT_EQ(log["entry"], "RunLib");
  // The objects are joined with "|" in the order in which the sources were added, so the link
  // order follows the project.
  EXPECT_EQ(log["input"], Out("main.obj") + "|" + Out("LMT_SR.obj"));
  EXPECT_EQ(log["input_count"], "2");
  EXPECT_EQ(log["linked"], Out("Demo.lib"));
  EXPECT_EQ(log["library_folders"], folder + "Code_Release/," + folder);
  EXPECT_EQ(log["map_flag"], "1");  // a library takes the list-file flag
  EXPECT_EQ(log["target_type"], "0");
  EXPECT_TRUE(pfs::IsRegularFile(Out("Demo.lib")));
  EXPECT_FALSE(pfs::FileExists(Out("Demo.lib.hdtlog")));  // only programs get head and tail
  EXPECT_TRUE(HasLine("1 : Assembling Code ..."));
  EXPECT_TRUE(HasLine("1 : Linking Code ..."));
  EXPECT_EQ(Lines().back(), "1 : Demo.lib - 0 error(s), 0 warning(s)");
  EXPECT_EQ(build->GetBuildResultFlags() & 1, 1);
  // The notices to the workspace view are compared as a sequence, so both their values and their
  // order are fixed here.
  EXPECT_EQ(view.notices, (std::vector<std::pair<int, int>>{{21, 0}, {5, 0}, {1, 0}, {0, 0}}));
}

TEST_F(LibraryBuild, UpToDateSourcesAreNotAssembledAgain) {
  settings.targetKind = 2;
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  // Without this the "Assembling" line of the first build would still be in the window and the
  // check below would find it.
  window.Clear();
  ASSERT_EQ(build->Build(0, 0), 1);
  EXPECT_FALSE(HasLine("1 : Assembling Code ..."));
  EXPECT_EQ(Lines().back(), "1 : Demo.lib - 0 error(s), 0 warning(s)");
  window.Clear();
  // With 1 as first argument the build assembles again although nothing changed; with 0 an
  // up-to-date object is kept, as the build before this one shows.
  ASSERT_EQ(build->Build(1, 0), 1);
  EXPECT_TRUE(HasLine("1 : Assembling Code ..."));
}

// One row of the limit test: the two limits, a source whose lines raise messages, and the two
// output lines expected from it.
struct LimitCase {
  const char* name;
  int maxErrors;
  int maxWarnings;
  const char* source;
  const char* limitLine;
  const char* fileSummary;
};

class MessageLimits : public BuildFixture, public ::testing::WithParamInterface<LimitCase> {};

// In the "Warnings" row the limit is 2: a and b are counted, c goes over and brings the limit
// line, which counts as an error, so the file ends with 1 error and 2 warnings. In the "Errors"
// row the limit is 1: a is counted, b goes over, and the total stays at 1. Either way the build
// fails and does not link.
TEST_P(MessageLimits, StopCountingAtTheLimit) {
  const LimitCase& c = GetParam();
  settings.targetKind = 2;
  settings.maxErrors = c.maxErrors;
  settings.maxWarnings = c.maxWarnings;
  AddSource("main.asm", c.source);
  Start();
  EXPECT_EQ(build->Build(0, 0), 0);
  EXPECT_TRUE(HasLine(c.limitLine));
  EXPECT_TRUE(HasLine(c.fileSummary));
  int kind = 2;
  EXPECT_EQ(build->CountMessage(&kind), 0);  // nothing more is counted
  EXPECT_FALSE(pfs::FileExists(Out("Demo.lib.lnklog")));
}

INSTANTIATE_TEST_SUITE_P(
    Builder, MessageLimits,
    ::testing::Values(
        LimitCase{"Warnings", 100, 2, "WARNING a\nWARNING b\nWARNING c\n",
                  "1 : Error: Too Many Warning(s). (Exceed 2 Warning(s))", "1 : main.asm - 1 error(s), 2 warning(s)"},
        LimitCase{"Errors", 1, 100, "ERROR a\nERROR b\n", "1 : Error: Too Many Error(s). (Exceed 1 Error(s))",
                  "1 : main.asm - 1 error(s), 0 warning(s)"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(LibraryBuild, ResourceInformationModeCollectsAndNeverLinks) {
  settings.targetKind = 2;
  AddSource("main.asm", "NOP\n");
  Start();
  EXPECT_EQ(build->BuildResourceInfo(), 1);
  EXPECT_EQ(Log(Out("main.obj.asmlog"))["entry"], "CollectResourceInfo");
  EXPECT_FALSE(pfs::FileExists(Out("Demo.lib.lnklog")));
  EXPECT_FALSE(HasLine("1 : Linking Code ..."));
  // The assembly made no object, so the next build assembles again.
  window.Clear();
  EXPECT_EQ(build->Build(0, 0), 1);
  // Both runs write to the same log name, so the entry changing from CollectResourceInfo to RunAsm
  // shows that the second build really called the assembler again.
  EXPECT_EQ(Log(Out("main.obj.asmlog"))["entry"], "RunAsm");
}

TEST_F(LibraryBuild, DuplicateGlobalFailsTheBuildButLinkingStillRuns) {
  settings.targetKind = 2;
  AddSource("a.asm", "GLOBAL main 10\n");
  AddSource("b.asm", "GLOBAL main 20\nEXTERN nowhere\n");
  Start();
  EXPECT_EQ(build->Build(0, 0), 0);
  // Both files define main, with the values 10 and 20. The error names b.dbi, the second file in
  // project order, and the unresolved "nowhere" is not reported beside it.
  EXPECT_TRUE(HasLine("3 b.dbi: Error: multiple defined global symbol (main at b.dbi)"));
  EXPECT_FALSE(HasLine("3 b.dbi: Error: Undefined global symbol (nowhere at b.dbi)"));
  // The symbol error does not stop the linker from being called, but it makes Build answer 0 and
  // keeps the symbol summary Demo.dbi from being left behind.
  EXPECT_TRUE(pfs::FileExists(Out("Demo.lib.lnklog")));
  EXPECT_FALSE(pfs::FileExists(Out("Demo.dbi")));
  EXPECT_EQ(Lines().back(), "1 : Demo.lib - 1 error(s), 0 warning(s)");
}

TEST_F(LibraryBuild, CleanSymbolsLeaveTheSummary) {
  settings.targetKind = 2;
  AddSource("a.asm", "GLOBAL main 10\nEXTERN helper\nLABEL loop 12\n");
  AddSource("b.asm", "GLOBAL helper 20\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  std::string summary;
  ASSERT_TRUE(pfs::ReadFileBytes(Out("Demo.dbi"), summary));
  // The first source is File0, and its section holds just the label loop with its value 12. The
  // global main and the external helper are not counted there, hence SymbolCount=1.
  EXPECT_NE(summary.find("[File0]\nFilename = a.asm\nSymbol0 = loop, MBYTE, 12, 1\nSymbolCount=1\n"), std::string::npos);
}

using StopBuild = BuildFixture;

TEST_F(StopBuild, StopInsideRunAsmEndsWithoutSummary) {
  settings.targetKind = 1;
  AddSource("main.asm", "NOP\nSTOP\nWARNING late\n");
  Start();
  // The handler runs when a record reaches the window, so Stop is called from inside Build while
  // the assembler is still at work. It must be set before Build starts.
  window.onRecord = [this](const tagOutputRecord& r) {
    if (std::strcmp(r.text, "stop requested") == 0) build->Stop();
  };
  EXPECT_EQ(build->Build(0, 0), 0);
  // The log entry shows that the running assembler itself saw the stop; the builder did not merely
  // notice it after the tool had returned.
  EXPECT_EQ(Log(Out("main.obj.asmlog"))["stopped"], "1");
  EXPECT_EQ(Lines().back(), "3 : Error: Build process canceled by user.");
  for (const std::string& line : Lines()) EXPECT_EQ(line.find("Demo.bin - "), std::string::npos) << line;
  EXPECT_FALSE(HasLine("1 : Linking Code ..."));
}

using ProgramBuild = BuildFixture;

TEST_F(ProgramBuild, LinksThroughRunLinkAndAddsHeadAndTail) {
  settings.targetKind = 1;
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  auto log = Log(Out("Demo.bin.lnklog"));
  EXPECT_EQ(log["entry"], "RunLink");
  EXPECT_EQ(log["map_flag"], "0");
  auto headTail = Log(Out("Demo.bin.hdtlog"));
  EXPECT_EQ(headTail["entry"], "AddHeadTail");
  EXPECT_EQ(headTail["output"], Out("Demo.bin"));
  std::string image;
  ASSERT_TRUE(pfs::ReadFileBytes(Out("Demo.bin"), image));
  // The head's first two 10-bit words give the program start, word 0x800.
  ASSERT_GE(image.size(), 4u);
  // The bits are read from the most significant one: 00 80 00 00 starts with 0000000010 and
  // 0000000000, the words 2 and 0, and 2 * 1024 + 0 = 2048 = 0x800. The length 4 is given because
  // the text starts with a NUL byte, where a plain literal would end.
  EXPECT_EQ(image.substr(0, 4), std::string("\x00\x80\x00\x00", 4));
  // The build report joins the project and the generated files.
  EXPECT_TRUE(pfs::IsRegularFile(Out("Demo.rpt")));
  // The first call gets the size and the second fills the buffer. The text is then read up to its
  // NUL, so the size has to leave room for that byte.
  std::vector<char> files(static_cast<size_t>(build->GetGeneratedFiles(nullptr)));
  ASSERT_FALSE(files.empty());
  build->GetGeneratedFiles(files.data());
  EXPECT_EQ(std::string(files.data()), Out("Demo.rpt"));
  EXPECT_EQ(Lines().back(), "1 : Demo.bin - 0 error(s), 0 warning(s)");
}

using Configurations = BuildFixture;

TEST_F(Configurations, NamesWithoutResourceFile) {
  Start();
  char names[64] = {};
  // The result counts the terminator too: 12 characters, a comma, 5 characters and the NUL make
  // 19.
  EXPECT_EQ(build->GetConfigurationNames(names, 0), 19);
  EXPECT_STREQ(names, "Code_Release,Debug");
  char target[MAX_PATH] = {};
  build->GetTargetFileName(target);
  EXPECT_EQ(std::string(target), Out("Demo.bin"));
}

TEST_F(Configurations, MainResourceFileKeepsPlainNames) {
  C_HostProjectNode& resources = project.AddNode("Resource");
  std::string demo = Write("Demo.qres", "");
  resources.files.Add(demo.c_str());
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  build->LoadProjectOptions(&store);
  char names[64] = {};
  build->GetConfigurationNames(names, 0);
  EXPECT_STREQ(names, "Code_Release,Debug");
  EXPECT_EQ(host.configuration, "Code_Release");
  // The node's name matches without regard to case, but it has to be the node holding the file:
  // the same path asked for under "Code" is not active.
  EXPECT_EQ(build->IsActiveFile(demo.c_str(), "resource", 0), 1);
  EXPECT_EQ(build->IsActiveFile(demo.c_str(), "Code", 0), 0);
}

TEST_F(Configurations, OtherResourceFileGetsItsFolder) {
  C_HostProjectNode& resources = project.AddNode("Resource");
  std::string voice = Write("Voice.qres", "SVQRES\t1\n");
  resources.files.Add(voice.c_str());
  project.projectFiles.push_back(Out("Demo.map"));
  project.projectFiles.push_back(Out("Demo.frm"));
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  build->LoadProjectOptions(&store);
  char names[64] = {};
  build->GetConfigurationNames(names, 0);
  // A resource file whose name differs from the project's adds a third configuration after the two
  // plain ones. The name uses a backslash, while the folder on disk is reached with a forward
  // slash.
  EXPECT_STREQ(names, "Code_Release,Debug,Code_Release\\Voice");
  EXPECT_EQ(host.configuration, "Code_Release\\Voice");
  EXPECT_TRUE(pfs::IsDirectory(folder + "Code_Release/Voice"));
  // These two belong to the plain configuration's output folder. Making Voice.qres active takes
  // them out of the project.
  EXPECT_EQ(project.removed, (std::vector<std::string>{Out("Demo.map"), Out("Demo.frm")}));
  EXPECT_EQ(view.notices, (std::vector<std::pair<int, int>>{{1, 1}}));
  // Outputs of another resource file than the main one carry its name.
  char target[MAX_PATH] = {};
  build->GetTargetFileName(target);
  EXPECT_EQ(std::string(target), folder + "Code_Release/Voice/Demo_Voice.bin");
  C_CUString linked;
  // The caller passes the plain base name "Demo"; the folder and the "_Voice" suffix are added by
  // the builder, so callers must not add them themselves.
  ASSERT_EQ(build->GetOutputFileName(code, &linked, "Demo"), 1);
  EXPECT_EQ(linked.str(), folder + "Code_Release/Voice/Demo_Voice.bin");
  auto* manager = static_cast<I_ResourceMgr*>(build->GetResourceManager());
  ASSERT_NE(manager, nullptr);
  EXPECT_STREQ(manager->GetFileName(), voice.c_str());
}

// Given a project file, the configurations follow the active file that file stores: the node's "File"
// entry of that name, found in the project folder.
TEST_F(Configurations, TheProjectFileGivenNamesTheActiveFile) {
  C_HostProjectNode& resources = project.AddNode("Resource");
  std::string demo = Write("Demo.qres", "");
  std::string voice = Write("Sounds/Voice.qres", "");
  resources.files.Add(demo.c_str());
  resources.files.Add(voice.c_str());
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  build->LoadProjectOptions(&store);
  char names[96] = {};
  build->GetConfigurationNames(names, 0);
  // With both files present and no active one stored in the project, the first file, Demo.qres, is
  // active. It bears the project's name, so no third configuration appears.
  EXPECT_STREQ(names, "Code_Release,Debug");
  std::string other = Write("Other.prj",
                            "[Resource]\nActive_File = Voice.qres\nFile1 = Demo.qres,Demo.qres\n"
                            "File2 = Sounds/Voice.qres,Voice.qres\n");
  C_CUIniFile reader(other.c_str());
  ASSERT_TRUE(reader.Load());
  C_CUStringList list;
  // The integer argument carries the address of the reader, which therefore has to be loaded and
  // stay alive during the call.
  build->GetConfigurations(&list, reinterpret_cast<intptr_t>(&reader));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.GetAt(2), "Code_Release\\Voice");
  // Asking for the configurations also changes the builder's state: the active file is now the one
  // the given project file names. The names asked for below still show Voice for that reason.
  EXPECT_STREQ(build->GetActiveFile(), voice.c_str());
  // The names operation's int is no reader.
  build->GetConfigurationNames(names, 1);
  EXPECT_STREQ(names, "Code_Release,Debug,Code_Release\\Voice");
}

TEST_F(Configurations, OtherResourceFileBuildsItsNamedTarget) {
  settings.targetKind = 1;
  AddSource("main.asm", "NOP\n");
  C_HostProjectNode& resources = project.AddNode("Resource");
  std::string voice = Write("Voice.qres", "SVQRES\t1\n");
  resources.files.Add(voice.c_str());
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  // Without this step Voice.qres would not be active, and the target would get neither the Voice
  // folder nor the Demo_Voice name.
  build->LoadProjectOptions(&store);
  ASSERT_EQ(build->Build(0, 0), 1);
  EXPECT_TRUE(pfs::IsRegularFile(folder + "Code_Release/Voice/Demo_Voice.bin"));
  EXPECT_EQ(Lines().back(), "1 : Demo_Voice.bin - 0 error(s), 0 warning(s)");
}

}  // namespace
