// UTF-16 to the narrow code page.
#include "bpctrl/ansi_text.h"

#include <cstdint>

#include "platform/sys/text.h"

namespace {

// Code page 1252 at 0x80..0x9F (0 where it has no character).
const char16_t k1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The lead byte carries the top bits and the sequence length, each following byte six more bits.
// U+20AC gives 0x20AC >> 12 = 2 and so E2, then 82 and AC.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// On false, out can hold the part converted before the bad character, so callers must test the
// result. An empty text succeeds with an empty out.
bool Utf16ToAnsi(const char16_t* text, std::string* out) {
  out->clear();
  if (!text) return false;
  const UINT cp = GetACP();
  for (const char16_t* p = text; *p; ++p) {
    uint32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // Reading p[1] cannot pass the end: at worst it is the terminator, which fails the range
      // test.
      if (p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
      // D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (cp == CP_UTF8) {
      AppendUtf8(*out, c);
      continue;
    }
    if (c < 0x80) {
      *out += static_cast<char>(c);
      continue;
    }
    if (cp != 1252) return false;
    // Code page 1252 and Unicode agree in A0..FF, so the value is the byte.
    if (c >= 0xA0 && c <= 0xFF) {
      *out += static_cast<char>(c);
      continue;
    }
    bool found = false;
    // The index gives the byte: U+20AC at 0 becomes 0x80, U+0178 at 31 becomes 0x9F.
    for (int i = 0; i < 32; ++i)
      if (k1252High[i] && k1252High[i] == c) {
        *out += static_cast<char>(0x80 + i);
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}
