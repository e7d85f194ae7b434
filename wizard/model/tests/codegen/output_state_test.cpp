// Output-state generator: the include file byte for byte, values kept as typed, checks and the write rules.
#include <gtest/gtest.h>

#include "codegen_fixture.h"
#include "wizard/model/sv_ini_file.h"

namespace {

// Fills the output-state generator's table with states and pin values, then checks the text it
// returns and what reaches the disk. GenerateAndWrite returns 0 with a message when a check or the
// write fails, and 1 otherwise, even if the generate flag is off and no file is made. The flag
// starts off here, so a test that expects a file turns it on first. TwoStates with the values 1,
// 0, 0, 1 gives the table behind the golden file.
const std::string kGolden = std::string(TOOLSET_SOURCE_DIR) + "/wizard/model/tests/codegen/testdata/OutputStateDefine.inc";

class OutputState : public CodeGenFolder {
 protected:
  // Idle: OUT1 = a, OUT2 = b; Run: OUT1 = c, OUT2 = d.
  void TwoStates(const char* a, const char* b, const char* c, const char* d) {
    C_OutputState720& g = Output();
    g.SetOutputCount(2, 0);
    g.SetState(0, "Idle", true);
    g.SetState(1, "Run", true);
    g.SetStateOutput(0, 0, 1, 0, a);
    // The third argument is a pin mask and not a pin number: 2 is bit 1, which is OUT2.
    g.SetStateOutput(0, 1, 2, 0, b);
    g.SetStateOutput(1, 0, 1, 0, c);
    g.SetStateOutput(1, 1, 2, 0, d);
  }
};

TEST_F(OutputState, WritesTheIncludeFileByteForByte) {
  TwoStates("1", "0", "0", "1");
  Output().SetGenerateEnabled(1);
  std::string text;
  ASSERT_EQ(Output().GenerateAndWrite(text), 1);
  EXPECT_EQ(Bytes(Path("OutputStateDefine.inc")), Bytes(kGolden));
  EXPECT_FALSE(pfs::FileExists(Path("OutputStateDefine.inc.bak")));  // nothing was there before
}

TEST_F(OutputState, ValuesAreListedAsTyped) {
  TwoStates("1.5", " ", "0", "1");  // a blank value is stored as X
  std::string text;
  ASSERT_EQ(Output().CodeGenMain(text), 1);
  // The X holds the place of OUT2, so the row keeps one value for each of the two pins.
  EXPECT_NE(text.find("Define Idle_Value [1.5 X]\n"), std::string::npos) << text;
  KeySettings* e = nullptr;
  ASSERT_TRUE(Output().FindEntry(0, 1, &e));
  EXPECT_EQ(Output().GetFallingActionText(e), "X");
}

TEST_F(OutputState, SecondRunWritesNothing) {
  TwoStates("1", "0", "0", "1");
  Output().SetGenerateEnabled(1);
  std::string text;
  ASSERT_EQ(Output().GenerateAndWrite(text), 1);
  const std::string target = Path("OutputStateDefine.inc");
  FILETIME old{};
  // The write time is set back to a known past second. If it is still there after the second run,
  // the file was not written again, not even with the same bytes.
  pfs::SetFileTimes(target, nullptr, nullptr, &(old = pfs::UnixTimeToFileTime(1000000000)));
  ASSERT_EQ(Output().GenerateAndWrite(text), 1);
  FILETIME now{};
  ASSERT_TRUE(pfs::GetFileTimes(target, nullptr, nullptr, &now));
  EXPECT_EQ(pfs::FileTimeToUnixTime(now), 1000000000);
  EXPECT_FALSE(pfs::FileExists(target + ".bak"));

  // A changed state rewrites the file and keeps the previous one as the backup.
  Output().SetStateOutput(1, 1, 2, 0, "1.5");
  ASSERT_EQ(Output().GenerateAndWrite(text), 1);
  EXPECT_EQ(Bytes(target + ".bak"), Bytes(kGolden));
  EXPECT_NE(Bytes(target).find("Define Run_Value [0 1.5]"), std::string::npos);
}

TEST_F(OutputState, GenerateFlagOffWritesNothing) {
  TwoStates("1", "0", "0", "1");
  std::string text;
  ASSERT_EQ(Output().GetGenerateFlag(), 0);  // off until the settings say otherwise
  ASSERT_EQ(Output().GenerateAndWrite(text), 1);
  EXPECT_FALSE(pfs::FileExists(Path("OutputStateDefine.inc")));
  // The call also stores what it reads: no settings were saved, so the flag goes from 0 to 1.
  EXPECT_EQ(Output().LoadGenerateEnabled(), 1);  // absent flag reads as on
  EXPECT_EQ(Output().GetGenerateFlag(), 1);
}

TEST_F(OutputState, AFailedWriteLeavesThePreviousFile) {
  TwoStates("1", "0", "0", "1");
  Output().SetGenerateEnabled(1);
  const std::string target = Path("OutputStateDefine.inc");
  ASSERT_TRUE(Write(target, "previous"));
  ASSERT_TRUE(pfs::SetReadOnly(target, true));
  std::string text;
  // A file that is not written is no success: the page gets the reason.
  EXPECT_EQ(Output().GenerateAndWrite(text), 0);
  EXPECT_EQ(text, "The file \"" + target + "\" cannot be written.");
  EXPECT_EQ(Bytes(target), "previous");
  // The target has to be writable again, because the second WriteTextFile call below replaces it.
  pfs::SetReadOnly(target, false);
  // The folder does not exist, and the call reports that with 0 instead of creating it.
  EXPECT_EQ(WriteTextFile("x\n", Path("missing/folder/file.inc").c_str()), 0);
  EXPECT_EQ(WriteTextFile("x\ny", target.c_str()), 1);
  // LF becomes CR LF, and no line end is added after a last line that has none.
  EXPECT_EQ(Bytes(target), "x\r\ny");
  EXPECT_EQ(Bytes(target + ".bak"), "previous");
}

TEST_F(OutputState, ChecksNameTheStateAndThePin) {
  struct Case {
    const char* name;
    // A plain function pointer, which a lambda converts to only while it captures nothing. The
    // generator is therefore passed in as an argument.
    void (*setup)(C_OutputState720&);
    const char* message;
  };
  const Case cases[] = {
      {"zero mask",
       [](C_OutputState720& g) {
         g.SetState(0, "Idle", true);
         g.SetStateOutput(0, 0, 0, 0, "1");
       },
       "Empty key-combination is not allowed in state \"Idle\"."},
      {"same pin twice",
       [](C_OutputState720& g) {
         g.SetState(0, "Idle", true);
         g.SetStateOutput(0, 0, 2, 0, "1");
         g.SetStateOutput(0, 1, 2, 0, "0");
       },
       "Key-combination \"OUT2\" cannot be defined multiple times in one state \"Idle\"."},
      {"same name", [](C_OutputState720& g) {
         g.SetState(0, "Idle", true);
         // The names differ only in case and still clash. The message quotes the spelling of the
         // earlier state.
         g.SetState(1, "idle", true);
       },
       "The state name \"Idle\" cannot be defined multiple times in a project. Please change a name."},
  };
  for (const Case& c : cases) {
    // Without the reset, the two OUT2 entries of the second case would still be in state 0 when
    // the third case runs.
    Output().Reset();
    Output().SetOutputCount(2, 0);
    c.setup(Output());
    std::string text;
    EXPECT_EQ(Output().GenerateAndWrite(text), 0) << c.name;
    EXPECT_EQ(text, c.message) << c.name;
  }
  EXPECT_FALSE(pfs::FileExists(Path("OutputStateDefine.inc")));
}

TEST_F(OutputState, WithoutActiveStatesTheSectionsAreEmpty) {
  Output().SetOutputCount(2, 0);
  std::string text;
  ASSERT_EQ(Output().CodeGenMain(text), 1);
  EXPECT_NE(text.find("[Declaration]\n\n[Macro]\n\n;{%[KS]}"), std::string::npos) << text;
  EXPECT_EQ(text.find("ACTIVE STATE"), std::string::npos);
  // A disabled state is defined but not active, even with an entry. The count line, absent with no
  // states at all, now reads 0 / 1.
  Output().SetState(0, "Off", false);
  Output().SetStateOutput(0, 0, 1, 0, "1");
  ASSERT_EQ(Output().CodeGenMain(text), 1);
  EXPECT_NE(text.find("[Declaration]\n;;ACTIVE STATE NUMBER is 0 / 1.\n\n[Macro]\n\n;{%[KS]}"), std::string::npos) << text;
  EXPECT_FALSE(Output().HasOutputStates());
}

TEST_F(OutputState, EntriesFollowTheOutputCountAndRemoval) {
  C_OutputState720& g = Output();
  g.SetOutputCount(4, 2);
  g.SetState(0, "S", true);
  // Four outputs take bits 0 to 3, so VM1 is bit 4 and VM2 is bit 5, or 0x20.
  g.SetStateOutput(0, 0, 0x08 | 0x20, 0, "1");  // OUT4 and VM2
  KeySettings* e = nullptr;
  ASSERT_TRUE(g.FindEntry(0, 0, &e));
  EXPECT_EQ(g.GetEntryText(e), "OUT4 + VM2");
  // The index counts from 0, so VM2 gives 5.
  EXPECT_EQ(g.GetHighestOutputIndex(e), 5);
  g.SetOutputCount(3, 2);  // OUT4 goes, VM2 stays VM2
  // The pointer found before the change of count is used again, so that change has to edit the
  // entry in place.
  EXPECT_EQ(g.GetEntryText(e), "VM2");
  // With three outputs VM1 starts at bit 3, which moves VM2 from 0x20 to 0x10.
  EXPECT_EQ(e->mask, 0x10u);
  g.SetStateOutput(0, 1, 1, 0, "0");
  g.SetStateOutput(0, 2, 2, 0, "1");
  EXPECT_TRUE(g.RemoveStateOutput(0, 0));
  // Removing item 0 renumbers the rest, so OUT2 moves from item 2 to 1 and the entry must be
  // looked up again.
  ASSERT_TRUE(g.FindEntry(0, 1, &e));
  EXPECT_EQ(g.GetEntryText(e), "OUT2");
  EXPECT_FALSE(g.FindEntry(0, 2, &e));
  EXPECT_FALSE(g.RemoveStateOutput(0, 7));
  EXPECT_EQ(g.SetStateOutput(-1, 0, 1, 0, "1"), 0);
  EXPECT_TRUE(g.HasOutputStates());
}

}  // namespace
