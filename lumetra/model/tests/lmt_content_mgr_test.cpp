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

// Each test starts from a manager holding a new 8000 Hz sound of 100 samples, so valid positions
// are 0 to 99. The test framework builds the fixture anew for every test, so edits and undo states
// do not carry over.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doctest::UsePrivateClipboard(m_dir.Folder());
    m_wav = m_dir.Path("a.wav");
    // The expectations below rely on the values written here: sample i of the first channel is 10
    // x i, and the second channel lies 100 higher.
    ASSERT_TRUE(doctest::WriteWave(m_wav, 8000, 100));
    ASSERT_EQ(m_mgr.Open(m_wav.c_str(), {}, nullptr), 0);
  }
  // Fetched through the manager at every call and not kept, so a test that opens, imports or
  // undoes reads the lists of the sound that is current then.
  C_ActionEventMgr* Events() { return m_mgr.GetWavData()->GetEventMgr(); }
  // The order of the list is kept, so comparing with a vector checks the sorting as well as the
  // values.
  std::vector<DWORD> Positions() {
    std::vector<DWORD> v;
    C_ActionEventList* l = Events()->GetEventList();
    for (int i = 0; i < l->GetCount(); ++i) v.push_back(l->At(i)->GetPosition());
    return v;
  }
  // The second number of a pair is the length, not the last sample: {40, 10} covers 40 to 49.
  std::vector<std::pair<DWORD, DWORD>> Regions() {
    std::vector<std::pair<DWORD, DWORD>> v;
    C_ActionSilenceRegionList* l = Events()->GetRegionList();
    for (int i = 0; i < l->GetCount(); ++i) v.emplace_back(l->At(i)->GetStart(), l->At(i)->GetLength());
    return v;
  }

  // Members are destroyed in reverse order of declaration, so the folder and the script both
  // outlive the manager, which is built last.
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
  // A duration of 0 ms counts as 1 ms: 8 samples of two bytes. Longer durations and higher rates
  // are held at 1,000,000 ms and 44100 Hz, so the fourth and fifth rows agree. In the last row
  // 999999 x 44099 x 2 is about 88 thousand million, which needs more than 32 bits before the
  // division by 1000; the fraction is then cut off.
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
  // The return values run in opposite directions: this call gives 1 for a done edit and 0 for a
  // refused one, while Open, Import and SaveWio give 0 for success and a code above it for
  // failure.
  EXPECT_EQ(empty.InsertOrDeleteWaveform(0, 0, 10), 0);
  EXPECT_EQ(empty.SaveWio(m_dir.Path("x.wio").c_str(), nullptr, {}), 5);
}

TEST_F(ContentTest, FailedOpenKeepsTheCurrentSound) {
  // The curve and the event are there to be missed: had a failing open cleared or replaced
  // anything before it read the file, the checks at the end would find them gone.
  m_mgr.GetAgent()->AddLevelCurve(0, 10, 20, 99, 0);
  Events()->AddEventAtSample(1, 5, nullptr, 1);
  const std::string junk = m_dir.Path("junk.wav");
  // A RIFF/WAVE header followed by a chunk name without format or samples. The length 16 is passed
  // because the text holds zero bytes, at which a plain string would end.
  ASSERT_TRUE(pfs::WriteFileAtomic(junk, std::string("RIFF\x10\0\0\0WAVEjunk", 16)));
  EXPECT_EQ(m_mgr.Open(junk.c_str(), {}, nullptr), 4);
  EXPECT_EQ(m_mgr.Open(m_dir.Path("missing.wav").c_str(), {}, nullptr), 4);
  EXPECT_EQ(m_mgr.GetSampleCount(), 100);
  // Two curves are the pin's base curve, which spans the whole sound, and the level curve added
  // above.
  EXPECT_EQ(m_mgr.GetAgent()->GetPinCurve(0)->GetCount(), 2);
  EXPECT_EQ(Positions(), std::vector<DWORD>{5});
}

