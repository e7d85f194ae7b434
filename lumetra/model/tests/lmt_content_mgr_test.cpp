// Tests of the content manager: opening and cropping, imports, waveform edits with their event and
// region shifts, and the undo list.
#include "lumetra/model/lmt_content_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumetra/model/tests/doc_test_support.h"
#include "platform/msg/uihost.h"

namespace {

using doctest::TempFolder;

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doctest::UsePrivateClipboard(m_dir.Folder());
    m_wav = m_dir.Path("a.wav");
    ASSERT_TRUE(doctest::WriteWave(m_wav, 8000, 100));
    ASSERT_EQ(m_mgr.Open(m_wav.c_str(), 0, 0, 0, nullptr), 0);
  }
  C_ActionEventMgr* Events() { return m_mgr.GetWavData()->GetEventMgr(); }
  std::vector<DWORD> Positions() {
    std::vector<DWORD> v;
    C_ActionEventList* l = Events()->GetEventList();
    for (int i = 0; i < l->GetCount(); ++i) v.push_back(l->At(i)->GetPosition());
    return v;
  }
  std::vector<std::pair<DWORD, DWORD>> Regions() {
    std::vector<std::pair<DWORD, DWORD>> v;
    C_ActionSilenceRegionList* l = Events()->GetRegionList();
    for (int i = 0; i < l->GetCount(); ++i) v.emplace_back(l->At(i)->GetStart(), l->At(i)->GetLength());
    return v;
  }

  TempFolder m_dir;
  std::string m_wav;
  uihost::ScopedScript m_script;
  C_LMTContentMgr m_mgr;
};

TEST_F(ContentTest, BytesForDurationLimitsItsInputsAndDoesNotOverflow) {
  struct Row {
    int ms, rate;
    uint32_t bytes;
  };
  const std::vector<Row> rows = {
      {0, 8000, 16}, {1, 100, 8}, {1000, 8000, 16000}, {1000000, 44100, 88200000u}, {2000000, 96000, 88200000u},
      {999999, 44099, 88197911u},
  };
  for (const Row& r : rows) EXPECT_EQ(C_LMTContentMgr::BytesForDuration(r.ms, r.rate), r.bytes) << r.ms << " " << r.rate;
}

TEST_F(ContentTest, QueriesWithoutASound) {
  C_LMTContentMgr empty;
  EXPECT_EQ(empty.GetSampleRate(), 8000);
  EXPECT_EQ(empty.GetBytesPerSample(), 2);
  EXPECT_EQ(empty.InsertOrDeleteWaveform(0, 0, 10), 0);
  EXPECT_EQ(empty.SaveWio(m_dir.Path("x.wio").c_str(), nullptr, 0), 5);
}

TEST_F(ContentTest, FailedOpenKeepsTheCurrentSound) {
  m_mgr.GetAgent()->AddLevelCurve(0, 10, 20, 99, 0);
  Events()->AddEventAtSample(1, 5, nullptr, 1);
  const std::string junk = m_dir.Path("junk.wav");
  ASSERT_TRUE(pfs::WriteFileAtomic(junk, std::string("RIFF\x10\0\0\0WAVEjunk", 16)));
  EXPECT_EQ(m_mgr.Open(junk.c_str(), 0, 0, 0, nullptr), 4);
  EXPECT_EQ(m_mgr.Open(m_dir.Path("missing.wav").c_str(), 0, 0, 0, nullptr), 4);
  EXPECT_EQ(m_mgr.GetSampleCount(), 100);
  EXPECT_EQ(m_mgr.GetAgent()->GetPinCurve(0)->GetCount(), 2);
  EXPECT_EQ(Positions(), std::vector<DWORD>{5});
}

