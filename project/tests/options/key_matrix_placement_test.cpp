// Key-matrix placement: best-fit inputs over runs of ports, first-fit outputs beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/key_matrix_placement.h"

namespace {

// A map from a text of one digit per position ("0000 1100 ..."; blanks ignored).
std::vector<unsigned char> MapOf(const std::string& text) {
  std::vector<unsigned char> map;
  for (char c : text) {
    // Characters outside 0 to 3 take no position, so the blanks between ports do not shift the
    // numbering.
    if (c >= '0' && c <= '3') map.push_back(static_cast<unsigned char>(c - '0'));
  }
  return map;
}

std::string TextOf(const std::vector<unsigned char>& map) {
  std::string s;
  for (size_t i = 0; i < map.size(); ++i) {
    // The blank goes in before positions 4, 8 and so on, which gives the same form as the expected
    // texts.
    if (i && i % 4 == 0) s += ' ';
    s += static_cast<char>('0' + map[i]);
  }
  return s;
}

// In the maps 0 is a free position, 1 one taken by something else, 2 a key input and 3 a key
// output.
struct InputCase {
  const char* name;
  const char* map;
  int count;
  int answer;
  const char* after;
};

class AllocateInputs : public ::testing::TestWithParam<InputCase> {};

TEST_P(AllocateInputs, MarksTheBestFittingPorts) {
  const InputCase& c = GetParam();
  auto map = MapOf(c.map);
  // The division drops an incomplete last port: "1111 00" has 6 positions, so 6 / 4 passes one
  // port.
  int ports = static_cast<int>(map.size()) / 4;
  // The map is compared on failure too, because the refusals differ: nine inputs leave it alone,
  // while "2211 0111" loses its old inputs and then has 3 free positions for 4.
  EXPECT_EQ(C_KeyMatrixPlacement::AllocateKeyInputs(ports, map, c.count), c.answer);
  EXPECT_EQ(TextOf(map), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllocateInputs,
    ::testing::Values(
        InputCase{"WholePortBeforeASplit", "0000 0000", 4, 1, "2222 0000"},
        InputCase{"FreeThreeTwoFourTakesPortTwo", "0001 0011 0000", 4, 1, "0001 0011 2222"},
        InputCase{"SplitWhenNoPortIsBigEnough", "0011 0011 1111", 4, 1, "2211 2211 1111"},
        InputCase{"NineInputsRefusedMapUnchanged", "0000 0000 0000", 9, 0, "0000 0000 0000"},
        InputCase{"TooFewFreePinsClearsEarlierInputs", "2211 0111", 4, 0, "0011 0111"},
        InputCase{"ZeroInputsLeaveTheMap", "2211 0000", 0, 1, "2211 0000"},
        InputCase{"EarlierPlacementIsRedone", "2222 0000 0000", 2, 1, "2200 0000 0000"},
        // A last, partial port never takes a key-matrix pin.
        InputCase{"PartialPortLeftOut", "1111 00", 2, 0, "1111 00"}),
    [](const ::testing::TestParamInfo<InputCase>& i) { return std::string(i.param.name); });

TEST(AllocateOutputs, NeverShareAPortWithInputs) {
  // Port 0 has two free positions but holds inputs, and port 1 is full, so even one output fails.
  auto map = MapOf("2200 1111");
  EXPECT_EQ(C_KeyMatrixPlacement::AllocateKeyOutputs(2, map, 1), 0);
  EXPECT_EQ(TextOf(map), "2200 1111");
}

TEST(AllocateOutputs, FirstFitInAscendingPorts) {
  auto map = MapOf("2200 0100 0000");
  EXPECT_EQ(C_KeyMatrixPlacement::AllocateKeyOutputs(3, map, 4), 1);
  // Port 0 is skipped for its inputs, positions 4, 6 and 7 take three outputs, and the fourth goes
  // to position 8.
  EXPECT_EQ(TextOf(map), "2200 3133 3000");
}

TEST(AllocateOutputs, FailureClearsAndEarlierOutputsAreRedone) {
  auto map = MapOf("3300 0111");
  EXPECT_EQ(C_KeyMatrixPlacement::AllocateKeyOutputs(2, map, 1), 1);
  EXPECT_EQ(TextOf(map), "3000 0111");
  // Clearing the earlier output leaves 4 + 1 = 5 free positions, one short of six, and the cleared
  // map stays.
  EXPECT_EQ(C_KeyMatrixPlacement::AllocateKeyOutputs(2, map, 6), 0);
  EXPECT_EQ(TextOf(map), "0000 0111");
}

TEST(PositionsOf, AscendingPositions) {
  auto map = MapOf("0202 3003");
  // Positions count on across ports. The parentheses keep the macro from splitting the list at its
  // comma.
  EXPECT_EQ(C_KeyMatrixPlacement::PositionsOf(map, kPinKeyInput), (std::vector<int>{1, 3}));
  EXPECT_EQ(C_KeyMatrixPlacement::PositionsOf(map, kPinKeyOutput), (std::vector<int>{4, 7}));
}

}  // namespace
