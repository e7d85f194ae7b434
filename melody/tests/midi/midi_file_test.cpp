// The MIDI file model against mido, and its byte rules: lengths, running status, merge, clean-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "melody/midi/midi_file.h"
#include "melody/tests/support/mido_reference.h"
#include "melody/tests/support/smf_builder.h"

using namespace melody_test;

namespace {

// Builds small MIDI files in memory, or has mido write them to a temporary folder, loads them into
// C_MidiFileEx and checks the events, tempo, format or bytes that come out. Load feeds a byte
// vector to the model and Saved takes the model's bytes back, so a test can go both ways without
// the disk. The MidoFixtures tests share one folder of mido files and compare both sides as event
// lists; without mido they are skipped, while tests on built bytes still run. BadFiles supplies
// the inputs that loading must refuse.
bool Load(C_MidiFileEx& file, const std::vector<uint8_t>& bytes) { return file.LoadFromBuffer(bytes.data(), bytes.size()); }

std::vector<uint8_t> Saved(C_MidiFile& file) {
  std::string out;
  // EXPECT is used because ASSERT cannot leave a function that returns a value.
  EXPECT_TRUE(file.ToBytes(out));
  return std::vector<uint8_t>(out.begin(), out.end());
}

class MidoFixtures : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    // The files are made once for the suite, not per test. RunMido also gives false when there is
    // no interpreter, so the result is only stored here and SetUp chooses between a skip and a
    // failure.
    made_ = RunMido({"make", folder_->Path()});
  }
  static void TearDownTestSuite() {
    // Removing the folder also removes the saved_ and merged_ files that the tests write beside
    // the fixtures.
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    // This check comes before the one on made_, which is false too when mido is absent: the other
    // order would turn the skip into a failure. Either outcome keeps the test body from running.
    if (MidoPython().empty()) GTEST_SKIP() << "python3-mido is not installed";
    ASSERT_TRUE(made_);
  }
  static TempFolder* folder_;
  static bool made_;
};

TempFolder* MidoFixtures::folder_ = nullptr;
bool MidoFixtures::made_ = false;

TEST_P(MidoFixtures, LoadsTheEventsMidoReads) {
  std::string path = folder_->File(GetParam());
  C_MidiFileEx file(path.c_str());
  ASSERT_TRUE(file.LoadFile());
  EXPECT_EQ(ModelEvents(file), MidoEvents("dump", path));
}

TEST_P(MidoFixtures, SavedFileReadsBackTheSameInMido) {
  std::string path = folder_->File(GetParam());
  C_MidiFileEx file(path.c_str());
  ASSERT_TRUE(file.LoadFile());
  // The prefix keeps the source file intact, as it is dumped again below for the comparison.
  std::string saved = folder_->File(std::string("saved_") + GetParam());
  ASSERT_TRUE(file.SaveFile(saved.c_str()));
  EXPECT_EQ(MidoEvents("dump", saved), MidoEvents("dump", path));
}

TEST_P(MidoFixtures, MergedFileMatchesMidosMerge) {
  std::string path = folder_->File(GetParam());
  C_MidiFileEx file(path.c_str());
  ASSERT_TRUE(file.LoadFile());
  ASSERT_TRUE(file.ConvertFormat(0));
  EXPECT_EQ(file.GetFormat(), 0);
  std::string saved = folder_->File(std::string("merged_") + GetParam());
  ASSERT_TRUE(file.SaveFile(saved.c_str()));
  auto ours = MidoEvents("dump", saved);
  auto theirs = MidoEvents("mergedump", path);
  ASSERT_EQ(ours.size(), 1u);
  ASSERT_EQ(theirs.size(), 1u);
  // Dropping End of Track events also drops their deltas, so the time of the end is not compared.
  // The two checks after this one require that our list ends with that event and holds it exactly
  // once.
  EXPECT_EQ(WithoutEndOfTrack(ours[0]), WithoutEndOfTrack(theirs[0]));
  EXPECT_EQ(ours[0].back().second, "FF2F00");
  EXPECT_EQ(ours[0].size(), WithoutEndOfTrack(ours[0]).size() + 1);
}

