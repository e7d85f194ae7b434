// The resource settings check: its exact lines, repairs and counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/fs/fs.h"
#include "reseditor/tests/res_editor_test_support.h"

using namespace restest;

namespace {

// Runs the editor's settings check on small resource files and compares the report lines, repairs
// and counts with the expected ones. Tests adjust the chip capabilities or project options first;
// Run then writes the file, attaches it, clears the recorded output and starts the check. Lines
// gives the report, and Res reaches the manager's resources, where repairs show. The check answers
// 0 once it has reported an error, while warnings alone leave the answer at 1. The last test puts
// the bundled sample project through the same check.
class Check : public ::testing::Test {
 protected:
  explicit Check(const std::string& settings = std::string()) : f(settings) {}
  void SetUp() override {
    voice = f.dir.File("voice.wav");
    WriteWave(voice, 8000, 80);
    tune = f.dir.File("tune.mid");
    WriteText(tune, "MThd");
    tagResMgrCapabilities* c = f.caps();
    c->nscAllowed = 1;
    c->melodyAllowed = 1;
    c->externalAllowed = 1;
    c->velAllowed = 1;
    c->format45Allowed = 1;
    f.project.options.record7.channelCount = 2;
    f.project.options.record7.format45Channels = 1;
    // The outer index is the channel number less one: channel 1 takes formats 2 and 3, channel 2
    // only format 2. Format 45 is not listed here but counted by format45Channels, and a count of
    // 1 leaves channel 2 without it.
    f.project.options.record7.formats = {{2, 3}, {2}};
  }
  // Attaches a file of these resources and equations and runs the check.
  int Run(std::vector<svresmgr::ResourceData> res, std::vector<svresmgr::EquationData> equ,
          const std::vector<int>& disableAfterOpening = {}) {
    svresmgr::ModelData d;
    d.resources = std::move(res);
    d.equations = std::move(equ);
    file = f.AddResourceFile("Check.qres", d);
    f.Attach();
    // Opening a file enables the sounds of enabled equations; these are disabled again afterwards.
    for (int id : disableAfterOpening) Res(id)->SetEnabled(0);
    // Leaves in Lines only what the check writes, without anything recorded while attaching.
    f.host.Clear();
    return f.face()->CheckResourceSettings();
  }
  std::vector<std::string> Lines() { return f.RecordTexts(); }
  std::string Summary(int errors, int warnings) {
    return file + ": " + std::to_string(errors) + " error(s), " + std::to_string(warnings) + " warning(s)";
  }
  // Looks in the manager's own list, because the check repairs the resources there and not the
  // data passed to Run.
  I_Resource* Res(int id) { return static_cast<I_ResList*>(f.manager()->GetResources())->FindById(id); }
  EditorFixture f;
  std::string voice, tune, file;
};

// Keeps the chip and channel values of Check and adds only the bypass setting.
class BypassedCheck : public Check {
 protected:
  BypassedCheck() : Check("[SVKResEditorConfig]\nByPassCheckingSupportedFormat=1\n") {}
};

}  // namespace

