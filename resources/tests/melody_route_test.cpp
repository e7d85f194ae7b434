// The ".mid" route of the K720 family: melodies go to the system's own melody word converter, which has no
// event information. Its own process: the converter stays loaded for the life of a process that used it, and
// its exit order beside the sound converter stand-in is the module layer's, not the converters'.
#include <gtest/gtest.h>

#include "melody/tunewright/converter_call_block.h"
#include "platform/fs/fs.h"
#include "project/kestrul_extend_info_mgr.h"
#include "resources/tests/converter_fixture.h"

using namespace res_test;

TEST_F(ConverterTest, K720MelodiesGoToTheMelodyWordConverter) {
  std::string mid = src.write("tune.mid", Melody(1, {2}, {}));
  C_KestrulExtendInfoMgr extend;
  mgr.SetExtendInfoAgent(&extend);
  tagConverterExtra extra{4096000, static_cast<I_ModuleStatInfoMgr*>(&mgr), "K720A050"};
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K720A050", mid, outPath, 9, &extra)) << ::testing::PrintToString(host.Texts());
  EXPECT_EQ(logs.Read("T744X").find("ConvertResourceToBinaryByChipItem"), std::string::npos);
  std::string words = testsupport::ReadFile(outPath.str());
  EXPECT_FALSE(words.empty());
  EXPECT_EQ(words.size() % 2, 0u);
  // Up to date (by time): the word converter has no event information, and that is no failure.
  SetAge(mid, -100);
  host.records.clear();
  C_ResConverter byTime("K720A050", host.hwnd, &mgr);
  outPath.Assign(Out().c_str());
  EXPECT_TRUE(byTime.ConvertToBinary(mid.c_str(), outPath, "", 9, &extra, nullptr));
  EXPECT_TRUE(host.records.empty());
  // A later build's fresh statistics still learn the melody's instruments, and the output stays as it is.
  ASSERT_TRUE(mgr.RemoveResInfo(mid.c_str()));
  const std::string before = testsupport::ReadFile(outPath.str());
  SetAge(outPath.str(), -50);
  EXPECT_TRUE(byTime.ConvertToBinary(mid.c_str(), outPath, "", 9, &extra, nullptr));
  I_PrjStatResInfo* record = mgr.FindResInfo(mid.c_str());
  ASSERT_NE(record, nullptr);
  I_CUElementList<unsigned long>* instruments = record->GetInstrumentList();
  ASSERT_NE(instruments, nullptr);
  ASSERT_EQ(instruments->GetCount(), 1);
  unsigned long first = 99;
  ASSERT_TRUE(instruments->GetAt(0, &first));
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(testsupport::ReadFile(outPath.str()), before);
  EXPECT_FALSE(pfs::FileExists(outPath.str() + ".info"));
  mgr.TakeExtendInfoAgent();
}

