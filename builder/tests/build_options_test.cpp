// Project options of a K720A050 program through the shell stand-in: new-project defaults, save and
// load of the "MASK OPTION", "BuildOption" and "ProgramInfo" keys, and the fixed-clock rule.
#include "base/cu_ini_file.h"
#include "base/messages.h"
#include "builder/tests/build_fixture.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"

namespace {

// Takes project options through the builder's default, load, save and duplicate calls and looks at
// the store, the IO settings, the boxes shown and the files on disk. The builder changes only the
// store object it is handed; the file follows when the test calls the store's own Save. A test
// sets the chip and writes its files before Start, then queues the answers before a call that may
// open a box. The later tests follow the EVP files, whose entries change only when the file was
// really copied.
class ProjectOptions : public BuildFixture {
 protected:
  I_KestrulInfoMgr2* IOSettings() {
    // QueryPart hands the part back as an untyped pointer, so the part number and the interface in
    // the cast have to belong together.
    void* part = nullptr;
    host.statOwner.QueryPart(kPartKestrulInfo, &part);
    return static_cast<I_KestrulInfoMgr2*>(part);
  }
  std::string Read(const std::string& name) const {
    std::string text;
    pfs::ReadTextFile(folder + name, text);
    return text;
  }
};

TEST_F(ProjectOptions, NewProjectDefaultsOfAProgram) {
  // Present beforehand, so that its absence at the end shows that the defaults remove it.
  Write("UserSettings.cfg", "x\n");
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(build->ApplyNewProjectDefaults(&store), 1);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Project Default Setting");
  // Finding the text at position 0 makes this a check of the beginning only; the rest of the
  // message is left open.
  EXPECT_EQ(shown[0].text.rfind("This version New Project default setting is:\n\tDisable MIDI", 0), 0u);
  EXPECT_EQ(store.GetInt("OtherOption", "DuplicateFlag", 0), 1);
  EXPECT_EQ(settings.maskOptionSet, 1);
  EXPECT_EQ(IOSettings()->GetSystemClockFrequency(), 4096000);
  EXPECT_FALSE(pfs::IsRegularFile(folder + "UserSettings.cfg"));
}

TEST_F(ProjectOptions, SaveAndLoadRoundTrip) {
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  ASSERT_EQ(build->SaveProjectOptions(&store), 1);
  ASSERT_TRUE(store.Save());
  std::string saved = Read("Demo.prj");
  EXPECT_NE(saved.find("[MASK OPTION]"), std::string::npos);
  EXPECT_NE(saved.find("[BuildOption]"), std::string::npos);
  {
    // A second store object reads the file again, so these values come from the disk and not from
    // the memory of the first one.
    C_CUIniFile written(projectFile.path.c_str());
    ASSERT_TRUE(written.Load());
    EXPECT_EQ(written.GetInt("BuildOption", "SysClockFreq", 0), 4096000);
    EXPECT_EQ(written.GetInt("ProgramInfo", "UsedROM", -1), 0);
    EXPECT_EQ(written.GetInt("MASK OPTION", "PIRO", -1), 1);
    // A changed option comes back through load and the next save.
    written.SetInt("MASK OPTION", "PIRO", 0, 1);
    // A program that was never built has 0 here, so 321 can only reach the later checks by way of
    // the load.
    written.SetInt("ProgramInfo", "UsedROM", 321, 1);
    ASSERT_TRUE(written.Save());
  }
  C_CUIniFile again(projectFile.path.c_str());
  again.Load();
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  ASSERT_EQ(build->LoadProjectOptions(&again), 1);
  // PIRO clear: the IR output is used.
  EXPECT_EQ(IOSettings()->GetMaskFlag(), 1);
  // Saving into the same store would prove little if the builder had not taken the values over.
  // The memory table below shows that 321 reached the builder itself.
  ASSERT_EQ(build->SaveProjectOptions(&again), 1);
  EXPECT_EQ(again.GetInt("MASK OPTION", "PIRO", -1), 0);
  EXPECT_EQ(again.GetInt("ProgramInfo", "UsedROM", -1), 321);
  // The loaded used figure shows in the memory table, marked as an estimate on request.
  build->SetMemoryFiguresStale(1);
  const unsigned char* table = nullptr;
  // Each match overwrites the one before, so the loop ends with the latest table, the one sent
  // after the figures were marked stale.
  for (const auto& m : window.Messages())
    if (m.message == kOutputRecordMessage && m.wParam == 22) table = reinterpret_cast<const unsigned char*>(m.lParam);
  ASSERT_NE(table, nullptr);
  // Cells start at byte 72, are 220 bytes long and hold their text 4 bytes in, so the text of cell
  // 7 is at 72 + 1540 + 4 = 1616. These numbers have to follow the table's layout.
  EXPECT_STREQ(reinterpret_cast<const char*>(table + 72 + 220 * 7 + 4), "321");
  EXPECT_EQ(reinterpret_cast<const char*>(table + 72 + 4)[0], '*');
  EXPECT_EQ(again.GetInt("OtherOption", "DuplicateFlag", 0), 1);
}

TEST_F(ProjectOptions, FixedClockChipGetsFourMegahertzWithTheBox) {
  Write("Demo.prj", "[Project]\nOVXVersion=1.17.0\n[BuildOption]\nSysClockFreq=8192000\n");
  Start();
  // The other clock is put into the live IO settings as well as into the file, so the load has to
  // correct a value that is really in use.
  IOSettings()->SetSystemClockFrequency(8192000);
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  ASSERT_EQ(build->LoadProjectOptions(&store), 1);
  auto shown = uihost::records();
  // Guards the reads of the first record; further boxes are allowed, but the clock warning has to
  // come first.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].caption, "Warning: System clock is changed:");
  EXPECT_EQ(shown[0].text, "K720A050 system clock is fixed to 4MHz and OSC/1!");
  EXPECT_EQ(IOSettings()->GetSystemClockFrequency(), 4096000);
  ASSERT_EQ(build->SaveProjectOptions(&store), 1);
  // The corrected clock also replaces the 8192000 in the store, so the next load starts from the
  // fixed value.
  EXPECT_EQ(store.GetInt("BuildOption", "SysClockFreq", 0), 4096000);
}

TEST_F(ProjectOptions, OtherChipKeepsItsClock) {
  // Set before Start, because the builder takes its chip when it is initialised.
  settings.chip = "K720A100";
  Write("Demo.prj", "[Project]\n[BuildOption]\nSysClockFreq=8192000\n");
  Start();
  IOSettings()->SetSystemClockFrequency(8192000);
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  ASSERT_EQ(build->LoadProjectOptions(&store), 1);
  // Looks for the one caption and does not demand silence, so another box during the load does not
  // fail the test.
  for (const auto& r : uihost::records()) EXPECT_NE(r.caption, "Warning: System clock is changed:");
  EXPECT_EQ(IOSettings()->GetSystemClockFrequency(), 8192000);
}

TEST_F(ProjectOptions, SaveMovesTheEvpFilesIntoTheResourceFolder) {
  std::string evp = Write("elsewhere/tune.evp", "EVP\n");
  // Flag 0 lets the save move the files. Entry 00 names a file that exists, entry 03 one that was
  // never written.
  Write("Demo.prj", "[OtherOption]\nDuplicateFlag=0\n[KestrulInfo]\nEvpFile00=" + evp + "\nEvpFile03=" + folder +
                        "elsewhere/missing.evp\n");
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  ASSERT_EQ(build->SaveProjectOptions(&store), 1);
  EXPECT_EQ(Read("Resource/tune.evp"), "EVP\n");
  C_CUIniFile raw(projectFile.path.c_str());
  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(raw.Load());
  // The entry becomes relative to the project and uses a backslash, although the test's own paths
  // use forward slashes.
  EXPECT_EQ(std::string(raw.GetString("KestrulInfo", "EvpFile00", 0, 0)).rfind("Resource\\tune.evp", 0), 0u);
  // A file that cannot be copied keeps its entry.
  EXPECT_EQ(std::string(raw.GetString("KestrulInfo", "EvpFile03", 0, 0)), folder + "elsewhere/missing.evp");
}

TEST_F(ProjectOptions, DuplicatedProjectLeavesTheEvpEntries) {
  std::string evp = Write("elsewhere/tune.evp", "EVP\n");
  // Differs from the test above in the flag: with 1 the save neither copies the file nor rewrites
  // its entry.
  Write("Demo.prj", "[OtherOption]\nDuplicateFlag=1\n[KestrulInfo]\nEvpFile00=" + evp + "\n");
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  ASSERT_EQ(build->SaveProjectOptions(&store), 1);
  EXPECT_FALSE(pfs::IsRegularFile(folder + "Resource/tune.evp"));
  EXPECT_EQ(std::string(store.GetString("KestrulInfo", "EvpFile00", 0, 0)), evp);
}

// Saving the project under a new name: the EVP files into the new project's resource folder, the
// active file recorded, "UserSettings.cfg" copied, and the copy line sent whether or not it was there.
TEST_F(ProjectOptions, DuplicateTakesTheEvpFilesActiveFileAndUserSettingsAlong) {
  std::string evp = Write("elsewhere/tune.evp", "EVP\n");
  // The flag is 1 here too, yet the files are copied below: it holds back a plain save but not
  // DuplicateProject.
  const std::string options = "[OtherOption]\nDuplicateFlag=1\n[KestrulInfo]\nEvpFile00=" + evp + "\n";
  Write("Demo.prj", options);
  Write("UserSettings.cfg", "[InputAction]\nGenerate=1\n");
  project.AddNode("Resource").files.Add(Write("Sample.qres", "").c_str());
  Start();
  // The new project's folder is taken from the store's path, so the copies are expected under
  // copy/ and not beside Demo.prj.
  C_CUIniFile store(Write("copy/Copy.prj", options).c_str());
  ASSERT_TRUE(store.Load());
  ASSERT_EQ(build->DuplicateProject(&store, 0, 1, 0), 1);
  EXPECT_EQ(Read("copy/Resource/tune.evp"), "EVP\n");
  EXPECT_EQ(std::string(store.GetString("KestrulInfo", "EvpFile00", 0, 0)).rfind("Resource\\tune.evp", 0), 0u);
  EXPECT_EQ(std::string(store.GetString("Resource", "Active_File", 0, 0)).rfind("Sample.qres", 0), 0u);
  EXPECT_EQ(Read("copy/UserSettings.cfg"), "[InputAction]\nGenerate=1\n");
  EXPECT_TRUE(HasLine("1 : Copy [" + folder + "UserSettings.cfg] to [" + folder + "copy/UserSettings.cfg]"));
  // Without "UserSettings.cfg" and without the EVP copy the line still goes out and the entry stays.
  pfs::RemoveTree(folder + "copy");
  std::remove((folder + "UserSettings.cfg").c_str());
  C_CUIniFile second(Write("copy/Copy.prj", options).c_str());
  ASSERT_TRUE(second.Load());
  // Only the third argument differs from the first call. With 0 the EVP file stays where it is,
  // and its entry keeps the full path.
  ASSERT_EQ(build->DuplicateProject(&second, 0, 0, 0), 1);
  EXPECT_FALSE(pfs::IsRegularFile(folder + "copy/Resource/tune.evp"));
  EXPECT_FALSE(pfs::IsRegularFile(folder + "copy/UserSettings.cfg"));
  EXPECT_EQ(std::string(second.GetString("KestrulInfo", "EvpFile00", 0, 0)), evp);
  int lines = 0;
  for (const std::string& l : Lines()) lines += l.rfind("1 : Copy [", 0) == 0 ? 1 : 0;
  // One line from each of the two calls, although the second had nothing to copy.
  EXPECT_EQ(lines, 2);
}

}  // namespace
