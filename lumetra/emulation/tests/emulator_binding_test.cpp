// The emulator loaders with the emulator stand-in: which loader a program folder gets, the demo
// project's private copy and stamp, and the work folder's removal.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/emulation/view_host.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::ReadFile;

class FakeView final : public I_LumetraView {
 public:
  CFrameWnd* GetTopLevelFrame() override { return nullptr; }
  int SaveDocumentAs(const char*) override { return 0; }
  int SetDocumentChanged() override { return 1; }
};

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

// A program folder with the emulator module linked in by name.
class EmulatorBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("emubind", m_dir));
    // The link is named .so while Module() asks for Mimerun.dll, so every loader that is created
    // also shows that the .dll name resolves to the .so beside it.
    ASSERT_EQ(symlink(TOOLSET_BIN_DIR "/Mimerun.so", (m_dir + "/Mimerun.so").c_str()), 0);
    m_log = m_dir + "/calls.log";
    setenv("MIMERUN_LOG", m_log.c_str(), 1);
    // Clears a value inherited from the shell, which would otherwise narrow the kinds and change
    // the loader chosen.
    unsetenv("MIMERUN_KINDS");
  }
  void TearDown() override {
    unsetenv("MIMERUN_LOG");
    unsetenv("MIMERUN_KINDS");
    pfs::RemoveTree(m_dir);
  }
  std::string Module() const { return m_dir + "/Mimerun.dll"; }
  // A failed ASSERT in here ends only this helper, not the calling test.
  void MakeDemo(const std::string& project) {
    ASSERT_TRUE(pfs::CreateFolderTree(m_dir + "/EmulateLMT/Demo/sub"));
    Write(m_dir + "/EmulateLMT/Demo/Demo.kbp", project);
    Write(m_dir + "/EmulateLMT/Demo/main.asm", "; demo\n");
    Write(m_dir + "/EmulateLMT/Demo/sub/skip.txt", "not copied\n");
    // A read-only source shows that stamping the private copy does not depend on the original
    // being writable.
    pfs::SetReadOnly(m_dir + "/EmulateLMT/Demo/Demo.kbp", true);
  }
  std::string m_dir, m_log;
  FakeView m_view;
};

TEST_F(EmulatorBinding, TheFolderAndTheServiceKindsChooseTheLoader) {
  struct Case {
    bool demo;
    const char* kinds;
    bool tf;
    bool none;
  };
  // In kinds, nullptr leaves the variable unset so that all kinds are offered, while "" offers
  // none. Kind 1 serves only the demo way and kind 2 the direct way, so "1" without a demo folder
  // gives no loader.
  const Case cases[] = {
      {false, nullptr, false, false},
      {true, nullptr, true, false},
      {true, "2", false, false},  // the demo folder but no kind 1: the direct way
      {false, "1", false, true},
      {true, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.demo << " " << (c.kinds ? c.kinds : "(all)"));
    // The folder from the previous pass must go, or the {false, "1"} case would still find a demo
    // project and get a loader.
    pfs::RemoveTree(m_dir + "/EmulateLMT");
    if (c.demo) MakeDemo("[Project]\nBodyName=K745C\n");
    if (c.kinds)
      setenv("MIMERUN_KINDS", c.kinds, 1);
    else
      unsetenv("MIMERUN_KINDS");
    C_EmuLoader* loader = CreateEmulatorLoader(Module().c_str(), &m_view);
    if (c.none) {
      EXPECT_EQ(loader, nullptr);
      continue;
    }
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(dynamic_cast<C_TFEmuLoader*>(loader) != nullptr, c.tf);
    EXPECT_NE(loader->GetEmulatorMgr(), nullptr);
    loader->Destroy();
  }
  // A module that cannot be found and an empty path both give null, even though this folder could
  // serve a loader.
  EXPECT_EQ(CreateEmulatorLoader((m_dir + "/Missing.dll").c_str(), &m_view), nullptr);
  EXPECT_EQ(CreateEmulatorLoader("", &m_view), nullptr);
}

