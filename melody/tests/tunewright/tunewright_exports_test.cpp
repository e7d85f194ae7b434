// Tunewright loaded by name: the builder's word conversion with the project's objects, info, dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "melody/tests/support/project_objects.h"
#include "melody/tests/support/record_window.h"
#include "melody/tests/support/smf_builder.h"
#include "melody/tunewright/converter_call_block.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

using namespace melody_test;

namespace {

using ConvertFn = int (*)(HWND, int, const char*, const char*, void**);
using IsFilteredFn = int (*)(void*, void*);
using GetMidiInfoFn = int (*)(const char*, int*);
using LogFn = int (*)(void*, const char*, const char*);

std::vector<uint16_t> WordsOf(const std::string& path) {
  auto bytes = ReadBytes(path);
  std::vector<uint16_t> words;
  // Words are stored low byte first. The test on i + 1 leaves out an odd last byte and also holds
  // for an empty file.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) words.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return words;
}

// Resolves the exports once per test and keeps the call block and its extra record as members, so
// the pointers handed to convert stay valid during the call.
class TunewrightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibrary("Tunewright.dll");
    ASSERT_NE(module_, nullptr);
    convert = reinterpret_cast<ConvertFn>(GetProcAddress(module_, "ConvertResourceToBinaryByChipItemEx"));
    isFiltered = reinterpret_cast<IsFilteredFn>(GetProcAddress(module_, "IsFiltered"));
    midiInfo = reinterpret_cast<GetMidiInfoFn>(GetProcAddress(module_, "GetMidiInfo"));
    log = reinterpret_cast<LogFn>(GetProcAddress(module_, "LogBinaryToEventList"));
    ASSERT_TRUE(convert && isFiltered && midiInfo && log);
  }
  void TearDown() override {
    // module_ is null when loading failed in SetUp, and TearDown runs even then.
    if (module_) FreeLibrary(module_);
  }
  // Call block of the builder: word 0 the record, word 7 {clock, manager, chip}.
  void** Block(ProjectObjects& project, const char* chip, intptr_t clock) {
    extra_ = tagConverterExtra{clock, project.Manager(), chip};
    // The block is reused, so each word is cleared before the two used ones are set. A second
    // Block call overwrites the first, which means that a block is good for one conversion at a
    // time.
    for (auto& w : block_) w = nullptr;
    block_[kCallBlockStatRecord] = project.Record();
    block_[kCallBlockExtra] = &extra_;
    return block_;
  }
  std::string Melody() {
    // Two tracks merged: a program change and a user event, then C4 and B6 on channel 0, and
    // pitch 96 (out of range with middle-C octave 2) on channel 1.
    TrackBytes a, b;
    // Track a alone yields the expected words: 100 ticks of C4, then 10 of B6. The note 96 of
    // track b starts and ends inside the C4.
    a.Program(0, 0, 20).Cc(0, 0, 99, 4).Cc(0, 0, 98, 9).On(0, 0, 60).Off(100, 0, 60).On(0, 0, 95).Off(10, 0, 95).End();
    b.On(0, 1, 96).Off(50, 1, 96).End();
    // The file name matters: the warning text quotes it without its folder.
    return folder_.Write("tune.mid", Smf(1, 100, {a, b}));
  }

  HMODULE module_ = nullptr;
  ConvertFn convert = nullptr;
  IsFilteredFn isFiltered = nullptr;
  GetMidiInfoFn midiInfo = nullptr;
  LogFn log = nullptr;
  TempFolder folder_;
  tagConverterExtra extra_{};
  void* block_[kCallBlockWords] = {};
};

TEST_F(TunewrightTest, ConvertsMidiIntoMelodyWords) {
  ProjectObjects project(true, 2);
  RecordWindow w;
  std::string out = folder_.File("tune.bin");
  // 3276800 Hz at division 100 and 120 beats per minute: one unit per tick.
  ASSERT_EQ(convert(w.hwnd, 0, Melody().c_str(), out.c_str(), Block(project, "K720A050", 3276800)), 1);
  const std::vector<uint16_t> expected = {0x0204, 0x0310, 0x0311, 0x0309, 0x00D0, 0x0064,
                                          0x0100, 0x00FB, 0x000A, 0x0100, 0x0300};
  // The first pause is one word, 0x0064 = 100: the end of the dropped note at tick 50 does not
  // split it. The event's first word 0x0310 has a gap of 0, as the note follows at once.
  EXPECT_EQ(WordsOf(out), expected);
  EXPECT_EQ(project.Instruments(), std::vector<unsigned long>{4});
  EXPECT_EQ(project.Events(), (std::vector<std::pair<int, int>>{{4, 9}}));
  EXPECT_EQ(project.MinNote(), 60);
  EXPECT_EQ(project.MaxNote(), 95);
  // A dropped note is reported as a single warning, kind 2, and the conversion still answers 1;
  // the error for a melody that is too long has kind 3.
  ASSERT_EQ(w.records.size(), 1u);
  EXPECT_EQ(w.records[0].kind, 2);
  EXPECT_EQ(w.records[0].text, "Warning: QIDE has removed some tune.mid notes which are out of range C1~B8.");
}

