// The format wizard's templates in program projects, through the shell stand-in: a copy of Build720
// in a folder of its own, beside a configuration with a K720A050 template group.
#include <cstring>

#include "base/cu_ini_file.h"
#include "base/messages.h"
#include "builder/build_program_report.h"
#include "builder/tests/build_fixture.h"
#include "wizard/model/app_wizard_720.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/window.h"

namespace {

std::string Read(const std::string& path) {
  std::string text;
  pfs::ReadTextFile(path, text);
  return text;
}

bool Holds(const std::vector<std::string>& list, const std::string& item) {
  for (const std::string& s : list)
    if (s == item) return true;
  return false;
}

int32_t Int(const unsigned char* at) {
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

class ProgramTemplates : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    builderPath = StagedBuilderFolder() + "/Build720.dll";
    settings.targetKind = 1;
  }
  // A program of 64 words: enough for the packer.
  void Program() {
    project.targetExtensions[0] = ".pck";
    std::string nops;
    for (int i = 0; i < 64; ++i) nops += "\tNOP\n";
    AddSource("main.asm", nops);
  }
};

TEST_F(ProgramTemplates, BuildGeneratesTheTemplateOutputsAndAssemblesTheKeyScan) {
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  // Markers expanded by the wizard's generator, each file counting its RAM from 0.
  EXPECT_EQ(Read(folder + "ProjectInfo.inc"),
            "; Project information of the K720 program\nINFO_RAM_A EQU 0\nINFO_RAM_B EQU 1\n");
  EXPECT_EQ(Read(folder + "KeyScan.asm"), "; Key scan of the K720 program\nKS_STATUS EQU 0\n\tNOP\n");
  EXPECT_EQ(Read(folder + "Configuration.ini"), "[Configuration]\nRamStart=0\n");
  // The plain template files are for new projects only.
  EXPECT_FALSE(pfs::IsRegularFile(folder + "Startup.asm"));
  EXPECT_TRUE(pfs::IsRegularFile(Out("KeyScan.obj")));
  EXPECT_TRUE(Holds(project.added, folder + "KeyScan.asm"));
  EXPECT_EQ(Lines().back(), "1 : Demo.bin - 0 error(s), 0 warning(s)");
}

// The staged configuration is this process's own copy, read anew at every use.
class ProgramTemplatesMissingOne : public ProgramTemplates {
 protected:
  void SetUp() override {
    ProgramTemplates::SetUp();
    config = StagedBuilderFolder() + "/Build720.ini";
    ASSERT_TRUE(pfs::ReadTextFile(config, original));
    std::string text = original;
    size_t at = text.find("InfoFile1=ProjectInfo.inc\n");
    text.insert(at + std::strlen("InfoFile1=ProjectInfo.inc\n"), "InfoFile2=Missing.inc\n");
    ASSERT_TRUE(pfs::WriteTextFileAtomic(config, text));
  }
  void TearDown() override {
    pfs::WriteTextFileAtomic(config, original);
    ProgramTemplates::TearDown();
  }
  std::string config, original;
};

TEST_F(ProgramTemplatesMissingOne, MissingTemplateEndsTheBuildWithoutSummary) {
  AddSource("main.asm", "NOP\n");
  Start();
  EXPECT_EQ(build->Build(0, 0), 0);
  // What was generated before the missing template stays.
  EXPECT_TRUE(pfs::IsRegularFile(folder + "ProjectInfo.inc"));
  EXPECT_FALSE(pfs::IsRegularFile(folder + "KeyScan.asm"));
  EXPECT_FALSE(pfs::IsRegularFile(folder + "RamVar.ini"));
  for (const std::string& line : Lines()) EXPECT_EQ(line.find("error(s)"), std::string::npos) << line;
}

TEST_F(ProgramTemplates, CompilingOneFilePreparesTheTemplatesFirst) {
  std::string source = AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->CompileFile("code", source.c_str()), 1);
  EXPECT_TRUE(pfs::IsRegularFile(folder + "KeyScan.asm"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "ProjectInfo.inc"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "RamVar.ini"));
}

TEST_F(ProgramTemplates, ChipTheWizardDoesNotKnowEndsTheBuildWithoutSummary) {
  settings.chip = "K720Z999";
  AddSource("main.asm", "NOP\n");
  Start();
  EXPECT_EQ(build->Build(0, 0), 0);
  EXPECT_FALSE(pfs::IsRegularFile(folder + "KeyScan.asm"));
  for (const std::string& line : Lines()) EXPECT_EQ(line.find("error(s)"), std::string::npos) << line;
}

