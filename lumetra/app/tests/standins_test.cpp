// Tests of the outside programs' stand-ins: Morlex renders notes into a WAVE file, Bravik lists and
// writes back user events, the event-list editor applies its edits, Glimmet shows a key map.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lumetra/app/tests/standin_test_util.h"

namespace {

using namespace lmttest;

// Runs the helper programs as child processes on files in a private folder, then checks their exit
// codes, the files they write and the lines they log. Log paths and edit instructions reach the
// children through environment variables, so a ScopedEnv must be alive while its program runs.
// MIDI input comes from MakeSong, where a tick equals a millisecond, which lets the tests convert
// times to ticks and samples by hand. One test calls the MIDI reader and writer directly, without
// a child process.
class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtstand", m_dir)); }
  void TearDown() override { pfs::RemoveTree(m_dir); }
  std::string m_dir;
};

// Runs a program of the program folder with its standard output in a file; its exit code, or -1.
int RunProgramTo(const std::string& name, const std::vector<std::string>& args, const std::string& out) {
  std::vector<std::string> words{pfs::JoinPath(BinDir(), name)};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // The environment is passed on, so variables set by the test reach this child too.
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: the wait is tried only for a child that started, and the status is read
  // only after a successful wait. An end by a signal also gives -1.
  if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Reads four bytes, lowest first, so p + 3 must lie inside the string. The cast to uint8_t comes
// first because a signed char of 0x80 or more would otherwise spread its sign into the higher
// bytes. The bytes 40 1F 00 00 give 8000.
uint32_t Le32(const std::string& s, size_t p) {
  return uint32_t(uint8_t(s[p])) | uint32_t(uint8_t(s[p + 1])) << 8 | uint32_t(uint8_t(s[p + 2])) << 16 |
         uint32_t(uint8_t(s[p + 3])) << 24;
}

TEST_F(StandinTest, MorlexRendersTheNotesAtTheInstrumentsRate) {
  const std::string mid = m_dir + "/song.mid", wio = m_dir + "/song.wio", log = m_dir + "/morlex.log";
  // The four notes start at 0, 250, 500 and 750 ms and sound for 200 ms each.
  ASSERT_TRUE(smf::Save(mid, MakeSong(4, {})));
  ScopedEnv env("MORLEX_LOG", log);
  ASSERT_EQ(RunProgram("Morlex", {"--m=" + mid, "--i=" + BinDir() + "/Q720.idt", "--o=" + wio}), 0);
  const std::string wav = ReadText(wio);
  // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the head of
  // the data chunk. The test stops here if the file is shorter, since fixed offsets are read
  // below.
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(wav, 24), 8000u);  // Q720 voice rate
  // 4 notes end at 1000 ms, plus a 50 ms tail.
  const uint32_t samples = Le32(wav, 40) / 2;
  // 1050 ms at 8 samples per millisecond are 8400 samples.
  EXPECT_EQ(samples, 8400u);
  // Sound while a note plays, silence between notes (210..240 ms) and in the tail.
  auto at = [&](size_t i) { int16_t v; std::memcpy(&v, wav.data() + 44 + 2 * i, 2); return v; };
  int loud = 0;
  // Samples 400 to 1199 cover 50 to 150 ms, well inside the first note, so its start and end do
  // not affect the peak.
  for (size_t i = 400; i < 1200; ++i) loud = std::max(loud, std::abs(int(at(i))));
  EXPECT_GT(loud, 8000);
  // Samples 1700 to 1899 cover 212.5 to 237.5 ms, between the first note's end at 200 ms and the
  // second's start at 250 ms.
  for (size_t i = 1700; i < 1900; ++i) ASSERT_EQ(at(i), 0) << i;
  EXPECT_NE(ReadText(log).find("notes=4 samples=8400 rate=8000"), std::string::npos);
}

TEST_F(StandinTest, MorlexRefusesBadInputWithoutWritingTheOutput) {
  const std::string mid = m_dir + "/song.mid", bad = m_dir + "/bad.mid", idt = m_dir + "/none.idt",
                    wio = m_dir + "/out.wio";
  ASSERT_TRUE(smf::Save(mid, MakeSong(1, {})));
  // The track announces 0x40 bytes but two follow, so the file ends early. The length of 24 is
  // given because the text contains zero bytes.
  ASSERT_TRUE(pfs::WriteFileAtomic(bad, std::string("MThd\0\0\0\6\0\1\0\1\1\xE0MTrk\0\0\0\x40\0\x90", 24)));
  // The codes tell the failures apart: 1 for missing arguments, 2 for an unreadable MIDI file and
  // 3 for a missing instrument file.
  EXPECT_EQ(RunProgram("Morlex", {"--m=" + mid}), 1);
  EXPECT_EQ(RunProgram("Morlex", {"--m=" + bad, "--i=" + BinDir() + "/Q720.idt", "--o=" + wio}), 2);
  EXPECT_EQ(RunProgram("Morlex", {"--m=" + mid, "--i=" + idt, "--o=" + wio}), 3);
  EXPECT_FALSE(pfs::FileExists(wio));
}

