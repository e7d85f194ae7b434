// "spcust.ver": magic "VER ", name 24, code 8, text 16, three 16-bit values.
#include "resources/sp_cust_ver.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Multiplying by an odd number permutes the bytes and keeps 0 at 0, which ends a field.
constexpr uint8_t kStoreFactor = 0xA7;
constexpr uint8_t kMapFactor = 0x17;  // 0xA7 * 0x17 = 1 (mod 256)
static_assert(static_cast<uint8_t>(kStoreFactor * kMapFactor) == 1, "inverse factors");

// Indexed by the stored byte taken as signed, plus 128.
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    uint8_t stored = static_cast<uint8_t>(i - 128);
    t[i] = static_cast<uint8_t>(stored * kMapFactor);
  }
  return t;
}
constexpr std::array<uint8_t, 256> kTable = MakeTable();

void MapField(char* field) {
  for (size_t i = 0; field[i]; ++i) {
    field[i] = static_cast<char>(SpCustVerMapByte(static_cast<uint8_t>(field[i])));
    if (!field[i]) break;
  }
}

}  // namespace

uint8_t SpCustVerMapByte(uint8_t stored) { return kTable[static_cast<int8_t>(stored) + 128]; }
uint8_t SpCustVerStoreByte(uint8_t plain) { return static_cast<uint8_t>(plain * kStoreFactor); }

C_SpCustVer C_SpCustVer::Read(const char* path, int* result) {
  C_SpCustVer v;
  std::memset(&v, 0, sizeof v);
  int code = kCannotOpen;
  if (FILE* fp = path ? std::fopen(path, "rb") : nullptr) {
    uint8_t raw[58];
    size_t got = std::fread(raw, 1, sizeof raw, fp);
    std::fclose(fp);
    if (got < 4 || std::memcmp(raw, "VER ", 4) != 0) {
      code = got >= 4 ? kBadMagic : kShort;
      if (got >= 4) std::memcpy(v.magic, raw, 4);
    } else if (got < sizeof raw) {
      // Unread fields would otherwise pass for data.
      code = kShort;
    } else {
      std::memcpy(v.magic, raw, 4);
      std::memcpy(v.name, raw + 4, 24);
      std::memcpy(v.code, raw + 28, 8);
      std::memcpy(v.text, raw + 36, 16);
      v.value1 = static_cast<uint16_t>(raw[52] | (raw[53] << 8));
      v.value2 = static_cast<uint16_t>(raw[54] | (raw[55] << 8));
      v.value3 = static_cast<uint16_t>(raw[56] | (raw[57] << 8));
      MapField(v.name);
      MapField(v.code);
      code = kRead;
    }
  }
  if (result) *result = code;
  return v;
}
