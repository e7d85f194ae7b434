// What the sequencer device keeps beside its devices: the clock it keeps time on and one line per
// device operation. Inside the MCI sequencer and the test driver, which sets the clock and reads the lines.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace audio {

// Milliseconds, any origin; empty: the process clock (msg::clock::now_ms).
using SequencerClock = std::function<uint64_t()>;

struct SequencerRecord {
  std::mutex m;  // guards the devices too
  SequencerClock clock;
  std::vector<std::string> log;  // "open <path>", "play from 30000", "close", ...
};

SequencerRecord& SequencerShared();

}  // namespace audio
