// Earlier user pins kept over a new allocation: the K720/Q720 rules and the general ones.
#include <gtest/gtest.h>

#include <set>

#include "wizard/pages/user_pin_merge.h"
#include "project/module_stat_info_mgr.h"

using namespace userpins;

namespace {

unsigned long Pair(unsigned long high, unsigned long low) { return (high << 16) | low; }

// Earlier pins live on port 1, new ones on port 2; port 1 bit 7 is reserved by another feature,
// and port 1 bit 6 is no trigger port.
const KeepRule kKeep = [](unsigned long port, unsigned long bit, int usage) {
  if (port == 1 && bit == 7) return false;
  if (port == 1 && bit == 6 && usage == 8) return false;
  return port != 0;
};

Assignment Earlier() {
  Assignment a;
  a.inputs = 2;
  a.outputs = 1;
  // Key 2's output pin (1.7) is reserved now.
  a.keys = {{1, Pair(1, 1), Pair(5, 0)}, {2, Pair(1, 1), Pair(7, 1)}};
  a.adcCount = 1;
  a.adcs = {{1, 2, 0}};
  a.modeCount = 1;
  a.modes = {{1, 3, 0}};
  a.triggerCount = 2;
  a.triggers = {{1, 4, 0}, {1, 6, 0}};
  a.outputCount = 1;
  a.meterCount = 1;
  a.outputPins = {{1, 5, 9}, {1, 0, 4}};
  return a;
}

Assignment Fresh(int inputs, int outputs) {
  Assignment a;
  a.inputs = inputs;
  a.outputs = outputs;
  for (int k = 0; k < inputs * outputs; ++k)
    a.keys.push_back({static_cast<unsigned long>(k + 1), Pair(2, 2), Pair(static_cast<unsigned long>(10 + k), static_cast<unsigned long>(k))});
  a.adcCount = 1;
  a.adcs = {{2, 20, 0}};
  a.modeCount = 1;
  a.modes = {{2, 21, 0}};
  a.triggerCount = 3;
  a.triggers = {{2, 22, 0}, {2, 23, 0}, {2, 24, 0}};
  a.outputCount = 2;
  a.meterCount = 1;
  a.outputPins = {{2, 25, 1}, {2, 26, 0}, {2, 27, 0}};
  return a;
}

}  // namespace

TEST(UserPinMerge, ChipFamily) {
  for (const char* yes : {"K720R224", "k720a050", "Q720P_SOP8"}) EXPECT_TRUE(IsK720Family(yes)) << yes;
  for (const char* no : {"K722D", "", "Q72", "XK720"}) EXPECT_FALSE(IsK720Family(no)) << no;
  EXPECT_FALSE(IsK720Family(nullptr));
}

TEST(UserPinMerge, K720KeepsKeysTriggersAndOutputsButNeverAdcOrModePins) {
  const Assignment m = MergeUserPins("K720A050", Earlier(), Fresh(2, 1), kKeep);
  // Key 2 keeps its input (1.1) and takes the new output (2.11).
  EXPECT_EQ(m.keys, (std::vector<Key>{{1, Pair(1, 1), Pair(5, 0)}, {2, Pair(2, 1), Pair(11, 1)}}));
  EXPECT_EQ(m.adcs, (std::vector<Pin>{{2, 20, 0}}));
  EXPECT_EQ(m.modes, (std::vector<Pin>{{2, 21, 0}}));
  // Trigger 2 (1.6) is no trigger pin any more; trigger 3 had no earlier entry.
  EXPECT_EQ(m.triggers, (std::vector<Pin>{{1, 4, 0}, {2, 23, 0}, {2, 24, 0}}));
  // Output pins only, three values travelling with the kept or the new entry; no meter entries.
  EXPECT_EQ(m.outputPins, (std::vector<Pin>{{1, 5, 9}, {2, 26, 0}}));
}

TEST(UserPinMerge, K720WithAnotherMatrixSizeTakesTheNewKeys) {
  const Assignment fresh = Fresh(3, 1);
  EXPECT_EQ(MergeUserPins("Q720H", Earlier(), fresh, kKeep).keys, fresh.keys);
}

