// Tests of the Lumetra program as a user runs it: the batch import from the command line, its output
// lines and exit codes, and the bundled sample data.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "lumetra/app/lmt_samples.h"
#include "lumetra/app/tests/standin_test_util.h"
#include "lumetra/model/lmt_content_mgr.h"

extern char** environ;

namespace {

using namespace lmttest;

struct Output {
  int code = -1;
  std::string text;    // standard output
  std::string errors;  // standard error
};

// Runs bin/Lumetra with the arguments; its standard output, standard error and exit code.
Output RunLumetra(const std::string& folder, const std::vector<std::string>& args) {
  const std::string program = pfs::JoinPath(BinDir(), "Lumetra"), out = pfs::JoinPath(folder, "stdout.txt");
  const std::string err = pfs::JoinPath(folder, "stderr.txt");
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Output result;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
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
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtprog", m_dir));
    m_wio = m_dir + "/a.wio";
    m_wav = m_dir + "/b.wav";
    ASSERT_TRUE(LMTMakeSampleWio(m_wio));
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
  ASSERT_EQ(mgr.Open(m_wio.c_str(), {}, nullptr), 0);
  EXPECT_EQ(mgr.GetSampleCount(), 2 * S_LMTSampleLayout::kSamples);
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
  const std::vector<Case> cases = {
      {"missing target", {"-t", m_dir + "/none.wio", "-i", m_wav}, "Lumetra file path : " + m_dir + "/none.wio not found",
       true, 1, false},
      {"missing argument", {"-t", m_wio, "-i"}, "-i or --import_wav_from option should be followed by a wave file name",
       true, 1, false},
      {"bad mode", {"-m", "fast"}, "-m or --mode option should be followed by either NORMAL, SCALE or REPEAT", true, 1,
       false},
      {"help", {"--help"}, "", true, 0, true},
      {"repeat refused", {"-t", m_wio, "-i", m_wav, "-m", "REPEAT"},
       "Import mode REPEAT is not supported : nothing was imported or saved\n", false, 1, false},
      {"unreadable sound", {"-t", m_wio, "-i", m_dir + "/garbage.wav"},
       "Fail to load wave form from file : " + m_dir + "/garbage.wav\n", false, 1, false},
  };
  ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/garbage.wav", "RIFF...."));
  const std::string before = ReadText(m_wio);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Output r = RunLumetra(m_dir, c.args);
    EXPECT_EQ(r.code, c.code);
    const std::string& shown = c.onStdout ? r.text : r.errors;
    EXPECT_EQ((c.onStdout ? r.errors : r.text), "");
    if (c.usage) {
      EXPECT_EQ(shown.rfind(c.first + "\n\nUsage :\n  -c, --chipitem", 0), 0u) << shown;
    } else {
      EXPECT_EQ(shown, c.first);
    }
    EXPECT_EQ(ReadText(m_wio), before);
  }
}

TEST_F(ProgramTest, UnknownOptionsAreIgnored) {
  const Output r = RunLumetra(m_dir, {"-x", "--no-such-option", "-t", m_wio, "-i", m_wav});
  EXPECT_EQ(r.text, "Save to " + m_wio + "\n");
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.code, 0);
}

TEST_F(ProgramTest, BundledSamplesAreWhatTheGeneratorMakes) {
  const std::string made = m_dir + "/made";
  ASSERT_EQ(RunProgram("lmt_make_samples", {made}), 0);
  const std::string samples = pfs::JoinPath(TOOLSET_SOURCE_DIR, "samples");
  EXPECT_EQ(ReadText(made + "/effect.wio"), ReadText(samples + "/effect.wio"));
  EXPECT_EQ(ReadText(made + "/voice.wav"), ReadText(samples + "/voice.wav"));
}

}  // namespace
