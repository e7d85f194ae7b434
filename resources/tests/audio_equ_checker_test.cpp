// The audio-equation checker with the module stand-ins: silences as resources and melody files (read back by
// python3-mido and by our MIDI model), event/melody mixing, the chip's limits, and every error failing the check.
#include <gtest/gtest.h>

#include "melody/midi/midi_file.h"
#include "melody/tests/support/smf_builder.h"
#include "platform/fs/fs.h"
#include "project/module_stat_info_mgr.h"
#include "resources/audio_equ_checker.h"
#include "resources/res_systematizer.h"
#include "resources/tests/res_test_support.h"

using namespace res_test;

namespace {

// Runs the audio-equation checker and the resource systematizer on small files written to a
// temporary folder, then compares their results, messages and records. Melody builds the usual
// input: a one-track file whose single note lasts 96 ticks, one quarter note at the default
// division. CheckerTest owns the folder, project and host window; a recording repository shows
// what the checker stored. SystematizerTest builds on that fixture and works on the project's own
// lists. Window records pile up within a test, so they are cleared between checks whose messages
// are compared.
std::string Melody(uint16_t division = 96, uint32_t tempo = 500000) {
  melody_test::TrackBytes t;
  t.Tempo(0, tempo).Program(0, 0, 1).On(0, 0, 60).Off(96, 0, 60).End();
  auto bytes = melody_test::Smf(0, division, {t});
  return std::string(bytes.begin(), bytes.end());
}

// Repository of the checks that only records what is added.
class Repository final : public I_ResInfoManipulator {
 public:
  // Returning 0 and leaving the info untouched tells the checker that nothing is known under the
  // title, so it has to work out the details itself. The titles are kept in call order, which lets
  // a test look at the last one.
  int FillResInfo(const char* title, I_ResInfo*) override {
    looked.push_back(title);
    return 0;
  }
  // Copies the values at once, so the tests do not depend on how long the checker keeps the info
  // alive. Value 5 is compared as the format and value 3 as the file length in bytes.
  int StoreResInfo(I_ResInfo* info, const char*, int) override {
    added.push_back({info->GetName(), info->GetSecondName(), info->GetValue5(), info->GetValue3()});
    return 1;
  }
  struct Added {
    std::string name, path;
    int format, length;
  };
  std::vector<std::string> looked;
  std::vector<Added> added;
};

class CheckerTest : public ::testing::Test {
 protected:
  // The search folder is added with its trailing slash. The clock of 4096000 Hz is part of the
  // expected sample-rate messages, so changing it here breaks their texts.
  CheckerTest() {
    dirs.Add((dir.path() + "/").c_str());
    mgr.KestrulInfo().SetSystemClockFrequency(4096000);
  }
  bool Check(const char* chip, const char* text, I_ResInfoManipulator* repo, I_EquationItemList** list = nullptr) {
    C_AudioEquChecker checker(&mgr);
    I_EquationItemList* got = nullptr;
    bool ok = checker.CheckEquations(host.hwnd, chip, text, "main.ksf", 12, &dirs, repo, &got);
    if (list)
      *list = got;
    else if (got)
      got->Release();
    return ok;
  }
  // Selects by record kind and keeps the order of arrival, so comparisons with a vector also check
  // the order of the messages.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& r : host.records)
      if (r.kind == kOutputError) out.push_back(r.text);
    return out;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& r : host.records)
      if (r.kind == kOutputWarning) out.push_back(r.text);
    return out;
  }
  TempDir dir;
  StandinLogs logs;
  RecordWindow host;
  C_ModuleStatInfoMgr mgr;
  C_CUStringList dirs;
};

}  // namespace

