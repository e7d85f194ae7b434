// Records of the code generators' state tables: states, key or output rows, and the entries of a state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct StateInfo {
  int id = 0;      // tick count when first named
  int index = -1;  // position in the state table
  std::string name;
  bool enabled = true;
  bool inactive = false;     // derived
  int activeEntryCount = 0;  // derived
};

// Row kinds of the key and output tables.
enum : int { kKindMatrixKey = 2, kKindTrigger = 5, kKindOutput = 6, kKindVm = 7 };

struct KeyContext {
  int kind = 0;
  int index = 0;
  std::string name;
  std::string alias;
  bool risingUsed = false;
  bool fallingUsed = false;
  bool risingUsedInState = false;
  bool fallingUsedInState = false;
};

struct KeySettings {
  int state = -1;
  int item = 0;
  int stateId = 0;
  uint64_t mask = 0;
  uint64_t set1 = 0;
  uint64_t set2 = 0;
  std::string fallingAction;  // the value of an output state
  std::string risingAction;
  bool inactive = false;
  bool isCombination = false;
  int keyCount = 0;
  std::string comboName;
};

// Entries by (state << 16) | (item & 0xFFFF).
using EntryMap = std::map<uint32_t, std::unique_ptr<KeySettings>>;

inline uint32_t EntryKey(int state, int item) {
  return (static_cast<uint32_t>(state) << 16) | (static_cast<uint32_t>(item) & 0xFFFFu);
}
