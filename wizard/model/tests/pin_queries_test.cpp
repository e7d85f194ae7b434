// Pin queries, bit patterns, counts and the user-defined mapping tables.
#include <gtest/gtest.h>

#include <string>

#include "base/cu_element_list.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/tests/pin_fixture_helpers.h"

namespace {

void SetList(C_CUElementList<unsigned long>& l, std::initializer_list<unsigned long> v) {
  for (unsigned long x : v) l.Add(x);
}

// Key matrix of 3 inputs and 2 outputs: inputs BP0.1, BP0.0, BP1.2 in entry order in both columns;
// column 0 drives BP2.0, column 1 BP1.1 (ports by "IOMap.ini": BP0 0, BP1 1, BP2 2).
void UseUserMatrix(TestProject& p) {
  p.SetCounts(PinCounts{3, 2, 1, 1, 0, 0, 0});
  C_CUElementList<unsigned long> keys, ports, pins;
  SetList(keys, {1, 2, 3, 4, 5, 6});
  SetList(ports, {(2 << 16) | 0, (2 << 16) | 0, (2 << 16) | 1, (1 << 16) | 0, (1 << 16) | 0, (1 << 16) | 1});
  SetList(pins, {(0 << 16) | 1, (0 << 16) | 0, (0 << 16) | 2, (1 << 16) | 1, (1 << 16) | 0, (1 << 16) | 2});
  p.info().SetUserDefinedKeyMatrixInfo(&keys, &ports, &pins);
  C_CUElementList<unsigned long> tp, tb, mp, mb;
  SetList(tp, {0});
  SetList(tb, {3});
  SetList(mp, {0});
  SetList(mb, {1});
  p.info().SetUserDefinedDirectTriggerInfo(&tp, &tb);
  p.info().SetUserDefinedModePinInfo(&mp, &mb);
  p.info().SetUserDefinedPinInfo(1);
}

}  // namespace

TEST(BitPatterns, MarksToByteAndText) {
  struct Row {
    const char* name;
    int marks[8];
    int step, invert;
    int byte;
    const char* text;
  } rows[] = {
      {"PinsFourAndFive", {0, 0, 0, 0, 1, 1, 0, 0}, 1, 0, 48, "00110000"},
      {"Inverted", {0, 0, 0, 0, 1, 1, 0, 0}, 1, 1, 207, "11001111"},
      {"OneBitPerGroupOfFour", {0, 0, 0, 0, 1, 1, 0, 0}, 4, 0, 2, "00000010"},
      {"GroupsOfTwo", {1, 0, 0, 0, 0, 0, 0, 1}, 2, 0, 9, "00001001"},
      {"Nothing", {0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 0, "00000000"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BYTE b = 0;
    C_CUString text;
    C_TFPinMapping::BuildBitPatternText(r.marks, &b, text, r.step, 1, r.invert);
    EXPECT_EQ(b, r.byte);
    EXPECT_STREQ(text.GetString(), r.text);
  }
}

TEST(BitPatterns, PortPatternsFromTheAllocation) {
  TestProject project(PinCounts{0, 3, 0, 0, 6, 0, 0});
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("Q722H120", &project.mgr), 1);
  ASSERT_EQ(m.AllocatePins(0, 0, 0, 1), 1);
  BYTE b = 0;
  C_CUString text;
  m.BuildKeyOutputPinPattern(2, &b, text);  // key output 2 sits on bit 2 of BP1
  EXPECT_STREQ(text.GetString(), "11111011");
  EXPECT_EQ(m.BuildKeyOutputPinPattern(3, &b, text), 0);
  // Outputs follow the key outputs on BP1 (bits 3-7) and go on to IP0 (bit 0).
  m.BuildOutputBitPattern(0, &b, text, 0, 0, 0);
  EXPECT_STREQ(text.GetString(), "11111000");
  m.BuildOutputBitPattern(1, &b, text, 1, 0, 0);
  EXPECT_STREQ(text.GetString(), "11111110");
  m.BuildKeyOutputBitPattern(0, &b, text, 0, 1, 0);
  EXPECT_STREQ(text.GetString(), "00000001");  // bits 0-2 lie in the group of bits 0-3
}

TEST(PinQueries, OrdinalsNamesAndCounts) {
  TestProject project(PinCounts{3, 2, 0, 0, 3, 0, 2});
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("Q722H120", &project.mgr), 1);
  C_CUString in, out;
  int inBit = -1, outBit = -1;
  ASSERT_TRUE(m.GetKeyMatrixPins(4, in, &inBit, out, &outBit));  // input ordinal 1, output ordinal 1
  EXPECT_STREQ(in.GetString(), "BP2");
  EXPECT_EQ(inBit, 1);
  EXPECT_STREQ(out.GetString(), "BP1");
  EXPECT_EQ(outBit, 1);
  EXPECT_FALSE(m.GetKeyMatrixPins(6, in, &inBit, out, &outBit));
  C_CUString name;
  int bit = -1;
  ASSERT_TRUE(m.GetOutputOrMeterPin(3, name, &bit));  // the first volume-meter pin
  EXPECT_STREQ(name.GetString(), "BP1");
  EXPECT_EQ(bit, 5);
  EXPECT_EQ(m.CountVolumeMeterPinsOfPort(0), 2);
  EXPECT_EQ(m.CountUsageInPorts(m.GetIoDescription()->GetOutputPorts(), -1, kUseOutput | kUseKeyOutput), 5);
  EXPECT_EQ(m.CountKeyInputPorts(), 1);  // mapping off
}