// The whole life of a K720A050 program in the shell with the chip's templates: new project, save,
// load, build.
TEST_F(ProgramTemplates, NewSaveLoadAndBuildGiveEveryOutput) {
  Program();
  settings.projectType = 0;
  settings.maskOptionSet = 0;
  Start();
  {
    C_CUIniFile store(projectFile.path.c_str());
    store.Load();
    uihost::ScopedScript script;
    uihost::answer_message_box(IDOK);
    ASSERT_EQ(build->ApplyNewProjectDefaults(&store), 1);
    EXPECT_TRUE(uihost::errors().empty());
    ASSERT_EQ(build->SaveProjectOptions(&store), 1);
    ASSERT_TRUE(store.Save());
  }
  // A new project of type 0 gets the chip's plain template files.
  EXPECT_EQ(Read(folder + "Startup.asm"), "; Start-up code of a new K720 program\n\tNOP\n");
  EXPECT_TRUE(code->HoldsFile((folder + "Startup.asm").c_str()));
  EXPECT_EQ(settings.maskOptionSet, 1);
  C_CUIniFile store(projectFile.path.c_str());
  ASSERT_TRUE(store.Load());
  ASSERT_EQ(build->LoadProjectOptions(&store), 1);
  ASSERT_EQ(build->Build(1, 0), 1);
  for (const std::string& f :
       {folder + "RamVar.ini", folder + "LMT_SR.asm", folder + "KeyScan.asm", folder + "ProjectInfo.inc",
        folder + "Configuration.ini", Out("Demo.pck"), Out("Demo.frm"), Out("Demo_EXT.frm"), Out("Demo.rpt"),
        Out("ICEIOMap.ini"), Out("CheckList_K720AB.Doc"), Out("Startup.obj"), Out("KeyScan.obj")})
    EXPECT_TRUE(pfs::IsRegularFile(f)) << f;
  const unsigned char* table = nullptr;
  for (const auto& m : window.Messages())
    if (m.message == kOutputRecordMessage && m.wParam == kMemoryTableNotice)
      table = reinterpret_cast<const unsigned char*>(m.lParam);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Int(table), 26);
  EXPECT_EQ(Lines().back(), "1 : Demo.pck - 0 error(s), 0 warning(s)");
}

TEST_F(ProgramTemplates, NewProjectKeepsAUsersStartupWhenToldNo) {
  settings.projectType = 0;
  Write("Startup.asm", "; mine\n");
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  uihost::answer_message_box(IDNO);
  ASSERT_EQ(build->ApplyNewProjectDefaults(&store), 1);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "File '" + folder + "Startup.asm' exists. Replace it with template file?");
  EXPECT_EQ(shown[1].caption, "B720.dll");
  EXPECT_EQ(Read(folder + "Startup.asm"), "; mine\n");
  // Kept, it still belongs to the project.
  EXPECT_TRUE(code->HoldsFile((folder + "Startup.asm").c_str()));
}

}  // namespace

