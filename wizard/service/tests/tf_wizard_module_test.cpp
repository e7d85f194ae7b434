// TFWizard720 loaded by name as the builder and the shell load it: the export, the builder's
// generation path with the K720 values and the RAM-variable generator, and the code-generator
// container handed to the host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "project/kestrul_extend_info_mgr.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/service/tessform_wizard.h"
#include "wizard/service/tests/wizard_test_support.h"

namespace {

class WizardModule : public testing::Test {
 protected:
  // The RAM-variable generator reads the extended script-project information too.
  WizardModule() { project.mgr.SetExtendInfoAgent(&extend); }
  ~WizardModule() override { project.mgr.TakeExtendInfoAgent(); }
  void Load(const std::string& folder) {
    module = LoadLibrary((folder + "/TFWizard720.dll").c_str());
    ASSERT_NE(module, nullptr);
    create = reinterpret_cast<PFN_CreateWizardServiceInstance>(GetProcAddress(module, "CreateServiceInstance"));
    ASSERT_NE(create, nullptr);
  }
  void TearDown() override {
    if (wizard) wizard->Release();
    // The library stays loaded to the end, as in the shell: its per-process chip binding is not
    // given back when it is unloaded.
  }
  int Generate(const std::string& tpl, std::string& text, TestFolder& dir) {
    WriteAll(dir.Path("KeyScan.tpl"), tpl);
    int r = wizard->GenerateFiles(&project.mgr, dir.Path("KeyScan.tpl").c_str(), dir.Path("KeyScan.asm").c_str(), 0);
    text.clear();
    pfs::ReadTextFile(dir.Path("KeyScan.asm"), text);
    return r;
  }

  HMODULE module = nullptr;
  PFN_CreateWizardServiceInstance create = nullptr;
  I_TessformWizard* wizard = nullptr;
  TestProject project;
  C_KestrulExtendInfoMgr extend;
};

TEST_F(WizardModule, OnlyKindOneMakesAWizard) {
  Load(TOOLSET_BIN_DIR);
  I_TessformWizard* out = reinterpret_cast<I_TessformWizard*>(0x1);
  EXPECT_EQ(create(2, &out), 0);
  EXPECT_EQ(out, reinterpret_cast<I_TessformWizard*>(0x1));
  ASSERT_EQ(create(1, &wizard), 1);
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->ShowFormatDialog(nullptr, 0, 0), 2);
  EXPECT_EQ(wizard->ReservedQuery9(0, 0, 0), 0);
}

TEST_F(WizardModule, TheBuilderGeneratesAK720Template) {
  TestFolder dir;
  Load(TOOLSET_BIN_DIR);
  ASSERT_EQ(create(1, &wizard), 1);
  ASSERT_EQ(wizard->Initialize(nullptr, "K720A050"), 1);
  wizard->SetFullMode(1);
  wizardtest::PreparePins(project, "K720A050", PinCounts{0, 0, 0, 20, 0, 0, 0});
  const std::string tpl =
      "%%Initial_Config%%"
      "%<Init_wTG_PORT_IN_VAL_Start>%\n\tLDA #0 ;%%Count%%\n%<Init_wTG_PORT_IN_VAL_End>%\n"
      "%<RamDefine_Scan_Status_Start>%\nScanStatus equ %%RamOffset%%\n%<RamDefine_Scan_Status_End>%\n"
      "A equ %%RamOffset%%\nB equ %%RamOffset%%\n"
      "%%CheckTGRisingHandler_CodeGen%%\n";
  std::string text;
  ASSERT_EQ(Generate(tpl, text, dir), 1);
  EXPECT_EQ(text.rfind("\n\tLDA #0 ;0\n", 0), 0u) << text;
  EXPECT_NE(text.find("ScanStatus equ 0\nA equ 1\nB equ 2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CheckTGRisingHandler_2_Start: \n\tJMP QuitScan \n"), std::string::npos);
  EXPECT_NE(text.find("\tSAEI 3 \n\tJMP CheckTGRisingHandler19_End \n\tJMP TG20R \n"), std::string::npos);

  // A configuration the chip holds: the free RAM text.
  wizardtest::PreparePins(project, "K720A050", PinCounts{2, 2, 0, 3, 0, 0, 0});
  ASSERT_EQ(Generate("; Available Working RAM: %%WorkingRAMCount%%\n", text, dir), 1);
  // The free RAM as the RAM-variable generator itself answers it.
  HMODULE ram = LoadLibrary(TOOLSET_BIN_DIR "/GenRamVar720.dll");
  ASSERT_NE(ram, nullptr);
  typedef int (*PFN_GetAvailableRam)(void*, const char*, int*, int*, int, int);
  auto get = reinterpret_cast<PFN_GetAvailableRam>(GetProcAddress(ram, "GetAvailableRam"));
  ASSERT_NE(get, nullptr);
  int working = -1, normal = -1;
  get(&project.mgr, "K720A050", &working, &normal, 1, 1);
  FreeLibrary(ram);
  ASSERT_GT(working, 0);
  const std::string workingText = "WR0 ~ WR" + std::to_string(working - 1);
  const std::string normalText = normal > 0 ? "R0 ~ R" + std::to_string(normal - 1) : std::to_string(normal);
  EXPECT_NE(text.find("; Available Working RAM: " + workingText + "\n; Available Normal RAM: " + normalText + "\n"),
            std::string::npos)
      << text;
  // The next generation starts its RAM offsets again at 0.
  ASSERT_EQ(Generate("%%RamOffset%%,%%RamOffset%%", text, dir), 1);
  EXPECT_EQ(text, "0,1");
}

