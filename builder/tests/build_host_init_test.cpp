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
