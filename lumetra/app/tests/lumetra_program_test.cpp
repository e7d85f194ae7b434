// Tests of the Lumetra program as a user runs it: the batch import from the command line, its output
// lines and exit codes, and the bundled sample data.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound_refusal.h"
#include "lumetra/app/lmt_samples.h"
#include "lumetra/app/lumetra_options.h"
#include "lumetra/app/tests/standin_test_util.h"
#include "lumetra/model/lmt_content_mgr.h"

// Runs the built Lumetra program as a child process and checks its two output streams, its exit
// code and the files it leaves. The fixture gives each test a private folder with a sample target
// file and a tone, so a test may overwrite both. RunLumetra sends the streams into files of that
// folder and reads them back once the child has ended. The table of failures also compares the
// target's bytes before and after, because a rejected command must leave it unchanged. The last
// test compares freshly generated samples with the stored ones.
extern char** environ;

namespace {

using namespace lmttest;

struct Output {
  // Stays -1 when the program could not start or was ended by a signal; a real exit code lies
  // between 0 and 255, so the two cannot be confused.
  int code = -1;
  std::string text;    // standard output
  std::string errors;  // standard error
};

// Runs bin/Lumetra with the arguments; its standard output, standard error and exit code.
Output RunLumetra(const std::string& folder, const std::vector<std::string>& args) {
  const std::string program = pfs::JoinPath(BinDir(), "Lumetra"), out = pfs::JoinPath(folder, "stdout.txt");
  const std::string err = pfs::JoinPath(folder, "stderr.txt");
  // The program's own path comes first, as argv[0].
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, so that vector must stay unchanged until the child
  // has been spawned.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens both files itself as descriptors 1 and 2, so the test's own output is not
  // redirected. O_TRUNC drops the text of an earlier run, which matters where a test runs the
  // program several times in one folder.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Output result;
  // posix_spawn returns an error number instead of setting errno, so 0 means the child exists and
  // has to be waited for.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // The output files are complete only after the child has ended, so the wait must come before
    // they are read.
    waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.text = ReadText(out);
  result.errors = ReadText(err);
  return result;
}

class ProgramTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, so the tests can rely on the folder and both
  // files being present.
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtprog", m_dir));
    m_wio = m_dir + "/a.wio";
    m_wav = m_dir + "/b.wav";
    ASSERT_TRUE(LMTMakeSampleWio(m_wio));
    // The tone has the sample's rate but twice its length, so an import that took effect shows in
    // the sample count.
    ASSERT_TRUE(LMTMakeToneWave(m_wav, 2 * S_LMTSampleLayout::kSamples, S_LMTSampleLayout::kRate, 660.0));
  }
  void TearDown() override { pfs::RemoveTree(m_dir); }
  std::string m_dir, m_wio, m_wav;
};

TEST_F(ProgramTest, BatchImportPrintsWhereItSavedAndSucceeds) {
  const Output r = RunLumetra(m_dir, {"-t", m_wio, "-i", m_wav});
  EXPECT_EQ(r.text, "Save to " + m_wio + "\n");
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.code, 0);
  C_LMTContentMgr mgr;
  // The saved file is opened again, so the checks below cover what reached the disk and not just
  // the printed message.
  ASSERT_EQ(mgr.Open(m_wio.c_str(), {}, nullptr), 0);
  EXPECT_EQ(mgr.GetSampleCount(), 2 * S_LMTSampleLayout::kSamples);
  // No mode is given on this command line, so the count of three is what the default mode leaves
  // in the event list.
  EXPECT_EQ(mgr.GetWavData()->GetEventMgr()->GetEventList()->GetCount(), 3);
}

