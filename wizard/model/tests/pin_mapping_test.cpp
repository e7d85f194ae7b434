// Pin model: register map, loading, reservations, allocation per chip family and broken descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/uihost.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/register_map_file.h"
#include "wizard/model/tests/pin_fixture_helpers.h"

namespace {

// Checks how the pin model turns a chip description, a register map and a project's pin counts
// into one usage per pin. A test first fills a TestProject, because Load already reads the counts
// and settings, reserves pins and allocates the rest. AllocatePins is then called again where a
// test needs its own strict or keys-first setting. PinsWith collects the pins whose usage equals
// the one asked for, in ascending order, so comparing whole lists catches a surplus pin as well as
// a missing one. The register map tests need no project and read small files written into a
// private folder.
std::vector<int> PinsWith(C_TFPinMapping& m, int usage) {
  std::vector<int> pins;
  for (int p = 0; p < m.GetPinCount(); ++p)
    if (m.GetUsage(p) == usage) pins.push_back(p);
  return pins;
}

}  // namespace

TEST(RegisterMap, PortNumbersAndOffsetsFromTheFile) {
  TestFolder dir;
  std::string path = dir.Path("IOMap.ini");
  // The text mixes what the reader must accept: quotes round the list, blanks, a comma, a
  // semicolon and a tab as separators, and numbers as 0x, 0X, trailing h and trailing b.
  WriteAll(path, "[Register Mapping]\r\nIOPort = \"BP0 , BP1;\tBP2 , IP0\"\r\nBP0 = 0x10\r\nBP1 = 14h\r\nBP2 = 0X18\r\n"
                 "IP0 = 10100b\r\n");
  C_TFPinMapping m;
  m.ReadRegisterMapping(path.c_str());
  EXPECT_EQ(m.GetFirstRegister(), 16);
  // A map value is the port's place in the list times 65536 plus its distance from the first
  // address: BP1 at 0x14 gives 1 x 65536 + (20 - 16) = 65540, and BP2 at 0x18 gives 2 x 65536 + 8
  // = 131080.
  EXPECT_EQ(m.RegisterMap()["BP0"], 0);
  EXPECT_EQ(m.RegisterMap()["BP1"], 65540);
  EXPECT_EQ(m.RegisterMap()["BP2"], 131080);
  EXPECT_EQ(m.RegisterMap()["IP0"], 3 * 65536 + 4);  // binary 20, 4 above the first port
  C_CUString text;
  // A pin of -1 asks for the bare port name; a pin from 0 up is appended after a dot.
  ASSERT_TRUE(m.GetPortName(1, -1, text));
  EXPECT_STREQ(text.GetString(), "BP1");
  ASSERT_TRUE(m.GetPortName(1, 3, text));
  EXPECT_STREQ(text.GetString(), "BP1.3");
  EXPECT_FALSE(m.GetPortName(9, -1, text));
}

TEST(RegisterMap, MissingPortValueTakesThePreviousAddressAndEmptyListKeepsNothing) {
  TestFolder dir;
  std::string path = dir.Path("map.ini");
  WriteAll(path, "[Register Mapping]\nIOPort = BP0, BP1, BP2\nBP0 = 0x20\nBP2 = zz\n");
  C_TFPinMapping m;
  m.ReadRegisterMapping(path.c_str());
  // BP1 has no line of its own and takes BP0's address 0x20, so its offset is 0 and only the port
  // number 1 remains in the value.
  EXPECT_EQ(m.RegisterMap()["BP1"], 65536);
  // The unreadable value zz is treated like a missing one, which again leaves offset 0.
  EXPECT_EQ(m.RegisterMap()["BP2"], 2 * 65536);
  WriteAll(path, "[Register Mapping]\nIOPort =\n");
  // The same object reads again, so this also shows that a new read drops the old ports, while the
  // first register stays at 32 from the read before.
  m.ReadRegisterMapping(path.c_str());
  EXPECT_TRUE(m.RegisterMap().empty());
  EXPECT_EQ(m.GetFirstRegister(), 32);
  // Addresses far apart once overflowed the signed difference; the offset wraps in 32 bits.
  WriteAll(path, "[Register Mapping]\nIOPort = BP0, BP1\nBP0 = 0x80000000\nBP1 = 0x10\n");
  m.ReadRegisterMapping(path.c_str());
  // 0x10 less 0x80000000 wraps to 0x80000010, and the port part 65536 is added to that. The sum
  // 0x80010010 is formed unsigned and becomes a negative int.
  EXPECT_EQ(m.RegisterMap()["BP1"], static_cast<int>(65536u + 0x80000010u));
}