TEST_F(StandinTest, BravikListsAndWritesBackTheUserEvents) {
  const std::string mid = m_dir + "/song.mid", list = m_dir + "/events.txt", log = m_dir + "/bravik.log";
  // The events are given out of time order (100, 300, 40), so the sorted list expected below is
  // the work of the programs.
  ASSERT_TRUE(smf::Save(mid, MakeSong(2, {{100, 1, 262}, {300, 2, 5}, {40, 1, 7}})));
  ScopedEnv env("BRAVIK_LOG", log);
  ASSERT_EQ(RunProgram("Bravik", {"-x", "-o" + list, mid}), 0);
  const std::string text = ReadText(list);
  // The inner find ends the first line and the outer one the second, so the comparison starts at
  // the third line, behind two heading lines.
  EXPECT_EQ(text.substr(text.find('\n', text.find('\n') + 1) + 1),
            "40.000\t1\t7\n100.000\t1\t262\n300.000\t2\t5\n");

  const std::string edited = m_dir + "/edited.txt";
  // Mixes a remark, fields parted by spaces, fields parted by tabs and a line that is no event;
  // just the two events may be taken over.
  ASSERT_TRUE(pfs::WriteFileAtomic(edited, "# edited\n12.7 1 262\n500\t3\t128\nnot a line\n"));
  const std::string before = ReadText(mid);
  // Input and output are the same file, so the program must have read the song before it replaces
  // it.
  ASSERT_EQ(RunProgram("Bravik", {"-w", "-e" + edited, "-o" + mid, mid}), 0);
  smf::File back;
  std::string error;
  ASSERT_TRUE(smf::Load(mid, back, error)) << error;
  const auto events = smf::ReadUserEvents(back);
  // Two events, not five: the edited list replaces the earlier events instead of adding to them.
  ASSERT_EQ(events.size(), 2u);
  // 12.7 ms is rounded to the nearest tick, 13.
  EXPECT_NEAR(events[0].timeMs, 13.0, 0.01);  // a tick is a millisecond here
  EXPECT_EQ(events[0].channel, 1);
  EXPECT_EQ(events[0].event, 262);
  EXPECT_EQ(events[1].channel, 3);
  EXPECT_EQ(events[1].event, 128);
  // The notes stay.
  int notes = 0;
  for (const auto& t : back.tracks)
    for (const auto& e : t.events) notes += e.IsNoteOn();
  EXPECT_EQ(notes, 2);
  // Both runs write to the same log, and the later one must keep the earlier line: three events
  // listed, then two written.
  EXPECT_NE(ReadText(log).find("events=3"), std::string::npos);
  EXPECT_NE(ReadText(log).find("events=2"), std::string::npos);
}

TEST_F(StandinTest, BravikReportsAnUnreadableMidiFile) {
  const std::string bad = m_dir + "/bad.mid", list = m_dir + "/events.txt";
  ASSERT_TRUE(pfs::WriteFileAtomic(bad, "not midi"));
  EXPECT_EQ(RunProgram("Bravik", {"-x", "-o" + list, bad}), 2);
  EXPECT_FALSE(pfs::FileExists(list));
  // Without an output the code is 1 even though the MIDI file is bad too, so the arguments are
  // checked before the file.
  EXPECT_EQ(RunProgram("Bravik", {"-x", bad}), 1);
}

