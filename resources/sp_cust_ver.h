// C_SpCustVer: the 58-byte customer version file "spcust.ver" (name and code through a byte substitution).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct C_SpCustVer {
  char magic[5];
  char name[25];
  char code[9];
  char text[17];
  uint16_t value1;
  uint16_t value2;
  uint16_t value3;

  // Result codes of Read.
  enum : int { kRead = 0, kCannotOpen = 1, kShort = 2, kBadMagic = 4 };
  // Fills the record; a short file answers kShort and leaves every field empty.
  static C_SpCustVer Read(const char* path, int* result);
};
#pragma pack(pop)

// The substitution of stored name and code bytes, and its inverse for writers of the file.
uint8_t SpCustVerMapByte(uint8_t stored);
uint8_t SpCustVerStoreByte(uint8_t plain);
