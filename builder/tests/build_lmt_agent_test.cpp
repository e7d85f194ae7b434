// The light/IO agent in the suite's own process, with the utility stand-in and the chip families.
#include <gtest/gtest.h>

#include "builder/build_program_lmt.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

// Runs the light/IO agent against host objects that live in the test itself, with a private folder
// as the project. SetUp links the window, settings and view into the host, and each test then
// calls Bind with a chip before it uses the agent. The tests follow the source file from its path,
// through keeping or generating it, to "RamVar.ini" and the failure for a chip of neither family.
class LmtAgent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtagent_", folder));
    // The tests append bare file names to the folder, so it has to end in a slash.
    folder += "/";
    host.outputWindow = window.GetSafeHwnd();
    host.projectSettings = &settings;
    host.workspaceView = &view;
  }
  void TearDown() override { pfs::RemoveTree(folder); }
  void Bind(const char* chip) {
    settings.chip = chip;
    agent.Bind(&host, nullptr);
  }

  std::string folder;
  C_HostMainWindow window;
  C_HostProjectSettings settings;
  C_HostWorkspaceView view;
  C_HostIDEHost host;
  C_BuildLMTAgent agent;
};

TEST_F(LmtAgent, SourcePathByProjectType) {
  Bind("K720A050");
  C_CUString path;
  agent.GetSourcePath("/p", path);
  EXPECT_EQ(path.str(), "/p/LMT_SR.asm");
  // Changed after Bind, and the next path follows it: the agent reads the project type from the
  // settings at the call and keeps no copy from Bind. The two calls also show that "/p" and "/p/"
  // both give a single slash before the file name.
  settings.projectType = 2;
  agent.GetSourcePath("/p/", path);
  EXPECT_EQ(path.str(), "/p/LMT_SR.ksx");
}

TEST_F(LmtAgent, PresentSourceIsKept) {
  Bind("K720A050");
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "LMT_SR.asm", "; mine\n"));
  // A source that is already there counts as success, so 1 alone does not tell whether anything
  // was written. The text comparison below does.
  EXPECT_EQ(agent.EnsureSource(folder.c_str(), 4096000), 1);
  std::string text;
  ASSERT_TRUE(pfs::ReadTextFile(folder + "LMT_SR.asm", text));
  EXPECT_EQ(text, "; mine\n");
  // A missing one is written by the utility with the clock.
  ASSERT_TRUE(DeleteFile((folder + "LMT_SR.asm").c_str()));
  EXPECT_EQ(agent.EnsureSource(folder.c_str(), 4096000), 1);
  ASSERT_TRUE(pfs::ReadTextFile(folder + "LMT_SR.asm", text));
  EXPECT_NE(text.find("4096000"), std::string::npos);
}

TEST_F(LmtAgent, GeneratesSourceAndRamVarIni) {
  Bind("K720A050");
  size_t before = window.Messages().size();
  EXPECT_EQ(agent.GenerateRamVarIni(folder.c_str(), 4096000, 1, 1), 1);
  EXPECT_TRUE(pfs::IsRegularFile(folder + "LMT_SR.asm"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "RamVar.ini"));
  (void)before;
}

TEST_F(LmtAgent, ChipOfNeitherFamilyFailsWithTheLoadBox) {
  // A melody chip: the utility does not serve it and no generator belongs to it.
  Bind("K745A020");
  uihost::ScopedScript script;
  // The answer has to be queued before the call that opens the box.
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(agent.GenerateRamVarIni(folder.c_str(), 4096000, 0, 1), 0);
  auto shown = uihost::records();
  // Stops the test here if no box was shown, because the next checks read the first record.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.rfind("Load ", 0), 0u);
  EXPECT_EQ(shown[0].text.substr(shown[0].text.size() - 6), "/ fail");
  // The failure leaves neither file behind, not even a source without its "RamVar.ini".
  EXPECT_FALSE(pfs::IsRegularFile(folder + "LMT_SR.asm"));
  EXPECT_FALSE(pfs::IsRegularFile(folder + "RamVar.ini"));
}

}  // namespace
