// Small text helpers of the code generators.
#include "base/path_text.h"
#include "platform/sys/text.h"
#include "wizard/model/gen_text.h"

#include <cctype>

namespace gen {

std::string Trim(const std::string& text) { return cu_text::Trimmed(text); }

void TrimInPlace(std::string& text) { text = Trim(text); }

bool IsBlank(const std::string& text) { return Trim(text).empty(); }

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

bool EqualNoCase(const std::string& a, const std::string& b) { return sys::EqualNoCase(a, b); }

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;  // also at the end of text, whose NUL matches no prefix letter
  return true;
}

std::string ToUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Decimal(long long value) { return std::to_string(value); }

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