TEST_F(Check, EmptyFileGivesStartAndCleanSummary) {
  EXPECT_EQ(Run({}, {}), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Start checking resource settings ......", Summary(0, 0)}));
  EXPECT_EQ(f.RecordKinds(), (std::vector<int>{1, 1}));
  EXPECT_EQ(f.caps()->errors, 0);
}

TEST_F(Check, ResourceFindingsAndRepairsInOrder) {
  f.caps()->externalAllowed = 0;
  f.caps()->velAllowed = 0;
  // One resource for three errors: the name starts with a digit and has a dash, the file was never
  // written, and neither channel lists format 7.
  auto bad = Speech(1, f.dir.File("1bad-name.wav"), 7);
  auto ext = Speech(2, voice);
  ext.location = kResLocationExternal;
  ext.reservedSize = 32;
  ext.nscOn = 1;
  // Out of range is an error here because the chip has NSC. In the next test it has none, and the
  // same level is just switched off with a warning.
  ext.nscLevel = 4;
  ext.spcLevel = 2;
  auto skipped = Speech(3, f.dir.File("gone.wav"));
  // Bit 2 of the flags keeps the resource out of the check: gone.wav does not exist, yet no line
  // names it.
  skipped.flags = 1 << 2;
  EXPECT_EQ(Run({bad, ext, skipped}, {}), 0);
  std::vector<std::string> expected = {
      "Start checking resource settings ......",
      "Error: (1bad-name.wav) Invalid resource name.",
      "Error: (1bad-name.wav) File not found.",
      "Error: (1bad-name.wav) Format not support \"\".",
      "Warning: (voice.wav) Auto adjust location from 'EXTERNAL' to 'INTERNAL'.",
      "Warning: (voice.wav) Auto reset the reserved size.",
      "Error: (voice.wav) Noise Shaping Compensation Level(4) out of range (1~3).",
      "Warning: (voice.wav) Auto adjust \"VEL\" from 'Level2' to 'OFF'.",
      Summary(4, 3)};
  EXPECT_EQ(Lines(), expected);
  // The totals go into the capabilities record as well as into the summary line.
  EXPECT_EQ(f.caps()->errors, 4);
  EXPECT_EQ(f.caps()->warnings, 3);
  EXPECT_EQ(Res(2)->GetLocation(), kResLocationInternal);
  EXPECT_EQ(Res(2)->GetReservedSize(), 0);
  // What the report calls VEL is the level stored under kResLevelSpc, so the repair is looked for
  // there.
  EXPECT_EQ(Res(2)->GetSettings()->GetLevel(kResLevelSpc), 0);
}

TEST_F(Check, NscOnAChipWithoutItIsSwitchedOff) {
  f.caps()->nscAllowed = 0;
  auto r = Speech(1, voice);
  r.nscOn = 1;
  r.nscLevel = 4;
  EXPECT_EQ(Run({r}, {}), 1);
  // Index 0 is the start line, so index 1 is the first finding.
  EXPECT_EQ(Lines()[1], "Warning: (voice.wav) Auto adjust \"NSC\" from 'Level4' to 'OFF'.");
  EXPECT_EQ(Res(1)->GetSettings()->IsNscOn(), 0);
  EXPECT_EQ(Res(1)->GetSettings()->GetLevel(kResLevelNsc), 0);
}

TEST_F(Check, EquationFindings) {
  f.caps()->repeatLimited = 1;
  f.caps()->repeatMax = 15;
  // The melody resource gets no line of its own for this; the error comes from Tune, the equation
  // that uses it.
  f.caps()->melodyAllowed = 0;
  auto off = Speech(2, voice);
  off.enabled = 0;
  auto evo = Speech(3, voice, 45);
  auto quiet = Silence(4, 50);
  quiet.enabled = 0;
  auto mel = Melody(5, tune);
  std::vector<svresmgr::EquationData> equ = {
      Equation(1, "Greet", {Entry(1, 1, 8, 0)}),                       // channel 0 is channel 1: format 2 is there
      Equation(2, "GREET", {Entry(2, 16, 99, 2)}),                     // duplicate, disabled, repeat, volume
      Equation(3, "9lives", {}),                                       // bad name, empty
      Equation(4, "Evo", {Entry(3, 1, 1, 2), Entry(4)}),               // channel 2 has no format 45 slot
      Equation(5, "Wide", {Entry(1, 1, 1, 3)}),                        // above the channel count
      Equation(6, "Tune", {Entry(5, 1, 1, 1)}),
  };
  // Index 4 is Wide. Its external flag adds no line; only its channel does.
  equ[4].external = 1;
  // A disabled equation is passed over: this one repeats the name GREET in other case and uses
  // resource 99, which the file does not have, and still gets no line.
  svresmgr::EquationData offEq = Equation(7, "greet", {Entry(99)});
  offEq.enabled = 0;
  equ.push_back(offEq);
  // Resources 2 and 4 are disabled again after opening, since GREET and Evo use them and opening
  // would have enabled both.
  EXPECT_EQ(Run({Speech(1, voice), off, evo, quiet, mel}, equ, {2, 4}), 0);
  // Ten errors: four for GREET, two each for 9lives and Evo, one each for Wide and Tune. The
  // duplicate is reported at the second equation of that name, and the disabled silence, having no
  // file, is named by its equation alone.
  std::vector<std::string> expected = {
      "Start checking resource settings ......",
      "Error: (GREET) Has already defined.",
      "Error: (GREET - voice.wav) Disabled resource used. Please enable it.",
      "Error: (GREET - voice.wav) Volume (99) out of range (0 ~ 15).",
      "Error: (GREET - voice.wav) Repeat number (16) large than 15.",
      "Error: (9lives) Invalid equation name.",
      "Error: (9lives) Cannot be empty.",
      "Error: (Evo - voice.wav) Channel (2) not support format \"EVO\".",
      "Error: (Evo) Disabled resource used. Please enable it.",
      "Error: (Wide - voice.wav) Channel (3) not support.",
      "Error: (Tune - tune.mid) Melody not support.",
      Summary(10, 0)};
  EXPECT_EQ(Lines(), expected);
}

TEST_F(Check, ChannelFormatMissingNamesTheChannel) {
  // Format 3 is on channel 1 only, so the resource itself passes and just its use on channel 2
  // fails.
  EXPECT_EQ(Run({Speech(1, voice, 3)}, {Equation(1, "A", {Entry(1, 1, 1, 2)})}), 0);
  EXPECT_EQ(Lines()[1], "Error: (A - voice.wav) Channel (2) not support format \"KAM\".");
}

TEST_F(Check, CaseOnlyDuplicatesAndDisabledEquations) {
  auto disabled = Equation(1, "Same", {Entry(1)});
  disabled.enabled = 0;
  EXPECT_EQ(Run({Speech(1, voice)}, {disabled, Equation(2, "Same", {Entry(1)})}), 1);
  // The two lines are the start and the summary: the disabled equation does not hold on to its
  // name, so the enabled Same is no duplicate.
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(BypassedCheck, BypassKeepsOnlyTheFormat45ChannelError) {
  f.caps()->format45Allowed = 0;
  EXPECT_EQ(Run({Speech(1, voice, 7), Speech(2, voice, 45)},
                {Equation(1, "A", {Entry(1, 1, 1, 2), Entry(1, 1, 1, 9), Entry(2, 1, 1, 1)})}),
            0);
  // Format 7 and channel 9, above the count of 2, pass without a line. Format 45 is still checked,
  // and with format45Allowed at 0 not even channel 1 takes it.
  std::vector<std::string> expected = {"Start checking resource settings ......",
                                       "Error: (A - voice.wav) Channel (1) not support format \"EVO\".", Summary(1, 0)};
  EXPECT_EQ(Lines(), expected);
}

TEST_F(Check, WithoutChannelRecordOnlyFormats9And45AreSupported) {
  f.project.options.hasRecord7 = false;
  EXPECT_EQ(Run({Speech(1, voice)}, {Equation(1, "A", {Entry(1, 1, 1, 0)}), Equation(2, "B", {Entry(1, 1, 1, 2)})}), 0);
  // Without the record just one channel is left. Channel 0 counts as channel 1 and fails on the
  // format, while channel 2 already fails as a channel and its format is not reported.
  std::vector<std::string> expected = {"Start checking resource settings ......",
                                       "Error: (voice.wav) Format not support \"WAV\".",
                                       "Error: (A - voice.wav) Channel (1) not support format \"WAV\".",
                                       "Error: (B - voice.wav) Channel (2) not support.", Summary(3, 0)};
  EXPECT_EQ(Lines(), expected);
}

TEST_F(Check, WithoutManagerNothingIsChecked) {
  // Run is not called, so nothing is attached. The answer is 1, as for a check without errors, and
  // even the start line is left out.
  EXPECT_EQ(f.face()->CheckResourceSettings(), 1);
  EXPECT_TRUE(Lines().empty());
}

// The bundled sample project's resource file passes the check of its chip (K720A050: volumes 0 to 15,
// its speech format 44 on both speech channels), and each format has a name.
TEST(SampleCheck, BundledResourceFilePassesTheChipsCheck) {
  EditorFixture f;
  const std::string sample = std::string(TOOLSET_SOURCE_DIR) + "/samples/project/";
  for (const char* name : {"Sample.qres", "hello.wav", "world.wav", "tune.mid", "voice.wio"}) {
    std::string bytes;
    ASSERT_TRUE(pfs::ReadFileBytes(sample + name, bytes)) << name;
    // The test works on copies in the fixture's folder, so a save by the editor cannot change the
    // sample in the source tree.
    ASSERT_TRUE(pfs::WriteFileAtomic(f.dir.File(name), bytes)) << name;
  }
  // The shell works in the project's folder, where the file's relative paths start.
  char cwd[4096] = {};
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string qres = f.dir.File("Sample.qres");
  ASSERT_EQ(chdir(qres.substr(0, qres.find_last_of('/')).c_str()), 0);
  f.project.bodyName = "K720A050";
  f.project.options.record7.channelCount = 2;
  f.project.options.record7.formats = {{44}, {44}};
  f.project.AddResourceFile(f.dir.File("Sample.qres"));
  f.project.activeFile = f.dir.File("Sample.qres");
  f.Attach();
  f.host.Clear();
  EXPECT_EQ(f.face()->CheckResourceSettings(), 1);
  const std::vector<std::string> lines = f.RecordTexts();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), f.dir.File("Sample.qres") + ": 0 error(s), 0 warning(s)");
  // The search minds letter case, so the "error(s)" in the summary line is not a match.
  for (const std::string& l : lines) EXPECT_EQ(l.find("Error"), std::string::npos) << l;
  auto* list = static_cast<I_ResList*>(f.manager()->GetResources());
  EXPECT_STREQ(list->GetFormatName(44), "20P");
  f.Detach();
  // The current folder belongs to the whole process, so later tests need it back. This comes after
  // Detach, while the relative paths are no longer in use.
  EXPECT_EQ(chdir(cwd), 0);
}