TEST_F(ContentTest, StereoIsMixedToMonoOnOpenAndOnImport) {
  const std::string stereo = m_dir.Path("s.wav");
  ASSERT_TRUE(doctest::WriteWave(stereo, 8000, 100, 2));
  C_LMTContentMgr m;
  ASSERT_EQ(m.Open(stereo.c_str(), {}, nullptr), 0);
  EXPECT_EQ(m.GetWavData()->GetWavInfo()->GetChannels(), 1);
  // The count is in frames: 100 stereo frames hold 200 values but become 100 mono samples.
  EXPECT_EQ(m.GetSampleCount(), 100);
  const int16_t* s = reinterpret_cast<const int16_t*>(m.GetWavData()->GetData());
  EXPECT_EQ(s[3], 30 + 50);  // average of 30 and 130

  // Import takes another route into the manager than Open, so the mix to one channel is checked
  // here as well.
  ASSERT_EQ(m_mgr.Import(stereo.c_str(), {.importWaveform = true}), 0);
  EXPECT_EQ(m_mgr.GetWavData()->GetWavInfo()->GetChannels(), 1);
  EXPECT_EQ(m_mgr.GetSampleCount(), 100);
}

TEST_F(ContentTest, CropKeepsTheRangeOrTheWholeSound) {
  C_LMTContentMgr m;
  // Both ends of the range belong to it: 10 to 19 gives 10 samples, and the first one kept is old
  // sample 10 with the value 100.
  ASSERT_EQ(m.Open(m_wav.c_str(), {.crop = true, .first = 10, .last = 19}, nullptr), 0);
  EXPECT_EQ(m.GetSampleCount(), 10);
  EXPECT_EQ(reinterpret_cast<const int16_t*>(m.GetWavData()->GetData())[0], 100);
  // A range whose first and last sample are the same does not count as a selection, so the whole
  // sound is opened and not a single sample.
  ASSERT_EQ(m.Open(m_wav.c_str(), {.crop = true, .first = 30, .last = 30}, nullptr), 0);
  EXPECT_EQ(m.GetSampleCount(), 100);
  EXPECT_EQ(m.GetAgent()->GetPinCurve(0)->GetCount(), 1);
}

TEST_F(ContentTest, InsertAtTheStartMovesEverythingBehind) {
  Events()->AddEventAtSample(1, 0, nullptr, 0);
  Events()->AddEventAtSample(1, 40, nullptr, 0);
  Events()->AddRegion(0, 10);
  Events()->AddRegion(50, 5);
  // The first argument chooses the edit, 0 to insert and 1 to delete. The two positions are
  // inclusive, so 0 to 99 inserts 100 samples.
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(0, 0, 99), 1);
  EXPECT_EQ(m_mgr.GetSampleCount(), 200);
  // An event exactly at the insertion point moves with the sound behind it, from 0 to 100.
  EXPECT_EQ(Positions(), (std::vector<DWORD>{100, 140}));
  // A region that starts at the insertion point grows instead of moving: it stays at 0 and its
  // length goes from 10 to 110. The one at 50 lies wholly behind and only shifts.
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
  // The event at 15 lies in the deleted block and goes; 25 moves down by the 10 deleted samples
  // and becomes the new 15.
  EXPECT_EQ(Positions(), (std::vector<DWORD>{5, 15}));
  // The region 2 to 17 keeps its samples 2 to 9 and takes in new sample 10, hence length 9.
  // Regions come back ordered by start, although this one was added last.
  EXPECT_EQ(Regions(), (std::vector<std::pair<DWORD, DWORD>>{{2, 9}, {5, 16}, {30, 10}}));
}

