// Instrument index: files by index number, the "Instrument Index Info" round trip and refused values.
#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "project/instrument_index_info.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(InstrumentIndexInfo, SetAndQueryIndexes) {
  C_InstrumentIndexInfo ii;
  int tag = 0;
  C_CUElementList<int> idx;
  // The values are unsorted, and two are out of range. SetFileIndexes still returns 1 and leaves
  // out 300 and -1, while the single-value call below refuses 256 with 0.
  for (int v : {3, 1, 300, -1, 255}) idx.Add(v);
  EXPECT_EQ(ii.SetFileIndexes(&idx, "piano.ins", &tag), 1);
  EXPECT_EQ(ii.SetFileIndex(256, "x.ins", nullptr), 0);
  // The name matches piano.ins without regard to case, so 7 joins that file's indexes. The null
  // data passed here replaces the &tag stored before.
  EXPECT_EQ(ii.SetFileIndex(7, "PIANO.INS", nullptr), 1);
  C_CUElementList<int> out;
  // Starting from a non-null pointer shows that GetFileIndexes really writes the null.
  void* data = &out;
  ASSERT_EQ(ii.GetFileIndexes("piano.ins", &out, &data), 1);
  EXPECT_EQ(data, nullptr) << "the last SetFileIndex gave null data";
  std::string got;
  for (int i = 0; i < out.GetCount(); ++i) {
    int v = 0;
    out.GetAt(i, &v);
    got += std::to_string(v) + " ";
  }
  // The indexes come back ascending, whatever order they were set in.
  EXPECT_EQ(got, "1 3 7 255 ");
  EXPECT_EQ(ii.GetFileByIndex(256, nullptr), nullptr);
  EXPECT_EQ(ii.GetFileByIndex(2, nullptr), nullptr);
  EXPECT_STREQ(ii.GetFileByIndex(3, nullptr), "piano.ins");
  EXPECT_EQ(ii.IsIndexUsed(3), 1);
  EXPECT_EQ(ii.IsIndexUsed(300), 0);
  EXPECT_EQ(ii.SetFileData("none.ins", nullptr), 0);
  EXPECT_EQ(ii.GetFileIndexes("none.ins", &out, nullptr), 0);
}

TEST(InstrumentIndexInfo, SavesAndLoadsThroughTheProjectStore) {
  testsupport::TempFolder dir;
  std::string path = dir.Path("p.opt");
  {
    C_InstrumentIndexInfo ii;
    ii.SetFileIndex(4, "a.ins", nullptr);
    ii.SetFileIndex(9, "a.ins", nullptr);
    ii.SetFileIndex(2, "b.ins", nullptr);
    ii.SetFileIndex(9, "c.ins", nullptr);  // takes index 9 over: a.ins keeps only 4
    ii.SetFileIndex(9, "c.ins", nullptr);
    C_CUIniFile store(path.c_str());
    // A longer earlier list under the prefix disappears.
    store.SetString("Instrument Index Info", "InstrumentFile3_Index1", "1", 1, 0);
    store.SetString("Instrument Index Info", "InstrumentFile3_Index2", "5", 1, 0);
    ii.SetFileIndex(200, "d.ins", nullptr);
    ii.SetFileIndex(200, "e.ins", nullptr);  // d.ins is left without index numbers
    // This Save only fills the store; the file on disk is written by store.Save() below, which the
    // second store depends on.
    ASSERT_EQ(ii.Save(&store), 1);
    EXPECT_EQ(store.GetString("Instrument Index Info", "InstrumentFile1", 0, 0), std::string("a.ins"));
    EXPECT_EQ(store.GetString("Instrument Index Info", "InstrumentFile1_Index1", 0, 0), std::string("4"));
    // Index 9 went to c.ins, so a.ins has one number left and no second key.
    EXPECT_EQ(store.GetString("Instrument Index Info", "InstrumentFile1_Index2", 0, 0), nullptr);
    EXPECT_EQ(store.GetString("Instrument Index Info", "InstrumentFile4_Index1", 0, 0), nullptr);
    ASSERT_TRUE(store.Save());
  }
  C_CUIniFile store(path.c_str());
  ASSERT_TRUE(store.Load());
  C_InstrumentIndexInfo back;
  ASSERT_EQ(back.Load(&store), 1);
  // All five files come back, d.ins included, although it has no index number any more.
  EXPECT_EQ(back.GetFileCount(), 5);
  EXPECT_STREQ(back.GetFileByIndex(4, nullptr), "a.ins");
  EXPECT_STREQ(back.GetFileByIndex(2, nullptr), "b.ins");
  EXPECT_STREQ(back.GetFileByIndex(9, nullptr), "c.ins");
  EXPECT_STREQ(back.GetFileByIndex(200, nullptr), "e.ins");
}

TEST(InstrumentIndexInfo, LoadSkipsOutOfRangeValuesAndLaterFilesWin) {
  C_CUIniFile store;
  store.SetString("Instrument Index Info", "InstrumentFile1", "one.ins", 1, 0);
  store.SetString("Instrument Index Info", "InstrumentFile2", "two.ins", 1, 0);
  // 300 is past the highest index 255 and is skipped, yet the next key of the same file is still
  // read.
  store.SetString("Instrument Index Info", "InstrumentFile1_Index1", "300", 1, 0);
  store.SetString("Instrument Index Info", "InstrumentFile1_Index2", "7", 1, 0);
  store.SetString("Instrument Index Info", "InstrumentFile2_Index1", "7", 1, 0);
  C_InstrumentIndexInfo ii;
  ASSERT_EQ(ii.Load(&store), 1);
  EXPECT_STREQ(ii.GetFileByIndex(7, nullptr), "two.ins");
  // 300 cut down to one byte would be 44, so this shows the value is dropped and not wrapped.
  EXPECT_EQ(ii.IsIndexUsed(44), 0);
  C_CUIniFile empty;
  // Loading from a store without the section returns 0 and also clears what was loaded before.
  EXPECT_EQ(ii.Load(&empty), 0);
  EXPECT_EQ(ii.GetFileCount(), 0);
  EXPECT_EQ(ii.IsIndexUsed(7), 0);
}

}  // namespace
