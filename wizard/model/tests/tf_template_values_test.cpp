// Template values of the base value provider on the wizard's chips, lists and features, and the
// key-entry post-processing of generated files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/cu_element_list.h"
#include "base/encrypt_new_pc1.h"
#include "platform/fs/fs.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/model/tf_template_generator.h"
#include "wizard/model/tests/pin_fixture_helpers.h"

namespace {

// The base provider cannot make sub-generators; the tests' own class makes them of its kind.
class C_TestGenerator final : public C_TFTemplateGenerator {
 public:
  using C_TFTemplateGenerator::C_TFTemplateGenerator;
  // Passes on the chip, the project pointer, the list id and the argument, so values inside a list
  // body can depend on the list they stand in. The project is shared with the parent and must
  // outlive both.
  C_TemplateGenerator* CreateSubGenerator(int id, int argument) override {
    return new C_TestGenerator(m_chipName.GetString(), m_pProject, id, argument);
  }
};

struct Output {
  int result;
  std::string text;
};

// Runs one template through GenerateFile and returns its result and text. A caller that wants to
// look at files left beside the output passes its own folder; the names t.tpl and t.asm are fixed,
// so a second run there replaces the first.
Output Produce(const char* chip, TestProject& project, const std::string& tpl, bool keyActions = false,
           TestFolder* folder = nullptr) {
  TestFolder own;
  TestFolder& dir = folder ? *folder : own;
  std::string in = dir.Path("t.tpl"), out = dir.Path("t.asm");
  WriteAll(in, tpl);
  // Id 0 and argument -1 stand for the top level, outside any list.
  C_TestGenerator g(chip, &project.mgr, 0, -1);
  Output o;
  o.result = g.GenerateFile(in.c_str(), out.c_str(), keyActions);
  // Read whatever the result was, because a run can report 0 and still have written its text, as
  // in AFailedCopyIsReported.
  pfs::ReadTextFile(out, o.text);
  return o;
}

// Times are in nanoseconds, so 8000000 is 8 ms. Names and times are parallel lists, here with one
// entry each.
void Debounce(TestProject& p, unsigned long keyNs, unsigned long triggerNs) {
  C_CUStringList names;
  names.Add("setting");
  C_CUElementList<unsigned long> a, b;
  a.Add(keyNs);
  b.Add(triggerNs);
  p.info().SetKeyMatrixDebounceTimes(&names, &a);
  p.info().SetDirectTriggerDebounceTimes(&names, &b);
}

}  // namespace

// The counts begin with key matrix inputs, key matrix outputs, mode pins and direct triggers: {0,
// 0, 1, 2} gives MODE1, TG1 and TG2.
struct ValueRow {
  const char* name;
  const char* chip;
  PinCounts counts;
  const char* tpl;
  int result;
  const char* text;
};

class TemplateValues : public testing::TestWithParam<ValueRow> {};

// Every row runs with the same three random ranges and the same library, so changing this setup
// changes the expected text of several rows.
TEST_P(TemplateValues, Answer) {
  const ValueRow& r = GetParam();
  TestProject project(r.counts);
  // The second numbers are the upper bounds that CountsInAList expects as 5, 6 and 7. Three ranges
  // also make three passes of RandomList, whose end marker has no argument.
  project.info().AddRandomRange(1, 5);
  project.info().AddRandomRange(2, 6);
  project.info().AddRandomRange(3, 7);
  project.info().SetSynthesisLibrary("WizSpeech");
  Output o = Produce(r.chip, project, r.tpl);
  EXPECT_EQ(o.result, r.result);
  EXPECT_EQ(o.text, r.text);
}