// Curves that run to the end of the sound lose exactly the deleted samples, once.
TEST_F(ContentTest, DeleteShortensCurvesRunningToTheEndByTheDeletedSamplesOnly) {
  const std::string wav = m_dir.Path("long.wav");
  ASSERT_TRUE(doctest::WriteWave(wav, 8000, 2000));
  ASSERT_EQ(m_mgr.Open(wav.c_str(), {}, nullptr), 0);
  C_LMTCtrlCurveAgent* a = m_mgr.GetAgent();
  // This curve lies wholly behind the deleted block, so both its ends must move by 100.
  C_LMTUnitCtrlCurve* level = a->AddLevelCurve(0, 500, 1999, 40, 0);
  C_LMTUnitCtrlCurve* over = a->AddLevelCurve(1, 50, 1999, 70, 0);  // reaches over the deleted block
  // This one ends at 60, before the block starts at 100, and must not change.
  C_LMTUnitCtrlCurve* before = a->AddLevelCurve(1, 10, 60, 20, 0);
  C_LMTUnitCtrlCurve* ramp = a->AddRampCurve(2, 0, 1999, 0, 0, 200, 0);
  ASSERT_TRUE(level && over && before && ramp);
  // Pin 0 has its values before the edit, so the reads at the end would show the old curve if the
  // deletion left them as they were.
  a->RerenderPin(0);
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(1, 100, 199), 1);
  ASSERT_EQ(m_mgr.GetSampleCount(), 1900);
  // Taking the 100 samples off twice, once for the deletion and once for the shorter sound, would
  // give 1799 here.
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin)
    EXPECT_EQ(a->GetPinCurve(pin)->At(0)->GetEnd(), 1899u) << "base curve of pin " << pin;
  // The pointers were taken before the edit, so these reads also require that the edit changes the
  // curves in place and does not replace them.
  EXPECT_EQ(level->GetStart(), 400u);
  EXPECT_EQ(level->GetEnd(), 1899u);
  EXPECT_EQ(over->GetStart(), 50u);
  EXPECT_EQ(over->GetEnd(), 1899u);
  EXPECT_EQ(before->GetEnd(), 60u);
  EXPECT_EQ(ramp->GetEnd(), 1899u);
  uint16_t v = 0;
  ASSERT_EQ(a->GetPinValue(0, 1899, &v), 0);
  EXPECT_EQ(v, 40);
  // Sample 399 is the last one before the moved start at 400, so it shows that the level begins
  // exactly there.
  ASSERT_EQ(a->GetPinValue(0, 399, &v), 0);
  EXPECT_EQ(v, 0);
}

// A batch run reads and writes curves but draws nothing: no pin values and no column records are made.
TEST_F(ContentTest, ImportAndSaveMakeNoPinValuesOrColumns) {
  const std::string wav = m_dir.Path("long.wav");
  ASSERT_TRUE(doctest::WriteWave(wav, 8000, 50000));
  C_LMTCtrlCurveAgent* a = m_mgr.GetAgent();
  // A curve over samples 10 to 90 goes into the file, so the batch manager has something to draw
  // at the end.
  ASSERT_NE(a->AddLevelCurve(4, 10, 90, 99, 0), nullptr);
  const std::string wio = m_dir.Path("doc.wio");
  ASSERT_EQ(m_mgr.SaveWio(wio.c_str(), nullptr, {}), 0);
  C_LMTContentMgr batch;
  ASSERT_EQ(batch.Open(wio.c_str(), {}, nullptr), 0);
  // Only the waveform is taken from the long file. The curves of the document stay, unscaled,
  // while each pin grows to 50000 samples.
  ASSERT_EQ(batch.Import(wav.c_str(), {.importWaveform = true}), 0);
  ASSERT_EQ(batch.SaveWio(wio.c_str(), nullptr, {.dropHiddenCurves = true}), 0);
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
    // A pin knows its length without having a value for each sample; the buffer is made when the
    // pin is first read or drawn.
    EXPECT_FALSE(batch.GetAgent()->GetPinCurve(pin)->HasValueBuffer()) << pin;
    EXPECT_EQ(batch.GetAgent()->GetPinCurve(pin)->GetSampleCount(), 50000u);
  }
  EXPECT_EQ(batch.GetPresentation()->GetColumnCapacity(), 0u);

  // Drawn, the pins show what an eager render would have shown, at the view's zoom.
  ASSERT_EQ(batch.SetViewWidth(100), 0);
  ASSERT_EQ(batch.ZoomToRange(0, 199), 0);  // one column per two samples
  const tagLMTWaveColumn* c = batch.GetPinColumns(4, 0);
  ASSERT_NE(c, nullptr);
  // At two samples per column, column 10 lies near sample 20, inside the curve, and column 60 near
  // sample 120, behind its end at 90.
  const int inside = c[10].maximum, after = c[60].maximum;  // packed records: read before comparing
  EXPECT_EQ(inside, 99);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(batch.GetAgent()->GetPinCurve(4)->HasValueBuffer());
  // 200 samples on 100 columns make a layout of 25000 columns for the whole sound, which is the
  // upper limit for the records.
  EXPECT_LE(batch.GetPresentation()->GetColumnCapacity(), 25000u);
  // Starts at 1 so that the 0 expected below must have been written by the call.
  uint16_t v = 1;
  ASSERT_EQ(batch.GetAgent()->GetPinValue(7, 49999, &v), 0);
  EXPECT_EQ(v, 0);
}

