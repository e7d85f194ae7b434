// Key-matrix placement searches over a pin-usage map.
#include "project/key_matrix_placement.h"

#include <algorithm>

namespace {

// Places key-matrix lines on a pin map by overwriting free entries with input or output marks.
// Inputs come from a search over groups of ports for the one leaving the fewest free positions
// over; outputs take the first free positions. Inputs belong first, because the output pass avoids
// ports holding an input mark. A search that runs out of room clears its marks again.
constexpr int kBitsPerPort = 4;
constexpr int kMaxKeyLines = 8;

// Only whole ports that the map really holds take part.
int UsablePorts(int ports, const std::vector<unsigned char>& map) {
  // A map of 10 entries holds 2 whole ports, so a request for 5 gives 2. A negative request gives
  // 0.
  return std::max(0, std::min(ports, static_cast<int>(map.size()) / kBitsPerPort));
}

void ClearValue(int ports, std::vector<unsigned char>& map, unsigned char value) {
  for (int pos = 0; pos < ports * kBitsPerPort; ++pos) {
    if (map[static_cast<size_t>(pos)] == value) map[static_cast<size_t>(pos)] = kPinFree;
  }
}

}  // namespace

int C_KeyMatrixPlacement::AllocateKeyInputs(int ports, std::vector<unsigned char>& map, int count) {
  if (count == 0) return 1;
  // This exit, like the one for 0, comes before the map is touched, so earlier marks stay.
  if (count > kMaxKeyLines || count < 0) return 0;
  ports = UsablePorts(ports, map);
  std::vector<int> freeCount(static_cast<size_t>(ports), 0);
  for (int p = 0; p < ports; ++p) {
    for (int b = 0; b < kBitsPerPort; ++b) {
      unsigned char& v = map[static_cast<size_t>(p * kBitsPerPort + b)];
      if (v == kPinKeyInput) v = kPinFree;
      if (v == kPinFree) ++freeCount[static_cast<size_t>(p)];
    }
  }

  // Larger than the greatest possible waste, 3, so the first group that fits is always taken.
  int bestWaste = 4096;
  std::vector<int> best;
  for (int s = 0; s < ports; ++s) {
    std::vector<int> candidate;
    int remainder = count;
    int waste = 0;
    int q = s;
    while (q < ports) {
      int f = freeCount[static_cast<size_t>(q)];
      if (f == 0) {
        ++q;
        continue;
      }
      candidate.push_back(q);
      if (remainder < f) {
        waste = f - remainder;
        remainder = 0;
      } else {
        remainder -= f;
      }
      if (remainder == 0) {
        if (waste < bestWaste) {
          best = candidate;
          bestWaste = waste;
        }
        if (candidate.size() > 1) {
          int second = candidate[1];
          candidate.resize(1);
          // Keeps the first port and retries beyond the second. For 5 lines and free counts 4, 2,
          // 1, ports 0 and 1 waste 1; the retry finds ports 0 and 2, wasting 0.
          remainder = count - freeCount[static_cast<size_t>(candidate[0])];
          waste = 0;
          q = second + 1;
          continue;
        }
        break;
      }
      ++q;
    }
    if (bestWaste == 0) break;
  }

  int marked = 0;
  for (int p : best) {
    for (int b = 0; b < kBitsPerPort && marked < count; ++b) {
      unsigned char& v = map[static_cast<size_t>(p * kBitsPerPort + b)];
      if (v == kPinFree) {
        v = kPinKeyInput;
        ++marked;
      }
    }
  }
  if (marked < count) {
    ClearValue(ports, map, kPinKeyInput);
    return 0;
  }
  return 1;
}

int C_KeyMatrixPlacement::AllocateKeyOutputs(int ports, std::vector<unsigned char>& map, int count) {
  if (count == 0) return 1;
  if (count > kMaxKeyLines || count < 0) return 0;
  ports = UsablePorts(ports, map);
  std::vector<int> freeCount(static_cast<size_t>(ports), 0);
  for (int p = 0; p < ports; ++p) {
    int f = 0;
    for (int b = 0; b < kBitsPerPort; ++b) {
      unsigned char& v = map[static_cast<size_t>(p * kBitsPerPort + b)];
      if (v == kPinKeyOutput) v = kPinFree;
      if (v == kPinKeyInput) {
        f = 0;  // a port with an input takes no output
        break;
      }
      if (v == kPinFree) ++f;
    }
    freeCount[static_cast<size_t>(p)] = f;
  }
  int marked = 0;
  // With 6 lines, ports 0 and 2 empty and an input in port 1, this marks positions 0 to 3, then 8
  // and 9.
  for (int p = 0; p < ports && marked < count; ++p) {
    if (freeCount[static_cast<size_t>(p)] == 0) continue;
    for (int b = 0; b < kBitsPerPort && marked < count; ++b) {
      unsigned char& v = map[static_cast<size_t>(p * kBitsPerPort + b)];
      if (v == kPinFree) {
        v = kPinKeyOutput;
        ++marked;
      }
    }
  }
  if (marked < count) {
    ClearValue(ports, map, kPinKeyOutput);
    return 0;
  }
  return 1;
}

std::vector<int> C_KeyMatrixPlacement::PositionsOf(const std::vector<unsigned char>& map, unsigned char value) {
  std::vector<int> out;
  for (size_t i = 0; i < map.size(); ++i) {
    if (map[i] == value) out.push_back(static_cast<int>(i));
  }
  return out;
}