TEST_F(EmulatorBinding, DemoLoaderCopiesTheProjectPrivatelyAndStampsTheVersion) {
  // The blanks around the values here and in Qide.cfg are deliberate: the name must read back as
  // "K745C" and the stamp as exactly "OVXVersion = 3.21".
  MakeDemo("[Project]\nBodyName = K745C \nOVXVersion=1.0\n");
  Write(m_dir + "/Qide.cfg", "[IDESystem]\nOVXVersion= 3.21 \n");
  C_EmuLoader* loader = CreateEmulatorLoader(Module().c_str(), &m_view);
  auto* tf = dynamic_cast<C_TFEmuLoader*>(loader);
  ASSERT_NE(tf, nullptr);
  const std::string work = tf->GetWorkFolder();
  ASSERT_FALSE(work.empty());
  EXPECT_EQ(work.find(pfs::TempFolder()), 0u);
  struct stat st {};
  // lstat does not follow links, so a link to some other 0700 folder would fail the mode check.
  ASSERT_EQ(lstat(work.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_EQ(tf->Initialize(nullptr), 1);
  EXPECT_STREQ(tf->GetChipItemName(), "K745C");
  EXPECT_EQ(tf->GetProjectFile(), work + "/EmulateLMT/Demo/Demo.kbp");
  const std::string stamped = ReadFile(tf->GetProjectFile());
  EXPECT_NE(stamped.find("OVXVersion = 3.21"), std::string::npos) << stamped;
  EXPECT_EQ(ReadFile(work + "/EmulateLMT/Demo/main.asm"), "; demo\n");
  // Only files directly in Demo are copied; subfolders are left out.
  EXPECT_FALSE(pfs::FileExists(work + "/EmulateLMT/Demo/sub/skip.txt"));
  // The program folder's own project is left as it was.
  EXPECT_NE(ReadFile(m_dir + "/EmulateLMT/Demo/Demo.kbp").find("OVXVersion=1.0"), std::string::npos);
  const std::string log = ReadFile(m_log);
  // The module is initialized with a null name, so the chip item name above comes from the
  // project's BodyName.
  EXPECT_NE(log.find("Initialize (null)"), std::string::npos);
  EXPECT_NE(log.find("OpenProject " + tf->GetProjectFile()), std::string::npos);
  EXPECT_EQ(tf->Initialize(nullptr), 1);  // once only

  // Releasing removes the work folder without following a link planted inside it.
  const std::string outside = m_dir + "/keep.txt";
  Write(outside, "keep\n");
  // The link leads back to the program folder, so a removal that followed it would delete keep.txt
  // and the rest of that folder.
  ASSERT_EQ(symlink(m_dir.c_str(), (work + "/EmulateLMT/link").c_str()), 0);
  loader->Destroy();
  EXPECT_FALSE(pfs::IsDirectory(work));
  EXPECT_TRUE(pfs::FileExists(outside));
  EXPECT_NE(ReadFile(m_log).find("Release"), std::string::npos);
}

TEST_F(EmulatorBinding, DemoLoaderWithoutVersionLeavesTheProjectAndRetriesAfterAFailure) {
  const std::string project = "[Project]\nBodyName=K720C\n";
  MakeDemo(project);
  C_EmuLoader* loader = CreateEmulatorLoader(Module().c_str(), &m_view);
  auto* tf = dynamic_cast<C_TFEmuLoader*>(loader);
  ASSERT_NE(tf, nullptr);
  // The failure must leave no chip item name behind and must not count as the one initialization,
  // since the same loader succeeds below once the file exists.
  EXPECT_EQ(tf->Initialize(nullptr), 0);  // no Qide.cfg
  EXPECT_EQ(tf->GetChipItemName(), nullptr);
  Write(m_dir + "/Qide.cfg", "[IDESystem]\nOther=1\n");
  ASSERT_EQ(tf->Initialize(nullptr), 1);
  // With a Qide.cfg that has no OVXVersion, the copy must equal the source text exactly, with no
  // empty version line added.
  EXPECT_EQ(ReadFile(tf->GetProjectFile()), project);
  EXPECT_STREQ(tf->GetChipItemName(), "K720C");
  loader->Destroy();

  // Without a view the manager is never bound.
  C_EmuLoader* bare = CreateEmulatorLoader(Module().c_str(), nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Initialize(nullptr), 0);
  bare->Destroy();
}

TEST_F(EmulatorBinding, EmptyDemoFolderCopiesNothingAndSucceeds) {
  // The folder alone, without Demo.kbp, is enough to select the demo loader.
  ASSERT_TRUE(pfs::CreateFolderTree(m_dir + "/EmulateLMT/Demo"));
  Write(m_dir + "/Qide.cfg", "[IDESystem]\nOVXVersion=2\n");
  C_EmuLoader* loader = CreateEmulatorLoader(Module().c_str(), &m_view);
  auto* tf = dynamic_cast<C_TFEmuLoader*>(loader);
  ASSERT_NE(tf, nullptr);
  // The copy succeeds; the missing project file then fails the stamp.
  EXPECT_EQ(tf->Initialize(nullptr), 0);
  EXPECT_TRUE(pfs::IsDirectory(tf->GetWorkFolder() + "/EmulateLMT/Demo"));
  EXPECT_TRUE(pfs::ListFolder(tf->GetWorkFolder() + "/EmulateLMT/Demo").empty());
  loader->Destroy();
}

TEST_F(EmulatorBinding, DirectLoaderBindsTheChipItemAndKnowsItsModuleFolder) {
  C_EmuLoader* loader = CreateEmulatorLoader(Module().c_str(), &m_view);
  ASSERT_NE(dynamic_cast<C_M0EmuLoader*>(loader), nullptr);
  // An empty name is refused without spoiling the loader, so the next call with a real name still
  // binds.
  EXPECT_EQ(loader->Initialize(""), 0);
  EXPECT_EQ(loader->Initialize("K745C400"), 1);
  EXPECT_STREQ(loader->GetChipItemName(), "K745C400");
  EXPECT_STREQ(loader->GetModuleFolder(), m_dir.c_str());
  EXPECT_NE(ReadFile(m_log).find("Initialize K745C400"), std::string::npos);
  // The chip item can be changed after binding without another Initialize.
  EXPECT_EQ(loader->SetChipItemName("Q720"), 1);
  EXPECT_STREQ(loader->GetChipItemName(), "Q720");
  loader->Destroy();
}

}  // namespace