TEST_F(ContentTest, StereoIsMixedToMonoOnOpenAndOnImport) {
  const std::string stereo = m_dir.Path("s.wav");
  ASSERT_TRUE(doctest::WriteWave(stereo, 8000, 100, 2));
  C_LMTContentMgr m;
  ASSERT_EQ(m.Open(stereo.c_str(), 0, 0, 0, nullptr), 0);
  EXPECT_EQ(m.GetWavData()->GetWavInfo()->GetChannels(), 1);
  EXPECT_EQ(m.GetSampleCount(), 100);
  const int16_t* s = reinterpret_cast<const int16_t*>(m.GetWavData()->GetData());
  EXPECT_EQ(s[3], 30 + 50);  // average of 30 and 130

  ASSERT_EQ(m_mgr.Import(stereo.c_str(), 1, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(m_mgr.GetWavData()->GetWavInfo()->GetChannels(), 1);
  EXPECT_EQ(m_mgr.GetSampleCount(), 100);
}

TEST_F(ContentTest, CropKeepsTheRangeOrTheWholeSound) {
  C_LMTContentMgr m;
  ASSERT_EQ(m.Open(m_wav.c_str(), 1, 10, 19, nullptr), 0);
  EXPECT_EQ(m.GetSampleCount(), 10);
  EXPECT_EQ(reinterpret_cast<const int16_t*>(m.GetWavData()->GetData())[0], 100);
  ASSERT_EQ(m.Open(m_wav.c_str(), 1, 30, 30, nullptr), 0);
  EXPECT_EQ(m.GetSampleCount(), 100);
  EXPECT_EQ(m.GetAgent()->GetPinCurve(0)->GetCount(), 1);
}

TEST_F(ContentTest, InsertAtTheStartMovesEverythingBehind) {
  Events()->AddEventAtSample(1, 0, nullptr, 0);
  Events()->AddEventAtSample(1, 40, nullptr, 0);
  Events()->AddRegion(0, 10);
  Events()->AddRegion(50, 5);
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(0, 0, 99), 1);
  EXPECT_EQ(m_mgr.GetSampleCount(), 200);
  EXPECT_EQ(Positions(), (std::vector<DWORD>{100, 140}));
  EXPECT_EQ(Regions(), (std::vector<std::pair<DWORD, DWORD>>{{0, 110}, {150, 5}}));
  EXPECT_EQ(m_mgr.GetAgent()->GetPinCurve(0)->At(0)->GetEnd(), 199u);
}

TEST_F(ContentTest, DeleteRemovesWhatLiesInsideAndShiftsTheRest) {
  for (DWORD p : {5u, 15u, 25u}) Events()->AddEventAtSample(1, p, nullptr, 0);
  Events()->AddRegion(12, 3);   // 12..14: inside, removed
  Events()->AddRegion(5, 26);   // 5..30 -> 5..20
  Events()->AddRegion(40, 10);  // behind: moves by -10
  Events()->AddRegion(2, 16);   // 2..17 ends inside: its end becomes the first sample behind the block
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(1, 10, 19), 1);
  EXPECT_EQ(m_mgr.GetSampleCount(), 90);
  EXPECT_EQ(Positions(), (std::vector<DWORD>{5, 15}));
  EXPECT_EQ(Regions(), (std::vector<std::pair<DWORD, DWORD>>{{2, 9}, {5, 16}, {30, 10}}));
}

TEST_F(ContentTest, EditsOutOfRangeShowOneWarning) {
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(1, 0, 95), 0);  // would leave fewer than 1 ms of samples
  // 8,000,000 samples at 8 kHz and the 100 present pass 1,000,000 ms.
  EXPECT_EQ(m_mgr.InsertOrDeleteWaveform(0, 0, 7999999), 0);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text,
            "Delete selected waveform fail.\nCause: The action makes file length out of range (1 ~ 1000000 msec).\n");
  EXPECT_EQ(shown[1].text,
            "Insert waveform fail.\nCause: The action makes file length out of range (1 ~ 1000000 msec).\n");
  EXPECT_EQ(shown[1].caption, "Warnning");
  EXPECT_EQ(m_mgr.GetSampleCount(), 100);
}