// After a melody, silence has to be a melody too: the checker writes a MIDI file into the search
// folder and plays it on the channel of the item before it.
TEST_F(CheckerTest, SilenceAfterAMelodyBecomesASilenceMelodyFile) {
  dir.write("tune.mid", Melody());
  Repository repo;
  I_EquationItemList* list = nullptr;
  ASSERT_TRUE(Check("K722D", "tune<MI1>+[1500msec]", &repo, &list)) << ::testing::PrintToString(Errors());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 2);
  I_EquationItem* silence = list->GetAt(1);
  // The item counts as an ordinary melody, not as silence, because a real file stands behind it.
  EXPECT_EQ(silence->IsSilence(), 0);
  EXPECT_STREQ(silence->GetResourceName(), "_MIDI_SIL1500");
  EXPECT_STREQ(silence->GetChannel(), "MI1");
  std::string path = dir.file("_MIDI_SIL1500.mid");
  EXPECT_EQ(silence->GetFilePath(), path);
  list->Release();
  // The melody is stored first and the generated file second, so index 1 is the silence.
  ASSERT_EQ(repo.added.size(), 2u);
  EXPECT_EQ(repo.added[1].name, "_MIDI_SIL1500.mid");
  EXPECT_EQ(repo.added[1].format, 9);
  EXPECT_EQ(repo.added[1].length, static_cast<int>(pfs::GetFileLength(path)));
  // Our own model reads it as one track of 360 ticks at 120 per quarter note.
  C_MidiFile model(path.c_str());
  ASSERT_TRUE(model.LoadFile());
  EXPECT_EQ(model.GetDivision(), 120);
  ASSERT_EQ(model.TrackCount(), 1);
  // At 120 ticks per quarter note and the standard MIDI default of 500000 microseconds per
  // quarter, a second has 240 ticks, so 1500 ms are 360 ticks.
  EXPECT_EQ(model.GetTrack(0)->GetEvent(0)->GetDelta(), 360u);
  // And python3-mido, independently, as 1.5 seconds.
  if (!HavePython()) GTEST_SKIP() << "python3 not installed";
  std::string out;
  int rc = res_test::Run({"/usr/bin/python3", "-c", "import mido,sys; print('%.3f' % mido.MidiFile(sys.argv[1]).length)", path}, &out);
  // The checks above have already run by now, so a machine without the Python module loses only
  // the independent reading.
  if (rc != 0) GTEST_SKIP() << "python3-mido not installed";
  EXPECT_EQ(out, "1.500\n");
}

// After a sound no file is generated. The silence becomes a resource with a made-up path that
// carries the length in milliseconds, and it takes over channel SP2 from the sound.
TEST_F(CheckerTest, SilenceAfterASoundBecomesASilenceResource) {
  dir.write("hello.wav", Wave(8000, 800));
  Repository repo;
  I_EquationItemList* list = nullptr;
  ASSERT_TRUE(Check("K722D", "hello<SP2>+[1500msec]", &repo, &list)) << ::testing::PrintToString(Errors());
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_STREQ(list->GetAt(1)->GetFilePath(), "C:\\{1500}.sil");
  EXPECT_STREQ(list->GetAt(1)->GetChannel(), "SP2");
  EXPECT_EQ(list->GetAt(1)->IsSilence(), 1);
  list->Release();
  ASSERT_EQ(repo.added.size(), 2u);
  EXPECT_EQ(repo.added[1].name, "{1500}.sil");
  EXPECT_EQ(repo.added[1].format, 11);
  // The lookup uses the bare title, while the stored name above has the extension as well.
  EXPECT_EQ(repo.looked.back(), "{1500}");
  // The sound's own record: its compressed format and its path.
  EXPECT_EQ(repo.added[0].format, 2);
}

// A sound's compressed format is the first the project's synthesis library takes on its channel; without a
// library named, the first of the chip's.
TEST_F(CheckerTest, TheProjectsLibraryChoosesTheCompressedFormat) {
  dir.write("hello.wav", Wave(8000, 800));
  struct Case {
    const char* library;
    int format;
  } cases[] = {{"", 2}, {"KTwo.lib", 5}};
  for (const Case& c : cases) {
    // The project is shared by both rows, so the library is set in each round, the empty name
    // included.
    mgr.KestrulInfo().SetSynthesisLibrary(c.library);
    // A new repository for each row keeps the count of one stored resource valid.
    Repository repo;
    ASSERT_TRUE(Check("K722L100", "hello<SP1>", &repo)) << c.library << ::testing::PrintToString(Errors());
    ASSERT_EQ(repo.added.size(), 1u) << c.library;
    EXPECT_EQ(repo.added[0].format, c.format) << c.library;
  }
}

TEST_F(CheckerTest, SilenceAfterAMelodyWithoutSearchFolderIsAnError) {
  dir.write("tune.mid", Melody());
  C_CUStringList none;
  C_ModuleStatInfoMgr project;
  // With no folder to search, the project's own record supplies the path of the melody. The one
  // error left is then that the silence file has no folder to go to.
  project.AddResInfo(dir.file("tune.mid").c_str(), "", 0);
  C_AudioEquChecker checker(&project);
  Repository repo;
  I_EquationItemList* list = nullptr;
  EXPECT_FALSE(checker.CheckEquations(host.hwnd, "K722D", "tune<MI1>+[1500msec]", "main.ksf", 3, &none, &repo, &list));
  if (list) list->Release();
  EXPECT_EQ(Errors(), std::vector<std::string>{"(3)Can't generate a midi file for silence _MIDI_SIL1500."});
}