TEST(RegisterMap, AFileWithoutItsSectionIsToldOnceHoweverOftenItIsRead) {
  TestFolder dir;
  // One file does not exist, not even its folder, and the other exists but is empty. Both count as
  // lacking the section.
  const std::string missing = dir.Path("none/IOMap.ini"), empty = dir.Path("IOMap.ini");
  WriteAll(empty, "");
  // Earlier tests may have left messages in the shared record; clearing it here and again at the
  // end keeps the count of two exact.
  uihost::reset();
  for (int i = 0; i < 57; ++i) {
    // Each pass uses a new model, so what has already been told must be remembered outside the
    // model object.
    C_TFPinMapping m;
    m.ReadRegisterMapping(missing.c_str());
    m.ReadRegisterMapping(empty.c_str());
    EXPECT_TRUE(m.RegisterMap().empty());
  }
  const auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u) << "once for each file";
  // Searching from position 0 backwards tests the beginning of the text alone, so whatever follows
  // that sentence is left open.
  for (const auto& r : shown) EXPECT_EQ(r.text.rfind("No section [Register Mapping] found!", 0), 0u) << r.text;
  uihost::reset();
}

TEST(RegisterMap, ALongPortListIsReadWhole) {
  TestFolder dir;
  const std::string path = dir.Path("IOMap.ini");
  std::string text = "[Register Mapping]\nIOPort = ";
  // The list line grows to nearly 20000 characters, so a reader with a fixed line buffer would
  // lose its tail.
  for (int i = 0; i < 3000; ++i) text += (i ? ", P" : "P") + std::to_string(i);
  text += "\n";
  for (int i = 0; i < 3000; ++i) text += "P" + std::to_string(i) + " = " + std::to_string(100 + i) + "\n";
  WriteAll(path, text);
  std::map<std::string, int> map;
  int first = 0;
  ReadRegisterMapFile(path.c_str(), map, first);
  ASSERT_EQ(map.size(), 3000u);
  EXPECT_EQ(first, 100);
  // The last port proves the tail was read: its address is 100 + 2999, the first one is 100, and
  // the offset is therefore 2999.
  EXPECT_EQ(map["P2999"], 2999 * 65536 + 2999);
}

TEST(PinModelLoad, UnknownAndBrokenDescriptionsAreRefused) {
  // The counts are not zero, so the allocation below has something to place and would reach for
  // pins if the refusal were forgotten.
  TestProject project(PinCounts{2, 2, 1, 1, 1, 1, 0});
  struct Row {
    const char* chip;
  } rows[] = {{"NOSUCH00"}, {"BAD0G000"}, {"BADPIN00"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.chip);
    C_TFPinMapping m;
    EXPECT_EQ(m.Load(r.chip, &project.mgr), 0);
    // A refused load leaves a pin count of 0, which also makes PinsWith return an empty list.
    EXPECT_EQ(m.GetPinCount(), 0);
    // A refused model answers its queries without touching arrays it does not have.
    EXPECT_EQ(m.AllocatePins(0, 0, 0, 1), 0);
    EXPECT_EQ(m.CountAvailableOfKind(kUseTrigger), 0);
  }
}

TEST(PinModelLoad, OwnRegisterMapByChipIdentification) {
  TestProject project;
  // Both models load from one project, so the differences below come from the chip name alone.
  C_TFPinMapping own, plain;
  ASSERT_EQ(own.Load("Q745H001", &project.mgr), 1);
  ASSERT_EQ(plain.Load("Q745H100", &project.mgr), 1);
  EXPECT_EQ(own.HasOwnIoMap(), 1);
  EXPECT_EQ(plain.HasOwnIoMap(), 0);
  EXPECT_EQ(own.GetFirstRegister(), 0x40);
  // IP0 is the fourth port of the chip's own map, 8 above its first address, but the seventh port
  // of the common map, 0x18 above.
  EXPECT_EQ(own.RegisterMap()["IP0"], 3 * 65536 + 8);
  EXPECT_EQ(plain.RegisterMap()["IP0"], 6 * 65536 + 0x18);
}

