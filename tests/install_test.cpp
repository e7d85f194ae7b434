// cmake --install into a scratch prefix: the program folder holds the programs with their modules and
// data and no test program, the launchers on the PATH reach them, and the installed tools do the main
// job's work from there: the batch import of a sound and the shell's build of the sample project.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::ReadFile;

namespace fs = std::filesystem;

// The install is done once for the whole suite, and its folder, prefix and exit code are kept in
// static members that all four tests read. The tests also share one scratch folder, so each must
// pick file names of its own there: fs::copy_file throws when its target already exists.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = new testsupport::TempFolder("install");
    prefix_ = fs::path(tmp_->Path()) / "prefix";
    rc_ = testsupport::RunProgramToFiles(
        {TOOLSET_CMAKE_COMMAND, "--install", TOOLSET_BUILD_DIR, "--prefix", prefix_.string()},
        fs::path(tmp_->Path()) / "install.log");
  }
  // Runs after the last test of the suite, so the logs and the installed tree stay readable for
  // every test.
  static void TearDownTestSuite() {
    delete tmp_;
    tmp_ = nullptr;
  }
  // A fatal failure here keeps the test body from running, so after a failed install each test
  // reports the install log instead of a string of missing files.
  void SetUp() override { ASSERT_EQ(rc_, 0) << ReadFile(fs::path(tmp_->Path()) / "install.log"); }

  static fs::path Folder() { return prefix_ / "lib" / "sarvek-tools"; }
  static fs::path Scratch(const std::string& name) { return fs::path(tmp_->Path()) / name; }

  static inline testsupport::TempFolder* tmp_ = nullptr;
  static inline fs::path prefix_;
  // Stays nonzero until an install has run, so SetUp cannot take a missing run for a success.
  static inline int rc_ = -1;
};

TEST_F(Installed, ProgramFolderHoldsTheToolSetAndNoTestProgram) {
  for (const char* name : {"Lumetra", "SvIDE", "Build720.so", "SVKResEditor.so", "Sentrel.so", "TFWizard720.so",
                           "Partlore.so", "Partlore.cfg", "Build720.ini", "Lumetra.ini", "Help/TFWizard720.xml",
                           "Silence.mid"}) {
    EXPECT_TRUE(fs::exists(Folder() / name)) << name;
  }
  // Folders are visited as well as files, which is how a directory named "fixtures" is caught at
  // any depth.
  for (const auto& entry : fs::recursive_directory_iterator(Folder())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find("_tests"), std::string::npos) << name;
    EXPECT_EQ(name.find("_bench"), std::string::npos) << name;
    EXPECT_NE(name, "fixtures");
  }
  for (const char* program : {"Lumetra", "SvIDE"}) {
    const fs::path launcher = prefix_ / "bin" / program;
    // Fatal, because fs::canonical below throws on a path that does not exist. Resolving both
    // sides lets the link be relative or absolute.
    ASSERT_TRUE(fs::is_symlink(launcher)) << program;
    EXPECT_EQ(fs::canonical(launcher), fs::canonical(Folder() / program));
  }
}

// The desktop entry and the MIME package must spell the same type: one ties it to the program, the
// other to the *.wio pattern.
TEST_F(Installed, DesktopEntryOpensWioFilesWithTheEditor) {
  const std::string entry = ReadFile(prefix_ / "share/applications/lumetra.desktop");
  const std::string mime = ReadFile(prefix_ / "share/mime/packages/lumetra-wio.xml");
  EXPECT_NE(entry.find("Exec=Lumetra %f"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-lumetra-wio;"), std::string::npos);
  EXPECT_NE(mime.find("type=\"application/x-lumetra-wio\""), std::string::npos);
  EXPECT_NE(mime.find("pattern=\"*.wio\""), std::string::npos);
}

TEST_F(Installed, BatchImportRunsFromThePrefix) {
  const fs::path samples = fs::path(TOOLSET_SOURCE_DIR) / "samples";
  fs::copy_file(samples / "effect.wio", Scratch("effect.wio"));
  const fs::path out = Scratch("scaled.wio");
  int rc = testsupport::RunProgramToFiles({(prefix_ / "bin/Lumetra").string(), "-t", Scratch("effect.wio").string(),
                                           "-i", (samples / "voice.wav").string(), "-m", "SCALE", "-o", out.string()},
                                          Scratch("lumetra.log"));
  EXPECT_EQ(rc, 0) << ReadFile(Scratch("lumetra.log"));
  // fs::file_size throws on a missing file, so a missing output counts as 0 bytes and fails the
  // comparison instead.
  EXPECT_GT(fs::exists(out) ? fs::file_size(out) : 0u, fs::file_size(samples / "voice.wav"));
}

TEST_F(Installed, SampleProjectBuildsFromThePrefix) {
  const fs::path project = Scratch("project");
  // Without the recursive option only the files directly in the folder would be copied. The build
  // writes Code_Release below the project, so it works on this copy.
  fs::copy(fs::path(TOOLSET_SOURCE_DIR) / "samples/project", project, fs::copy_options::recursive);
  int rc = testsupport::RunProgramToFiles(
      {(prefix_ / "bin/SvIDE").string(), "build", (project / "Sample.sprj").string()}, Scratch("build.log"));
  const std::string log = ReadFile(Scratch("build.log"));
  EXPECT_EQ(rc, 0) << log;
  EXPECT_NE(log.find("0 error(s)"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(project / "Code_Release/Sample.obj")) << log;
}

}  // namespace