// The port patterns follow the pins: one mode pin and two triggers take bits 0, 1 and 2 of port 0.
// The mode pattern is then 00000001B, its low form is the complement 11111110B, and the trigger
// pattern 00000111B takes in the mode pin too. CountsInAList also shows that value names are
// matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Base, TemplateValues,
    testing::Values(
        ValueRow{"CountsInAList", "K720W064", {}, "%<RandomList_Start>%\n%%Count%% %%zerobasedcount%% %%RandomUpperBound%%\n%<RandomList_End>%\n", 1,
                 "1 0 5\n2 1 6\n3 2 7\n"},
        ValueRow{"KeyNames", "K720W064", {2, 2}, "%<KeyMatrixList_Start>%\n%%PinNameRising%%\n%<KeyMatrixList_End>%\n", 1,
                 "KEY1R\nKEY2R\nKEY3R\nKEY4R\n"},
        ValueRow{"ModeAndTriggerNames", "K720W064", {0, 0, 1, 2},
                 "%<DirectTriggerWithModePinList_Start>%\n%%PinNameFalling%% %%T_MODE%% %%T_DT_MODE%%\n"
                 "%<DirectTriggerWithModePinList_End(0)>%\n",
                 1, "MODE1 00000001B 00000001B\nTG1F 00000000B 00000010B\nTG2F 00000000B 00000100B\n"},
        ValueRow{"NestedLists", "K720W064", {1, 2},
                 "%<KeyMatrixList_Start>%\n%%PinName%%:\n%<RandomList_Start>%\n %%Count%%\n%<RandomList_End>%\n"
                 "%<KeyMatrixList_End>%\n",
                 1, "KEY1:\n 1\n 2\n 3\nKEY2:\n 1\n 2\n 3\n"},
        ValueRow{"CountsAndNames", "K720W064", {2, 3, 1, 0, 0, 1},
                 "%%ChipItemName%% %%KeyMatrixInputPinNum%% %%KeyMatrixOutputPinNum%% %%KeyMatrixInputPortName%% "
                 "%%FuncCallRamNum%% %%SIMSupport%%\n",
                 1, "K720W064 2 3 BP2 6 Disable\n"},
        ValueRow{"EmptyValueAfterChipName", "K720W064", {}, "%%ChipItemName%%|%%LibUsedRamCrossStack%%|\n", 1,
                 "K720W064||\n"},
        ValueRow{"PatternsOfAPort", "K720W064", {0, 0, 1, 2},
                 "%%ModePinBitPattern(0)%% %%DirectTriggerBitPattern(0)%% %%DirectTriggerCompactBitPattern(0)%% "
                 "%%ModePinBitPatternLow(0)%%\n",
                 1, "00000001B 00000111B 00000001B 11111110B\n"},
        ValueRow{"PortPatternNeedsAPort", "K720W064", {}, "%%ModePinBitPattern%%\n", 0, ""},
        ValueRow{"UnknownName", "K720W064", {}, "ok\n%%NoSuchValue%%\n", 0, ""},
        ValueRow{"ConditionalOffTextMissing", "K720W064", {}, "[%#UserTimer,on#%][%#SIM_Enable, yes , no #%]\n", 1,
                 "[][no]\n"},
        ValueRow{"UnknownFeature", "K720W064", {}, "%#NoFeature,a,b#%\n", 0, ""},
        ValueRow{"LibraryValues", "K720W064", {},
                 "%%SynthesisLibraryName%% %%SynthesisLibraryAliasName%% %%SpeechChannelNum%% %%StackRAMSize%% "
                 "%%MaxRAMCount%%\n",
                 1, "WizSpeech SPEECH4 4 6 439\n"},  // 3 random ranges of 2 bytes each
        ValueRow{"NoInstrumentTable", "K720W064", {}, "[%%FULL_INSTRUMENT_DEFINITION_TABLE%%]\n", 1, "[]\n"},
        ValueRow{"RamLocation", "K720W064", {}, "%%RAMLocationTableCount%%\n%%T_RAM_LOCATION%%", 1,
                 "2\n\tDB .LOW.163\n\tDB .HIGH.163\n\tDB .LOW.36\n\tDB .HIGH.36\n\n"},
        ValueRow{"KeyMatrixDrawing", "K720W064", {2, 2}, "%%KeyMatrixMapping%%", 1,
                 "; BP3.0 - KEY1   KEY2  \n; BP3.1 - KEY3   KEY4  \n;           |      |      \n"
                 ";         BP2.0  BP2.1 (Input)\n;\n"},
        ValueRow{"ModeAndAdcComments", "K720W064", {0, 0, 1, 1, 0, 1},
                 "%%ModePinMapping%%%%ADCPinMapping%%%%DirectTriggerMapping%%", 1,
                 "; MODE1 = BP0.0\n; ADC1 = BP5.0\n; TG1 = BP0.1\t(External pull-up required)\n"}),
    [](const testing::TestParamInfo<ValueRow>& i) { return std::string(i.param.name); });