TEST_F(ContentTest, EditsOutOfRangeShowOneWarning) {
  // Deleting 0 to 95 leaves 4 samples, half a millisecond at 8 kHz; at least 8 are needed.
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(1, 0, 95), 0);  // would leave fewer than 1 ms of samples
  // 8,000,000 samples at 8 kHz and the 100 present pass 1,000,000 ms.
  EXPECT_EQ(m_mgr.InsertOrDeleteWaveform(0, 0, 7999999), 0);
  auto shown = uihost::records();
  // One record for each refused edit, in the order of the calls: a warning shown twice would fail
  // here.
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
  ASSERT_EQ(m_mgr.Import(half.c_str(), {.importWaveform = true}), 0);
  EXPECT_EQ(m_mgr.GetSampleCount(), 50);
  // Without a scale option positions stay as they are. 49 is the last sample of the new sound and
  // is kept; 50 equals the new count and is dropped.
  EXPECT_EQ(Positions(), (std::vector<DWORD>{10, 49}));
  // The region from 45 to 54 is dropped whole and not cut to the new end.
  EXPECT_EQ(Regions(), (std::vector<std::pair<DWORD, DWORD>>{{40, 10}}));
  EXPECT_EQ(m_mgr.GetAgent()->GetPinCurve(0)->At(0)->GetEnd(), 49u);
}

// Positions and lengths a damaged file gives can lie far past 2^31 samples; scaled they must stay past the
// end (and be dropped), not wrap to the sound's start.
TEST_F(ContentTest, ScaledRegionsFarPastTheEndAreDroppedNotWrapped) {
  Events()->AddRegion(40, 10);
  // The sound doubles in length, so this start scales to 6,000,000,000, which does not fit 32
  // bits. The product has to be compared with the end at 200 before it is narrowed.
  Events()->AddRegion(3000000000u, 10);
  // Here the start scales to a valid 120 and only the length is too large, so the end has to be
  // checked too.
  Events()->AddRegion(60, 3000000000u);
  const std::string twice = m_dir.Path("twice.wav");
  ASSERT_TRUE(doctest::WriteWave(twice, 8000, 200));
  ASSERT_EQ(m_mgr.Import(twice.c_str(), {.importWaveform = true, .importRegions = true, .keepRegions = true,
                                         .scaleRegions = true}),
            0);
  EXPECT_EQ(Regions(), (std::vector<std::pair<DWORD, DWORD>>{{80, 20}}));
}

TEST_F(ContentTest, ImportedEventsAreScaledToTheOpenSound) {
  const std::string twice = m_dir.Path("twice.wav");
  ASSERT_TRUE(doctest::WriteWave(twice, 8000, 200, 1, 50));  // events at 0, 50, 100, 150
  Events()->AddEventAtSample(9, 3, nullptr, 0);
  ASSERT_EQ(m_mgr.Import(twice.c_str(), {.importEvents = true, .keepEvents = true, .scaleEvents = true}), 0);
  // The file is twice as long as the open sound, so its positions are halved: 50, 100 and 150
  // become 25, 50 and 75. The sound's own event at 3 is kept unscaled and sorted in between.
  EXPECT_EQ(Positions(), (std::vector<DWORD>{0, 3, 25, 50, 75}));
  const S_LMTImportOptions everything{.importWaveform = true,
                                      .importCurves = true,
                                      .scaleCurves = true,
                                      .importEvents = true,
                                      .keepEvents = true,
                                      .scaleEvents = true,
                                      .importRegions = true,
                                      .keepRegions = true,
                                      .scaleRegions = true};
  // With every option set, a file that cannot be read still ends the import with the code that
  // Open gives.
  EXPECT_EQ(m_mgr.Import(m_dir.Path("none.wav").c_str(), everything), 4);
}

class UndoTest : public ContentTest {
 protected:
  // One edit: a level curve on pin 0 at a distinct place.
  void Edit(int k) {
    // A failed ASSERT inside a helper leaves only the helper, so the test itself would go on.
    ASSERT_NE(m_mgr.GetAgent()->AddLevelCurve(0, static_cast<uint32_t>(k), static_cast<uint32_t>(k + 10), 50, 0),
              nullptr);
    // The snapshot is taken after the change. Each entry is thus the state an edit produced, and
    // the entry made by ResetUndo is the state before the first edit.
    m_mgr.PushUndoSnapshot();
  }
  // The base curve is counted too, so n edits give n + 1.
  int Curves() { return m_mgr.GetAgent()->GetPinCurve(0)->GetCount(); }
};