// Goes through the forbidden mixtures one at a time: two format 59 events, a melody with such an
// event, and a format 45 event followed by silence. Two format 45 events in a row are allowed,
// which shows that the first rule depends on the format.
TEST_F(CheckerTest, EventResourcesAndMelodiesInOneEquation) {
  dir.write("a.20ev", "20EV-a");
  dir.write("b.20ev", "20EV-b");
  dir.write("tune.mid", Melody());
  Repository repo;
  EXPECT_FALSE(Check("K722D", "a<SP1,FORMAT=59>+b<SP1,FORMAT=59>", &repo));
  EXPECT_EQ(Errors(), std::vector<std::string>{"(12)Cannot play two EVO at same equation list."});
  // Errors reads all records since the last clear, so without this the next comparison would also
  // see the message before it.
  host.records.clear();
  EXPECT_FALSE(Check("K722D", "tune<MI1>+a<SP1,FORMAT=59>", &repo));
  EXPECT_EQ(Errors(), std::vector<std::string>{"(12)Cannot play EVO and MIDI at same equation list."});
  host.records.clear();
  dir.write("x.wio", Wave(8000, 10));
  dir.write("y.wio", Wave(8000, 10));
  EXPECT_TRUE(Check("K722D", "x<EV1,FORMAT=45>+y<EV1,FORMAT=45>", &repo)) << ::testing::PrintToString(Errors());
  host.records.clear();
  EXPECT_FALSE(Check("K722D", "x<EV1,FORMAT=45>+[100msec]", &repo));
  EXPECT_EQ(Errors(), std::vector<std::string>{
                          "(12)Limitation: EVO can not be combined with a silence frame (EVO+ [silence])."});
}

// Each limit is tried at its edge. K720A050 refuses 1999 Hz and takes 2000 Hz; K728A100 takes
// 11264 Hz silently and only warns at 11265 Hz; K742A100 refuses 499 Hz. A null text means that no
// message of that kind may appear.
TEST_F(CheckerTest, SampleRateLimitsByChipFamily) {
  struct Case {
    const char* chip;
    int rate;
    bool ok;
    const char* error;
    const char* warning;
  } cases[] = {
      {"K720A050", 1999, false,
       "(12)hello sample rate 1999Hz is too small (no less than 2000Hz in system clock 4096000Hz.)", nullptr},
      {"K720A050", 2000, true, nullptr, nullptr},
      {"K728A100", 11265, true, nullptr, "(12)hello sample rate over 11264Hz in system clock 4096000Hz. "},
      {"K728A100", 11264, true, nullptr, nullptr},
      {"K742A100", 499, false, "(12)hello sample rate smaller 500Hz in system clock 4096000Hz. ", nullptr},
  };
  for (const Case& c : cases) {
    // The same file is overwritten for each row, so the equation text stays the same and only the
    // rate and chip differ.
    dir.write("hello.wav", Wave(c.rate, 400));
    host.records.clear();
    Repository repo;
    EXPECT_EQ(Check(c.chip, "hello", &repo), c.ok) << c.chip << " " << c.rate;
    std::vector<std::string> errors = Errors(), warnings = Warnings();
    if (c.error)
      EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.chip;
    else
      EXPECT_TRUE(errors.empty()) << c.chip << ::testing::PrintToString(errors);
    if (c.warning)
      EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << c.chip;
    else
      EXPECT_TRUE(warnings.empty()) << c.chip << ::testing::PrintToString(warnings);
  }
}

// The hyphen makes the name invalid for an equation although the file exists. A failed check can
// therefore still have stored resources, and callers must not take false to mean that nothing was
// added.
TEST_F(CheckerTest, NameErrorsFailTheCheckAfterItWentOn) {
  dir.write("he-llo.wav", Wave(8000, 100));
  Repository repo;
  EXPECT_FALSE(Check("K722D", "he-llo<SP1>", &repo));
  EXPECT_EQ(Errors(), std::vector<std::string>{"(12)parser fail, or sound file name invalid!"});
  // The check went on: the resource was still recorded.
  EXPECT_EQ(repo.added.size(), 1u);
}

