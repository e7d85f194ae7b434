// Tests of the user-event and silence-region text file: line rules, the exact export, and a round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/tests/doc_test_support.h"

namespace {

using doctest::TempFolder;

// The sound has 1000 samples, which sets the limits in the tests below: positions run from 0 to
// 999, and a region may end at 1000 at most.
class UserEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doctest::UsePrivateClipboard(m_dir.Folder());
    const std::string wav = m_dir.Path("a.wav");
    ASSERT_TRUE(doctest::WriteWave(wav, 8000, 1000));
    ASSERT_EQ(m_mgr.Open(wav.c_str(), {}, nullptr), 0);
  }
  C_ActionEventMgr* Events() { return m_mgr.GetWavData()->GetEventMgr(); }
  // Imports one line into an empty list; the events and regions it gave.
  std::pair<int, int> ImportLine(const std::string& line) {
    const std::string path = m_dir.Path("one.txt");
    EXPECT_TRUE(pfs::WriteFileAtomic(path, line + "\r\n"));
    // The keep flags are off, so each import first empties both lists and the counts belong to
    // this line alone. The code is 0 even for a rejected line, because a bad line is skipped and
    // does not fail the import.
    EXPECT_EQ(m_mgr.ImportUserEvents(path.c_str(), {}), 0);
    return {Events()->GetEventList()->GetCount(), Events()->GetRegionList()->GetCount()};
  }

  TempFolder m_dir;
  C_LMTContentMgr m_mgr;
};

TEST_F(UserEventsTest, LineRules) {
  struct Row {
    const char* line;
    int events, regions;
  };
  // A main index may go up to 207 and a sub index up to 63. For regions start plus length counts:
  // 950 + 50 = 1000 just fits, 951 + 50 does not.
  const std::vector<Row> rows = {
      {"100,3,7", 1, 0},
      {"100 , 3 , 7", 1, 0},
      {" 100,3,7", 0, 0},      // blank before the position
      {"+100,3,7", 0, 0},
      {"1x0,3,7", 0, 0},
      {"silence,0,50", 0, 1},  // keyword without regard to case
      {"SILENCE, 950 ,50", 0, 1},
      {"SILENCE,951,50", 0, 0},  // passes the end
      {"SILENCE,-10,20", 0, 0},  // would wrap as an unsigned sum
      {"SILENCE,10", 0, 0},
      {"100,208,0", 0, 0},
      {"100,207,63", 1, 0},
      {"100,3,64", 0, 0},
      {"100,-1,0", 0, 0},
      {"100,3", 0, 0},
      {"100,3,7 // remark behind the record", 1, 0},
      {"999,0,0", 1, 0},
      {"1000,0,0", 0, 0},  // the sample count itself
      {"99999999999999999999999,0,0", 0, 0},
      {"// 100,3,7", 0, 0},
      {",3,7", 0, 0},
      {"", 0, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(ImportLine(r.line), std::make_pair(r.events, r.regions)) << r.line;
  // The counts above cannot show swapped fields, so one record with three different numbers is
  // read back.
  ImportLine("100,3,7");
  C_ActionEvent* e = Events()->GetEventList()->At(0);
  EXPECT_EQ(e->GetPosition(), 100u);
  EXPECT_EQ(e->GetMainIndex(), 3);
  EXPECT_EQ(e->GetSubIndex(), 7);
}

TEST_F(UserEventsTest, LongLinesAreOneRecord) {
  // The commas at the far end belong to the remark. However long the line is, they must not be
  // read as fields or as a second record.
  std::string line = "200,5,6 //" + std::string(600, 'x') + ",1,2";
  EXPECT_EQ(ImportLine(line), std::make_pair(1, 0));
}

TEST_F(UserEventsTest, ExportWritesTheExactFileAndImportRestoresIt) {
  // The values sit on the limits the import accepts: main index 207, sub index 63, the last sample
  // 999, and a region that ends exactly with the sound.
  Events()->AddEventAtSample(3, 100, nullptr, 7);
  Events()->AddEventAtSample(207, 999, nullptr, 63);
  Events()->AddRegion(0, 50);
  Events()->AddRegion(500, 500);
  const std::string path = m_dir.Path("events.txt");
  ASSERT_EQ(m_mgr.ExportUserEvents(path.c_str()), 0);
  std::string raw;
  ASSERT_TRUE(pfs::ReadFileBytes(path, raw));
  EXPECT_EQ(raw,
            "// any text behind the '//' is treated as remark\r\n"
            "//User Event format : SamplePosition,EventMainIndex,EventSubIndex\r\n"
            "//User Silence Region format : SILENCE,SamplePosition,SampleLength\r\n\r\n"
            "100,3,7\r\n999,207,63\r\nSILENCE,0,50\r\nSILENCE,500,500\r\n");
  Events()->ClearEvents();
  Events()->ClearRegions();
  // A stray event that the import has to remove; if it stayed, the second export would contain one
  // line more.
  Events()->AddEventAtSample(1, 1, nullptr, 1);
  ASSERT_EQ(m_mgr.ImportUserEvents(path.c_str(), {}), 0);
  std::string again;
  ASSERT_EQ(m_mgr.ExportUserEvents(m_dir.Path("again.txt").c_str()), 0);
  ASSERT_TRUE(pfs::ReadFileBytes(m_dir.Path("again.txt"), again));
  EXPECT_EQ(again, raw);
}

TEST_F(UserEventsTest, KeepFlagsAndMissingFiles) {
  Events()->AddEventAtSample(1, 10, nullptr, 1);
  Events()->AddRegion(20, 5);
  // The file must be opened before the lists are emptied, otherwise a wrong path would cost the
  // user the events already there.
  EXPECT_EQ(m_mgr.ImportUserEvents(m_dir.Path("missing.txt").c_str(), {}), 3);
  EXPECT_EQ(Events()->GetEventList()->GetCount(), 1);  // a file that cannot be opened keeps them
  EXPECT_EQ(Events()->GetRegionList()->GetCount(), 1);
  const std::string path = m_dir.Path("more.txt");
  // Lines ending in a bare line feed are accepted as well as those the export writes.
  ASSERT_TRUE(pfs::WriteFileAtomic(path, "30,2,2\nSILENCE,40,5\n"));
  // Each flag guards its own list: the old event stays beside the new one, while the region at 20
  // is replaced by the one at 40.
  ASSERT_EQ(m_mgr.ImportUserEvents(path.c_str(), {.keepEvents = true}), 0);
  EXPECT_EQ(Events()->GetEventList()->GetCount(), 2);
  EXPECT_EQ(Events()->GetRegionList()->GetCount(), 1);
  EXPECT_EQ(Events()->GetRegionList()->At(0)->GetStart(), 40u);
  EXPECT_EQ(m_mgr.ExportUserEvents(m_dir.Path("no/such/folder.txt").c_str()), 3);
}

}  // namespace
