// Test driver of the MCI sequencer device: the clock it keeps time on and the lines of its operations.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/sequencer_state.h"

namespace audio::test {

// The device keeps time on this clock (and stays silent under it); null puts back the process clock.
inline void SetSequencerClock(SequencerClock clock) {
  std::lock_guard<std::mutex> g(SequencerShared().m);
  SequencerShared().clock = std::move(clock);
}

// One line per device operation ("open <path>", "play from 30000", "close", ...).
inline std::vector<std::string> SequencerLog() {
  std::lock_guard<std::mutex> g(SequencerShared().m);
  return SequencerShared().log;
}

inline void ClearSequencerLog() {
  std::lock_guard<std::mutex> g(SequencerShared().m);
  SequencerShared().log.clear();
}

}  // namespace audio::test
