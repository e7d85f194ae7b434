// Small text helpers of the code generators.
#include "wizard/model/gen_text.h"

#include <cctype>

namespace gen {

// Builds the result in a second string, so replacing inside a long text costs one pass. With no
// match, text stays untouched: each hit moves pos to at least 1, so pos == 0 can only mean nothing
// was found.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(what, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out += with;
    pos = hit + what.size();
  }
  if (pos == 0) return;
  out.append(text, pos, std::string::npos);
  text.swap(out);
}

std::string ToUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Decimal(long long value) { return std::to_string(value); }

// LowBits(3) is 7. Counts of 64 and more are answered apart because shifting a 64-bit value by its
// full width is undefined in C++.
uint64_t LowBits(int count) {
  if (count <= 0) return 0;
  if (count >= 64) return ~0ull;
  return (1ull << count) - 1;
}

uint64_t ShiftDown(uint64_t value, int count) {
  if (count < 0) return value;
  return count >= 64 ? 0 : value >> count;
}

uint64_t ShiftUp(uint64_t value, int count) {
  if (count < 0) return value;
  return count >= 64 ? 0 : value << count;
}

int BitCount(uint64_t value) { return __builtin_popcountll(value); }

}  // namespace gen