TEST(PinModelLoad, AutomaticAllocationBecomesTheUserListsAndTheirTables) {
  TestProject project(PinCounts{2, 2, 1, 2, 0, 0, 0});
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("K720W064", &project.mgr), 1);
  // Two inputs and two outputs make four keys, numbered from 1 while the index counts from 0.
  for (int k = 0; k < 4; ++k) {
    int key = 0, ports = 0, pins = 0;
    ASSERT_TRUE(project.info().GetUserDefinedKeyMatrixInfo(k, &key, &ports, &pins));
    EXPECT_EQ(key, k + 1);
  }
  // Key inputs fit BP2 (port 2) exactly; outputs on BP3 (port 3).
  int key = 0, ports = 0, pins = 0;
  // The last key joins the second output with the second input. The output stands in the high word
  // and the input in the low word, for the ports (3 and 2) as well as for the pins (1 and 1).
  project.info().GetUserDefinedKeyMatrixInfo(3, &key, &ports, &pins);
  EXPECT_EQ(ports, (3 << 16) | 2);
  EXPECT_EQ(pins, (1 << 16) | 1);
  // The trigger and mode tables show the allocation of this load, not the lists before it.
  int portAndPin = -1;
  int first = m.GetTriggerOrModeNumber(0, &portAndPin);
  EXPECT_EQ(first, 257);  // the mode pin BP0.0 sorts first
  EXPECT_EQ(portAndPin, 0);
  EXPECT_EQ(m.GetTriggerOrModeNumber(1, &portAndPin), 1);
  EXPECT_EQ(portAndPin, 1);
}

// One allocation case. Counts left out at the end of the braces stay 0, so {0, 0, 3} means three
// mode pins and nothing else.
struct AllocRow {
  const char* name;
  const char* chip;
  PinCounts counts;
  int strict;
  int keysFirst;
  int result;
  int usage;
  std::vector<int> pins;  // every pin with that usage, ascending
};

class PinAllocation : public testing::TestWithParam<AllocRow> {};

// Load returns 1 even when the counts do not fit; it is AllocatePins that reports 0. Its
// allocation replaces the one made by Load, and the pins are compared after a failure too.
TEST_P(PinAllocation, PlacesPinsByTheFamilyRules) {
  const AllocRow& r = GetParam();
  TestProject project(r.counts);
  C_TFPinMapping m;
  ASSERT_EQ(m.Load(r.chip, &project.mgr), 1);
  EXPECT_EQ(m.AllocatePins(0, 0, r.strict, r.keysFirst), r.result);
  EXPECT_EQ(PinsWith(m, r.usage), r.pins);
}

// Failing rows list what was placed before the failure. Thirteen triggers on Q745H100 fill pins 0
// to 7, and the five left over are more than the fixed pins accept, so none goes there; with
// twelve, the four left take 24 to 27. Ten key inputs fill 16 to 23 and put the last two on 30 and
// 31.
INSTANTIATE_TEST_SUITE_P(
    Families, PinAllocation,
    testing::Values(
        AllocRow{"NothingAsked", "K720W064", {}, 0, 1, 1, kUseFixed, {22, 23}},
        AllocRow{"K720TwoInputsFitTheTwoPinPort", "K720W064", {2, 0}, 0, 1, 1, kUseKeyInput, {8, 9}},
        AllocRow{"K720FourInputsPreferOneExactPort", "K720W064", {4, 0}, 0, 1, 1, kUseKeyInput, {0, 1, 2, 3}},
        AllocRow{"K720SixInputsTwoPortsWithoutSpare", "K720W064", {6, 0}, 0, 1, 1, kUseKeyInput, {0, 1, 2, 3, 8, 9}},
        AllocRow{"K720CompactOutputsOnOnePort", "K720W064", {2, 3}, 0, 1, 1, kUseKeyOutput, {12, 13, 14}},
        // The preferred pass gives the chip's fixed pins to mode pins before the other ports are tried.
        AllocRow{"ModePinsPreferredPortThenFixedPins", "K720W064", {0, 0, 3}, 0, 1, 1, kUseMode, {0, 22, 23}},
        AllocRow{"ModePinFirstOfItsGroup", "K720W064", {0, 0, 3}, 1, 1, 1, kUseMode, {0, 4, 8}},
        AllocRow{"TriggersBesideModePins", "K720W064", {0, 0, 1, 3}, 0, 1, 1, kUseTrigger, {1, 2, 3}},
        AllocRow{"AdcTakesFixedPins", "K720W064", {0, 0, 0, 0, 0, 4}, 0, 1, 1, kUseAdc, {20, 21, 22, 23}},
        AllocRow{"StrictLeavesFixedPinsFree", "K720W064", {}, 1, 1, 1, kUseFixed, {}},
        AllocRow{"K745DFixedOutputsAsLastResort", "K745D020", {0, 0, 0, 0, 8}, 0, 0, 1, kUseOutput,
                 {8, 9, 10, 11, 12, 13, 14, 15}},
        AllocRow{"K745DStrictFixedPinsAreOrdinary", "K745D020", {0, 0, 0, 0, 8}, 1, 0, 1, kUseOutput,
                 {8, 9, 10, 11, 12, 13, 14, 15}},
        AllocRow{"K745DNoPinsLeft", "K745D020", {0, 0, 0, 0, 9}, 0, 0, 0, kUseOutput,
                 {8, 9, 10, 11, 12, 13, 14, 15}},
        AllocRow{"Q745TriggersUpToFourOnFixedPins", "Q745H100", {0, 0, 0, 12}, 0, 0, 1, kUseTrigger,
                 {0, 1, 2, 3, 4, 5, 6, 7, 24, 25, 26, 27}},
        AllocRow{"Q745FiveTriggersLeftFail", "Q745H100", {0, 0, 0, 13}, 0, 0, 0, kUseTrigger, {0, 1, 2, 3, 4, 5, 6, 7}},
        AllocRow{"Q745FiveInputsLeftFail", "Q745H100", {13, 0}, 0, 1, 0, kUseKeyInput,
                 {16, 17, 18, 19, 20, 21, 22, 23}},
        AllocRow{"Q745TwoInputsDownwardsOnFixedPins", "Q745H100", {10, 0}, 0, 1, 1, kUseKeyInput,
                 {16, 17, 18, 19, 20, 21, 22, 23, 30, 31}},
        AllocRow{"K786P116FixedPinsReserved", "K786P116", {}, 0, 0, 1, kUseReserved, {6, 7}},
        AllocRow{"K786P116FixedPinsNeverTaken", "K786P116", {8, 0}, 0, 0, 0, kUseKeyInput, {0, 1, 2, 3}}),
    [](const testing::TestParamInfo<AllocRow>& i) { return std::string(i.param.name); });