// Values out of range, 40 for a pan of 0-31 and 99 for a volume of 0-15, are reported but do not
// fail the check. The pan warning is expected before the volume warning.
TEST_F(CheckerTest, PanAndVolumeWarningsLeaveTheCheckSuccessful) {
  dir.write("hello.wav", Wave(8000, 100));
  Repository repo;
  EXPECT_TRUE(Check("K728C100", "hello<SP1,LPAN=40,VOLUME=99>", &repo));
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"(12)40 left pan over size for K728C100 0-31",
                                                  "(12)99 volume over size for K728C100 0-15"}));
}

// The tick limit depends on the chip: a division of 960 is over the 480 that K722D supports, while
// K745D100 accepts the same file.
TEST_F(CheckerTest, MelodyTicksAndTempo) {
  Repository repo;
  dir.write("deep.mid", Melody(960));
  EXPECT_FALSE(Check("K722D", "deep<MI1>", &repo));
  EXPECT_EQ(Errors(), std::vector<std::string>{"(12)No support for tick value 960, it can't be over 480"});
  host.records.clear();
  EXPECT_TRUE(Check("K745D100", "deep<MI1>", &repo)) << ::testing::PrintToString(Errors());
  I_EquationItemList* list = nullptr;
  dir.write("tune.mid", Melody(96, 500000));
  ASSERT_TRUE(Check("K722D", "tune<MI1>", &repo, &list));
  // The tempo is given in beats per minute: 60000000 / 500000 microseconds per quarter note = 120.
  EXPECT_EQ(list->GetAt(0)->GetTempo(), 120);
  list->Release();
  // A tempo of 0 has no meaning: the item fails instead of dividing by it.
  host.records.clear();
  dir.write("still.mid", Melody(96, 0));
  EXPECT_FALSE(Check("K722D", "still<MI1>", &repo));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Get midi information fail."), std::string::npos);
  // The failure is also written to the log, under the name of the step that refused the file.
  EXPECT_NE(logs.Read("MELVASK").find("GetMidiInfo"), std::string::npos);
}

// Checks the written bytes directly. The delta time is a variable-length number, so the file size
// and the track length at offset 18 have to follow the duration.
TEST(SilenceMidi, TemplateLayoutAndDeltas) {
  TempDir dir;
  std::string templ = testsupport::ReadFile(std::string(TOOLSET_BIN_DIR) + "/Silence.mid");
  ASSERT_EQ(templ.size(), 31u);
  EXPECT_EQ(templ.substr(0, 4), "MThd");
  std::string a = dir.file("a.mid"), b = dir.file("b.mid");
  ASSERT_TRUE(C_AudioEquChecker::WriteSilenceMidi(a.c_str(), 1000));
  ASSERT_TRUE(C_AudioEquChecker::WriteSilenceMidi(b.c_str(), 500));
  std::string x = testsupport::ReadFile(a), y = testsupport::ReadFile(b);
  ASSERT_EQ(x.size(), 31u);
  // 1000 ms are 240 ticks, which need two bytes: 240 = 1 * 128 + 112, stored as 0x81 with the
  // continuation bit and then 0x70.
  EXPECT_EQ(static_cast<uint8_t>(x[22]), 0x81);
  EXPECT_EQ(static_cast<uint8_t>(x[23]), 0x70);
  // The length 9 is two delta bytes plus the seven that follow. The explicit size 4 is needed
  // because the string would otherwise end at its first zero byte.
  EXPECT_EQ(x.substr(18, 4), std::string("\0\0\0\x09", 4));
  ASSERT_EQ(y.size(), 30u);
  // 500 ms are 120 ticks, which fit in one byte, so the track length drops to 8 and the file to 30
  // bytes.
  EXPECT_EQ(static_cast<uint8_t>(y[22]), 0x78);
  EXPECT_EQ(y.substr(18, 4), std::string("\0\0\0\x08", 4));
  EXPECT_EQ(x.substr(24), templ.substr(24));
}

// Driven through the systematizer's interface, as its holders use it.
class SystematizerTest : public CheckerTest {
 protected:
  // The host window is null here, so tests that look at messages build a second systematizer with
  // a window on the same project. The project belongs to the base fixture and is therefore
  // constructed before this member and destroyed after it.
  C_ResSystematizer impl{nullptr, "K722D", &mgr};
  I_ResSystematizer& sys = impl;
};