// GoogleTest allows only letters, digits and underscores in these names, so the name is cut at the
// first dot: "sysex_meta.mid" becomes "sysex_meta". The parameter itself keeps its extension.
INSTANTIATE_TEST_SUITE_P(Files, MidoFixtures,
                         ::testing::Values("format0_running.mid", "format1_tempo_map.mid", "sysex_meta.mid",
                                           "format1_equal_times.mid", "tempo_changes.mid"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

TEST(MidiFileTest, TempoMapFileGivesTheTempoBeforeTheFirstNote) {
  TempFolder folder;
  // This passes without mido so that the next line can skip; with mido present, a tool that fails
  // is a test failure.
  ASSERT_TRUE(MidoPython().empty() || RunMido({"make", folder.Path()}));
  if (MidoPython().empty()) GTEST_SKIP() << "python3-mido is not installed";
  C_MidiFileEx file(folder.File("format1_tempo_map.mid").c_str());
  ASSERT_TRUE(file.LoadFile());
  EXPECT_EQ(file.GetFormat(), 1);
  EXPECT_EQ(file.GetDivision(), 480);
  EXPECT_EQ(file.GetTempo(), 400000u);
}

TEST(MidiFileTest, HeaderLengthIsNotReadFirstChunkAtByte14) {
  TrackBytes t;
  t.On(0, 0, 60).Off(10, 0, 60).End();
  auto bytes = Smf(0, 96, {t});
  // Byte 7 is the low byte of the header length. It now claims 12 bytes where 6 follow, so a
  // reader that trusted it would look for the first track at byte 20 instead of 14.
  bytes[7] = 12;
  C_MidiFileEx file;
  EXPECT_TRUE(Load(file, bytes));
  EXPECT_EQ(file.GetTrack(0)->GetEventCount(), 3);
}

TEST(MidiFileTest, SystemExclusiveKeepsItsLengthBytes) {
  TrackBytes t;
  t.Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}).Ev(0, {0xF7, 0x02, 0x43, 0xF7}).On(0, 0, 60).End();
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(0, 96, {t})));
  I_MidiTrack* track = file.GetTrack(0);
  // The stored data is the status, the length byte and the 5 bytes it counts: 1 + 1 + 5 = 7. The
  // escape below gives 1 + 1 + 2 = 4.
  EXPECT_EQ(track->GetEvent(0)->GetDataLength(), 7);
  // An F7 escape carries its own length, like F0.
  EXPECT_EQ(track->GetEvent(1)->GetDataLength(), 4);
  EXPECT_EQ(track->GetEvent(2)->GetStatus(), 0x90);
}

TEST(MidiFileTest, MasterVolumeReadFromAFileIsRecognised) {
  TrackBytes t;
  // The length 7 counts everything after it, the closing F7 included. It moves the two volume
  // bytes to indexes 6 and 7; in the bare form further down they are at 5 and 6.
  t.Ev(0, {0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x20, 0x50, 0xF7}).Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}).End();
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(0, 96, {t})));
  auto* mv = static_cast<C_MidiEvent*>(file.GetTrack(0)->GetEvent(0));
  uint8_t x = 0, y = 0;
  EXPECT_TRUE(mv->IsMasterVolume());
  ASSERT_TRUE(mv->GetMasterVolumeBytes(&x, &y));
  EXPECT_EQ(x, 0x20);
  EXPECT_EQ(y, 0x50);
  EXPECT_FALSE(static_cast<C_MidiEvent*>(file.GetTrack(0)->GetEvent(1))->IsMasterVolume());
  // The same message without a length also passes.
  C_MidiEvent bare;
  const uint8_t data[] = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7};
  bare.SetData(data, sizeof data);
  EXPECT_TRUE(bare.IsMasterVolume());
}

TEST(MidiFileTest, RunningStatusIsReadAcrossMetaAndCancelledByMetaOnWriting) {
  TrackBytes t;
  // The two events of bare data bytes rely on the 0x90 of the first note-on, with a tempo event in
  // between.
  t.On(0, 0, 60).Tempo(0, 500000).Ev(0, {62, 100}).Ev(5, {62, 0}).End();
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(0, 96, {t})));
  ASSERT_EQ(file.GetTrack(0)->GetEventCount(), 5);
  EXPECT_EQ(file.GetTrack(0)->GetEvent(2)->GetStatus(), 0x90);
  auto saved = Saved(file);
  // After the tempo meta event the note-on carries its status again; the next one omits it.
  const std::vector<uint8_t> expected = {0x00, 0x90, 60,   100,  0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                         0x00, 0x90, 62,   100,  0x05, 62,   0x00, 0x00, 0xFF, 0x2F, 0x00};
  // The 14-byte file header and the 8-byte track header are passed over, so the comparison starts
  // at the first delta.
  EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 22, saved.end()), expected);
}

TEST(MidiFileTest, MergePutsTrackZeroFirstAtEqualTimesAndEndsOnceAtTheLatestEnd) {
  TrackBytes conductor, notes;
  // The conductor's events fall at ticks 0, 96 and 296. The note track has its note-off and its
  // end at 96, so the single merged end comes 296 - 96 = 200 ticks after the last event.
  conductor.Tempo(0, 400000).Tempo(96, 300000).End(200);
  notes.On(0, 0, 60).Off(96, 0, 60).End();
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(1, 96, {conductor, notes})));
  ASSERT_TRUE(file.ConvertFormat(0));
  ASSERT_EQ(file.TrackCount(), 1);
  auto events = ModelEvents(file)[0];
  // The conductor ends 200 ticks after the last note: that silence belongs to the tune.
  const EventList expected = {{0, "FF5103061A80"}, {0, "903C64"}, {96, "FF51030493E0"}, {0, "803C00"}, {200, "FF2F00"}};
  EXPECT_EQ(events, expected);
}