TEST_F(StandinTest, SmfRoundTripKeepsEveryEvent) {
  smf::File song = MakeSong(3, {{10, 4, 1000}});
  // A system exclusive message has no fixed length, unlike the note events. Tick 760 places it
  // after the last note, which ends at 700.
  song.tracks[1].events.push_back({760, {0xF0, 0x7E, 0x7F, 0xF7}});
  smf::File back;
  std::string error;
  ASSERT_TRUE(smf::Parse(smf::Serialize(song), back, error)) << error;
  ASSERT_EQ(back.tracks.size(), song.tracks.size());
  for (size_t t = 0; t < song.tracks.size(); ++t) {
    ASSERT_EQ(back.tracks[t].events.size(), song.tracks[t].events.size());
    for (size_t i = 0; i < song.tracks[t].events.size(); ++i) {
      EXPECT_EQ(back.tracks[t].events[i].tick, song.tracks[t].events[i].tick);
      EXPECT_EQ(back.tracks[t].events[i].bytes, song.tracks[t].events[i].bytes);
    }
  }
  // Truncated files are refused, whatever the cut.
  const std::string bytes = smf::Serialize(song);
  // The cuts run from an empty file in steps of seven bytes, and the condition keeps the complete
  // file out.
  for (size_t cut = 0; cut + 1 < bytes.size(); cut += 7) EXPECT_FALSE(smf::Parse(bytes.substr(0, cut), back, error)) << cut;
}

TEST_F(StandinTest, EventListEditorAppliesItsEditsOrLeavesTheFileAlone) {
  const std::string file = m_dir + "/user.txt", log = m_dir + "/editor.log";
  const std::string original =
      "// any text behind the '//' is treated as remark\r\n//User Event format : SamplePosition,EventMainIndex,"
      "EventSubIndex\r\n//User Silence Region format : SILENCE,SamplePosition,SampleLength\r\n\r\n"
      "800,2,1\r\n100,3,7\r\nSILENCE,0,50\r\n";
  ASSERT_TRUE(pfs::WriteFileAtomic(file, original));
  ScopedEnv logEnv("LMTEVENTLISTEDITOR_LOG", log);
  // Without edits the file must stay the same byte for byte, even though its events are not in
  // order of position.
  ASSERT_EQ(RunProgram("LMTEventListEditor", {"--evtfile=" + file, "--sr=8000"}), 0);
  EXPECT_EQ(ReadText(file), original);
  {
    // The edits apply in turn: 400 is added, 800 is deleted, then the rest moves by 10 ms, which
    // is 80 samples at 8000 Hz. So 100 becomes 180 and 400 becomes 480, while the silence region
    // stays at 0. The block ends the variable's life, so the later runs have no edits.
    ScopedEnv edit("LMTEVENTLISTEDITOR_EDIT", "add:400,5,6;delete:800;shiftms:10");
    ASSERT_EQ(RunProgram("LMTEventListEditor", {"--evtfile=" + file, "--sr=8000"}), 0);
  }
  const std::string text = ReadText(file);
  EXPECT_NE(text.find("\r\n\r\n180,3,7\r\n480,5,6\r\nSILENCE,0,50\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("800,2,1"), std::string::npos);
  EXPECT_NE(ReadText(log).find("events=2 edits=3"), std::string::npos);
  // A missing event file gives 2, a missing sample rate 1.
  EXPECT_EQ(RunProgram("LMTEventListEditor", {"--evtfile=" + m_dir + "/none.txt", "--sr=8000"}), 2);
  EXPECT_EQ(RunProgram("LMTEventListEditor", {"--evtfile=" + file}), 1);
}

TEST_F(StandinTest, GlimmetReadsTheKeyMap) {
  const std::string ini = m_dir + "/LMTHotKey.ini", log = m_dir + "/glimmet.log";
  // Three entries are expected: section lines do not count, and the remark after the semicolon
  // does not make another one.
  ASSERT_TRUE(pfs::WriteFileAtomic(ini, "[File]\r\nCtrl+O = Open\r\nCtrl+S = Save ; remark\r\n[Play]\r\nSpace=Play\r\n"));
  ScopedEnv env("GLIMMET_LOG", log);
  EXPECT_EQ(RunProgram("Glimmet", {ini}), 0);
  EXPECT_EQ(ReadText(log), "show " + ini + " entries=3\n");
  EXPECT_EQ(RunProgram("Glimmet", {m_dir + "/none.ini"}), 2);
}

TEST_F(StandinTest, EveryProgramTellsItsVersionAndEndsWell) {
  const std::string out = m_dir + "/version.txt";
  for (const char* name : {"Glimmet", "Bravik", "Morlex", "LMTEventListEditor"}) {
    SCOPED_TRACE(name);
    // RunProgram does not hand back the printed text, so this test sends it to a file, which each
    // program in turn overwrites.
    EXPECT_EQ(RunProgramTo(name, {"--version"}, out), 0);
    const std::string text = ReadText(out);
    EXPECT_EQ(text.rfind(std::string(name) + " 1.0 (", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n');
  }
}

}  // namespace