TEST(PinQueries, K720KeyOrdinalsFillTheLargerPortFirst) {
  TestProject project(PinCounts{6, 0});
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("K720W064", &project.mgr), 1);
  C_CUString text;
  ASSERT_TRUE(m.GetKeyInputPinName(0, text));
  EXPECT_STREQ(text.GetString(), "BP0.0");
  ASSERT_TRUE(m.GetKeyInputPinName(3, text));
  EXPECT_STREQ(text.GetString(), "BP0.3");
  ASSERT_TRUE(m.GetKeyInputPinName(4, text));
  EXPECT_STREQ(text.GetString(), "BP2.0");
  EXPECT_FALSE(m.GetKeyInputPinName(6, text));
}

TEST(PinQueries, TriggerWalkCountsModesAndTriggers) {
  TestProject project(PinCounts{0, 0, 1, 2});
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("K720W064", &project.mgr), 1);  // mode BP0.0, triggers BP0.1, BP0.2
  C_CUString name;
  int bit = -1, isMode = -1, t = -9, md = -9;
  m.FindTriggerPin(2, name, &bit, 1, &isMode, &t, &md);
  EXPECT_EQ(bit, 2);
  EXPECT_EQ(isMode, 0);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(md, 0);
  name.Assign("kept");
  EXPECT_EQ(m.FindTriggerPin(5, name, &bit, 1, &isMode, &t, &md), 1);
  EXPECT_STREQ(name.GetString(), "kept");
  EXPECT_EQ(isMode, 0);
  EXPECT_EQ(t, 1);
  C_CUString text;
  int groupHasMode = 0;
  ASSERT_TRUE(m.GetTriggerPinNameEx(0, text, &groupHasMode));
  EXPECT_STREQ(text.GetString(), "BP0.1");
  EXPECT_EQ(groupHasMode, 1);
  BYTE b = 0;
  m.BuildSingleTriggerPattern(1, &b, text, 0, 0, 1);
  EXPECT_STREQ(text.GetString(), "00000010");
}

TEST(UserPinMapping, SortedTablesAndKeyScanLines) {
  TestProject project;
  UseUserMatrix(project);
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("K720W064", &project.mgr), 1);
  ASSERT_EQ(m.IsUserMapped(), 1);
  C_CUString t;
  m.WriteKeyInputStartIndexTable(t);
  EXPECT_EQ(t.str(), "\tDB 0\n\tDB 2\n");
  m.WriteKeyInputEndIndexTable(t);
  EXPECT_EQ(t.str(), "\tDB 2\n\tDB 3\n");
  m.WriteKeyOutputRegisterTable(t);  // port 1 (register 4) sorts before port 2 (register 8)
  EXPECT_EQ(t.str(), "\tDB 4\n\tDB 8\n");
  m.WriteKeyOutputPatternTable(t, 1);
  EXPECT_EQ(t.str(), "\tDB 11111101B\n\tDB 11111110B\n");
  m.WriteKeyInputRegisterTable(t);
  EXPECT_EQ(t.str(), "\tDB 0\n\tDB 4\n");
  m.WriteKeyInputPatternTable(t, 0);
  EXPECT_EQ(t.str(), "\tDB 00000011B\n\tDB 00000100B\n");
  m.WriteKeyInputColumnIndexTable(t);
  EXPECT_EQ(t.str(), "\tDB 0\n\tDB 1\n\tDB 0\n\tDB 1\n");
  EXPECT_EQ(m.CountKeyInputPorts(), 2);
  EXPECT_EQ(m.CountKeyOutputPorts(), 2);
  EXPECT_EQ(m.GetKeyOutputRegister(1), 4);
  int portAndPin = -1;
  EXPECT_EQ(m.GetKeyNumber(0, &portAndPin), 2);  // BP0.0 is the second entry
  EXPECT_EQ(portAndPin, 0);
  // Triggers and mode pins of one port by pin: the mode pin BP0.1 comes before the trigger BP0.3.
  EXPECT_EQ(m.GetTriggerOrModeNumber(0, &portAndPin), 257);
  EXPECT_EQ(portAndPin, 1);
  EXPECT_EQ(m.GetTriggerOrModeNumber(1, &portAndPin), 1);
  C_CUString in, out;
  int position = -1, column = -1, group = -1;
  ASSERT_TRUE(m.GetUserKeyPins(4, in, out, &position, &column, &group));
  EXPECT_STREQ(in.GetString(), "BP0.0");
  EXPECT_STREQ(out.GetString(), "BP1.1");
  EXPECT_EQ(position, 0);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(group, 2);
  EXPECT_FALSE(m.GetUserKeyPins(6, in, out, &position, &column, &group));
  BYTE b = 0;
  m.BuildKeyInputBitPattern(0, &b, t, 0);  // port number 0 of the mapping: BP0.0 and BP0.1
  EXPECT_STREQ(t.GetString(), "00000011");
  C_CUString text;
  int groupHasMode = 0;
  ASSERT_TRUE(m.GetTriggerPinNameEx(0, text, &groupHasMode));
  EXPECT_STREQ(text.GetString(), "BP0.3");
  EXPECT_EQ(groupHasMode, 0);  // the pair pin of BP0.3 is BP0.2
}