TEST(MidiFileTest, FormatTwoIsNotMerged) {
  TrackBytes a, b;
  a.On(0, 0, 60).End();
  b.On(0, 1, 60).End();
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(2, 96, {a, b})));
  // Format 1 is refused as well as format 0, so the file cannot be converted in either direction
  // tested.
  EXPECT_FALSE(file.ConvertFormat(0));
  EXPECT_FALSE(file.ConvertFormat(1));
}

TEST(MidiFileTest, NormalizeRemovesEmptyTracksAndFailsWhenNoneIsLeft) {
  TrackBytes a, b;
  a.End();
  // The note stands after End of Track, and such a track still counts as empty. Both tracks are
  // therefore removed, and a file with no track cannot be written either.
  b.End().On(0, 0, 60);
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(1, 96, {a, b})));
  EXPECT_FALSE(file.Normalize());
  EXPECT_EQ(file.TrackCount(), 0);
  std::string out;
  EXPECT_FALSE(file.ToBytes(out));
}

TEST(MidiFileTest, NormalizeAddsAMissingEndOfTrack) {
  TrackBytes a;
  a.On(0, 0, 60).Off(10, 0, 60);
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(0, 96, {a})));
  ASSERT_TRUE(file.Normalize());
  EXPECT_TRUE(file.GetTrack(0)->EndsWithEndOfTrack());
}

TEST(MidiFileTest, RemoveEventMovesItsDeltaToTheNextEvent) {
  TrackBytes a;
  a.On(5, 0, 60).Off(10, 0, 60).End(7);
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(0, 96, {a})));
  I_MidiTrack* track = file.GetTrack(0);
  EXPECT_TRUE(track->RemoveEvent(1));
  // The removed event's 10 ticks are added to the 7 of the end event, so the end stays at tick 22.
  EXPECT_EQ(track->GetEvent(1)->GetDelta(), 17u);
  EXPECT_TRUE(track->RemoveEvent(1));  // the last one: its delta goes nowhere
  EXPECT_EQ(track->GetEventCount(), 1);
  EXPECT_EQ(track->GetEvent(0)->GetDelta(), 5u);
  // One event is left, so index 3 is out of range and is answered with false.
  EXPECT_FALSE(track->RemoveEvent(3));
}

TEST(MidiFileTest, InitialTempoIsTheDefaultWithoutTempoAndIgnoresLateTempo) {
  TrackBytes a, b;
  a.On(10, 0, 60).Off(10, 0, 60).End();
  // The tempo at tick 20 is in another track than the note at tick 10. Times must be compared
  // across tracks to see that it comes too late, which leaves the default of 500000.
  b.Tempo(20, 400000).End();
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(1, 96, {a, b})));
  EXPECT_EQ(file.GetTempo(), 500000u);
}

TEST(MidiFileTest, RemoveLeadingSilenceZeroesDeltasUpToTheFirstNote) {
  TrackBytes a;
  a.Program(50, 0, 3).On(40, 0, 60).Off(10, 0, 60).End();
  C_MidiFileEx file;
  ASSERT_TRUE(Load(file, Smf(0, 96, {a})));
  // The program change at tick 50 and the note at tick 90 both move to tick 0. The 10 ticks after
  // the note-on are its length and must stay.
  file.RemoveLeadingSilence();
  EXPECT_EQ(file.GetTrack(0)->GetEvent(0)->GetDelta(), 0u);
  EXPECT_EQ(file.GetTrack(0)->GetEvent(1)->GetDelta(), 0u);
  EXPECT_EQ(file.GetTrack(0)->GetEvent(2)->GetDelta(), 10u);
}

TEST(MidiFileTest, InsertTrackTurnsFormatZeroIntoOne) {
  C_MidiFileEx file;
  file.InsertTrack(0, file.NewTrack());
  EXPECT_EQ(file.GetFormat(), 0);
  // Index 5 lies beyond the single track present, yet the track is still added. A second track no
  // longer fits format 0, so the format changes with it.
  file.InsertTrack(5, file.NewTrack());
  EXPECT_EQ(file.GetFormat(), 1);
  EXPECT_EQ(file.GetTrackCount(), 2);
}