TEST_F(SystematizerTest, SourceEquationGetsAGeneratedNameAndAParenthesisedText) {
  dir.write("hello.wav", Wave(8000, 100));
  C_ResInfo info = MakeResInfo();
  I_PrjStatAudioEquInfo* e = sys.AddEquation("hello<SP1,8000>", "main.ksf", 10, &info, kUseSource, &dirs, nullptr, "n");
  ASSERT_NE(e, nullptr);
  // The generated name has 12 characters, two marks of two around eight hex digits, so 16 bytes
  // leave room for the terminator.
  char name[16];
  std::snprintf(name, sizeof name, "_$%08X$_", e->GetID());
  EXPECT_STREQ(e->GetEquation(), name);
  EXPECT_STREQ(e->GetName(), "(hello<SP1,8000>)");
  // The caller's info is changed as well: it comes back with the generated name, which is what the
  // source should use.
  EXPECT_EQ(info.GetName(), std::string(name));
  // The same equation from a second place: one record, two references.
  I_PrjStatAudioEquInfo* again = sys.AddEquation("hello<SP1,8000>", "other.ksf", 4, &info, kUseSource, &dirs, nullptr, nullptr);
  // Equal text leads to the same record, so pointer equality is the check; only the list of source
  // lines grows.
  EXPECT_EQ(again, e);
  EXPECT_EQ(mgr.GetAudioEquInfoList()->GetCount(), 1);
  EXPECT_EQ(e->GetSrcLineList()->GetCount(), 2);
  // The resource it plays is recorded with a reference from each place.
  I_PrjStatResInfo* r = mgr.FindResInfoByName("hello");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetSrcLineList()->GetCount(), 2);
}

TEST_F(SystematizerTest, ChangeWhoseNewTextFailsLeavesNoNewReference) {
  dir.write("hello.wav", Wave(8000, 100));
  dir.write("bye.wav", Wave(8000, 100));
  C_ResInfo info = MakeResInfo();
  ASSERT_NE(sys.AddEquation("hello<SP1,8000>", "main.ksf", 10, &info, kUseSource, &dirs, nullptr, nullptr), nullptr);
  // The second item names a file that does not exist, so the change fails after a valid first
  // item. Nothing may then refer to bye.
  EXPECT_EQ(sys.ChangeEquation("hello<SP1,8000>", "bye<SP1,8000>+nothing<SP1>", "main.ksf", 10, 2, &dirs, nullptr,
                               nullptr),
            nullptr);
  I_PrjStatResInfo* bye = mgr.FindResInfoByName("bye");
  // Either outcome is fine, no record at all or a record without references, since both mean that
  // no source line holds the resource.
  EXPECT_TRUE(bye == nullptr || bye->GetSrcLineList()->GetCount() == 0);
  // A change that parses moves the references.
  ASSERT_NE(sys.ChangeEquation("hello<SP1,8000>", "bye<SP1,8000>", "main.ksf", 10, 2, &dirs, nullptr, nullptr), nullptr);
  bye = mgr.FindResInfoByName("bye");
  ASSERT_NE(bye, nullptr);
  EXPECT_EQ(bye->GetSrcLineList()->GetCount(), 1);
  // The old resource loses its reference from that place (the model drops a record left without any).
  I_PrjStatResInfo* hello = mgr.FindResInfoByName("hello");
  EXPECT_TRUE(hello == nullptr || hello->GetSrcLineList()->GetCount() == 0);
}

// A frame file is stored together with its frames or not at all. With f3.bmp missing, even the two
// frames that were found must leave no record.
TEST_F(SystematizerTest, FrameFileWithAMissingThirdFrameStoresNothing) {
  dir.write("f1.bmp", "BM1");
  dir.write("f2.bmp", "BM2");
  std::string frames = dir.write("anim.lfm", "FRAMES\nf1.bmp\nf2.bmp\nf3.bmp\n");
  C_ResInfo info = MakeResInfo();
  info.SetValue5(129);
  EXPECT_EQ(sys.AddResource(frames.c_str(), "main.ksf", 7, &info, kUseSource, &dirs, nullptr), nullptr);
  EXPECT_EQ(mgr.GetResInfoList()->GetCount(), 0);
  EXPECT_NE(logs.Read("QUORVEL").find("Open " + frames), std::string::npos);
  // With host window the error names the frame and the frame file.
  RecordWindow window;
  C_ResSystematizer withHost(window.hwnd, "K722D", &mgr);
  EXPECT_EQ(withHost.AddResource(frames.c_str(), "main.ksf", 7, &info, kUseSource, &dirs, nullptr), nullptr);
  ASSERT_EQ(window.records.size(), 1u);
  EXPECT_EQ(window.records[0].text, "Error: Error! f3.bmp defined in " + frames + " not found in search path");
  // The place reported is the source line that uses the frame file, not a line inside the frame
  // file.
  EXPECT_EQ(window.records[0].source, "main.ksf");
  EXPECT_EQ(window.records[0].value, 7);
  // With the third frame there, the frame file and its frames are recorded.
  dir.write("f3.bmp", "BM3");
  I_PrjStatResInfo* r = sys.AddResource(frames.c_str(), "main.ksf", 7, &info, kUseSource, &dirs, nullptr);
  ASSERT_NE(r, nullptr);
  // One record for the frame file and one for each of its three frames.
  EXPECT_EQ(mgr.GetResInfoList()->GetCount(), 4);
}

