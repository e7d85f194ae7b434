// New program projects set up through the option-tab module SvOptionTabMgr, driven through the shell stand-in.
#include <string>

#include "base/cu_ini_file.h"
#include "builder/tests/build_fixture.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "project/kestrul_info_mgr.h"

namespace {

typedef int (*PFN_GetOptionSettingReport)(char* buffer, int size);

class OptionTab : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    // Kept loaded across the builder's call, so that its report of the last run can be read.
    tab = LoadLibrary("SvOptionTabMgr.dll");
    ASSERT_NE(tab, nullptr);
  }
  void TearDown() override {
    BuildFixture::TearDown();
    if (tab) FreeLibrary(tab);
  }
  std::string Report() {
    auto get = reinterpret_cast<PFN_GetOptionSettingReport>(GetProcAddress(tab, "GetOptionSettingReport"));
    if (!get) return "";
    char text[2048] = {};
    get(text, sizeof text);
    return text;
  }
  HMODULE tab = nullptr;
};

TEST_F(OptionTab, NewProgramIsSetUpThroughTheOptionManager) {
  settings.targetKind = 1;
  host.statOwner.KestrulInfo().SetOptionalFunctionFlag(0x800000);
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  ASSERT_EQ(build->ApplyNewProjectDefaults(&store), 1) << Report();
  // The module walked the option manager's pages and ran its check, whose lines reached the shell.
  std::string report = Report();
  EXPECT_NE(report.find("page 1: "), std::string::npos) << report;
  EXPECT_NE(report.find("check=1\n"), std::string::npos) << report;
  EXPECT_TRUE(HasLine("1 : Start checking options ......"));
  EXPECT_TRUE(HasLine("1 : Check options : 0 error(s), 0 warning(s)"));
  // The script information starts without optional functions and with the user's own pins.
  auto& info = host.statOwner.KestrulInfo();
  EXPECT_EQ(info.GetOptionalFunctionFlag(), 0);
  EXPECT_EQ(info.GetUserDefinedPinInfo(), 1);
  // The project still gets its light/IO files and "RamVar.ini".
  EXPECT_TRUE(pfs::IsRegularFile(folder + "RamVar.ini"));
  EXPECT_EQ(store.GetInt("OtherOption", "DuplicateFlag", 0), 1);
}

}  // namespace
