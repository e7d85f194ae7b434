// K720-family template values: the K720 list table, its features, the port and scan values, the
// dispatch code and the RAM offset counter.
#include <gtest/gtest.h>

#include <string>

#include "base/cu_element_list.h"
#include "platform/fs/fs.h"
#include "wizard/service/tests/wizard_test_support.h"
#include "wizard/service/tf_template_generator_720.h"

namespace {

// What one expansion gave: the return value of Generate and the text read back from the output
// file. Tests that expect a failure look at the result alone.
struct Output {
  int result;
  std::string text;
};

// Runs one template through a generator of its own: the text goes to a file in a temporary folder,
// Generate writes a second file there, and that file is read back before the folder object goes
// out of scope. The chip defaults to K720A050, so a test that prepares pins for another chip must
// name it here too.
Output Expand(TestProject& project, const std::string& tpl, const char* chip = "K720A050") {
  TestFolder dir;
  const std::string in = dir.Path("t.tpl"), out = dir.Path("t.asm");
  WriteAll(in, tpl);
  // The counter is reached through the class and not through an object, so it is shared between
  // generators. Setting it to 0 keeps the expected offsets independent of the expansions that ran
  // earlier in the process.
  C_TFTemplateGenerator720::RamOffset() = 0;
  C_TFTemplateGenerator720 g(chip, &project.mgr, 0, -1);
  Output o;
  o.result = g.Generate(in.c_str(), out.c_str());
  pfs::ReadTextFile(out, o.text);
  return o;
}

// The first two counts are the sides of the key matrix, so Counts(2, 2, 0) stands for four keys.
// The last one is for the separate output pins and has nothing to do with the key outputs.
PinCounts Counts(int inputs, int outputs, int triggers, int outputPins = 0) {
  PinCounts c;
  c.inputs = inputs;
  c.outputs = outputs;
  c.triggers = triggers;
  c.outputPins = outputPins;
  return c;
}

// One template and its expected answer. The name becomes part of the test's name, so it must be
// unique within its suite and hold only letters, digits and underscores. The text counts only
// where the result is not 0.
struct Row {
  const char* name;
  PinCounts counts;
  const char* tpl;
  int result;
  const char* text;
};

class K720Values : public testing::TestWithParam<Row> {};

TEST_P(K720Values, Answer) {
  const Row& r = GetParam();
  TestProject project;
  // The pins must be laid out before the expansion, because port names and masks are read from
  // them and not from the counts alone.
  wizardtest::PreparePins(project, "K720A050", r.counts);
  Output o = Expand(project, r.tpl);
  EXPECT_EQ(o.result, r.result);
  // After a failed run the output is left unchecked, so the empty text in such rows is only a
  // filler.
  if (r.result) {
    EXPECT_EQ(o.text, r.text);
  }
}

// A list block repeats its body, and the lines of its markers leave nothing behind. With two
// triggers Count runs 0, 1 and KSCount 1, 2, hence "0,1;" and "1,2;"; with 2 x 2 keys the key list
// runs four times. The scan status block appears once however many triggers there are, and the key
// block beside it vanishes without keys. Initial_Config adds a line end of its own, which is why
// some expected texts begin with one.
INSTANTIATE_TEST_SUITE_P(
    Lists, K720Values,
    testing::Values(
        Row{"CountIsZeroBasedKSCountIsNot", Counts(0, 0, 2), "%<DirectTriggerList_Start>%\n%%Count%%,%%KSCount%%;\n%<DirectTriggerList_End>%\n",
            1, "0,1;\n1,2;\n"},
        Row{"RamOffsetCountsUp", Counts(0, 0, 0), "%%RamOffset%% %%RamOffset%% %%RamOffset%%", 1, "0 1 2"},
        Row{"InitialConfigFirstWritesALineEnd", Counts(0, 0, 1), "%%Initial_Config%%x", 1, "\nx"},
        Row{"TriggerPortListCountsPorts", Counts(0, 0, 1),
            "%%Initial_Config%%\n%<RamDefine_TG_PORT_IN_VAL_Start>%\np%%Count%%\n%<RamDefine_TG_PORT_IN_VAL_End>%\n", 1, "\n\np0\n"},
        Row{"ScanStatusListOnceWithTriggers", Counts(0, 0, 3),
            "%<RamDefine_Scan_Status_Start>%\nS\n%<RamDefine_Scan_Status_End>%\n%<RamDefine_KY_Change_Port_Start>%\nK\n%<RamDefine_KY_Change_Port_End>%\n",
            1, "S\n"},
        Row{"K720ListsNestThroughTheirBlocks", Counts(0, 0, 2),
            "%%Initial_Config%%%<ExternTGHandlerList_Start>%\n%%KSCount%%\n%<TG_Change_Label_Start>%\nL%%Count%%\n"
            "%<TG_Change_Label_End>%\n%<ExternTGHandlerList_End>%\n",
            1, "\n1\n2\n"},
        Row{"AK720EndWithoutItsStartFails", Counts(0, 0, 1), "x\n%<TG_Change_Label_End>%\n", 0, ""},
        Row{"BaseListsStillAnswer", Counts(0, 0, 0), "%<RandomList_Start>%\nr\n%<RandomList_End>%\n.\n", 1, ".\n"},
        Row{"KeyMatrixListCountsKeys", Counts(2, 2, 0), "%<KeyMatrixList_Start>%\nk%%KSCount%%\n%<KeyMatrixList_End>%\n", 1,
            "k1\nk2\nk3\nk4\n"},
        Row{"UnknownFeatureEndsTheRun", Counts(0, 0, 0), "%#UserTimer,a,b#%", 0, ""},
        Row{"FeaturesFromTheOptionalFunctionFlag", Counts(0, 0, 0), "%#IRIRQ,on,off#% %#MultiTimer,on,off#%\n", 1,
            "off off\n"}),
    [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// Labels shorten a run to its first and last name: three triggers give TG1F~TG3F, a single one
// stays TG1F, and 2 x 1 keys add KEY1F~KEY2F. ResetKyPortOut writes one less than the output
// count, so 3 gives 2. A port number past the end still answers, with all ones for a direction and
// all zeros for a trigger mask, but leaving the number out ends the run with 0. DEFINE_TG_KEY
// changes from 0 to 1 once Initial_Config has been expanded, so their order in a template matters.
INSTANTIATE_TEST_SUITE_P(
    Values, K720Values,
    testing::Values(
        Row{"DefineInLabelWithThreeTriggers", Counts(0, 0, 3), "%%DefineInLabel_F%%|%%DefineInLabel_R%%", 1,
            "ENABLE in_F={TG1F~TG3F}|ENABLE in_R={TG1R~TG3R}"},
        Row{"DefineInLabelWithOneTriggerAndKeys", Counts(2, 1, 1), "%%DefineInLabel_F%%", 1, "ENABLE in_F={TG1F,KEY1F~KEY2F}"},
        Row{"DefineInLabelEmptyWithoutPins", Counts(0, 0, 0), "[%%DefineInLabel_F%%][%%EnableInLabel%%]", 1, "[][]"},
        Row{"EnableInLabel", Counts(0, 0, 1), "%%EnableInLabel%%", 1,
            "LD EN, in_F ;Please use \"LD EN,in_F+in_R\" if you want enable both \"FALL\" and \"RELEASE\"."},
        Row{"ResetKyPortOutWithOutputs", Counts(2, 3, 0), "%%ResetKyPortOut%%", 1, "\tResetKyPortOut 2"},
        Row{"ResetKyPortOutWithoutOutputs", Counts(0, 0, 0), "[%%ResetKyPortOut%%]", 1, "[ ]"},
        Row{"KeyPinCounts", Counts(3, 2, 0), "%%KY_PORT_IN_PIN_NUM%%x%%KY_PORT_OUT_PIN_NUM%%", 1, "3x2"},
        Row{"OutputDirectionBeyondThePorts", Counts(0, 0, 0), "%%OUTx_DIRECTION(9)%%", 1, "11111111B"},
        Row{"OutputDirectionNegativePortFails", Counts(0, 0, 0), "%%OUTx_DIRECTION%%", 0, ""},
        Row{"DefineTgKeyAfterInitialConfig", Counts(0, 0, 1), "%%DEFINE_TG_KEY%% %%Initial_Config%% %%DEFINE_TG_KEY%%\n", 1, "0 \n 1\n"},
        Row{"TriggerPinMaskNegativeFails", Counts(0, 0, 1), "%%TG_PIN_MASK%%", 0, ""},
        Row{"TriggerPinMaskBeyondTheRuns", Counts(0, 0, 1), "%%TG_PIN_MASK(5)%%", 1, "00000000B"}),
    [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// Expand zeroes the counter before each run, so the second text starts at 0 and does not go on
// after the first run's 2.
TEST(K720RamOffset, EachTopLevelGeneratorStartsAgainAtZero) {
  TestProject project;
  Output a = Expand(project, "%%RamOffset%%,%%RamOffset%%,%%RamOffset%%");
  Output b = Expand(project, "%%RamOffset%%");
  EXPECT_EQ(a.text, "0,1,2");
  EXPECT_EQ(b.text, "0");
}

// A group holds at most 16 entries, so 20 triggers split into 16 and 4. The code first picks the
// group by wTMP_VAR_1, then the entry within it by wTMP_VAR_2.
TEST(K720Dispatch, TwentyTriggersInTwoGroups) {
  TestProject project;
  // The dispatch code needs only the number of triggers, so no pins are prepared.
  project.SetCounts(Counts(0, 0, 20));
  Output o = Expand(project, "%%CheckTGRisingHandler_CodeGen%%");
  ASSERT_EQ(o.result, 1);
  const std::string& t = o.text;
  // Searching backwards from position 0 can match only at the very start, so this compares the
  // beginning of the text and leaves the rest to the checks below.
  EXPECT_EQ(t.rfind("\tLDAM wTMP_VAR_1\nCheckTGRisingHandler_0_Start:\n\tSAEI 0\n\tJMP CheckTGRisingHandler_1_Start \n"
                    "\tJMP CheckTGRisingHandler_0 \nCheckTGRisingHandler_1_Start:\n\tSAEI 1\n"
                    "\tJMP CheckTGRisingHandler_2_Start \n\tJMP CheckTGRisingHandler_1 \n"
                    "CheckTGRisingHandler_2_Start: \n\tJMP QuitScan \n"
                    "CheckTGRisingHandler_0: \n\tLDAM wTMP_VAR_2 \n\tSAEI 0 \n\tJMP CheckTGRisingHandler0_End \n"
                    "\tJMP TG1R \nCheckTGRisingHandler0_End: \n",
                    0),
            0u)
      << t;
  // Group 0 holds TG1 .. TG16, group 1 the entries 16 .. 19 with SAEI 0 .. 3.
  EXPECT_NE(t.find("\tSAEI 15 \n\tJMP CheckTGRisingHandler15_End \n\tJMP TG16R \nCheckTGRisingHandler15_End: \n"
                   "\tJMP QuitScan \nCheckTGRisingHandler_1: \n\tLDAM wTMP_VAR_2 \n\tSAEI 0 \n"
                   "\tJMP CheckTGRisingHandler16_End \n\tJMP TG17R \n"),
            std::string::npos)
      << t;
  // The label number runs on across groups while the compared value starts again: entry 19 is 16 +
  // 3, so it tests 3 and jumps to TG20R, the name being one higher than the entry. Matching the
  // tail also shows that no third group follows.
  const std::string end = "\tSAEI 3 \n\tJMP CheckTGRisingHandler19_End \n\tJMP TG20R \nCheckTGRisingHandler19_End: \n\tJMP QuitScan \n";
  EXPECT_EQ(t.substr(t.size() - end.size()), end);
}

// Sixteen is the largest count that fits one group, so the choice by wTMP_VAR_1 drops out and the
// text opens with group 0.
TEST(K720Dispatch, SixteenTriggersInOneGroupAndNoneEmpty) {
  TestProject project;
  project.SetCounts(Counts(0, 0, 16));
  Output o = Expand(project, "%%CheckTGFallingHandler_CodeGen%%");
  EXPECT_EQ(o.text.find("wTMP_VAR_1"), std::string::npos);
  EXPECT_EQ(o.text.rfind("CheckTGFallingHandler_0: \n\tLDAM wTMP_VAR_2 \n\tSAEI 0 \n", 0), 0u) << o.text;
  EXPECT_NE(o.text.find("\tJMP TG16F \n"), std::string::npos);
  project.SetCounts(Counts(0, 0, 0));
  // Without any keys the group's label, its load and the jump to QuitScan are still written; only
  // the entries are gone.
  o = Expand(project, "%%CheckKYRisingHandler_CodeGen%%");
  EXPECT_EQ(o.text, "CheckKYRisingHandler_0: \n\tLDAM wTMP_VAR_2 \n\tJMP QuitScan \n");
}

// Both inputs of a row sit on pins 0 and 1 of BP0, so each row needs one port entry with mask 3H
// (1 + 2) and start pin 0. The first number in a name is the row, which also gives the offset from
// KEY_START_ADDR.
TEST(K720ScanTables, KeysOnOnePortPerRow) {
  TestProject project;
  wizardtest::PreparePins(project, "K720A050", Counts(2, 2, 0));
  Output o = Expand(project,
                    "%%KY_PORT_IN_NAME%%|%%KY_PIN_MASK_IN%%|%%iKY_PORT_START_PIN%%|%%iKY_PORT_START_IDX%%|"
                    "%%RamDefineKYRisingEnable%%|%%RamDefineKYChangeInputPort%%|%%CheckKYChangePort_CodeGen%%");
  ASSERT_EQ(o.result, 1);
  // The bars keep the seven answers apart. The two in a row near the end show that
  // RamDefineKYChangeInputPort writes nothing for this layout.
  EXPECT_EQ(o.text,
            "rKY_PORT_IN_0_1\t\tequ BP0\nrKY_PORT_IN_1_1\t\tequ BP0\n|"
            "iKY_PIN_MASK_IN_0_1\t\tEQU 3H\niKY_PIN_MASK_IN_1_1\t\tEQU 3H\n|"
            "iKY_PORT_START_PIN_0_1\t\tEQU 0H\niKY_PORT_START_PIN_1_1\t\tEQU 0H\n|"
            "iKY_PORT_START_IDX_0_1\t\tEQU 0H\niKY_PORT_START_IDX_1_1\t\tEQU 0H\n|"
            "\tPUBLIC mKY_RISING_ENABLE_0_1\nmKY_RISING_ENABLE_0_1\tequ KEY_START_ADDR + 0\n"
            "\tPUBLIC mKY_RISING_ENABLE_1_1\nmKY_RISING_ENABLE_1_1\tequ KEY_START_ADDR + 1\n||"
            "\tCheckKYChangePort 0, KYChangeLabel \n\tCheckKYChangePort 1, KYChangeLabel \n");
}

TEST(K720ScanTables, PerRowSequences) {
  TestProject project;
  wizardtest::PreparePins(project, "K720A050", Counts(2, 2, 0));
  // Inside the list both values follow the current row, so the names go from 0_1 to 1_1. The blank
  // lines appear because each value ends its own line and the template's line end comes on top.
  Output o = Expand(project, "%<Init_wKY_PORT_IN_VAL_Start>%\n%%SetKYPortInValFromPinMaskIn%%\n%%SetKYRisingEnableValue%%\n"
                             "%<Init_wKY_PORT_IN_VAL_End>%\n");
  ASSERT_EQ(o.result, 1);
  EXPECT_EQ(o.text,
            "\tLDAI iKY_PIN_MASK_IN_0_1\n\tSTAM wKY_PORT_IN_VAL_0_1\n\n\tSTAM mKY_RISING_ENABLE_0_1\n\n"
            "\tLDAI iKY_PIN_MASK_IN_1_1\n\tSTAM wKY_PORT_IN_VAL_1_1\n\n\tSTAM mKY_RISING_ENABLE_1_1\n\n");
  // Outside a list there is no row to follow and the answer is for row 0 alone, although the
  // project has two.
  o = Expand(project, "%%SetKYPortInValFromInputPin%%");
  EXPECT_EQ(o.text,
            "\tResetKyPortOut 0\n\tLDAR rKY_PORT_OUT_0\n\tORI iKY_PIN_MASK_OUT_0\n\tANDI (Fh^iKY_PORT_OUT_PIN_0) \n"
            "\t STAR rKY_PORT_OUT_0 \n\tLDAR rKY_PORT_IN_0_1 \n\tANDI iKY_PIN_MASK_IN_0_1 \n"
            "\tSTAM wKY_PORT_IN_VAL_0_1\n\tResetKyPortOut 0\n");
}

// Three triggers on pins 0 to 2 of BP0 make one run: mask 00000111B, start pin 0. The line end
// before the last mask is written by Initial_Config.
TEST(K720ScanTables, TriggerPortTables) {
  TestProject project;
  wizardtest::PreparePins(project, "K720A050", Counts(0, 0, 3));
  Output o = Expand(project, "%%TG_PORT_IN_x%%|%%TG_PIN_MASK(0)%%|%%TGPortStartPin%%|%%Initial_Config%%%%NON_USED_DIRECTION(0)%%");
  ASSERT_EQ(o.result, 1);
  EXPECT_EQ(o.text, "rTG_PORT_IN_0 EQU BP0\n|00000111B|iTGPortStartPin_0 EQU 0\n|\n11110111B");
}

}  // namespace

namespace {

TEST(K720ScanTables, AKeyRunOnTheHighBitsStartsAtItsLowestBit) {
  TestProject project;
  wizardtest::PreparePins(project, "K720A050", Counts(2, 1, 0));
  // The user puts both inputs of the row on BP0.4 and BP0.5.
  C_CUElementList<unsigned long> orders, ports, pins;
  // Each input is read back and stored again with only the low 16 bits changed: port 0, and pin 4
  // for the first and 5 for the second. The upper halves and the order must survive as the project
  // had them.
  for (int k = 0; k < 2; ++k) {
    int order = 0, port = 0, pin = 0;
    ASSERT_TRUE(project.info().GetUserDefinedKeyMatrixInfo(k, &order, &port, &pin));
    orders.Add(static_cast<unsigned long>(order));
    ports.Add(static_cast<unsigned long>(port & ~0xFFFF));
    pins.Add(static_cast<unsigned long>((pin & ~0xFFFF) | (4 + k)));
  }
  project.info().SetUserDefinedKeyMatrixInfo(&orders, &ports, &pins);
  project.info().SetUserDefinedPinInfo(1);
  // Bits 4 and 5 give 10H + 20H = 30H. A run that starts above bit 0 is needed here, since in the
  // other key tests the start pin is 0.
  Output o = Expand(project, "%%KY_PIN_MASK_IN%%%%iKY_PORT_START_PIN%%");
  ASSERT_EQ(o.result, 1);
  // The start pin is the run's bit number, not the text of the run.
  EXPECT_EQ(o.text, "iKY_PIN_MASK_IN_0_1\t\tEQU 30H\niKY_PORT_START_PIN_0_1\t\tEQU 4H\n");
}

}  // namespace

namespace {

TEST(K720PortValues, OutputsAndTouchKeys) {
  TestProject project;
  // The same chip is named here and in the Expand call below, whose default would otherwise be
  // K720A050.
  wizardtest::PreparePins(project, "K720W064", Counts(0, 0, 1, 2));
  // Keys 1 and 5 set bits 1 and 5 of the location value, 2H + 20H = 22H, and make the sensor count
  // 2. CapSensorKeyTh takes a position among these keys from 0, not a key number: position 1 is
  // key 5 with 70, and position 2 is past the end and gives 0.
  project.lib().SetTouchKeyThreshold(1, 40, 0);
  project.lib().SetTouchKeyThreshold(5, 70, 0);
  Output o = Expand(project,
                    "%%OutputPinMapping%%|%%PORT_INIT(3)%%|%%OUTx_DIRECTION(0)%%|%%NON_USED_DIRECTION(3)%%|"
                    "%%CapSensorNum%% %%CapSensorBp32Loc%% %%CapSensorKeyTh(1)%% %%CapSensorKeyTh(2)%%\n",
                    "K720W064");
  ASSERT_EQ(o.result, 1);
  // Outputs on BP4.0 and BP4.1 (output port 0); port 3 carries none; touch keys 1 and 5 of group 0.
  EXPECT_EQ(o.text,
            "; OUT1 = BP4.0, 1\n; OUT2 = BP4.1, 1\n|F0H                        ; 11110000B|11111100B|11110000B|"
            "2 22H 70 0\n");
}

}  // namespace

namespace {

TEST(K720PortValues, DebounceCountsAtTheSystemClock) {
  TestProject project;
  // The debounce values are counts of clock time, so the expected numbers hold only for this
  // frequency.
  project.info().SetSystemClockFrequency(4096000);
  Output o = Expand(project, "%%TG_DEBUNCE_TIME%% %%KY_DEBUNCE_TIME%%\n");
  EXPECT_EQ(o.text, "0 1\n");  // no settings: triggers 0, keys at least 1
  C_CUStringList names;
  names.Add("20 ms");
  C_CUElementList<unsigned long> keys, triggers;
  // The times are in nanoseconds, 0.02 s for the keys and 0.002 s for the triggers. Both share the
  // name "20 ms", yet the triggers answer 1 and not 5, so the count comes from the number and not
  // from the name.
  keys.Add(20000000);
  triggers.Add(2000000);
  project.info().SetKeyMatrixDebounceTimes(&names, &keys);
  project.info().SetDirectTriggerDebounceTimes(&names, &triggers);
  o = Expand(project, "%%TG_DEBUNCE_TIME%% %%KY_DEBUNCE_TIME%%\n");
  // 4096000 x 0.002 / 16384 = 0.5 rounds to 1; x 0.02 = 5.
  EXPECT_EQ(o.text, "1 5\n");
}

}  // namespace