TEST_F(SystematizerTest, ResourcesByBareNameOrPath) {
  dir.write("hello.wav", Wave(8000, 100));
  C_ResInfo info = MakeResInfo();
  info.SetValue5(2);
  // The bare name has neither folder nor extension, so it is resolved through the search folders.
  I_PrjStatResInfo* r = sys.AddResource("hello", "main.ksf", 3, &info, kUseSource, &dirs, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_NE(std::string(r->GetName()).find("hello"), std::string::npos);
  RecordWindow window;
  C_ResSystematizer withHost(window.hwnd, "K722D", &mgr);
  EXPECT_EQ(withHost.AddResource((dir.path() + "/missing/none.wav").c_str(), "main.ksf", 3, &info, kUseSource, &dirs,
                                 nullptr),
            nullptr);
  ASSERT_EQ(window.records.size(), 1u);
  EXPECT_EQ(window.records[0].text, "Error: Error! " + dir.path() + "/missing/none.wav not found.");
  // A silence path (format 11) need not exist.
  C_ResInfo silence = MakeResInfo();
  silence.SetValue5(11);
  EXPECT_NE(withHost.ReplaceResource("hello", "C:\\{1500}.sil", "main.ksf", 3, &silence, kUseSource, &dirs, nullptr),
            nullptr);
  // The reference is found by the title alone, without the folder and extension of the silence
  // path, and at the same source line that the replacement used.
  EXPECT_TRUE(withHost.RemoveResourceReference("{1500}", "main.ksf", 3));
}

TEST_F(SystematizerTest, DeleteAndReplaceEquations) {
  dir.write("hello.wav", Wave(8000, 100));
  dir.write("bye.wav", Wave(8000, 100));
  C_ResInfo info = MakeResInfo();
  I_PrjStatAudioEquInfo* e = sys.AddEquation("hello<SP1,8000>", "main.ksf", 10, &info, kUseSource, &dirs, nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  // The generated name is copied into a string of its own, so it can be passed back while the
  // record is being changed.
  std::string name = e->GetEquation();
  // Replacing by name: the new text's resources get the new place, the old place's references go.
  ASSERT_EQ(sys.ReplaceEquation(name.c_str(), "bye<SP1,8000>", "main.ksf", 10, "main.ksf", 11, &dirs, nullptr), e);
  EXPECT_STREQ(e->GetReplaceName(), "bye<SP1,8000>");
  ASSERT_NE(mgr.FindResInfoByName("bye"), nullptr);
  EXPECT_EQ(mgr.FindResInfoByName("bye")->GetSrcLineList()->GetCount(), 1);
  I_PrjStatResInfo* hello = mgr.FindResInfoByName("hello");
  EXPECT_TRUE(hello == nullptr || hello->GetSrcLineList()->GetCount() == 0);
  EXPECT_EQ(sys.ReplaceEquation("_$FFFFFFFF$_", "bye<SP1,8000>", "main.ksf", 10, "main.ksf", 11, &dirs, nullptr),
            nullptr);
  // Deleting an unknown text reports it; a known one loses its reference from the place.
  RecordWindow window;
  C_ResSystematizer withHost(window.hwnd, "K722D", &mgr);
  // The bye text exists only as a replacement inside the other record, so it is not found as an
  // equation. The record still answers to its first text, which is why the deletion further down
  // succeeds.
  EXPECT_FALSE(withHost.DeleteEquation("bye<SP1,8000>", "main.ksf", 10, 2, &dirs, nullptr));
  ASSERT_FALSE(window.records.empty());
  EXPECT_EQ(window.records.back().text, "Error: Error! bye<SP1,8000>\tequation not found.");
  EXPECT_TRUE(withHost.DeleteEquation("hello<SP1,8000>", "main.ksf", 10, 2, &dirs, nullptr));
}