TEST(TemplateValues, DebounceCountsAtTheSystemClock) {
  TestProject project(PinCounts{1, 1, 0, 1});
  project.info().SetSystemClockFrequency(4096000);
  // The smallest time is kept outside any one generator, so a value left by an earlier test could
  // win. Starting from a number above all times used here lets the first time asked for replace
  // it.
  C_TFTemplateGenerator::SmallestDebounceTime() = 2147483647.0;
  Debounce(project, 32000000, 8000000);
  // The order of the markers matters: T_PRE_DEBOUNCE depends on the times asked for before it. It
  // gives 4 after the 32 ms key time alone, and 1 once the 8 ms trigger time has been asked for as
  // well.
  Output o = Produce("K720W064", project, "%%T_DBCKM%% %%T_PRE_DEBOUNCE%% %%T_DBCDT%% %%T_DBCKM%% %%T_PRE_DEBOUNCE%%\n");
  EXPECT_EQ(o.text, "5 4 2 5 1\n");  // the trigger's 8 ms is the smaller time of the second pair
  // A key time of zero must give 0 for both values, although the trigger time is still set.
  Debounce(project, 0, 8000000);
  o = Produce("K720W064", project, "%%T_DBCKM%% %%T_PRE_DEBOUNCE%%\n");
  EXPECT_EQ(o.text, "0 0\n");
}

TEST(TemplateValues, IrValues) {
  TestProject project;
  project.info().SetSystemClockFrequency(4096000);
  // Zeroed first, so fields not set below have a known value.
  IROptionsExRecord r{};
  r.timerSelection = 0x10000;
  r.timerFrequency = 2000;
  r.parityMethod = 2;
  r.carrierFreq = 38;
  r.modulation = 3;
  r.transceiver = 2;
  r.rxPin = 3;
  r.protocolNumber = 0x1F;
  // The accessor hands out an interface without Assign. The static_cast is not checked at run
  // time, so it relies on the project creating exactly this class.
  static_cast<C_SvIROptionsExInfoMgr*>(project.info().GetIROptionsExInfo())->Assign(&r);
  Output o = Produce("K720W064", project,
                 "%%TimerTMVValue%% %%TimerTMCValue%% %%IRParityMethod%% %%IRCarrierFrequencyType%% [%%IRModulation%%] "
                 "%%IRReceiverEnable%% %%IRTransmitterEnable%% %%IRReceiverPin%% %%IRProtocol_OVX%% %%IRTimerType%%\n");
  EXPECT_EQ(o.result, 1);
  // At 4096000 Hz a 2000 Hz timer has a period of 2048 clocks, which is 64 times 32, and the
  // expected count is 31, one less than 32. Receive pin 3 appears as 8, the value of bit 3, and
  // protocol 0x1F as 1fH. Modulation 3 has no text, hence the empty brackets.
  EXPECT_EQ(o.text, "31 5 3 1 [] 1 0 8 1fH 0\n");
  r.timerFrequency = 0;  // no timer period: the count is 0 rather than a division by zero
  static_cast<C_SvIROptionsExInfoMgr*>(project.info().GetIROptionsExInfo())->Assign(&r);
  o = Produce("K720W064", project, "%%TimerTMVValue%%\n");
  EXPECT_EQ(o.text, "0\n");
}

// Each pattern has exactly one 0 bit, and its place depends on chip family and port. Pin 5 clears
// bit 3 on BP1 of the K745, bit 5 on BP1 of the K786 and bit 7 on port 2 of the Q722.
TEST(TemplateValues, ModeCompactHighByChipFamily) {
  struct Row {
    const char* chip;
    int port, pin;
    const char* expected;
  } rows[] = {{"K745D020", 1, 5, "11110111B"},  // BP1 bit 5
              {"K745D020", 3, 5, "11111011B"},  // BP3: one-cold of bit 5 / 2
              {"K786P116", 1, 5, "11011111B"},
              {"Q722H120", 2, 5, "01111111B"},
              {"Q722H120", 6, 2, "11011111B"}};  // IP0
  for (const Row& r : rows) {
    // Names the row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(std::string(r.chip) + " " + std::to_string(r.port) + "." + std::to_string(r.pin));
    TestProject project(PinCounts{0, 0, 1, 0});
    C_CUElementList<unsigned long> ports, pins;
    ports.Add(static_cast<unsigned long>(r.port));
    pins.Add(static_cast<unsigned long>(r.pin));
    // Ports and pins are parallel lists, one entry for each mode pin, so their length must match
    // the single mode pin in the counts above.
    project.info().SetUserDefinedModePinInfo(&ports, &pins);
    // Switches the project to the pins just given; the two K745D020 rows differ only in port and
    // expect different patterns.
    project.info().SetUserDefinedPinInfo(1);
    Output o = Produce(r.chip, project,
                   "%<DirectTriggerWithModePinList_Start>%\n%%T_MODE_COMPACT_HIGH%%\n"
                   "%<DirectTriggerWithModePinList_End(0)>%\n");
    // Only the result is checked here, since the list may have no pass for a mode pin that lies on
    // another port.
    EXPECT_EQ(o.result, 1);
    // The mode pin is counted on trigger port 0 only when it lies there; its high pattern either way.
    C_TestGenerator g(r.chip, &project.mgr, kListTriggerWithMode, 0);
    C_CUString v;
    // This generator is built as if inside the list for port 0, so the value can be asked for
    // without a pass. The assert stops the test before an unanswered value is compared.
    ASSERT_TRUE(g.GetValue("T_MODE_COMPACT_HIGH", v));
    EXPECT_STREQ(v.GetString(), r.expected);
  }
}

