// Tests of the editor's command line: option forms, argument checks, the usage table and where parsing stops.
#include "lumetra/app/lumetra_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumetra/app/lumetra_console.h"
#include "platform/fs/fs.h"

namespace {

// Checks ParseLumetraOptions and the usage formatter against texts written out here in full, so a
// change to the printed help has to be repeated in these constants. OptionsTest::Parse builds an
// argument vector, runs the parser under a console capture and leaves the options in m_opts and
// the output in m_out and m_err. A result of 1 means the program goes on with the options, 0 that
// it ends, be it after an error, the help or the version. UsageOutput joins the constants in the
// order they are printed.
const char kUsage[] =
    "  -c, --chipitem         Specify target chipitem for lumetra emulation\n"
    "  -i, --import_wav_from  Import other wave form from wave file.\n"
    "  -t, --target           Target file. The result will be saved in these file\n"
    "  -m, --mode             Import mode. Default is NORMAL. You can choose NORMAL,\n"
    "                         SCALE, REPEAT.\n"
    "  -h, --help             Show help message.\n"
    "  -o, --output           The result save to this file.\n"
    "      --version          Show the program's version.\n";

const char kSynopsis[] =
    "  Lumetra [FILE]\n"
    "      opens a .wio file or a sound in the editor\n"
    "  Lumetra -t TARGET -i SOUND [-m NORMAL|SCALE|REPEAT] [-o OUTPUT]\n"
    "      batch import: SOUND's samples into the .wio file TARGET, saved to OUTPUT\n"
    "      (a file; \"-\" is refused) or over TARGET, without a window\n"
    "\n";

// The leading line break is the blank line between the option table and this section.
const char kExitCodes[] =
    "\n"
    "Exit codes:\n"
    "  0  the editor closed, the batch import saved its result, or help or the\n"
    "     version was shown\n"
    "  1  a rejected command line, a failed batch import, or no display for the\n"
    "     editor's window\n";

// What a rejected command line prints: the check's message, then the usage.
std::string UsageOutput(const std::string& message) {
  // An empty message still leaves the two line breaks in front of "Usage :", which is what the
  // help tests expect.
  std::string s = message;
  s += "\n\nUsage :\n";
  s += kSynopsis;
  // sizeof counts the terminating zero of the array, so one is taken off; otherwise a zero byte
  // would end up inside the expected text.
  s.append(kUsage, sizeof kUsage - 1);
  s += kExitCodes;
  return s;
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtopt", m_dir));
    m_wio = m_dir + "/a.wio";
    m_wav = m_dir + "/b.wav";
    // Four bytes are no complete sound, yet the command lines naming these files are accepted: the
    // parser looks for the file, not at its content.
    ASSERT_TRUE(pfs::WriteFileAtomic(m_wio, "RIFF"));
    ASSERT_TRUE(pfs::WriteFileAtomic(m_wav, "RIFF"));
  }
  void TearDown() override { pfs::RemoveTree(m_dir); }

  // Runs the parse on "Lumetra" + args; the console output lands in m_out.
  int Parse(std::vector<std::string> args) {
    // The program name has to be in front before any pointers are taken, because inserting moves
    // the strings that c_str() points into.
    args.insert(args.begin(), "Lumetra");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    // Lives until the return, so it catches all that the parser prints; both texts have to be
    // fetched before then.
    lmtconsole::ScopedCapture capture;
    int r = ParseLumetraOptions(static_cast<int>(argv.size()), argv.data(), m_opts);
    // Text() holds the output of both streams and Err() only that of the standard error, so an
    // error message shows up in m_out as well.
    m_out = capture.Text();
    m_err = capture.Err();
    return r;
  }

  std::string m_dir, m_wio, m_wav, m_out, m_err;
  // Kept across several Parse calls in one test, so the parser itself has to reset it; the case
  // tables would otherwise see values of the case before.
  S_LMTOptions m_opts;
};

TEST_F(OptionsTest, UsageTableLaysOutTheHelpTextsInColumns) {
  EXPECT_EQ(LumetraUsageTable(), kUsage);
}

