// The shell stand-in's project object: path parts, the project manager bound by name or handed in, the ICE manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "outside/harvel/harvel_log.h"
#include "outside/harvel/harvel_project_manager.h"
#include "outside/svide/host_ice_manager.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_sv_project.h"
#include "platform/msg/msg.h"
#include "tests/support/temp_folder.h"

namespace {

// Gives a test a project file on disk for as long as the object lives. Declare it before the
// project that opens the file, so the folder outlasts that project.
class TempProject {
 public:
  TempProject() : folder(dir.Path()) {
    path = dir.Write(
        "Demo.sprj",
        "[Settings]\r\nOutputName = Demo\r\nBodyName = K720A100\r\nPartNumber = K720A100\r\nMaxErrors = 20\r\n");
  }
  // Keep this ahead of folder: members are initialised in declaration order, and the constructor
  // fills folder from dir.Path().
  testsupport::TempFolder dir{"svide_host"};
  std::string folder, path;
};

}  // namespace

TEST(HostSvProject, OpensThroughTheHarvelModuleByName) {
  TempProject p;
  C_HostIceManager ice;
  C_HostMainWindow main;
  // Made with new because the test ends it through Release, not delete. The ICE manager and the
  // window are locals that outlive that call.
  auto* project = new C_HostSvProject(p.path, TOOLSET_BIN_DIR, &ice, main.GetSafeHwnd());
  I_SvProject* sv = project;
  EXPECT_STREQ(sv->GetProjectName(), "Demo");
  EXPECT_EQ(std::string(sv->GetProjectFolder()), p.folder + "/");
  EXPECT_EQ(std::string(sv->GetModuleFolder()), std::string(TOOLSET_BIN_DIR) + "/");
  EXPECT_EQ(sv->GetIceManager(), &ice);
  ASSERT_EQ(sv->Open(), 1);
  I_ProjectManager* manager = sv->GetProjectManager();
  // An ASSERT, not an EXPECT: the next lines go through this pointer, so a null must end the test
  // here.
  ASSERT_NE(manager, nullptr);
  I_ProjectSettings* settings = manager->GetSettings();
  EXPECT_STREQ(settings->GetOutputName(), "Demo");
  EXPECT_EQ(settings->GetMaxErrors(), 20);
  EXPECT_STREQ(sv->GetBodyName(), "K720A100");
  C_CUStringList groups;
  EXPECT_EQ(manager->GetChipGroups(&groups), 1);
  EXPECT_EQ(groups.GetCount(), 2);
  sv->Release(nullptr);
}

TEST(HostSvProject, AMissingProjectFileDoesNotOpen) {
  C_HostIceManager ice;
  auto* project = new C_HostSvProject("/tmp/no_such_folder_h32/None.sprj", TOOLSET_BIN_DIR, &ice, nullptr);
  EXPECT_EQ(project->Open(), 0);
  // Release is due even though Open returned 0.
  project->Release(nullptr);
}

TEST(HostSvProject, AHandedInManagerServesTheProject) {
  TempProject p;
  // Entries left by earlier calls could satisfy the search for ApplySettings at the end.
  harvel::ClearCallLog();
  auto* project = new C_HostSvProject(p.path, TOOLSET_BIN_DIR, nullptr, nullptr);
  project->SetProjectManager(new C_HarvelProjectManager(nullptr, TOOLSET_BIN_DIR));
  ASSERT_EQ(project->Open(), 1);
  // The edit is made on a clone and reaches the project only through ApplySettings. The test
  // releases the clone itself.
  I_ProjectSettings* copy = project->GetProjectManager()->GetSettings()->Clone();
  copy->SetMaxErrors(7);
  EXPECT_EQ(project->GetProjectManager()->ApplySettings(copy), 1);
  copy->Release();
  project->Release(nullptr);
  // Read after Release, straight from the disk. The fixture wrote MaxErrors = 20, so finding 7
  // shows that the applied value was saved.
  const std::string all = testsupport::ReadFile(p.path);
  EXPECT_NE(all.find("MaxErrors = 7"), std::string::npos) << all;
  auto log = harvel::CallLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "ApplySettings"), log.end());
}

TEST(HostIceManager, BusyFlagAndModuleTexts) {
  C_HostIceManager ice;
  I_IceManager* i = &ice;
  EXPECT_EQ(i->IsBusy(), 0);
  ice.SetBusy(true);
  EXPECT_NE(i->IsBusy(), 0);
  ice.SetModuleText("K720A100", "ICE board 3.2");
  C_CUString text;
  i->GetModuleText("K720A100", &text);
  EXPECT_STREQ(text.GetString(), "ICE board 3.2");
  // text still holds "ICE board 3.2" here, so the empty result proves that an unknown module
  // overwrites the caller's string.
  i->GetModuleText("Q720H001", &text);
  EXPECT_STREQ(text.GetString(), "");
}

TEST(HostMainWindow, KeepsOutputRecordsAndHelpRequests) {
  C_HostMainWindow main;
  EXPECT_EQ(PostToMessageWindow(main.GetSafeHwnd(), kOutputError, "bad line", "main.asm", 0), 1);
  SendMessage(main.GetSafeHwnd(), C_HostMainWindow::kHelpMessage, 0x50004, 0);
  // Both calls are kept as messages, but only the output record becomes an output line: 2 against
  // 1. The ASSERTs guard the indexing below.
  ASSERT_EQ(main.Messages().size(), 2u);
  ASSERT_EQ(main.OutputLines().size(), 1u);
  EXPECT_EQ(main.OutputLines()[0], "3 main.asm: bad line");
  EXPECT_EQ(main.Messages()[1].wParam, 0x50004u);
}