TEST_F(UndoTest, SevenEditsKeepSixSnapshotsAndUndoWalksThem) {
  m_mgr.ResetUndo();
  EXPECT_EQ(m_mgr.GetUndoPosition(), 0);
  EXPECT_FALSE(m_mgr.CanUndo());
  for (int k = 1; k <= 7; ++k) Edit(k);
  // The starting state and seven edits make eight states. With six kept, the start and the state
  // after the first edit have fallen out, and the position points at the last entry, 5.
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
  // Undo at the oldest entry must change nothing, so callers need not ask CanUndo first.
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
  // Entries 0 to 4 existed and the position is 2. The push discards 3 and 4 and stores the new
  // state as 3, which leaves four entries and nothing to redo.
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
  // Called after the setup, so the events, the region and the colour group belong to the state
  // that Undo returns to.
  m_mgr.ResetUndo();
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(0, 10, 59), 1);
  // Entry 0 of a pin is its base curve, so entry 1 is the group's curve. Deleting through this one
  // member removes the group from the group list as well.
  m_mgr.GetAgent()->DeleteColorGroup(m_mgr.GetAgent()->GetPinCurve(4)->At(1));
  // Neither edit records a snapshot by itself. One push covers both, so the single Undo below
  // brings back the samples and the group together.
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

// Undo and redo of a curve edit, of an edit of the sound, and of curves that read the sound: the
// values read after each step are those of a full render of the restored state.
TEST_F(UndoTest, RestoredPinsShowTheRestoredCurves) {
  C_LMTCtrlCurveAgent* a = m_mgr.GetAgent();
  ASSERT_NE(a->AddLevelCurve(1, 0, 50, 30, 0), nullptr);
  // This curve takes its values from the sound, so its pin changes when the samples change, even
  // if the curve itself is untouched.
  ASSERT_NE(a->GetPinCurve(3)->AddEnergy(0, 99, 4, 0, 200, 300, 0, a->GetSoundSamples()), nullptr);
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) a->RerenderPin(pin);
  ASSERT_EQ(m_mgr.SetViewWidth(50), 0);
  // Values and columns exist on every pin before the first snapshot, so undo has to replace
  // finished data and cannot rely on a first render.
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) ASSERT_NE(m_mgr.GetPinColumns(pin, 0), nullptr);
  m_mgr.ResetUndo();
  // Reads the sample count at each call, so the vectors follow the length of the sound: 100 values
  // before the insertion and 110 after it.
  auto values = [&](int pin) {
    std::vector<uint16_t> v(static_cast<size_t>(m_mgr.GetSampleCount()));
    for (size_t i = 0; i < v.size(); ++i) a->GetPinValue(pin, static_cast<uint32_t>(i), &v[i]);
    return v;
  };
  const std::vector<uint16_t> pin1 = values(1), pin3 = values(3);

  a->RenderCurve(0, a->AddLevelCurve(0, 20, 40, 77, 0));
  m_mgr.PushUndoSnapshot();
  ASSERT_EQ(m_mgr.InsertOrDeleteWaveform(0, 0, 9), 1);  // the energy curve now reads other samples
  m_mgr.PushUndoSnapshot();
  const std::vector<uint16_t> pin3Inserted = values(3);

  // Takes back the insertion only; the level curve over 20 to 40 is still there, so sample 30
  // reads 77. The second Undo removes that curve as well.
  m_mgr.Undo();
  uint16_t v = 0;
  a->GetPinValue(0, 30, &v);
  EXPECT_EQ(v, 77);
  EXPECT_EQ(values(3), pin3);
  m_mgr.Undo();
  a->GetPinValue(0, 30, &v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(values(1), pin1);
  EXPECT_EQ(values(3), pin3);
  m_mgr.Redo();
  m_mgr.Redo();
  EXPECT_EQ(m_mgr.GetSampleCount(), 110);
  EXPECT_EQ(values(3), pin3Inserted);
  // Ten samples were inserted at the start, so what was sample 30 is now sample 40.
  a->GetPinValue(0, 40, &v);
  EXPECT_EQ(v, 77);
}

}  // namespace