TEST(UsageFormat, LastColumnMovesToItsOwnLinesWhenTheFirstColumnsAreTooWide) {
  const std::string wide(50, 'x');
  // The layout is chosen for the whole table: "  -a" is short, but its help moves below as well
  // because of the wide row.
  std::string out = FormatUsage({"", wide + "\tshort help", "  -a\tsome words here"}, 80);
  // 52 columns in front would leave the help less than half the line: it goes below, 60 wide at column 20.
  EXPECT_EQ(out, wide + "\n" + std::string(20, ' ') + "short help\n  -a\n" + std::string(20, ' ') + "some words here\n");
}

TEST(UsageFormat, RowWithoutColumnsIsPrintedAsItIs) {
  // "Options:" has no tab and does not count for the column width: the first column is the 4
  // characters of "  -a", followed by a gap of 2.
  EXPECT_EQ(FormatUsage({"Options:", "  -a\thelp"}), "Options:\n  -a  help\n");
}

TEST_F(OptionsTest, NoArgumentsLeaveEverythingEmpty) {
  // An empty command line is accepted, so the result is 1 and not the usage.
  EXPECT_EQ(Parse({}), 1);
  EXPECT_EQ(m_out, "");
  EXPECT_TRUE(m_opts.chipItem.empty());
  EXPECT_TRUE(m_opts.target.empty());
  EXPECT_TRUE(m_opts.importWave.empty());
  EXPECT_TRUE(m_opts.output.empty());
  EXPECT_EQ(m_opts.importMode, NORMAL);
  EXPECT_TRUE(m_opts.rest.empty());
}

// One command line with every option value it should give; an empty text means the option stays
// unset, and name is for the failure message.
struct AcceptedCase {
  const char* name;
  std::vector<std::string> args;  // "@wio" and "@wav" stand for existing files
  std::string chip, target, import, output;
  int mode;
  std::vector<std::string> rest;
};

TEST_F(OptionsTest, AcceptedCommandLines) {
  // In "-xcK" the unknown x is skipped and c takes the remaining K as its value. "-chipitem" is
  // read the same way, as c with "hipitem". An unknown "--chip" takes no value, so its "A" is a
  // plain argument, and the first plain argument ends the options.
  const std::vector<AcceptedCase> cases = {
      {"short with separate values", {"-t", "@wio", "-i", "@wav"}, "", "@wio", "@wav", "", NORMAL, {}},
      {"long with separate values", {"--target", "@wio", "--import_wav_from", "@wav", "--output", "o.wio"},
       "", "@wio", "@wav", "o.wio", NORMAL, {}},
      {"long with equals", {"--chipitem=K720", "--target=@wio", "--mode=SCALE"}, "K720", "@wio", "", "", SCALE, {}},
      {"short with attached value", {"-cK720", "-ofoo.wio"}, "K720", "", "", "foo.wio", NORMAL, {}},
      {"mode without regard to case", {"-m", "scale"}, "", "", "", "", SCALE, {}},
      {"repeat is accepted", {"-m", "Repeat"}, "", "", "", "", REPEAT, {}},
      {"first occurrence wins", {"-c", "A", "-c", "B"}, "A", "", "", "", NORMAL, {}},
      {"unknown short option ignored", {"-x", "-c", "A"}, "A", "", "", "", NORMAL, {}},
      {"unknown long option ignored", {"--bogus", "-c", "A"}, "A", "", "", "", NORMAL, {}},
      {"no abbreviation of long names", {"--chip", "A"}, "", "", "", "", NORMAL, {"A"}},
      {"single minus is no long option", {"-chipitem"}, "hipitem", "", "", "", NORMAL, {}},
      {"a plain argument ends the options", {"file.wio", "-c", "A"}, "", "", "", "", NORMAL, {"file.wio", "-c", "A"}},
      {"double minus ends the options", {"-c", "A", "--", "-c", "B"}, "A", "", "", "", NORMAL, {"-c", "B"}},
      {"value may look like an option", {"-c", "-t"}, "-t", "", "", "", NORMAL, {}},
      {"cluster of short letters", {"-xcK"}, "K", "", "", "", NORMAL, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tables cannot name the real files, whose folder is made anew for each test, so the
    // placeholders are exchanged here.
    auto fix = [&](std::string s) { return s == "@wio" ? m_wio : s == "@wav" ? m_wav : s; };
    std::vector<std::string> args;
    for (auto s : c.args) {
      // Here the placeholder is only part of the argument: the 9 characters of "--target=" are cut
      // off, the rest is exchanged and the two are joined again.
      if (s.rfind("--target=", 0) == 0) s = "--target=" + fix(s.substr(9));
      args.push_back(fix(s));
    }
    ASSERT_EQ(Parse(args), 1) << m_out;
    EXPECT_EQ(m_out, "");
    EXPECT_EQ(m_opts.chipItem, c.chip);
    EXPECT_EQ(m_opts.target, fix(c.target));
    EXPECT_EQ(m_opts.importWave, fix(c.import));
    EXPECT_EQ(m_opts.output, c.output);
    EXPECT_EQ(m_opts.importMode, c.mode);
    EXPECT_EQ(m_opts.rest, c.rest);
  }
}

// A command line that has to fail, with the message expected in front of the usage.
struct RejectedCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;  // "%s" stands for the temp folder
};

