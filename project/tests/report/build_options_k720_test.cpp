// Build options store: defaults of a project without the section, key round trip, numbered lists, paths, records.
#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "project/build_options_k720.h"
#include "tests/support/temp_folder.h"

namespace {

const char S[] = "BuildOption";

TEST(BuildOptionsK720, ProjectWithoutTheSectionLoadsTheDefaults) {
  C_BuildOptionsK720 o;
  o.ResetDefaults("demo");
  C_CUIniFile store;
  // A store without the section is not an error: Load still returns 1.
  ASSERT_EQ(o.Load(&store), 1);
  EXPECT_EQ(o.m_bAsmListFile, 1);
  EXPECT_EQ(o.m_bAsmListFileWithRefTable, 0);
  EXPECT_EQ(o.m_asmDefines.GetCount(), 0);
  EXPECT_EQ(o.m_bLnkMapFile, 0);
  EXPECT_EQ(o.m_bLnkUseSynthLib, 1);
  EXPECT_STREQ(o.m_lnkSynthLibFile.GetString(), "");
  EXPECT_EQ(o.m_lnkLibraries.GetCount(), 0);
  EXPECT_STREQ(o.m_lnkOutFileName.GetString(), "demo");
  EXPECT_EQ(o.m_nSysClockFreq, 4096000);
  EXPECT_EQ(o.m_bEnableMultiCode, 0);
  EXPECT_EQ(o.m_bBuildWithKSFKernelDisclosure, 0);
  EXPECT_EQ(o.m_bReloadKSFKernelFromTemplate, 1);
}

TEST(BuildOptionsK720, RoundTripThroughTheProjectFile) {
  testsupport::TempFolder dir;
  std::string path = dir.Path("demo.opt");
  // The library lies below the project file's folder, which is what lets the saved value begin
  // with the relative form ./lib/k720.oc.
  std::string lib = dir.Path("lib/k720.oc");
  {
    // The inner scope ends the first options object and its store, so everything checked
    // afterwards can only come from the file on disk.
    C_BuildOptionsK720 o;
    o.ResetDefaults("demo");
    o.m_bAsmListFileWithRefTable = 1;
    for (const char* d : {"A=1", "B", "C"}) o.m_asmDefines.Add(d);
    o.m_lnkLibraries.Add("math.lib");
    o.m_lnkSynthLibFile.Assign(lib.c_str());
    o.m_nSysClockFreq = 2048000;
    o.m_bEnableMultiCode = 1;
    C_CUIniFile store(path.c_str());
    ASSERT_EQ(o.Save(&store), 1);
    // The second save goes into the same store with two entries in place of three. AsmVariable1
    // and AsmVariable2 are overwritten, and AsmVariable3 has to be removed, or the next load would
    // find a stale third definition.
    o.m_asmDefines.RemoveAll();
    o.m_asmDefines.Add("X");
    o.m_asmDefines.Add("Y");
    ASSERT_EQ(o.Save(&store), 1);
    EXPECT_EQ(store.GetString(S, "AsmVariable3", 0, 0), nullptr) << "a shorter list removes the old tail";
    EXPECT_EQ(std::string(store.GetString(S, "LnkSynthLibFile", 0, 0)), "./lib/k720.oc," + lib) << "relative form, then the path as given";
    // Saving the options only fills the store in memory; this call writes the file.
    ASSERT_TRUE(store.Save());
  }
  C_CUIniFile store(path.c_str());
  ASSERT_TRUE(store.Load());
  C_BuildOptionsK720 back;
  // A different reset name is used on purpose: finding "demo" further down shows that the name was
  // loaded and not left over from the reset.
  back.ResetDefaults("other");
  ASSERT_EQ(back.Load(&store), 1);
  EXPECT_EQ(back.m_bAsmListFileWithRefTable, 1);
  EXPECT_EQ(back.m_asmDefines.GetCount(), 2);
  EXPECT_STREQ(back.m_asmDefines.GetAt(1), "Y");
  EXPECT_STREQ(back.m_lnkSynthLibFile.GetString(), lib.c_str()) << "the relative path loads as the full path";
  EXPECT_STREQ(back.m_lnkOutFileName.GetString(), "demo");
  EXPECT_EQ(back.m_nSysClockFreq, 2048000);
  EXPECT_EQ(back.m_bEnableMultiCode, 1);
}

// A project that names no synthesis library keeps naming none, save after save: the empty path
// does not turn into the project's folder (with and then without its separator).
TEST(BuildOptionsK720, AnEmptyLibraryPathStaysEmptyFromSaveToSave) {
  testsupport::TempFolder dir;
  const std::string path = dir.Path("demo.sprj");
  std::string stored;
  // The first round starts without a file and only records what gets saved. The second and third
  // load that file and must write the same text again, so a value that drifts with each save is
  // caught.
  for (int round = 0; round < 3; ++round) {
    C_CUIniFile store(path.c_str());
    // The result is not checked, since in round 0 there is no file to load yet.
    store.Load();
    C_BuildOptionsK720 o;
    o.ResetDefaults("demo");
    ASSERT_EQ(o.Load(&store), 1);
    EXPECT_STREQ(o.m_lnkSynthLibFile.GetString(), "") << "round " << round;
    ASSERT_EQ(o.Save(&store), 1);
    ASSERT_TRUE(store.Save());
    if (round > 0) {
      EXPECT_EQ(std::string(store.GetString(S, "LnkSynthLibFile", 0, 0)), stored) << "round " << round;
    }
    stored = store.GetString(S, "LnkSynthLibFile", 0, 0);
  }
}

TEST(BuildOptionsK720, EmptyOutputNameKeepsTheResetName) {
  C_BuildOptionsK720 o;
  o.ResetDefaults("reset");
  C_CUIniFile store;
  store.SetString(S, "LnkOutFileName", "", 1, 0);
  o.Load(&store);
  EXPECT_STREQ(o.m_lnkOutFileName.GetString(), "reset");
  // The same object is loaded again, this time with a name in the store, to show that the key is
  // honoured once it has a value.
  store.SetString(S, "LnkOutFileName", "demo", 1, 0);
  o.Load(&store);
  EXPECT_STREQ(o.m_lnkOutFileName.GetString(), "demo");
}

TEST(BuildOptionsK720, AssemblerRecordKeepsTheProjectsOwnDefinitions) {
  C_BuildOptionsK720 o;
  o.ResetDefaults("demo");
  tagAsmSettings* rec = o.GetAsmSettings();
  EXPECT_EQ(rec->defines, nullptr) << "nothing pending, nothing stored";
  EXPECT_EQ(rec->listFile, 1);
  o.m_asmDefines.Add("USER=1");
  // The pending list repeats USER=1 from the stored list. The record must read CHIP_K720,USER=1,
  // so the pending list stands in for the stored one; joining the two would give USER=1 twice.
  C_CUStringList chip;
  chip.Add("CHIP_K720");
  chip.Add("USER=1");
  o.SetPendingDefines(&chip);
  // Building the record uses up the pending list, which is empty afterwards, so pending
  // definitions must be set again before each build that needs them.
  rec = o.GetAsmSettings();
  ASSERT_NE(rec->defines, nullptr);
  EXPECT_STREQ(rec->defines, "CHIP_K720,USER=1");
  EXPECT_EQ(o.m_pendingDefines.GetCount(), 0);
  // The stored list is not replaced by the pending one, so a save keeps the project's entries.
  C_CUIniFile store;
  ASSERT_EQ(o.Save(&store), 1);
  EXPECT_STREQ(store.GetString(S, "AsmVariable1", 0, 0), "USER=1");
  EXPECT_EQ(store.GetString(S, "AsmVariable2", 0, 0), nullptr);
  C_BuildOptionsK720 back;
  back.Load(&store);
  EXPECT_EQ(back.m_asmDefines.GetCount(), 1);
}

TEST(BuildOptionsK720, CopyAndLinkerRecord) {
  C_BuildOptionsK720 a, b;
  a.ResetDefaults("a");
  b.ResetDefaults("b");
  b.m_asmDefines.Add("D");
  // This fills the definitions text in b's record, while a's record has not been built and its
  // text is still null. Copy therefore replaces b's list but leaves the text "D" alone until the
  // record is built again.
  b.GetAsmSettings();
  ASSERT_STREQ(b.m_asmSettings.defines, "D");
  b.Copy(a);
  EXPECT_STREQ(b.m_asmSettings.defines, "D") << "a null text in the source keeps the copy's own";
  EXPECT_STREQ(b.m_lnkOutFileName.GetString(), "a");
  EXPECT_EQ(b.m_asmDefines.GetCount(), 0);
  a.m_bLnkMapFileWithRefTable = 1;
  a.m_lnkSynthLibFile.Assign("x.oc");
  tagLinkSettings* l = a.GetLinkSettings();
  EXPECT_EQ(l->mapFileWithRefTable, 1);
  EXPECT_STREQ(l->synthLibPath, "x.oc");
  b.Copy(a);
  // This compares addresses, not characters. After the copy, b's record must point into b's own
  // string; a pointer into a's would dangle once a is changed or destroyed.
  EXPECT_EQ(b.GetLinkSettings()->synthLibPath, b.m_lnkSynthLibFile.GetString());
}

}  // namespace