TEST(MidiFileTest, TempoValueOfACutPayloadIsZero) {
  C_MidiEvent ev;
  // The length byte says 2 and two bytes follow, so the event is consistent in itself but too
  // short for a three-byte tempo. Its type is still recognised; only the value becomes 0.
  const uint8_t cut[] = {0xFF, 0x51, 0x02, 0x07, 0xA1};
  ev.SetData(cut, sizeof cut);
  EXPECT_TRUE(ev.IsTempo());
  EXPECT_EQ(ev.GetTempoValue(), 0u);
}

struct BadFile {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Most cases damage one byte of a good file or hold one bad event, so that a refusal points to a
// single rule. The name becomes part of the test name and must be unique.
std::vector<BadFile> BadFiles() {
  TrackBytes good;
  good.On(0, 0, 60).Off(10, 0, 60).End();
  std::vector<BadFile> cases;
  // An empty vector may return a null data pointer, which reaches the loader with size 0.
  cases.push_back({"empty", {}});
  cases.push_back({"short_header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}});
  auto f = Smf(0, 96, {good});
  f[0] = 'X';
  cases.push_back({"no_mthd", f});
  f = Smf(3, 96, {good});
  cases.push_back({"format_3", f});
  f = Smf(0, 96, {good});
  // Byte 11 is the low byte of the track count.
  f[11] = 0;
  cases.push_back({"no_tracks", f});
  cases.push_back({"division_0", Smf(0, 0, {good})});
  f = Smf(0, 96, {good});
  // Bytes 14 to 17 hold the track chunk's identifier; this changes its last letter.
  f[17] = 'x';
  cases.push_back({"track_id", f});
  f = Smf(0, 96, {good});
  // Byte 21 is the low byte of the chunk length, which now claims 127 bytes.
  f[21] = 0x7F;
  cases.push_back({"chunk_longer_than_file", f});
  f = Smf(0, 96, {good});
  // The header promises two tracks while one chunk follows.
  f[11] = 2;
  cases.push_back({"missing_second_track", f});
  TrackBytes t;
  // There is no earlier status that these two data bytes could take over.
  t.Ev(0, {62, 100});
  cases.push_back({"first_event_running_status", Smf(0, 96, {t})});
  t = TrackBytes();
  t.Ev(0, {0xF0, 0x40, 0x7E, 0xF7});
  cases.push_back({"sysex_longer_than_chunk", Smf(0, 96, {t})});
  t = TrackBytes();
  t.Ev(0, {0xF0, 0x7E, 0x7F});
  cases.push_back({"sysex_without_f7", Smf(0, 96, {t})});
  t = TrackBytes();
  t.Ev(0, {0xFF, 0x01, 0x20, 'a'});
  cases.push_back({"meta_longer_than_chunk", Smf(0, 96, {t})});
  t = TrackBytes();
  t.Ev(0, {0xFF});
  cases.push_back({"meta_without_type", Smf(0, 96, {t})});
  t = TrackBytes();
  // Four bytes with the high bit set make the delta run into a fifth byte; a MIDI delta has at
  // most four.
  t.bytes = {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1};
  cases.push_back({"delta_of_five_bytes", Smf(0, 96, {t})});
  t = TrackBytes();
  t.bytes = {0x00, 0x90, 60};
  cases.push_back({"note_cut", Smf(0, 96, {t})});
  t = TrackBytes();
  t.bytes = {0x00, 0x90, 60, 100, 0x81};
  cases.push_back({"delta_cut", Smf(0, 96, {t})});
  t = TrackBytes();
  // If 0xB2 passed as a velocity, the rest would read as delta 0 and a complete note-on. Only the
  // check on data bytes can refuse this one.
  t.bytes = {0x00, 0x90, 60, 0xB2, 0x00, 0x90, 0x3C, 0x00};
  cases.push_back({"data_byte_above_127", Smf(0, 96, {t})});
  return cases;
}

class BadMidiFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadMidiFile, IsRefused) {
  C_MidiFileEx file;
  EXPECT_FALSE(Load(file, GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadMidiFile, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MidiFileTest, MissingFileDoesNotLoad) {
  // No path was given here, while the second file has a path that cannot be opened.
  C_MidiFileEx none;
  EXPECT_FALSE(none.LoadFile());
  C_MidiFileEx missing("/nonexistent/file.mid");
  EXPECT_FALSE(missing.LoadFile());
}

}  // namespace

namespace {

TEST(MidiFileTest, ATempoOfZeroIsNotTakenAsTheInitialTempo) {
  TrackBytes t;
  t.Tempo(0, 0).On(0, 0, 60).Off(10, 0, 60).End();
  C_MidiFileEx file;
  // The pointer and the size come from two separate temporaries. Both live until the call returns
  // and hold equal bytes, so the size fits the data.
  ASSERT_TRUE(file.LoadFromBuffer(Smf(0, 96, {t}).data(), Smf(0, 96, {t}).size()));
  EXPECT_EQ(file.GetTempo(), 500000u);
}

}  // namespace
