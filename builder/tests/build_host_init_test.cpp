// The builder's start in the shell: the shell's main window read at construction and told when the
// build changes the project's files, the shell's extended script information taken at Initialize,
// and the build options bound to the project's folder.
#include <gtest/gtest.h>

#include "builder/build_k720.h"
#include "outside/svide/host_build_project.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "platform/fs/fs.h"
#include "platform/fw/win_app.h"
#include "platform/fw/wnd.h"
#include "platform/msg/msg.h"
#include "project/build_options_k720.h"

namespace {

class HostStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("hoststart_", folder));
    folder += "/";
    settings.folderText = folder;
    settings.targetName = "Demo";
    settings.chip = "K720A050";
    host.outputRoot = folder;
    host.outputWindow = output.GetSafeHwnd();
    host.projectSettings = &settings;
    host.workspaceView = &view;
    projectFile.path = folder + "Demo.prj";
    buildProject.AddNode("Code");
  }
  void TearDown() override { pfs::RemoveTree(folder); }

  std::string folder;
  C_HostMainWindow output, shell;
  C_HostBuildProject buildProject;
  C_HostProjectSettings settings;
  C_HostWorkspaceView view;
  C_HostIDEHost host;
  C_HostProjectFile projectFile;
};

TEST_F(HostStart, TheShellsMainWindowHearsThatTheProjectsFilesChanged) {
  CWinApp app("BuilderHost");
  ASSERT_EQ(AfxGetApp(), &app);
  CWnd main;
  main.Attach(shell.GetSafeHwnd());
  app.m_pMainWnd = &main;
  // An old report among the project's files: the build takes it out and tells the main window.
  buildProject.projectFiles.push_back(folder + "Demo.rpt");
  {
    C_BuildK720 builder(&buildProject);
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(builder.m_hMainWnd, shell.GetSafeHwnd());
    builder.Initialize(&host, &projectFile);
    builder.Build(0, 0);
    msg::pump_messages();
  }
  main.Detach();
  bool told = false;
  for (const C_HostMainWindow::Message& m : shell.Messages())
    told = told || (m.message == kOutputRecordMessage && m.wParam == 16 && m.lParam == 0);
  EXPECT_TRUE(told);
  EXPECT_EQ(buildProject.removed, (std::vector<std::string>{folder + "Demo.rpt"}));
}

// A chip change is announced to the main window (1128, code 6) unless the new chip is one the chip
// information calls compatible (either kind) and the build layout group does not change.
TEST_F(HostStart, ChipChangesThatMayAlterTheBuildAreAnnounced) {
  struct Case {
    const char* from;
    const char* to;
    int pending;
    bool announced;
  } cases[] = {
      {"K720A050", "K720B060", 0, false},  // compatible, both of the group
      {"K720A050", "K720A060", 0, false},  // compatible of the second kind
      {"K720A050", "K720A100", 0, true},   // compatible, out of the group
      {"K720A050", "K720C300", 0, true},   // not compatible
      {"K720C300", "K720A050", 0, true},   // the old chip names no compatible chips
      {"k720a050", "K720A050", 0, false},  // the same chip
      {"K720A050", "K720A050", 1, true},   // a pending change is announced without tests
  };
  CWinApp app("BuilderHost");
  CWnd main;
  main.Attach(shell.GetSafeHwnd());
  app.m_pMainWnd = &main;
  C_BuildK720 builder(&buildProject);
  app.m_pMainWnd = nullptr;
  builder.Initialize(&host, &projectFile);
  for (const Case& c : cases) {
    shell.Clear();
    builder.m_pendingChange = c.pending;
    EXPECT_EQ(builder.ChangeChipItem(reinterpret_cast<intptr_t>(c.from), reinterpret_cast<intptr_t>(c.to)), 1);
    msg::pump_messages();
    int notices = 0;
    for (const C_HostMainWindow::Message& m : shell.Messages())
      if (m.message == 0x0400 + 104 && m.wParam == 6 && m.lParam == 0) ++notices;
    EXPECT_EQ(notices, c.announced ? 1 : 0) << c.from << " -> " << c.to << " pending " << c.pending;
    EXPECT_EQ(builder.m_pendingChange, 0);
  }
  main.Detach();
}

TEST_F(HostStart, WithoutAMainWindowNothingIsSentToOne) {
  C_BuildK720 builder(&buildProject);
  EXPECT_EQ(builder.m_hMainWnd, nullptr);
}

TEST_F(HostStart, InitializeTakesTheShellsExtendedInformationAndBindsTheOptions) {
  host.extendInfo.SetEvpFile(3, "Resource\\Drum.evp");
  host.extendInfo.SetMiddleCOctave(5);
  C_BuildK720 builder(&buildProject);
  builder.Initialize(&host, &projectFile);
  EXPECT_STREQ(builder.m_extendInfo1.GetEvpFile(3), "Resource\\Drum.evp");
  EXPECT_EQ(builder.m_extendInfo1.GetMiddleCOctave(), 5);
  auto* options = static_cast<C_BuildOptionsK720*>(builder.GetBuildOptions());
  EXPECT_STREQ(options->GetProjectFolder(), folder.c_str());
  // Bound and reset: the linked output is named after the project file.
  EXPECT_STREQ(options->m_lnkOutFileName.GetString(), "Demo");
}

}  // namespace
