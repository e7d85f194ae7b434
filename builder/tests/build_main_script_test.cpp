// A script project's new-project files in the suite's own process, with the staged configuration's
// script group: the template's "Main.ksf" becomes the project's script, and a script of the user's is
// replaced only after a yes.
#include <gtest/gtest.h>

#include <memory>

#include "builder/build_k720.h"
#include "outside/svide/host_build_project.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

// Generates the files of a new project with a real builder and compares what lands in the project
// folder and in the "Code" node. SetUp fills the settings and the host, initialises the builder
// and then gives it the staged configuration, from which the template files come. One test runs a
// script project with and without a script already present, the other a program project, which
// gets assembler files and no script.
constexpr const char kTemplateScript[] = "; Main script of the template\n";

class MainScript : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("mainscript_", folder));
    folder += "/";
    settings.folderText = folder;
    settings.targetName = "Demo";
    settings.projectType = 2;
    settings.chip = "K720A050";
    host.outputRoot = folder;
    host.outputWindow = window.GetSafeHwnd();
    host.projectSettings = &settings;
    host.workspaceView = &view;
    projectFile.path = folder + "Demo.prj";
    // The node is kept by address, so the tests can see which files the builder adds to it.
    code = &project.AddNode("Code");
    builder = std::make_unique<C_BuildK720>(&project);
    builder->Initialize(&host, &projectFile);
    // Replaces the builder's configuration once Initialize has run, so that generation reads the
    // staged groups.
    builder->m_config = C_BuildConfig(std::string(TOOLSET_SOURCE_DIR "/builder/tests/testdata/staged/Build720.ini"));
  }
  void TearDown() override {
    // The builder goes before its project folder is removed, and before the host objects it was
    // given pointers to.
    builder.reset();
    pfs::RemoveTree(folder);
  }
  std::string Read(const std::string& name) {
    std::string text;
    // The result is not checked, so a file that cannot be read is noticed only when the caller
    // compares the text.
    pfs::ReadTextFile(folder + name, text);
    return text;
  }

  std::string folder;
  C_HostMainWindow window;
  C_HostBuildProject project;
  C_HostProjectNode* code = nullptr;
  C_HostProjectSettings settings;
  C_HostWorkspaceView view;
  C_HostIDEHost host;
  C_HostProjectFile projectFile;
  std::unique_ptr<C_BuildK720> builder;
};

TEST_F(MainScript, UsersScriptIsReplacedOnlyAfterAYes) {
  struct Case {
    const char* name;
    const char* existing;  // null: the project has no script yet
    int answer;            // 0: no question expected
    const char* expected;
  } cases[] = {
      {"no script yet", nullptr, 0, kTemplateScript},
      {"kept on no", "; mine\n", IDNO, "; mine\n"},
      {"replaced on yes", "; mine\n", IDYES, kTemplateScript},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three cases share one builder and one folder. Emptying both the folder and the node
    // keeps the script of one case from raising the question in the next.
    pfs::RemoveTree(folder);
    pfs::CreateFolderTree(folder);
    code->files.RemoveAll();
    if (c.existing) { ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "Demo.ksf", c.existing)); }
    // A file of the user's that happens to carry the template's name stays as it is.
    ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "Main.ksf", "; other\n"));
    uihost::ScopedScript script;
    // An answer is queued only where a question is due. In the first case an unexpected box would
    // show up in the record count below.
    if (c.answer) uihost::answer_message_box(c.answer);
    EXPECT_EQ(builder->GenerateNewProjectFiles(), 1);
    auto shown = uihost::records();
    ASSERT_EQ(shown.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(shown[0].text, "File '" + folder + "Demo.ksf' exists. Replace it?");
      EXPECT_EQ(shown[0].caption, "K720 Builder");
    }
    EXPECT_TRUE(uihost::errors().empty());
    // In the case answered with no, the user's text has to survive, yet generation still returns 1
    // and the other files are written.
    EXPECT_EQ(Read("Demo.ksf"), c.expected);
    EXPECT_EQ(Read("Main.ksf"), "; other\n");
    EXPECT_EQ(Read("Tables.ksf"), "; Tables of the template\n");
    EXPECT_TRUE(code->HoldsFile((folder + "Demo.ksf").c_str()));
    EXPECT_TRUE(code->HoldsFile((folder + "Tables.ksf").c_str()));
    // The template's script enters the project as Demo.ksf, after the target name. Listing
    // Main.ksf as well would bring the user's unrelated file into the project.
    EXPECT_FALSE(code->HoldsFile((folder + "Main.ksf").c_str()));
    // The information files and the follow-up.
    EXPECT_EQ(Read("ScriptInfo.inc"), "; Script information\n");
    EXPECT_TRUE(pfs::IsRegularFile(folder + "RamVar.ini"));
  }
}

TEST_F(MainScript, ProgramProjectNeverGeneratesAScript) {
  // Overrides the script type set in SetUp. The change after Initialize still counts, because the
  // type is read during generation.
  settings.projectType = 1;
  EXPECT_EQ(builder->GenerateNewProjectFiles(), 1);
  EXPECT_FALSE(pfs::IsRegularFile(folder + "Demo.ksf"));
  EXPECT_FALSE(pfs::IsRegularFile(folder + "Startup.asm"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "ProjectInfo.inc"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "KeyScan.asm"));
}

}  // namespace
