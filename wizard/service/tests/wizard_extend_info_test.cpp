// The wizard's extended script-project information: envelope files, parts 256 and 257, the option
// record of K720 and Q720 items and the keys of section "KestrulInfo".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/cu_ini_file.h"
#include "wizard/model/tests/pin_fixture_helpers.h"
#include "wizard/service/wizard_extend_info.h"

using WizardExtend = tfwizard::C_KestrulExtendInfoMgr;

TEST(WizardExtendInfo, EnvelopeFilesBeyondFifteenAreIgnored) {
  WizardExtend info;
  EXPECT_STREQ(info.GetEvpFile(15), "");
  EXPECT_EQ(info.GetEvpFile(16), nullptr);
  info.SetEvpFile(16, "x.evp");
  info.SetEvpFile(3, "a.evp");
  info.SetEvpFile(4, nullptr);
  EXPECT_STREQ(info.GetEvpFile(3), "a.evp");
  EXPECT_STREQ(info.GetEvpFile(4), "");
}

TEST(WizardExtendInfo, PartsTwoFiftySixAndTwoFiftySeven) {
  WizardExtend info;
  void* out = &info;
  EXPECT_FALSE(info.QueryExtend(258, &out));
  EXPECT_EQ(out, nullptr);
  out = &info;
  EXPECT_TRUE(info.QueryExtend(257, &out));
  EXPECT_EQ(out, nullptr);
  int object = 0;
  info.SetStorageSettings(&object);
  EXPECT_TRUE(info.QueryExtend(257, &out));
  EXPECT_EQ(out, &object);
  EXPECT_TRUE(info.QueryExtend(256, &out));
  EXPECT_EQ(out, static_cast<I_KestrulExtendInfoMgr*>(&info));
}

struct RecordRow {
  const char* chip;
  unsigned char expected[9];
};

class OptionRecord : public testing::TestWithParam<RecordRow> {};

TEST_P(OptionRecord, AllBitsSet) {
  WizardExtend info;
  info.SetChipName(GetParam().chip);
  unsigned char all[9];
  std::memset(all, 0xFF, sizeof all);
  info.SetProjectValueAndOptions(7, all);
  EXPECT_EQ(info.GetProjectValue(), 7);
  EXPECT_EQ(std::memcmp(info.GetOptionRecord(), GetParam().expected, 9), 0);
  // The shared interface answers the same record.
  EXPECT_EQ(static_cast<I_KestrulExtendInfoMgr&>(info).GetOptionBytes(), info.GetOptionRecord());
}

// K720 items keep LVRLvl (byte 2 bit 7), the pull strengths and PWMCK (byte 3 bits 2-6); the
// reserved bits of bytes 2 and 3 and the last byte stay 0.
INSTANTIATE_TEST_SUITE_P(Chips, OptionRecord,
                         testing::Values(RecordRow{"K720A050", {0xFF, 0xFF, 0x80, 0x7C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
                                         RecordRow{"UNKNOWN9", {0xFF, 0xFF, 0x80, 0x7C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
                                         RecordRow{"Q720H001", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));

TEST(WizardExtendInfo, SavedAndLoadedKeepsTheNoteRange) {
  TestFolder dir;
  C_CUIniFile store(dir.Path("p.ini").c_str());
  WizardExtend a;
  a.SetEvpFile(0, "first.evp");
  a.SetMiddleCOctave(4);
  ASSERT_TRUE(a.Save(&store));
  WizardExtend b;
  b.SetMinNote(3);
  EXPECT_TRUE(b.Load(&store));
  EXPECT_EQ(b.GetMinNote(), -1);
  EXPECT_EQ(b.GetMaxNote(), -1);
  EXPECT_EQ(b.GetMiddleCOctave(), 4);
  // Read back with the store's path resolution, against the store's folder.
  EXPECT_EQ(std::string(b.GetEvpFile(0)), dir.Path("first.evp"));
  EXPECT_EQ(store.GetInt("KestrulInfo", "MinNote", 0), -1);
}
