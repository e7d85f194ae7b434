// Settings of the file cipher, read once from the environment with fixed defaults.
#include "base/cipher_settings.h"

#include <cstdlib>
#include <cstring>

namespace {
// Supplies the cipher settings, each from an environment variable or, if that is unset, empty or
// unusable, from a built-in default. Each getter works out its value in a static initialiser on
// its first call, so a variable must be set before then and later changes have no effect. The
// returned references stay valid until the process ends its statics.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

const std::string& CU_CipherDefaultKey() {
  static const std::string key = [] {
    const char* v = Env("TOOLSET_PC1_KEY");
    std::string k = v ? v : "KoRtElMaVuPiX";
    if (k.size() > 255) k.resize(255);
    return k;
  }();
  return key;
}

const std::array<uint8_t, 16>& CU_CipherKeyTable() {
  static const std::array<uint8_t, 16> table = [] {
    std::array<uint8_t, 16> t = {0x5A, 0x3C, 0x96, 0x0F, 0xE1, 0x78, 0x2D, 0xB4,
                                 0x4B, 0xC3, 0x69, 0x1E, 0xA5, 0xD2, 0x87, 0xF0};
    const char* v = Env("TOOLSET_PC1_KEY_TABLE");
    // The table is replaced as a whole or not at all: a wrong length or a single bad digit keeps
    // the default.
    if (v && std::strlen(v) == 32) {
      std::array<uint8_t, 16> u{};
      bool ok = true;
      for (int i = 0; i < 16 && ok; ++i) {
        int hi = Hex(v[2 * i]), lo = Hex(v[2 * i + 1]);
        if (hi < 0 || lo < 0) ok = false;
        // Two digits make one byte, so "1F" gives 1 * 16 + 15 = 31. After a bad digit u is thrown
        // away.
        u[static_cast<size_t>(i)] = static_cast<uint8_t>(hi * 16 + lo);
      }
      if (ok) t = u;
    }
    return t;
  }();
  return table;
}

uint16_t CU_CipherWordMask() {
  static const uint16_t mask = [] {
    const char* v = Env("TOOLSET_PC1_WORD_MASK");
    if (v) {
      char* end = nullptr;
      // Base 0 lets the prefix choose the number base: "0x10" gives 16 and "16" the same. Trailing
      // characters or a value above 0xFFFF lead to the default.
      unsigned long m = std::strtoul(v, &end, 0);
      if (end && *end == '\0' && m <= 0xFFFF) return static_cast<uint16_t>(m);
    }
    return static_cast<uint16_t>(0x5AC3);
  }();
  return mask;
}

const std::string& CU_IniPassPhrase() {
  static const std::string phrase = [] {
    const char* v = Env("TOOLSET_INI_PASSPHRASE");
    return std::string(v ? v : "QPL40723");
  }();
  return phrase;
}