TEST_F(ContentTest, ImportOfAHalfLengthWaveformDropsWhatPassesTheEnd) {
  for (DWORD p : {10u, 49u, 50u, 80u}) Events()->AddEventAtSample(1, p, nullptr, 0);
  Events()->AddRegion(40, 10);  // ends at 49: kept
  Events()->AddRegion(45, 10);  // ends past the new end: dropped
  const std::string half = m_dir.Path("half.wav");
  ASSERT_TRUE(doctest::WriteWave(half, 8000, 50));
  ASSERT_EQ(m_mgr.Import(half.c_str(), 1, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(m_mgr.GetSampleCount(), 50);
  EXPECT_EQ(Positions(), (std::vector<DWORD>{10, 49}));
  EXPECT_EQ(Regions(), (std::vector<std::pair<DWORD, DWORD>>{{40, 10}}));
  EXPECT_EQ(m_mgr.GetAgent()->GetPinCurve(0)->At(0)->GetEnd(), 49u);
}

TEST_F(ContentTest, ImportedEventsAreScaledToTheOpenSound) {
  const std::string twice = m_dir.Path("twice.wav");
  ASSERT_TRUE(doctest::WriteWave(twice, 8000, 200, 1, 50));  // events at 0, 50, 100, 150
  Events()->AddEventAtSample(9, 3, nullptr, 0);
  ASSERT_EQ(m_mgr.Import(twice.c_str(), 0, 0, 0, 1, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(Positions(), (std::vector<DWORD>{0, 3, 25, 50, 75}));
  EXPECT_EQ(m_mgr.Import(m_dir.Path("none.wav").c_str(), 1, 1, 1, 1, 1, 1, 1, 1, 1), 4);
}

class UndoTest : public ContentTest {
 protected:
  // One edit: a level curve on pin 0 at a distinct place.
  void Edit(int k) {
    ASSERT_NE(m_mgr.GetAgent()->AddLevelCurve(0, static_cast<uint32_t>(k), static_cast<uint32_t>(k + 10), 50, 0),
              nullptr);
    m_mgr.PushUndoSnapshot();
  }
  int Curves() { return m_mgr.GetAgent()->GetPinCurve(0)->GetCount(); }
};

TEST_F(UndoTest, SevenEditsKeepSixSnapshotsAndUndoWalksThem) {
  m_mgr.ResetUndo();
  EXPECT_EQ(m_mgr.GetUndoPosition(), 0);
  EXPECT_FALSE(m_mgr.CanUndo());
  for (int k = 1; k <= 7; ++k) Edit(k);
  EXPECT_EQ(m_mgr.GetUndoList()->GetCount(), LMT_UNDO_LIMIT);
  EXPECT_EQ(m_mgr.GetUndoPosition(), 5);
  EXPECT_EQ(Curves(), 8);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(m_mgr.CanUndo()) << i;
    m_mgr.Undo();
    EXPECT_EQ(Curves(), 7 - i) << i;
  }
  EXPECT_FALSE(m_mgr.CanUndo());  // the oldest kept state: after the second edit
  EXPECT_EQ(Curves(), 3);
  m_mgr.Undo();
  EXPECT_EQ(Curves(), 3);
  for (int i = 0; i < 5; ++i) m_mgr.Redo();
  EXPECT_FALSE(m_mgr.CanRedo());
  EXPECT_EQ(Curves(), 8);
  uint16_t v = 0;
  m_mgr.GetAgent()->GetPinValue(0, 15, &v);
  EXPECT_EQ(v, 50);
}

TEST_F(UndoTest, PushAfterTwoUndosDropsTheLaterSnapshots) {
  m_mgr.ResetUndo();
  for (int k = 1; k <= 4; ++k) Edit(k);
  m_mgr.Undo();
  m_mgr.Undo();
  EXPECT_EQ(m_mgr.GetUndoPosition(), 2);
  Edit(40);
  EXPECT_EQ(m_mgr.GetUndoList()->GetCount(), 4);
  EXPECT_EQ(m_mgr.GetUndoPosition(), 3);
  EXPECT_FALSE(m_mgr.CanRedo());
  EXPECT_EQ(m_mgr.GetAgent()->GetPinCurve(0)->At(Curves() - 1)->GetStart(), 40u);
}

TEST_F(UndoTest, UndoRestoresSamplesEventsRegionsAndColourGroups) {
  Events()->AddEventAtSample(2, 30, nullptr, 1);
  Events()->AddEventAtSample(3, 30, nullptr, 2);
  Events()->AddRegion(60, 5);
  tagLMTColorEntry colours[2] = {{0, 0xFF, 0}, {90, 0xFF00, 0}};
  C_LMTUnitCtrlCurve *r = nullptr, *g = nullptr, *b = nullptr;
  ASSERT_NE(m_mgr.GetAgent()->AddColorFlyerGroup(&r, &g, &b, 4, 5, 6, 0, 90, 0, colours, 2, 0), nullptr);
  m_mgr.ResetUndo();
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(0, 10, 59), 1);
  m_mgr.GetAgent()->DeleteColorGroup(m_mgr.GetAgent()->GetPinCurve(4)->At(1));
  m_mgr.PushUndoSnapshot();
  EXPECT_EQ(m_mgr.GetSampleCount(), 150);
  EXPECT_EQ(m_mgr.GetAgent()->GetGroupList()->GetCount(), 0);
  m_mgr.Undo();
  EXPECT_EQ(m_mgr.GetSampleCount(), 100);
  EXPECT_EQ(Positions(), (std::vector<DWORD>{30, 30}));
  EXPECT_EQ(Events()->GetEventList()->At(0)->GetMainIndex(), 2);  // order of equal positions kept
  EXPECT_EQ(Regions(), (std::vector<std::pair<DWORD, DWORD>>{{60, 5}}));
  ASSERT_EQ(m_mgr.GetAgent()->GetGroupList()->GetCount(), 1);
  EXPECT_EQ(m_mgr.GetAgent()->GetPinCurve(4)->GetCount(), 2);
  EXPECT_EQ(m_mgr.GetAgent()->GetPinCurve(0)->At(0)->GetEnd(), 99u);
}

}  // namespace