// Key outputs the ports cannot take go onto the fixed pins by the same rules as key inputs (BP1 holds
// pins 8 to 15, the fixed pins are 24 to 31).
const AllocRow kOutputsOnFixedPins[] = {
    {"Q745OneOutputOnTheFirstFixedPin", "Q745H100", {0, 9}, 0, 1, 1, kUseKeyOutput, {8, 9, 10, 11, 12, 13, 14, 15, 24}},
    {"Q745TwoOutputsDownwards", "Q745H100", {0, 10}, 0, 1, 1, kUseKeyOutput, {8, 9, 10, 11, 12, 13, 14, 15, 30, 31}},
    {"Q745FiveOutputsLeftFail", "Q745H100", {0, 13}, 0, 1, 0, kUseKeyOutput, {8, 9, 10, 11, 12, 13, 14, 15}},
};
// The row name becomes part of the test name, so it must be unique in this list and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(KeyOutputs, PinAllocation, testing::ValuesIn(kOutputsOnFixedPins),
                         [](const testing::TestParamInfo<AllocRow>& i) { return std::string(i.param.name); });

// The size 4 passed in is cut down by chip and range. On Q722H120 pins 16 to 23 keep 4 and pins 24
// to 31 get 2, while 12 to 19, which straddles two ports, gets 1.
TEST(PinAllocation, GroupSizePerPortRange) {
  struct Row {
    const char* chip;
    int first, last, expected;
  } rows[] = {{"Q722H120", 16, 23, 4}, {"Q722H120", 24, 31, 2}, {"Q722H120", 0, 7, 1}, {"Q722H120", 8, 15, 1},
              {"Q722H120", 12, 19, 1}, {"Q745H100", 24, 31, 2}, {"Q745H100", 0, 7, 4}, {"K720W064", 24, 31, 4}};
  TestProject project;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.chip) + " " + std::to_string(r.first));
    C_TFPinMapping m;
    ASSERT_EQ(m.Load(r.chip, &project.mgr), 1);
    EXPECT_EQ(m.AdjustGroupSize(4, r.first, r.last), r.expected);
  }
}

// Of the ten inputs eight fill BP2 as two whole groups, and the remaining two are placed singly on
// pins 0 and 1.
TEST(PinAllocation, Q722InputsPerPinOutsideTheGroupedPins) {
  // BP2 (pins 16-23) groups by 4, BP0 by 1.
  TestProject project(PinCounts{10, 0});
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("Q722H120", &project.mgr), 1);
  EXPECT_EQ(m.AllocatePins(0, 0, 0, 1), 1);
  EXPECT_EQ(PinsWith(m, kUseKeyInput), (std::vector<int>{0, 1, 16, 17, 18, 19, 20, 21, 22, 23}));
}