TEST_F(TunewrightTest, Q720ChipsUseTheirOwnClock) {
  ProjectObjects project(true, 2);
  TrackBytes t;
  t.On(0, 0, 60).Off(100, 0, 60).End();
  std::string midi = folder_.Write("q.mid", Smf(0, 100, {t}));
  std::string out = folder_.File("q.bin");
  // 4096000 Hz: 1.25 units per tick, whatever the block says.
  ASSERT_EQ(convert(nullptr, 0, midi.c_str(), out.c_str(), Block(project, "Q720H001", 1)), 1);
  // 4096000 / 16384 is 250 units a second against 200 ticks, so 100 ticks become 125 units, 0x7D.
  // The clock of 1 in the block has no effect.
  EXPECT_EQ(WordsOf(out), (std::vector<uint16_t>{0x00D0, 0x007D, 0x0100, 0x0300}));
}

TEST_F(TunewrightTest, FailuresToWriteAnswerZero) {
  std::string midi = Melody();
  // The project lacks its part here while the MIDI file and chip are good, so the 0 comes from the
  // project's side.
  ProjectObjects withoutPart(false);
  std::string out = folder_.File("none.bin");
  EXPECT_EQ(convert(nullptr, 0, midi.c_str(), out.c_str(), Block(withoutPart, "K720A050", 3276800)), 0);
  EXPECT_TRUE(ReadAll(out).empty());
  ProjectObjects project;
  EXPECT_EQ(convert(nullptr, 0, midi.c_str(), folder_.File("no/such/folder.bin").c_str(),
                    Block(project, "K720A050", 3276800)),
            0);
  // A null call block is answered with 0 as well.
  EXPECT_EQ(convert(nullptr, 0, midi.c_str(), out.c_str(), nullptr), 0);
  EXPECT_EQ(convert(nullptr, 0, folder_.File("missing.mid").c_str(), out.c_str(), Block(project, "K720A050", 1)), 0);
  TrackBytes a, b;
  a.On(0, 0, 60).End();
  b.On(0, 0, 62).End();
  // Format 2 holds independent sequences rather than tracks that play together, and the conversion
  // refuses it.
  std::string format2 = folder_.Write("f2.mid", Smf(2, 100, {a, b}));
  EXPECT_EQ(convert(nullptr, 0, format2.c_str(), out.c_str(), Block(project, "K720A050", 1)), 0);
}

TEST_F(TunewrightTest, AGapLongerThanTheRomHoldsEndsTheConversion) {
  // A valid format-0 file: 0x0FFFFFFF ticks at 4.9 s a quarter note between a note's on and off.
  TrackBytes t;
  // At this clock the gap is about 2.7 billion units, which would need over 21 million pause words
  // of at most 127 units.
  t.Ev(0, {0xFF, 0x51, 0x03, 0x4B, 0x00, 0x20}).Ev(0, {0x90, 0x3C, 0x50}).Ev(0x0FFFFFFF, {0x80, 0x3C, 0x00}).End();
  std::string midi = folder_.Write("long.mid", Smf(0, 96, {t}));
  ProjectObjects project(true, 2);
  RecordWindow w;
  std::string out = folder_.File("long.bin");
  EXPECT_EQ(convert(w.hwnd, 0, midi.c_str(), out.c_str(), Block(project, "K720A050", 3276800)), 0);
  // Unlike a dropped note, this ends the conversion: no output file exists afterwards, and the
  // window gets one error that names the MIDI file.
  EXPECT_FALSE(pfs::FileExists(out));
  ASSERT_EQ(w.records.size(), 1u);
  EXPECT_EQ(w.records[0].kind, 3);
  EXPECT_EQ(w.records[0].text, "Error: long.mid is too long: its melody words do not fit into the chip's ROM.");
}

TEST_F(TunewrightTest, IsFilteredAndMidiInfo) {
  // This module's IsFiltered answers 1 even for two null arguments.
  EXPECT_EQ(isFiltered(nullptr, nullptr), 1);
  int info[3] = {0, 0, 0};
  EXPECT_EQ(midiInfo(Melody().c_str(), info), 1);
  EXPECT_EQ(info[0], 1);
  EXPECT_EQ(info[1], 100);
  // Melody writes no tempo event, so this is the MIDI default of 500000 us a quarter, 120 beats
  // per minute.
  EXPECT_EQ(info[2], 500000);
  EXPECT_EQ(midiInfo(folder_.File("x.mid").c_str(), info), 0);
  // The array still held the values of the call before, so zeros here show that a failed read
  // clears it.
  EXPECT_EQ(info[0] + info[1] + info[2], 0);
}

TEST_F(TunewrightTest, LogBinaryToEventListPrintsNoteOnC6AndEnd) {
  // Two words, low byte first: 0x00D0, a note-on, and 0x0300, the end.
  std::string words = folder_.Write("w.bin", {0xD0, 0x00, 0x00, 0x03});
  std::string text = folder_.File("w.txt");
  EXPECT_EQ(log(nullptr, words.c_str(), text.c_str()), 1);
  EXPECT_EQ(ReadAll(text), "CODE\tEVENT TYPE\r\n------------------------------\r\n"
                           "00D0\tNOTE ON C6 (ch=0, octave=5, tone=0)\r\n0300\tEND\r\n");
  std::string empty = folder_.Write("e.bin", {});
  // An empty input answers 0, yet the text file is rewritten with the heading alone, replacing the
  // lines of the first dump.
  EXPECT_EQ(log(nullptr, empty.c_str(), text.c_str()), 0);
  EXPECT_EQ(ReadAll(text), "CODE\tEVENT TYPE\r\n------------------------------\r\n");
  EXPECT_EQ(log(nullptr, folder_.File("missing.bin").c_str(), text.c_str()), 0);
}

}  // namespace