TEST(UserPinMapping, FieldsThatDoNotFitAByteStayOutOfThePackedTables) {
  TestProject project;
  UseUserMatrix(project);
  project.SetCounts(PinCounts{3, 2, 1, 2, 0, 0, 0});
  C_CUElementList<unsigned long> tp, tb;
  SetList(tp, {0, 300});
  SetList(tb, {3, 1});
  project.info().SetUserDefinedDirectTriggerInfo(&tp, &tb);
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("K720W064", &project.mgr), 1);
  EXPECT_EQ(m.UserMapping().TriggersAndModes().size(), 2u);
  EXPECT_EQ(m.GetTriggerOrModeNumber(2, nullptr), 0);
}

TEST(PinAvailability, CountsPerKind) {
  struct Row {
    const char* chip;
    PinCounts counts;
    int kind, strict, expected;
  } rows[] = {
      {"K720W064", {}, kUseTrigger, 0, 14},    // BP0, BP1, BP3 and BP2's two pins
      {"K720W064", {}, kUseAdc, 0, 2},          // fixed BP5.2/BP5.3 count; their group partners do not
      {"K720W064", {}, kUseAdc, 1, 4},          // strict: all four are ordinary pins
      {"K720W064", {2, 2}, kUseKeyInput, 0, 10}, // key outputs sit on BP3, outside the key-input ports
      {"K745D020", {}, kUseOutput, 0, 8},
      {"K745D020", {}, 4, 0, 0},                // no count for mode pins
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.chip) + " kind " + std::to_string(r.kind));
    TestProject project(r.counts);
    C_TFPinMapping m;
    ASSERT_EQ(m.Load(r.chip, &project.mgr), 1);
    m.AllocatePins(0, 0, r.strict, 1);
    EXPECT_EQ(m.CountAvailableOfKind(r.kind), r.expected);
  }
}

TEST(UserPinMapping, GroupPatternsOfThePositionRuleChipsUseTheirPinMaps) {
  struct Row {
    const char* chip;
    bool mode;  // a mode pin, else an output pin
    int port, pin, variant;
    const char* expected;
  } rows[] = {
      {"Q745H100", true, 1, 2, 0, "00000100"},   // map A: BP1 pins 2-3 -> mark 2
      {"Q745H001", true, 0, 3, 0, "00001000"},   // own register map, BP0: map C
      {"Q745H100", false, 6, 5, 0, "01000000"},  // map A: IP0 pins 4-5 -> mark 6, whatever the port asked
      {"Q745H100", false, 6, 5, 1, "00000000"},  // map C holds BP0 only
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.chip) + (r.mode ? " mode" : " output") + std::to_string(r.variant));
    TestProject project(r.mode ? PinCounts{0, 0, 1, 0} : PinCounts{0, 0, 0, 0, 1});
    C_CUElementList<unsigned long> ports, pins;
    ports.Add(static_cast<unsigned long>(r.port));
    pins.Add(static_cast<unsigned long>(r.pin));
    if (r.mode)
      project.info().SetUserDefinedModePinInfo(&ports, &pins);
    else
      project.info().SetUserDefinedOutputPinInfo(&ports, &pins);
    project.info().SetUserDefinedPinInfo(1);
    C_TFPinMapping m;
    ASSERT_EQ(m.Load(r.chip, &project.mgr), 1);
    BYTE b = 0;
    C_CUString text;
    if (r.mode)
      m.BuildModeBitPattern(r.port, &b, text, 1);
    else
      m.BuildOutputBitPattern(0, &b, text, 0, 1, r.variant);
    EXPECT_STREQ(text.GetString(), r.expected);
  }
}