TEST_F(OptionsTest, RejectedArgumentsPrintTheirMessageAndTheUsage) {
  // A value is missing only when no argument follows: "-c" at the end is rejected, while "-c -t"
  // is accepted above with "-t" as the value. A repeated option is checked each time, although
  // only its first value is kept.
  const std::vector<RejectedCase> cases = {
      {"unknown mode", {"-m", "fast"}, "-m or --mode option should be followed by either NORMAL, SCALE or REPEAT"},
      {"mode without value", {"--mode"}, "-m or --mode option should be followed by either NORMAL, SCALE or REPEAT"},
      {"missing import file", {"-i", "%s/none.wav"}, "Wave file path : %s/none.wav not found"},
      {"import without value", {"-i"}, "-i or --import_wav_from option should be followed by a wave file name"},
      {"missing target file", {"-t", "%s/none.wio"}, "Lumetra file path : %s/none.wio not found"},
      {"target without value", {"--target"}, "-t or --target option should be followed by a lmt file name"},
      {"chip item as the last argument", {"-c"}, "-c or --chipitem option should be followed by a chipitem name"},
      {"output without value", {"-o"}, "-o or --output option should be followed by a output file name"},
      {"second occurrence checked too", {"-t", "@wio", "-t", "%s/x.wio"}, "Lumetra file path : %s/x.wio not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fix = [&](std::string s) {
      if (s == "@wio") return m_wio;
      // Exchanges the first "%s" only, which is enough as no text here has two.
      size_t p = s.find("%s");
      if (p != std::string::npos) s.replace(p, 2, m_dir);
      return s;
    };
    std::vector<std::string> args;
    for (const auto& s : c.args) args.push_back(fix(s));
    EXPECT_EQ(Parse(args), 0);
    EXPECT_EQ(m_out, UsageOutput(fix(c.message)));
    EXPECT_EQ(m_err, m_out);  // the message and the usage after it are both on the standard error
  }
}

TEST_F(OptionsTest, VersionIsAResultAndOutputToADashIsRefused) {
  // 0 although nothing is wrong: the version has been printed and there is nothing left to run.
  // m_opts.version and the empty m_err tell this from a rejection.
  EXPECT_EQ(Parse({"--version"}), 0);
  EXPECT_TRUE(m_opts.version);
  EXPECT_EQ(m_out, "Lumetra Version 1.0.0\n");
  EXPECT_EQ(m_err, "");
  // Target and sound both exist, so the dash as output is the only reason left to refuse; the form
  // with the equals sign below has to be caught too.
  EXPECT_EQ(Parse({"-t", m_wio, "-i", m_wav, "-o", "-"}), 0);
  EXPECT_EQ(m_err, UsageOutput(LMT_OUTPUT_STDOUT_REFUSED));
  EXPECT_EQ(Parse({"-t", m_wio, "-i", m_wav, "--output=-"}), 0);
  EXPECT_EQ(m_err, UsageOutput(LMT_OUTPUT_STDOUT_REFUSED));
}

TEST_F(OptionsTest, HelpPrintsTheUsageAndEnds) {
  // The valid option in front does not matter: help still ends the parse with 0.
  EXPECT_EQ(Parse({"-c", "K720", "--help"}), 0);
  EXPECT_EQ(m_out, UsageOutput(""));
  EXPECT_TRUE(m_opts.help);
  EXPECT_EQ(Parse({"-h"}), 0);
  EXPECT_EQ(m_out, UsageOutput(""));
  EXPECT_EQ(m_err, "");  // asked for, the usage is a result
}

}  // namespace