TEST_F(WizardModule, AMissingRamGeneratorIsAClearError) {
  wizardtest::StagedFolder stage;
  TestFolder dir;
  Load(stage.path);
  ASSERT_EQ(create(1, &wizard), 1);
  ASSERT_EQ(wizard->Initialize(nullptr, "K720A050"), 1);
  WriteAll(dir.Path("KeyScan.asm"), "old");
  testing::internal::CaptureStderr();
  std::string text;
  EXPECT_EQ(Generate("x %%WorkingRAMCount%%\n", text, dir), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("GenRamVar720"), std::string::npos) << err;
  EXPECT_NE(err.find("failed"), std::string::npos) << err;
  // The failed run leaves the output as it was.
  EXPECT_EQ(text, "old");
}

TEST_F(WizardModule, WithoutItsHelpFileThePagesComeWithoutHints) {
  wizardtest::StagedFolder stage(false);
  Load(stage.path);
  ASSERT_EQ(create(1, &wizard), 1);
  ASSERT_EQ(wizard->Initialize(nullptr, "K720A050"), 1);
  wizard->SetFullMode(0);
  HWND windows[4] = {};
  char titles[kWizardTitleBufferSize] = {};
  testing::internal::CaptureStderr();
  const int count = wizard->CreatePages(nullptr, windows, titles, &project.mgr, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GE(count, 1);
  EXPECT_EQ(std::string(titles).rfind("Audio Synthesizer", 0), 0u) << titles;
  EXPECT_NE(err.find("File not found.\r\n" + stage.path + "/Help/TFWizard720.xml"), std::string::npos) << err;
  EXPECT_EQ(wizard->DestroyPages(0), 1);
}

TEST_F(WizardModule, TheBuildersCodeGeneratorsArriveAsPartTen) {
  Load(TOOLSET_BIN_DIR);
  ASSERT_EQ(create(1, &wizard), 1);
  wizard->SetFullMode(1);
  EXPECT_EQ(wizard->CreatePages(nullptr, nullptr, nullptr, &project.mgr, 0), 4);
  void* p = nullptr;
  ASSERT_TRUE(project.mgr.QueryPart(10, &p));
  auto* container = static_cast<I_AppWizard*>(p);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->GetGeneratorCount(), 2u);
  EXPECT_EQ(container->FindGenerator(1)->GetId(), 1);
  EXPECT_EQ(container->FindGenerator(2)->GetId(), 2);
  wizard->SetFullMode(0);
  EXPECT_EQ(wizard->CreatePages(nullptr, nullptr, nullptr, &project.mgr, 0), 2);
  // The wizard made it and releases it when it dies; the host lets go of it first.
  project.mgr.TakeAttachedPart10();
}

}  // namespace