// Calls the marker methods directly, in the order a template would, to check that only one list
// can be open at a time and that refused calls leave it open.
TEST(TemplateValues, ListTableOpensAndClosesInOrder) {
  TestProject project(PinCounts{2, 2});
  C_TestGenerator g("K720W064", &project.mgr, 0, -1);
  int kind = 0, count = 0, id = 0;
  EXPECT_TRUE(g.OnListMarker("KeyMatrixList_Start", &kind, &count, &id));
  EXPECT_EQ(kind, 1);
  EXPECT_FALSE(g.OnListMarker("RandomList_Start", &kind, &count, &id));  // a list is open
  EXPECT_FALSE(g.OnListMarker("RandomList_End", &kind, &count, &id));    // not the open list
  // The comparison ignores case, and asking does not close the list: the end marker is still
  // accepted on the next line.
  EXPECT_TRUE(g.IsListEnd("keymatrixlist_end"));
  EXPECT_TRUE(g.OnListMarker("KeyMatrixList_End", &kind, &count, &id));
  EXPECT_EQ(kind, 2);
  // The end marker has no argument, so the count comes from the project: two inputs times two
  // outputs make four keys.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(id, kListKeyMatrix);
  // The list is closed by now, so the same end marker is refused the second time.
  EXPECT_FALSE(g.OnListMarker("KeyMatrixList_End", &kind, &count, &id));
}

TEST(KeyEntryActions, EnableLinesLoadsAndPlayedSound) {
  TestFolder dir, sounds;
  // The sound lies in a folder other than the output's, so finding it beside the generated file
  // later proves that it was copied.
  WriteAll(sounds.Path("beep.wav"), "RIFF-sound");
  // Four inputs times two outputs give eight keys, hence the range KEY1F~KEY8F; the single mode
  // pin is written without a range.
  TestProject project(PinCounts{4, 2, 1, 0});
  C_KeyEntryMapAction action;
  action.SetKeyEntry("START:");
  action.SetAction(sounds.Path("beep.wav").c_str());
  project.info().AddKeyEntryMapAction(&action);
  C_KeyEntryMapAction bare;
  // This entry has no colon. The lookup uses the line up to and including its first colon,
  // "OTHER:", so the entry does not match and nothing is put after that label.
  bare.SetKeyEntry("OTHER");
  bare.SetAction(sounds.Path("beep.wav").c_str());
  project.info().AddKeyEntryMapAction(&bare);
  // The tab and comment after "START:" do not hinder the match, because the text behind the colon
  // is not part of the lookup.
  const char* tpl = "[Declaration]\nPOI:\nSTART:\t; begin\nOTHER:\nend";
  Output o = Produce("K720W064", project, tpl, true, &dir);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.text,
            "[Declaration]\nENABLE KEYF = {KEY1F~KEY8F}\nENABLE KEYR = {KEY1R~KEY8R}\nENABLE MODE_EN = {MODE1}\n"
            "POI:\n\tLD EN, KEYF\n\tLD EN, KEYR\n\tLD EN, MODE_EN\nSTART:\t; begin\n\n\tPLAYW beep\n\tEND\nOTHER:\nend");
  EXPECT_EQ(ReadAll(dir.Path("beep.wav")), "RIFF-sound");
  // Without the switch the file stays as the engine wrote it.
  o = Produce("K720W064", project, tpl, false, &dir);
  // The same output file is generated again, so the lines inserted by the first run must be gone.
  EXPECT_EQ(o.text, "[Declaration]\nPOI:\nSTART:\t; begin\nOTHER:\nend");
}