namespace {

// The shell's operations on the format wizard's pages, through the builder's own wizard service.
class WizardPages : public BuildFixture {
 protected:
  int TablesSent() const {
    int n = 0;
    for (const auto& m : window.Messages())
      if (m.message == kOutputRecordMessage && m.wParam == kMemoryTableNotice) ++n;
    return n;
  }
  // Creates the pages inside the shell's window as the chip-configuration page manager does: the
  // page count first, then the pages.
  int CreatePages() {
    if (build->RunFormatWizard() <= 0) return 0;
    return build->RunFormatWizardForChip(reinterpret_cast<intptr_t>(window.GetSafeHwnd()),
                                         reinterpret_cast<intptr_t>(pages), reinterpret_cast<intptr_t>(titles));
  }
  HWND pages[4] = {};
  char titles[80] = {};
};

TEST_F(WizardPages, ProgramProjectGetsTheShortSetAndTheShellGetsTheResultObject) {
  Start();
  EXPECT_EQ(build->RunFormatWizard(), 2);
  ASSERT_EQ(CreatePages(), 1);
  EXPECT_STREQ(titles, "Audio Synthesizer,IO Settings");
  ASSERT_TRUE(IsWindow(pages[0]));
  EXPECT_EQ(GetParent(pages[0]), window.GetSafeHwnd());
  void* part = nullptr;
  ASSERT_EQ(host.statOwner.QueryPart(kPartAttached10, &part), 1);
  ASSERT_NE(part, nullptr);
  // Its generators find the project's script among the code node's files.
  EXPECT_EQ(static_cast<I_AppWizard*>(part)->GetHost(), code);
  build->CloseFormatWizard();
  EXPECT_FALSE(IsWindow(pages[0]));
  // The shell's statistics do not keep the wizard's object past the builder.
  build->Release();
  build = nullptr;
  part = reinterpret_cast<void*>(1);
  host.statOwner.QueryPart(kPartAttached10, &part);
  EXPECT_EQ(part, nullptr);
}

TEST_F(WizardPages, ApplyingThePagesResendsTheMemoryTable) {
  Start();
  ASSERT_EQ(CreatePages(), 1);
  int before = TablesSent();
  char failed[20] = "";
  char* text = nullptr;
  EXPECT_NE(build->ApplyWizardPages(0, reinterpret_cast<intptr_t>(failed), reinterpret_cast<intptr_t>(&text)), 0);
  EXPECT_STREQ(failed, "");
  EXPECT_EQ(TablesSent(), before + 1);
  // Another mode applies nothing and still answers nonzero.
  EXPECT_NE(build->ApplyWizardPages(5, reinterpret_cast<intptr_t>(failed), 0), 0);
  EXPECT_EQ(TablesSent(), before + 2);
  // A single page by its name; a name the table lacks is the synthesizer page.
  build->ApplyWizardPage("IO Settings");
  build->ApplyWizardPage("No Such Page");
  build->RefreshMemoryReport();
  EXPECT_EQ(TablesSent(), before + 3);
  build->CloseFormatWizard();
}

TEST_F(WizardPages, WithoutPagesApplyingFails) {
  Start();
  char failed[20] = "";
  char* text = nullptr;
  EXPECT_EQ(build->ApplyWizardPages(1, reinterpret_cast<intptr_t>(failed), reinterpret_cast<intptr_t>(&text)), 0);
}

}  // namespace

namespace {

// A new script project set up through the option-tab module: the template's main script meets the
// user's own script of the project's name.
class NewScriptProject : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    builderPath = StagedBuilderFolder() + "/Build720.dll";
    settings.targetKind = 1;
    settings.projectType = 2;
  }
  int Apply(int answer) {
    C_CUIniFile store(projectFile.path.c_str());
    store.Load();
    uihost::ScopedScript script;
    uihost::answer_message_box(IDOK);  // the new project's default settings
    if (answer) uihost::answer_message_box(answer);
    int result = build->ApplyNewProjectDefaults(&store);
    shown = uihost::records();
    errors = uihost::errors();
    return result;
  }
  std::vector<uihost::Record> shown;
  std::vector<std::string> errors;
};

TEST_F(NewScriptProject, UsersScriptStaysWhenTheAnswerIsNo) {
  ASSERT_TRUE(pfs::IsRegularFile(StagedBuilderFolder() + "/SvOptionTabMgr.so"));
  Write("Demo.ksf", "; mine\n");
  Start();
  ASSERT_EQ(Apply(IDNO), 1);
  EXPECT_TRUE(errors.empty()) << errors[0];
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "File '" + folder + "Demo.ksf' exists. Replace it?");
  EXPECT_EQ(Read(folder + "Demo.ksf"), "; mine\n");
  EXPECT_FALSE(pfs::IsRegularFile(folder + "Main.ksf"));
  EXPECT_TRUE(code->HoldsFile((folder + "Demo.ksf").c_str()));
  EXPECT_EQ(Read(folder + "Tables.ksf"), "; Tables of the template\n");
}

TEST_F(NewScriptProject, UsersScriptIsReplacedOnYes) {
  Write("Demo.ksf", "; mine\n");
  Start();
  ASSERT_EQ(Apply(IDYES), 1);
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(Read(folder + "Demo.ksf"), "; Main script of the template\n");
  EXPECT_TRUE(code->HoldsFile((folder + "Demo.ksf").c_str()));
}

TEST_F(NewScriptProject, WithoutAScriptNothingIsAsked) {
  Start();
  ASSERT_EQ(Apply(0), 1);
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(Read(folder + "Demo.ksf"), "; Main script of the template\n");
}

}  // namespace