TEST(PinReservations, LibraryPinsSelectiveAndFull) {
  // With SIM on, K745D020 reserves 0, 3 and 4; a chip-select value of 2 adds pin 1, and SIM type 1
  // adds pin 2.
  struct Row {
    const char* chip;
    int sim, simType, chipSelect;
    std::vector<int> reserved;
  } rows[] = {
      {"K745D020", 0, 0, 0, {}},
      {"K745D020", 1, 0, 0, {0, 3, 4}},
      {"K745D020", 1, 0, 2, {0, 1, 3, 4}},
      {"K745D020", 1, 1, 0, {0, 2, 3, 4}},
      {"K720W064", 1, 0, 0, {6, 7, 20, 21}},  // not a listed family: every range
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.chip) + " sim " + std::to_string(r.sim) + std::to_string(r.simType) +
                 std::to_string(r.chipSelect));
    TestProject project;
    // The library settings must be in place before Load, which makes the reservations; no later
    // call here would pick them up.
    project.lib().SetEnableSIM(r.sim);
    project.lib().SetSIMType(r.simType);
    project.lib().SetExtMemoryChipSelectPinNum(static_cast<WORD>(r.chipSelect));
    C_TFPinMapping m;
    ASSERT_EQ(m.Load(r.chip, &project.mgr), 1);
    EXPECT_EQ(PinsWith(m, kUseReserved), r.reserved);
  }
}

TEST(PinReservations, ExternalStoragePinFallsBackAndBadReferencesStayInside) {
  // A reference holds the port in the high word and the pin in the low word. Port 9 does not
  // exist, so the model falls back to 65539, which is 1 x 65536 + 3, or BP1.3.
  struct Row {
    const char* name;
    int reference;
    std::vector<int> reserved;
    int storedAfter;
    const char* pinName;
  } rows[] = {
      {"ExistingPort", (2 << 16) | 1, {5}, (2 << 16) | 1, "BP2.1"},  // (bits of the port) x port + pin
      {"MissingPortFallsBack", (9 << 16) | 2, {7}, 65539, "BP1.3"},
      {"PinPastTheChip", (3 << 16) | 200, {}, (3 << 16) | 200, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestProject project;
    project.UseExtStorage(1, 1, r.reference);
    C_TFPinMapping m;
    ASSERT_EQ(m.Load("K720W064", &project.mgr), 1);
    EXPECT_EQ(PinsWith(m, kUseReserved), r.reserved);
    // The fallback is written back into the settings, whereas a pin past the chip reserves nothing
    // and leaves the stored reference as it was.
    EXPECT_EQ(project.ext.values[kExtStoragePin], r.storedAfter);
    if (r.pinName) {
      EXPECT_TRUE(m.IsInNameList(r.pinName));
    }
  }
}

TEST(PinReservations, ProjectFunctionPinsOnlyWithTheFlag) {
  TestProject project;
  project.info().SetSpareValue1(1);
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("K720W064", &project.mgr), 1);
  EXPECT_EQ(PinsWith(m, kUseReserved), std::vector<int>{15});
  // The name is also found in lower case, though the port names are in capitals.
  EXPECT_TRUE(m.IsInNameList("bp3.3"));
  project.UseExtStorage(2, 0, 0);  // another storage kind keeps the project pins free
  // Loading again into the same model must clear the first load's reservation; pin 15 would
  // otherwise still be listed.
  ASSERT_EQ(m.Load("K720W064", &project.mgr), 1);
  EXPECT_TRUE(PinsWith(m, kUseReserved).empty());
}

TEST(PinReservations, IrPinsOnlyWhereTheChipHasThem) {
  // Pins 6 and 7 of K786P116 are reserved even without the flag, so the flag accounts for the
  // other six.
  struct Row {
    const char* chip;
    std::vector<int> reserved;
    int names;
  } rows[] = {{"K786P116", {6, 7, 8, 9, 10, 11, 22, 23}, 8}, {"K786P100", {8, 9, 10, 11}, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.chip);
    TestProject project;
    project.info().SetOptionalFunctionFlag(512);
    C_TFPinMapping m;
    ASSERT_EQ(m.Load(r.chip, &project.mgr), 1);
    EXPECT_EQ(PinsWith(m, kUseReserved), r.reserved);
    EXPECT_EQ(m.NameList().GetCount(), r.names);
  }
}