TEST_F(ProgramTest, CommandLineFailuresEndWithoutAWindowAndANonZeroCode) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string first;  // the line before the usage, or the whole output when no usage follows
    bool usage;
    int code;
    bool onStdout;  // only the usage asked for is a result; every failure goes to the standard error
  };
  // Each case states the whole expected result: the stream, the leading text, whether the usage
  // follows, and the exit code. Help is the one case with code 0 and text on the standard output.
  const std::vector<Case> cases = {
      {"missing target",
       {"-t", m_dir + "/none.wio", "-i", m_wav},
       "Lumetra file path : " + m_dir + "/none.wio not found",
       true,
       1,
       false},
      {"missing argument",
       {"-t", m_wio, "-i"},
       "-i or --import_wav_from option should be followed by a wave file name",
       true,
       1,
       false},
      {"bad mode",
       {"-m", "fast"},
       "-m or --mode option should be followed by either NORMAL, SCALE or REPEAT",
       true,
       1,
       false},
      {"help", {"--help"}, "", true, 0, true},
      {"repeat refused",
       {"-t", m_wio, "-i", m_wav, "-m", "REPEAT"},
       "Import mode REPEAT is not supported : nothing was imported or saved\n",
       false,
       1,
       false},
      {"unreadable sound",
       {"-t", m_wio, "-i", m_dir + "/garbage.wav"},
       "Fail to load wave form from file : " + m_dir + "/garbage.wav\nCause: a RIFF file that is not a WAVE; " +
           std::string(SOUND_ACCEPTED_TEXT) + ".\n",
       false,
       1,
       false},
      {"standard output refused", {"-t", m_wio, "-i", m_wav, "-o", "-"}, LMT_OUTPUT_STDOUT_REFUSED, true, 1, false},
  };
  // Eight bytes give a RIFF tag without the WAVE tag that should follow the size field, which
  // leads to the cause expected above.
  ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/garbage.wav", "RIFF...."));
  // Read once before the loop, because no case may change the target.
  const std::string before = ReadText(m_wio);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Output r = RunLumetra(m_dir, c.args);
    EXPECT_EQ(r.code, c.code);
    const std::string& shown = c.onStdout ? r.text : r.errors;
    // The stream that is not expected to carry the text must stay empty, so a message printed to
    // both would fail.
    EXPECT_EQ((c.onStdout ? r.errors : r.text), "");
    if (c.usage) {
      // rfind with position 0 tests for a prefix, so text after the usage is accepted. Nothing is
      // put between the two parts; a line break there has to come from one of the texts
      // themselves.
      EXPECT_EQ(shown.rfind(c.first + LumetraUsageText(), 0), 0u) << shown;
    } else {
      EXPECT_EQ(shown, c.first);
    }
    // Compared inside the loop, so the trace names the case that changed the target.
    EXPECT_EQ(ReadText(m_wio), before);
  }
}

