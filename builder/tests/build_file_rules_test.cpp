// The project's file rules through the shell stand-in: one ".ksf" in a script project, the active
// resource file following node 1, and the regeneration after the light/IO script changed.
#include "base/cu_ini_file.h"
#include "builder/tests/build_fixture.h"
#include "project/synth_lib_config_info_mgr.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

class FileRules : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    builderPath = StagedBuilderFolder() + "/Build720.dll";
  }
  C_HostProjectNode& Resources(const std::vector<std::string>& names) {
    C_HostProjectNode& node = project.AddNode("Resource");
    for (const std::string& n : names) node.files.Add(Write(n, "").c_str());
    return node;
  }
  std::string Active() { return build->GetActiveFile() ? build->GetActiveFile() : ""; }
};

TEST_F(FileRules, ASecondScriptIsRefusedWithTheBox) {
  settings.projectType = 2;
  AddSource("a.ksf", "");
  Start();
  struct Case {
    const char* file;
    bool refused;
  } cases[] = {{"b.ksf", true}, {"c.KSF", true}, {"b.asm", false}};
  for (const Case& c : cases) {
    std::string path = AddSource(c.file, "");
    uihost::ScopedScript script;
    if (c.refused) uihost::answer_message_box(IDOK);
    build->OnFileAdded(path.c_str(), 0, 0, 0);
    auto shown = uihost::records();
    ASSERT_EQ(shown.size(), c.refused ? 1u : 0u) << c.file;
    if (c.refused) {
      EXPECT_EQ(shown[0].text, "In Kestrul project, only one *.ksf file allowed.");
      EXPECT_EQ(shown[0].caption, "Builder");
      EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONERROR));
    }
    EXPECT_EQ(code->HoldsFile(path.c_str()), c.refused ? 0 : 1) << c.file;
  }
  EXPECT_TRUE(code->HoldsFile((folder + "a.ksf").c_str()));
}

TEST_F(FileRules, ProgramProjectTakesAnyNumberOfScripts) {
  AddSource("a.ksf", "");
  std::string second = AddSource("b.ksf", "");
  Start();
  uihost::ScopedScript script;
  build->OnFileAdded(second.c_str(), 0, 0, 0);
  EXPECT_TRUE(uihost::records().empty());
  EXPECT_TRUE(code->HoldsFile(second.c_str()));
}

TEST_F(FileRules, ActiveFileFollowsTheResourceNode) {
  C_HostProjectNode& node = Resources({"One.qres", "Two.qres", "Three.qres"});
  Start();
  ASSERT_EQ(build->SetActiveFile(0, reinterpret_cast<intptr_t>((folder + "Two.qres").c_str()), 0), 1);
  EXPECT_EQ(Active(), folder + "Two.qres");
  // The same file in other letters changes nothing; a pointer given leaves it too.
  EXPECT_EQ(build->SetActiveFile(0, reinterpret_cast<intptr_t>((folder + "TWO.QRES").c_str()), 0), 1);
  EXPECT_EQ(Active(), folder + "Two.qres");
  int dummy = 0;
  EXPECT_EQ(build->SetActiveFile(0, reinterpret_cast<intptr_t>((folder + "One.qres").c_str()),
                                 reinterpret_cast<intptr_t>(&dummy)),
            1);
  EXPECT_EQ(Active(), folder + "Two.qres");
  // Removing another file keeps it; removing the active one makes the first remaining active.
  node.files.RemoveAt(2);
  build->OnFileRemoved((folder + "Three.qres").c_str(), 1, 0, 0);
  EXPECT_EQ(Active(), folder + "Two.qres");
  node.files.RemoveAt(1);
  build->OnFileRemoved((folder + "Two.qres").c_str(), 1, 0, 0);
  EXPECT_EQ(Active(), folder + "One.qres");
  node.files.RemoveAll();
  build->OnFileRemoved((folder + "One.qres").c_str(), 1, 0, 0);
  EXPECT_EQ(Active(), "");
  // Event 1 of an added file makes it the active one.
  node.files.Add(Write("Four.qres", "").c_str());
  build->OnFileAdded((folder + "Four.qres").c_str(), 1, 0, 0);
  EXPECT_EQ(Active(), folder + "Four.qres");
}

// Activating a resource file from the shell makes it the active one and hands the resource manager
// its search folders, which the output window hears of (1124, 17).
TEST_F(FileRules, ActivatingAResourceFileMakesItActiveAndRefreshesTheSearchFolders) {
  Resources({"One.qres", "Two.qres"});
  Start();
  build->ActivateResourceFile((folder + "Two.qres").c_str());
  EXPECT_EQ(Active(), folder + "Two.qres");
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  int notices = 0;
  for (const auto& m : window.Messages()) notices += m.message == kOutputRecordMessage && m.wParam == 17 ? 1 : 0;
  EXPECT_GE(notices, 1);
}