// Covers the forms the test above does not: one key and one trigger are written as single names,
// two mode pins as a range.
TEST(KeyEntryActions, SingleCountsAndNoActions) {
  TestProject project(PinCounts{1, 1, 2, 1});
  Output o = Produce("K720W064", project, "[Declaration]\n", true);
  // GenerateFile returns before any post-processing when the action list is empty, even with the
  // switch on and pins present.
  EXPECT_EQ(o.text, "[Declaration]\n");  // no key-entry action: nothing added
  C_KeyEntryMapAction action;
  // This entry has no sound and its label is not in the template. Its mere presence in the list
  // turns the post-processing on, which is enough for the enable lines.
  action.SetKeyEntry("X:");
  project.info().AddKeyEntryMapAction(&action);
  o = Produce("K720W064", project, "[Declaration]\nPOI:\n", true);
  EXPECT_EQ(o.text,
            "[Declaration]\nENABLE KEYF = {KEY1F}\nENABLE KEYR = {KEY1R}\nENABLE TGF = {TG1F}\nENABLE TGR = {TG1R}\n"
            "ENABLE MODE_EN = {MODE1~MODE2}\nPOI:\n\tLD EN, KEYF\n\tLD EN, KEYR\n\tLD EN, TGF\n\tLD EN, TGR\n"
            "\tLD EN, MODE_EN\n");
}

TEST(KeyEntryActions, ALastLineWithoutItsLineEndKeepsTheInsertedLinesApart) {
  TestFolder dir, sounds;
  WriteAll(sounds.Path("beep.wav"), "RIFF-sound");
  // A single mode pin keeps the inserted text to one line at each place.
  TestProject project(PinCounts{0, 0, 1, 0});
  C_KeyEntryMapAction action;
  action.SetKeyEntry("GO:");
  action.SetAction(sounds.Path("beep.wav").c_str());
  project.info().AddKeyEntryMapAction(&action);
  struct Row {
    const char* tpl;
    const char* expected;
  };
  // A line end is added only when the last line lacks one, so "GO:" and "GO:\n" must give the same
  // text, without an additional blank line.
  for (const Row& r : {Row{"[Declaration]", "[Declaration]\nENABLE MODE_EN = {MODE1}\n"},
                       Row{"a\nPOI:", "a\nPOI:\n\tLD EN, MODE_EN\n"},
                       Row{"GO:", "GO:\n\n\tPLAYW beep\n\tEND\n"},
                       Row{"GO:\n", "GO:\n\n\tPLAYW beep\n\tEND\n"}}) {
    // All rows share one folder, so the last row copies beep.wav over the copy made by the row
    // before it, and that must still count as success.
    Output o = Produce("K720W064", project, r.tpl, true, &dir);
    EXPECT_EQ(o.result, 1) << r.tpl;
    EXPECT_EQ(o.text, r.expected) << r.tpl;
  }
}

TEST(KeyEntryActions, AFailedCopyIsReported) {
  TestFolder dir;
  TestProject project;
  C_KeyEntryMapAction action;
  action.SetKeyEntry("GO:");
  // Neither the folder nor the file exists, so the copy cannot succeed.
  action.SetAction(dir.Path("missing/gone.wav").c_str());
  project.info().AddKeyEntryMapAction(&action);
  Output o = Produce("K720W064", project, "GO:\n", true, &dir);
  // The text is complete all the same: the PLAYW lines are inserted before the copy is tried, and
  // the file is written before the failure is returned. A result of 0 therefore does not always
  // mean that the output was left alone.
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.text, "GO:\n\n\tPLAYW gone\n\tEND\n");
}