TEST_F(ProgramTest, VersionAndHelpFollowTheUsualConventions) {
  const Output version = RunLumetra(m_dir, {"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.text, "Lumetra Version 1.0.0\n");
  EXPECT_EQ(version.errors, "");
  const Output help = RunLumetra(m_dir, {"-h"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.errors, "");
  // A synopsis of both uses, every option, and the exit codes.
  for (const char* part :
       {"Usage :\n  Lumetra [FILE]", "  Lumetra -t TARGET -i SOUND [-m NORMAL|SCALE|REPEAT] [-o OUTPUT]",
        "      --version", "Exit codes:\n  0  ", "\n  1  a rejected command line"})
    EXPECT_NE(help.text.find(part), std::string::npos) << part << "\n" << help.text;
}

TEST_F(ProgramTest, ARefusedSoundSaysWhatItIsAndWhatIsRead) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* cause;
  };
  // Builds a small mono WAVE with a format chunk of fmtSize bytes and four zero bytes of sound.
  // fmtSize must be at least 16 for the fields set below, more than 24 for tag 0xFFFE, and below
  // 256 because just its low byte is written.
  auto wave = [](uint16_t tag, uint16_t bits, uint16_t fmtSize) {
    std::string b = "RIFF";
    // The explicit length keeps the zero bytes; without it the text would end at the first of
    // them.
    b += std::string("\x40\0\0\0", 4) + "WAVEfmt ";
    b += std::string(1, static_cast<char>(fmtSize)) + std::string(3, '\0');
    const uint16_t channels = 1;
    const uint32_t rate = 8000;
    std::string f(fmtSize, '\0');
    f[0] = static_cast<char>(tag & 0xFF);
    f[1] = static_cast<char>(tag >> 8);
    f[2] = static_cast<char>(channels);
    // Little-endian: 8000 is 0x1F40, so the bytes are 40 1F 00 00.
    for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    // Bytes per sample frame; with one channel, 24 bits give 3.
    f[12] = static_cast<char>(bits / 8);
    f[14] = static_cast<char>(bits);
    if (tag == 0xFFFE) f[24] = 1;  // PCM in the extensible layout
    b += f + "data" + std::string("\x04\0\0\0", 4) + std::string(4, '\0');
    return b;
  };
  const std::vector<Case> cases = {
      {"float", wave(3, 32, 16), "a WAVE of 32-bit floating-point samples"},
      {"24-bit extensible", wave(0xFFFE, 24, 40),
       "a WAVE of 24-bit integer samples in the extensible layout (format 0xFFFE)"},
      {"24-bit", wave(1, 24, 16), "a WAVE of 24-bit integer samples"},
      {"flac", std::string("fLaC\0\0\0\x22", 8) + std::string(34, '\0'), "a FLAC file"},
      {"missing", "", "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_dir + "/refused.sound";
    // The cases share one path, so the file of the case before must go, or the missing sound would
    // be found.
    std::remove(path.c_str());
    if (!c.bytes.empty()) { ASSERT_TRUE(pfs::WriteFileAtomic(path, c.bytes)); }
    const Output r = RunLumetra(m_dir, {"-t", m_wio, "-i", path, "-m", "SCALE"});
    if (c.bytes.empty()) {
      // The option check names a missing sound before any import.
      EXPECT_EQ(r.errors.rfind("Wave file path : " + path + " not found", 0), 0u) << r.errors;
      continue;
    }
    EXPECT_EQ(r.code, 1);
    // In SCALE mode the message reads "wave form file", while the default mode's message in the
    // table of failures reads "wave form from file"; both texts are compared exactly.
    EXPECT_EQ(r.errors, "Fail to load wave form file : " + path + "\nCause: " + c.cause + "; " +
                            std::string(SOUND_ACCEPTED_TEXT) + ".\n");
  }
}

TEST_F(ProgramTest, OutputToStandardOutputIsRefusedAndNoFileNamedDashIsWritten) {
  // Run in the test's folder, where a file named "-" would land.
  char here[4096] = "";
  // The working folder belongs to the whole process and the child inherits it, so the old one is
  // kept to be restored for later tests.
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(m_dir.c_str()), 0);
  const Output r = RunLumetra(m_dir, {"-t", m_wio, "-i", m_wav, "-o", "-"});
  // Restored before the checks, so a failing check cannot leave the process in a folder that
  // TearDown removes.
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.errors.rfind(LMT_OUTPUT_STDOUT_REFUSED, 0), 0u) << r.errors;
  EXPECT_FALSE(pfs::FileExists(m_dir + "/-"));
}

TEST_F(ProgramTest, UnknownOptionsAreIgnored) {
  // The unknown options stand before the known ones: if one of them swallowed the next word as its
  // value, -t would be lost and the import would fail.
  const Output r = RunLumetra(m_dir, {"-x", "--no-such-option", "-t", m_wio, "-i", m_wav});
  EXPECT_EQ(r.text, "Save to " + m_wio + "\n");
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.code, 0);
}

TEST_F(ProgramTest, BundledSamplesAreWhatTheGeneratorMakes) {
  const std::string made = m_dir + "/made";
  // The generator writes into a folder of the test, so the stored samples are not touched. The
  // comparison is byte for byte, so a change to the generator's output needs new stored samples
  // too.
  ASSERT_EQ(RunProgram("lmt_make_samples", {made}), 0);
  const std::string samples = pfs::JoinPath(TOOLSET_SOURCE_DIR, "samples");
  EXPECT_EQ(ReadText(made + "/effect.wio"), ReadText(samples + "/effect.wio"));
  EXPECT_EQ(ReadText(made + "/voice.wav"), ReadText(samples + "/voice.wav"));
}

}  // namespace