TEST(UserPinMerge, GeneralKeepsEveryGroupInTwoValueForm) {
  const Assignment m = MergeUserPins("K722D", Earlier(), Fresh(2, 1), kKeep);
  EXPECT_EQ(m.keys, (std::vector<Key>{{1, Pair(1, 1), Pair(5, 0)}, {2, Pair(2, 1), Pair(11, 1)}}));
  EXPECT_EQ(m.adcs, (std::vector<Pin>{{1, 2, 0}}));
  EXPECT_EQ(m.modes, (std::vector<Pin>{{1, 3, 0}}));
  EXPECT_EQ(m.triggers, (std::vector<Pin>{{1, 4, 0}, {2, 23, 0}, {2, 24, 0}}));
  // Earlier outputs plus meters bound the kept entries: 1.5 and 1.0 stay, the third is new.
  EXPECT_EQ(m.outputPins, (std::vector<Pin>{{1, 5, 0}, {1, 0, 0}, {2, 27, 0}}));
}

TEST(UserPinMerge, GeneralGrownMatrixKeepsTheEarlierCorner) {
  // 2x1 grown to 3x2: positions (0,0) and (0,1) take the earlier keys in order, the rest are new.
  const Assignment fresh = Fresh(3, 2);
  const Assignment m = MergeUserPins("K722D", Earlier(), fresh, kKeep);
  ASSERT_EQ(m.keys.size(), 6u);
  EXPECT_EQ(m.keys[0], (Key{1, Pair(1, 1), Pair(5, 0)}));
  EXPECT_EQ(m.keys[1], (Key{2, Pair(2, 1), Pair(11, 1)}));
  for (size_t k = 2; k < 6; ++k) EXPECT_EQ(m.keys[k], fresh.keys[k]) << k;
  // A smaller matrix takes the new assignment whole.
  const Assignment smaller = Fresh(1, 1);
  EXPECT_EQ(MergeUserPins("K722D", Earlier(), smaller, kKeep).keys, smaller.keys);
}

TEST(UserPinMerge, EmptyGroupsStayEmpty) {
  Assignment fresh = Fresh(0, 0);
  fresh.adcCount = fresh.modeCount = 0;
  fresh.adcs.clear();
  fresh.modes.clear();
  const Assignment m = MergeUserPins("K722D", Earlier(), fresh, kKeep);
  EXPECT_TRUE(m.keys.empty());
  EXPECT_TRUE(m.adcs.empty());
  EXPECT_TRUE(m.modes.empty());
}

TEST(UserPinMerge, PortAllowedPerUsage) {
  const std::vector<std::string> keys{"BP0", "BP1"}, inputs{"BP2"}, outputs{"BP3", "BP12"};
  struct Row {
    const char* pin;
    int usage;
    bool allowed;
  } rows[] = {{"BP0.1", 1, true}, {"bp1.0", 2, true}, {"BP1", 4, true}, {"BP0.0", 32, true}, {"BP2.0", 1, false},
              {"BP2.3", 8, true}, {"BP0.3", 8, false}, {"BP12.0", 16, true}, {"BP3.1", 64, true}, {"BP1.0", 16, false},
              {"BP0.0", 128, false}, {"", 1, false}};
  for (const Row& r : rows) EXPECT_EQ(IsPortAllowed(r.pin, r.usage, keys, inputs, outputs), r.allowed) << r.pin << " " << r.usage;
}

TEST(UserPinMerge, SameIoConfiguration) {
  C_ModuleStatInfoMgr a, b;
  EXPECT_EQ(IsSameIoConfiguration(&a.KestrulInfo(), &b.KestrulInfo()), 1);
  b.KestrulInfo().SetVolumeMeterPinNum(2);
  EXPECT_EQ(IsSameIoConfiguration(&a.KestrulInfo(), &b.KestrulInfo()), 0);
  a.KestrulInfo().SetVolumeMeterPinNum(2);
  a.KestrulInfo().SetModePinNum(1);
  EXPECT_EQ(IsSameIoConfiguration(&a.KestrulInfo(), &b.KestrulInfo()), 0);
}