// Takes the branch of ApplyKeyEntryActions that deciphers the output, inserts the lines in memory
// and enciphers the text again.
TEST(KeyEntryActions, EncipheredOutputStaysEnciphered) {
  TestFolder dir;
  TestProject project(PinCounts{0, 0, 1, 0});
  C_KeyEntryMapAction action;
  action.SetKeyEntry("X:");
  project.info().AddKeyEntryMapAction(&action);
  std::string plain = dir.Path("plain.tpl"), tpl = dir.Path("t.tpl"), out = dir.Path("t.asm");
  WriteAll(plain, "[Declaration]\r\n%%ChipItemName%%\r\n");
  C_EncryptNewPC1 cipher;
  ASSERT_EQ(cipher.EncryptFile(plain.c_str(), tpl.c_str(), TemplatePassPhrase().c_str(), nullptr), kEncOk);
  // Produce writes its template as plain text, so this test calls GenerateFile itself.
  C_TestGenerator g("K720W064", &project.mgr, 0, -1);
  ASSERT_EQ(g.GenerateFile(tpl.c_str(), out.c_str(), true), 1);
  std::string text;
  // Success here shows that the rewritten file is still enciphered under the template phrase; the
  // text then shows the inserted line with "\r\n" like its neighbours.
  ASSERT_EQ(cipher.DecryptToMemory(out.c_str(), TemplatePassPhrase().c_str(), text), kEncOk);
  EXPECT_EQ(text, "[Declaration]\r\nENABLE MODE_EN = {MODE1}\r\nK720W064\r\n");
}

TEST(TemplateValues, OptionsListsAndVolumeMeters) {
  TestProject project(PinCounts{2, 2, 0, 0, 2, 0, 2});
  // 0x101 sets bits 0 and 8, so the list names two functions, flag bit 8 answers 1 and flag bit 1
  // answers 0.
  project.info().SetOptionalFunctionFlag(0x101);
  project.info().SetSpeakerTypeValue(1);
  C_CUElementList<unsigned long> levels;
  levels.Add(3);
  levels.Add(5);
  project.info().SetVolumeMeterVolumeLevels(&levels);
  struct Row {
    const char* tpl;
    const char* text;
  } rows[] = {
      {"%%OptionalFunctionList%%", "; - IR\n; - UserTimer\n"},
      {"%%OptionalFunctionFlagBit(8)%%%%OptionalFunctionFlagBit(1)%% %%KeyMatrixDelay%% %%ScanDelayTime%%\n", "10 0 1\n"},
      {"%%SpeakerTypeValue%% %%SpeakerTypeName%% %%SpeakerSwitch%%\n", "1 PWM FALSE\n"},
      {"[%%DirectTriggerPortName(2)%%][%%DirectTriggerPortName(9)%%]\n", "[BP2][]\n"},
      {"%<KeyMatrixOutputSinglePinBitPatternList_Start>%\n"
       "%%SinglePinBitPattern%% %%PortAddressOffset%% %%PortPinPattern%% %%PinPortName%% %%PortName%%\n"
       "%<KeyMatrixOutputSinglePinBitPatternList_End>%\n",
       "11111110B 12 00000011B BP3.0 BP3\n11111101B 12 00000011B BP3.1 BP3\n"},
      {"%<KeyMatrixInputSinglePinBitPatternList_Start>%\n%%SinglePinBitPattern%%\n"
       "%<KeyMatrixInputSinglePinBitPatternList_End>%\n",
       "00000001B\n00000010B\n"},
      {"%<VolumeMeterList_Start>%\n%%VolumeMeterMapping%%\n%<VolumeMeterList_End>%\n", "V3\nV5\n"},
      {"%<VolumeMeterLevelList_Start>%\n%%VolumeMeterMappingOnPort(0)%%\n%<VolumeMeterLevelList_End>%\n",
       "00000000\n00000000\n00000000\n00000100\n00000100\n00001100\n00001100\n00001100\n"},
      {"%%VolumeMeterPinNumOnPort(0)%% %%VolumeMeterPinLowOnPort(0)%%\n", "2 11110011B\n"},
      {"[%%MelodyEquationExample%%]\n", "[]\n"},
  };
  // The rows run before a melody library is chosen, which is why MelodyEquationExample is expected
  // to be empty among them.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tpl);
    Output o = Produce("K720W064", project, r.tpl);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.text, r.text);
  }
  // With this library the same marker gives a block of text. Only its opening and its nine line
  // ends are checked, not the wording.
  project.info().SetSynthesisLibrary("WizMelody");
  Output o = Produce("K720W064", project, "%%MelodyEquationExample%%");
  EXPECT_EQ(o.text.find(";---------------------------MELODY EQUATION"), 0u);
  EXPECT_EQ(std::count(o.text.begin(), o.text.end(), '\n'), 9);
  // The user timer value belongs to the melody families; on a K720 chip it is not answered.
  EXPECT_EQ(Produce("K720W064", project, "%%UserTimerType(0)%%\n").result, 0);
  Output t = Produce("K745D020", project, "%%UserTimerType(0)%%%%UserTimerType(1)%%\n");
  EXPECT_EQ(t.text, "10\n");
}