// A program project of type 0 with touch keys links the chip's cap-sensor key library from the chip's
// library folder; other projects and projects without touch keys do not.
TEST_F(FileRules, TouchKeysLinkTheCapSensorKeyLibrary) {
  struct Case {
    int projectType;
    int threshold;
    bool linked;
  } cases[] = {{0, 5, true}, {0, 0, false}, {0, -5, false}, {1, 5, false}};
  // A library target: the linker joins its inputs as they are.
  settings.targetKind = 2;
  AddSource("main.asm", "NOP\n");
  const std::string library = StagedBuilderFolder() + "/Libraries/CapSensorKeysLib.oc";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.projectType << " threshold " << c.threshold);
    settings.projectType = c.projectType;
    settings.chip = "K720A050";
    host.statOwner.SynthLibConfig().SetTouchKeyThreshold(3, c.threshold, 0);
    // No linked file yet: every case links.
    DeleteFile(Out("Demo.lib").c_str());
    DeleteFile(Out("Demo.lib.lnklog").c_str());
    Start();
    ASSERT_EQ(build->Build(0, 0), 1) << ::testing::PrintToString(Lines());
    const std::string inputs = Log(Out("Demo.lib.lnklog"))["input"];
    EXPECT_EQ(inputs.find(library) != std::string::npos, c.linked) << inputs;
    build->Release();
    build = nullptr;
    FreeLibrary(module);
    module = nullptr;
  }
}

// The build option pages open in the shell's dialog with their three titles; taking them back gives
// a chip without touch keys every threshold switched off (negated), and a chip other than the one
// the builder held sends the memory table again.
TEST_F(FileRules, OptionPagesOpenAndApplyingThemFollowsTheChip) {
  struct Case {
    const char* chip;
    int first;  // threshold of key 0 after applying, from 5
  } cases[] = {{"K720A050", 5}, {"K720C300", -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    settings.chip = "K720A050";
    Start();
    HWND pages[3] = {};
    char titles[32] = {};
    EXPECT_EQ(build->CreateOptionPages(reinterpret_cast<intptr_t>(window.GetSafeHwnd()),
                                       reinterpret_cast<intptr_t>(pages), reinterpret_cast<intptr_t>(titles)),
              1);
    EXPECT_STREQ(titles, "Assembler,Linker,Builder");
    for (HWND page : pages) EXPECT_NE(page, nullptr);
    C_SynthLibConfigInfoMgr& synth = host.statOwner.SynthLibConfig();
    synth.SetTouchKeyThreshold(0, 5, 0);
    synth.SetTouchKeyThreshold(1, -5, 0);
    auto tables = [&] {
      int n = 0;
      for (const auto& m : window.Messages()) n += m.message == kOutputRecordMessage && m.wParam == 22 ? 1 : 0;
      return n;
    };
    const int before = tables();
    settings.chip = c.chip;
    build->ApplyOptionPages(0);
    EXPECT_EQ(synth.GetTouchKeyThreshold(0, 0), c.first);
    EXPECT_EQ(synth.GetTouchKeyThreshold(1, 0), -5);
    EXPECT_EQ(tables() > before, std::string(c.chip) != "K720A050");
    build->Release();
    build = nullptr;
    FreeLibrary(module);
    module = nullptr;
  }
}

TEST_F(FileRules, RegenerationByCode) {
  AddSource("main.asm", "NOP\n");
  Start();
  EXPECT_EQ(build->RegenerateFiles(3, 0, 0), 0);
  EXPECT_FALSE(pfs::IsRegularFile(folder + "RamVar.ini"));
  EXPECT_FALSE(pfs::IsRegularFile(folder + "KeyScan.asm"));
  EXPECT_EQ(build->RegenerateFiles(4, 0, 0), 1);
  EXPECT_TRUE(pfs::IsRegularFile(folder + "RamVar.ini"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "LMT_SR.asm"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "KeyScan.asm"));
}

TEST_F(FileRules, SavingTheLightIOScriptRegenerates) {
  AddSource("main.asm", "NOP\n");
  Start();
  struct Case {
    const char* file;
    int mode;
    bool generated;
  } cases[] = {{"main.asm", 1, false}, {"LMT_SR.asm", 5, false}, {"lmt_sr.ASM", 1, true}};
  for (const Case& c : cases) {
    DeleteFile((folder + "RamVar.ini").c_str());
    EXPECT_EQ(build->OnFileSaved(reinterpret_cast<intptr_t>((folder + c.file).c_str()), 0, c.mode, 0), 1) << c.file;
    EXPECT_EQ(pfs::IsRegularFile(folder + "RamVar.ini"), c.generated) << c.file << " " << c.mode;
  }
}

}  // namespace

namespace {

TEST_F(FileRules, NewProjectGetsItsResourceFileAsTheActiveOne) {
  C_HostProjectNode& node = Resources({});
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);  // the new project's default settings
  ASSERT_EQ(build->ApplyNewProjectDefaults(&store), 1);
  EXPECT_EQ(node.nodeAdded, std::vector<std::string>{folder + "Demo.qres"});
  EXPECT_EQ(Active(), folder + "Demo.qres");
  bool told = false;
  for (const auto& n : view.notices) told = told || n == std::make_pair(1, 1);
  EXPECT_TRUE(told);
}

}  // namespace
