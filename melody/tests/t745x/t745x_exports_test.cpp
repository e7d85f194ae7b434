// T745x loaded by name: every export looked up by name (decorated ones too) and called.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "melody/t745x/cmf746.h"
#include "melody/t745x/midi_filter.h"
#include "melody/tests/support/project_objects.h"
#include "melody/tests/support/record_window.h"
#include "melody/tests/support/smf_builder.h"
#include "platform/module/module.h"
#include "platform/msg/uihost.h"

using namespace melody_test;

namespace {

using InitialFn = int (*)(tagMidiFilterSettings*);
using CreateInstanceFn = void* (*)(const char*);
using MidiFilterFn = int (*)(HWND, const char*, const char*, tagMidiFilterSettings*);
using FilterWithAudioStreamFn = int (*)(HWND, const char*, const char*, tagMidiFilterSettings*, void*);
using IsFilteredFn = int (*)(HWND, const char*);
using GetMidiInfoFn = int (*)(const char*, int*);
using GetFormatFn = int (*)(const char*, int*);
using GetResourceEventInfoFn = int (*)(HWND, void*, const char*, void*);
using ConvertFn = int (*)(HWND, tagMidiFilterSettings*, const char*, const char*, void*);

// Each test gets a freshly loaded module and its own temporary folder. Get fetches an export,
// Record prepares a settings record through the module's own Initial, and Melody writes the common
// source file.
class T745xTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibrary("T745x.dll");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // module_ stays null when loading failed in SetUp, and TearDown still runs then.
    if (module_) FreeLibrary(module_);
  }
  // F must match the export's real signature, because the cast checks nothing. EXPECT is used
  // since the ASSERT macros work only in functions returning void; a missing name is reported and
  // null is returned.
  template <class F>
  F Get(const char* name) {
    auto f = reinterpret_cast<F>(GetProcAddress(module_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  tagMidiFilterSettings Record(const char* chip) {
    tagMidiFilterSettings s{};
    // The chip name has to be in the record before Initial is called, as it selects the defaults.
    // snprintf cuts a long name and still terminates it.
    std::snprintf(s.chipName, sizeof s.chipName, "%s", chip);
    EXPECT_EQ(Get<InitialFn>("Initial")(&s), 1);
    return s;
  }
  std::string Melody(const std::string& name) {
    TrackBytes conductor, notes;
    conductor.Tempo(0, 400000).End();
    // Channel 10 plays note 60 with program 5, and channel 9, the General MIDI percussion channel
    // counted from 0, plays note 36. Controllers 99 = 3 and 98 = 7 form one user event. Later
    // tests expect instruments 5 and 36 + 128 and the event {3, 7} from this track.
    notes.Program(0, 10, 5).On(0, 10, 60).Off(96, 10, 60).Cc(0, 2, 99, 3).Cc(0, 2, 98, 7).On(0, 9, 36).Off(10, 9, 36).End();
    return folder_.Write(name, Smf(1, 96, {conductor, notes}));
  }

  HMODULE module_ = nullptr;
  TempFolder folder_;
};

TEST_F(T745xTest, InitialFillsTheChipDefaults) {
  tagMidiFilterSettings k722 = Record("K722D");
  // The unary plus hands the macro a promoted copy of the value, so no reference is bound to the
  // field inside the record.
  EXPECT_EQ(+k722.CompressedFormat, 1);
  EXPECT_EQ(+k722.SystemClock, 8000000);
  EXPECT_EQ(+k722.createOutput, 1);
  tagMidiFilterSettings k745 = Record("K745");
  EXPECT_EQ(+k745.CompressedFormat, 0);
  EXPECT_EQ(+k745.SystemClock, 6310100);
  auto initial = Get<InitialFn>("Initial");
  EXPECT_EQ(initial(nullptr), 0);
  tagMidiFilterSettings unknown{};
  // Four characters are copied without a terminator; the zero-initialized record supplies it.
  std::memcpy(unknown.chipName, "X999", 4);
  EXPECT_EQ(initial(&unknown), 0);
  // A chip name without its terminator is read within its 32 bytes.
  tagMidiFilterSettings full{};
  std::memset(full.chipName, 'K', sizeof full.chipName);
  EXPECT_EQ(initial(&full), 0);
}

TEST_F(T745xTest, CreateInstanceThroughItsDecoratedName) {
  // The decorated form of a stdcall name is an underscore, the name, and the bytes of its
  // arguments: one 32-bit pointer gives @4.
  auto create = Get<CreateInstanceFn>("_CreateInstance@4");
  ASSERT_NE(create, nullptr);
  void* filter = create("K745D");
  ASSERT_NE(filter, nullptr);
  // The caller owns the object that CreateInstance returns and deletes it as a C_MidiFilter. An
  // unknown chip name gives null instead.
  delete static_cast<C_MidiFilter*>(filter);
  EXPECT_EQ(create("Z1"), nullptr);
}

TEST_F(T745xTest, MidiFilterWritesKcm1WithTheChannelCountsEventBytes) {
  RecordWindow w;
  std::string src = Melody("song.mid");
  auto filter = Get<MidiFilterFn>("MidiFilter");
  // The same song is written twice and just the channel count differs. The last byte shows it:
  // 0x78 with bit 7 set is 0xF8, and 0x38 with bit 7 set is 0xB8.
  for (int channels : {16, 8}) {
    tagMidiFilterSettings s = Record("K722D");
    s.ChannelNo = static_cast<uint16_t>(channels);
    std::string out = folder_.File("song" + std::to_string(channels) + ".bin");
    // MidiFilter answers 0 for success and a positive code for a failure, the reverse of Initial,
    // where 1 is success.
    EXPECT_EQ(filter(w.hwnd, src.c_str(), out.c_str(), &s), 0);
    auto bytes = ReadBytes(out);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KCM1");
    // The end of the track carries the channel mask: 0x78 with 16 channels, 0x38 with 8.
    EXPECT_EQ(bytes.back(), channels == 16 ? 0xF8 : 0xB8) << channels;
    EXPECT_EQ(ReadBytes(folder_.File("song" + std::to_string(channels) + ".128")).size(), 0u);
  }
  EXPECT_TRUE(w.HasText("Filtering midi file ..."));
  EXPECT_TRUE(w.HasText(src + " - 0 error(s), 0 warning(s)."));
}

TEST_F(T745xTest, ChipWithoutWriterWritesNothingAndSucceeds) {
  std::string src = Melody("song.mid");
  // The output exists beforehand with known bytes, so a run that merely emptied or recreated it
  // would show up below.
  std::string out = folder_.Write("kept.bin", {1, 2, 3});
  tagMidiFilterSettings s = Record("Q785");
  s.CompressedFormat = 1;
  EXPECT_EQ(Get<MidiFilterFn>("MidiFilter")(nullptr, src.c_str(), out.c_str(), &s), 0);
  EXPECT_EQ(ReadBytes(out), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(T745xTest, ChipMissingFromTheSeriesIsCode7) {
  RecordWindow w;
  std::string src = Melody("song.mid");
  tagMidiFilterSettings s = Record("K745");
  // The name is changed after Record, because Record expects Initial to succeed and Initial
  // refuses an unknown chip. The other fields therefore keep valid K745 defaults and the name
  // alone causes code 7.
  std::snprintf(s.chipName, sizeof s.chipName, "K999");
  EXPECT_EQ(Get<MidiFilterFn>("MidiFilter")(w.hwnd, src.c_str(), folder_.File("o.mid").c_str(), &s), 7);
  EXPECT_TRUE(w.HasText("Error : Can't convert midi format."));
  // The error text arrives without the closing summary line that a successful run posts.
  EXPECT_FALSE(w.HasText(src + " - 1 error(s), 0 warning(s)."));
}

TEST_F(T745xTest, UnwritableOutputIsAFailure) {
  RecordWindow w;
  std::string src = Melody("song.mid");
  // The parent folders do not exist, so the output cannot be created.
  std::string out = folder_.File("missing/folder/out.bin");
  tagMidiFilterSettings s = Record("K722D");
  EXPECT_EQ(Get<MidiFilterFn>("MidiFilter")(w.hwnd, src.c_str(), out.c_str(), &s), 3);
  EXPECT_TRUE(w.HasText("Error : Can't write file."));
  // Repeated with K745, whose CompressedFormat default is 0 where K722D has 1, so both kinds of
  // output must give code 3.
  s = Record("K745");
  EXPECT_EQ(Get<MidiFilterFn>("MidiFilter")(w.hwnd, src.c_str(), out.c_str(), &s), 3);
}

TEST_F(T745xTest, UnreadableSourceIsCodeOne) {
  RecordWindow w;
  tagMidiFilterSettings s = Record("K745");
  // The header tag is followed by one byte of its four-byte length, so the file opens but cannot
  // be parsed. The code and text are those of a file that cannot be opened.
  std::string bad = folder_.Write("bad.mid", {'M', 'T', 'h', 'd', 0});
  EXPECT_EQ(Get<MidiFilterFn>("MidiFilter")(w.hwnd, bad.c_str(), folder_.File("o.mid").c_str(), &s), 1);
  EXPECT_TRUE(w.HasText("Error : Can't open file."));
}

TEST_F(T745xTest, WithoutCreateOutputOnlyAnExistingOutputIsWritten) {
  std::string src = Melody("song.mid");
  tagMidiFilterSettings s = Record("K745");
  // With createOutput at 0 an absent output is not created, and the call answers 1.
  s.createOutput = 0;
  std::string out = folder_.File("absent.mid");
  EXPECT_EQ(Get<MidiFilterFn>("MidiFilter")(nullptr, src.c_str(), out.c_str(), &s), 1);
  EXPECT_TRUE(ReadAll(out).empty());
}

TEST_F(T745xTest, FilteredMidiOutputLogAndIsFiltered) {
  std::string src = Melody("song.mid");
  tagMidiFilterSettings s = Record("K745");
  s.GenerateLogFile = 1;
  s.RemoveSilence = 1;
  std::string out = folder_.File("filtered.mid");
  EXPECT_EQ(Get<MidiFilterFn>("MidiFilter")(nullptr, src.c_str(), out.c_str(), &s), 0);
  auto isFiltered = Get<IsFilteredFn>("IsFiltered");
  EXPECT_EQ(isFiltered(nullptr, out.c_str()), 1);
  EXPECT_EQ(isFiltered(nullptr, src.c_str()), 0);
  // The log lies beside the output and has its name with the extension .log.
  EXPECT_NE(ReadAll(folder_.File("filtered.log")).find("*****Track #0*****"), std::string::npos);
  int info[3] = {-1, -1, -1};
  EXPECT_EQ(Get<GetMidiInfoFn>("GetMidiInfo")(out.c_str(), info), 1);
  // The source is format 1 with two tracks; the filtered file is format 0.
  EXPECT_EQ(info[0], 0);
  uihost::install();
  uihost::reset();
  // Without a window the error appears in a message box. The answer is set before the call so that
  // the box closes without a user.
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(isFiltered(nullptr, folder_.File("none.mid").c_str()), 0);
  ASSERT_EQ(uihost::records().size(), 1u);
  EXPECT_EQ(uihost::records()[0].text, "Error : Can't read file.");
  uihost::uninstall();
}

TEST_F(T745xTest, FilterWithAudioStreamWritesClipsForK746) {
  // GetEntry returns pointers into the object's own array, so the stream has to live until the
  // export returns. GetCount must agree with the array's size, as the index is not checked.
  struct Stream : I_MelodyAudioStream {
    int GetCount() override { return 2; }
    const tagAudioStreamEntry* GetEntry(int i) override { return &entries[i]; }
    tagAudioStreamEntry entries[2] = {{"a.wav", 1, 0}, {"b.wav", 1, 0}};
  } stream;
  TrackBytes t;
  t.On(0, 9, 97, 127).Off(10, 9, 97).End();
  std::string src = folder_.Write("clip.mid", Smf(0, 480, {t}));
  tagMidiFilterSettings s = Record("K746");
  s.CompressedFormat = 1;
  s.PolyphonyNo = -1;
  std::string out = folder_.File("clip.bin");
  ASSERT_EQ(Get<FilterWithAudioStreamFn>("FilterWithAudioStream")(nullptr, src.c_str(), out.c_str(), &s, &stream), 0);
  auto bytes = ReadBytes(out);
  const std::vector<uint8_t> clip = {0xCC, 0x07, 0x01, 0xF0, 0x00, 0x00};
  // The clip bytes are searched for in the whole file, so the test does not depend on their
  // offset.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), clip.begin(), clip.end()), bytes.end());
  // The compressed output of K746 starts with KCM2, while K722D gives KCM1.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KCM2");
}

TEST_F(T745xTest, MidiInfoAndDecoratedGetFormat) {
  std::string src = Melody("song.mid");
  int info[3] = {0, 0, 0};
  EXPECT_EQ(Get<GetMidiInfoFn>("GetMidiInfo")(src.c_str(), info), 1);
  // The three numbers are format, ticks per quarter and microseconds per quarter, as written by
  // Melody: 1, 96 and 400000.
  EXPECT_EQ(info[0], 1);
  EXPECT_EQ(info[1], 96);
  EXPECT_EQ(info[2], 400000);
  // The sevens show that a failed call sets the array to zero and does not just leave it.
  int bad[3] = {7, 7, 7};
  EXPECT_EQ(Get<GetMidiInfoFn>("GetMidiInfo")(folder_.File("none.mid").c_str(), bad), 0);
  EXPECT_EQ(bad[0] + bad[1] + bad[2], 0);
  int format = -1;
  // Two 32-bit pointer arguments make 8 bytes, hence @8.
  EXPECT_EQ(Get<GetFormatFn>("_GetFormat@8")(src.c_str(), &format), 1);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(Get<GetFormatFn>("_GetFormat@8")(folder_.File("none.mid").c_str(), &format), 0);
}

TEST_F(T745xTest, ResourceEventInfoFillsTheStatisticsRecord) {
  ProjectObjects project;
  std::string src = Melody("song.mid");
  EXPECT_EQ(Get<GetResourceEventInfoFn>("GetResourceEventInfo")(nullptr, nullptr, src.c_str(), project.Record()), 1);
  // Program 5 is listed by its number, and the percussion note 36 is listed as 36 + 128 = 164,
  // which keeps the two kinds apart.
  EXPECT_EQ(project.Instruments(), (std::vector<unsigned long>{5, 36 + 128}));
  EXPECT_EQ(project.Events(), (std::vector<std::pair<int, int>>{{3, 7}}));
  // A null record is accepted: the file is still read and the answer is 1.
  EXPECT_EQ(Get<GetResourceEventInfoFn>("GetResourceEventInfo")(nullptr, nullptr, src.c_str(), nullptr), 1);
  RecordWindow w;
  EXPECT_EQ(Get<GetResourceEventInfoFn>("GetResourceEventInfo")(w.hwnd, nullptr, folder_.File("x.mid").c_str(), nullptr), 0);
  EXPECT_TRUE(w.HasText("Error : Can't read file."));
}

TEST_F(T745xTest, ConvertResourceWritesAssemblerText) {
  ProjectObjects project;
  Melody("my song (1)");  // the MIDI file beside the source, named like the destination
  std::string src = folder_.Write("converted.bin", {0, 1, 2, 3, 4, 5, 6, 7, 0xFE, 0xFF});
  std::string dst = folder_.File("my song (1).asm");
  tagMidiFilterSettings s = Record("K745");
  // The label is the destination's file name in capitals, with each space as '*', '(' as '_' and
  // ')' left out. Ten input bytes give one row of eight and one of two.
  EXPECT_EQ(Get<ConvertFn>("ConvertResource")(nullptr, &s, src.c_str(), dst.c_str(), project.Record()), 1);
  EXPECT_EQ(ReadAll(dst),
            "    SYMBOLS\r\n    PUBLIC  MY*SONG*_1.ASM\r\n    AUDIO_DATA:      SECTION\r\nMY*SONG*_1.ASM:\r\n"
            "    DB      00H, 01H, 02H, 03H, 04H, 05H, 06H, 07H\r\n    DB      FEH, FFH\r\n");
  // The two instruments come from the MIDI file; converted.bin holds plain bytes.
  EXPECT_EQ(project.Instruments().size(), 2u);
}

TEST_F(T745xTest, ConvertResourceToBinaryCopiesAndReportsMissingInput) {
  // The MIDI file's name is that of copy.bin without its extension. Both calls that write to
  // copy.bin find it, so the second one fails for its missing input alone.
  Melody("copy");
  std::string src = folder_.Write("copy.src", {9, 8, 7});
  std::string dst = folder_.File("copy.bin");
  tagMidiFilterSettings s = Record("K745");
  auto convert = Get<ConvertFn>("ConvertResourceToBinary");
  EXPECT_EQ(convert(nullptr, &s, src.c_str(), dst.c_str(), nullptr), 1);
  EXPECT_EQ(ReadBytes(dst), (std::vector<uint8_t>{9, 8, 7}));
  uihost::install();
  uihost::reset();
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(convert(nullptr, &s, folder_.File("gone.src").c_str(), dst.c_str(), nullptr), 0);
  ASSERT_EQ(uihost::records().size(), 1u);
  EXPECT_EQ(uihost::records()[0].text, "Can't open input file.");
  uihost::uninstall();
  // Without the MIDI file beside the source nothing is converted.
  EXPECT_EQ(convert(nullptr, &s, src.c_str(), folder_.File("other.bin").c_str(), nullptr), 0);
}

}  // namespace
