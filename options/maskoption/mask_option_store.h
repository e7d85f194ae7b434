// The 9-byte mask-option buffer: its option bits, defaults and the section "MASK OPTION" of a settings store.
#pragma once

#include <cstdint>

#include "base/cu_ini_file.h"

namespace mask_option {

constexpr int kBufferSize = 9;
constexpr const char kSection[] = "MASK OPTION";

// Option bits of bytes 0-3 as one little-endian word (byte 0 lowest).
enum : uint32_t {
  kWTON = 1u << 0,
  kIR38 = 1u << 1,
  kIRHL = 1u << 3,
  kPIRO = 1u << 4,
  kLVR = 1u << 5,
  kBP0InType = 1u << 7,
  kBP0UL = 1u << 8,
  kBP1InType = 1u << 9,
  kBP1UL = 1u << 10,
  kBP2InType = 1u << 11,
  kBP2UL = 1u << 12,
  kBP3InType = 1u << 13,
  kBP3UL = 1u << 14,
  kLVRLvl = 1u << 23,
  kBP0UL_WS = 1u << 26,
  kBP1UL_WS = 1u << 27,
  kBP2UL_WS = 1u << 28,
  kBP3UL_WS = 1u << 29,
  kPWMCK = 1u << 30,
};
// Every bit that carries an option; the others are reserved and always 0.
constexpr uint32_t kUsedBits = 0x7C807FBBu;
// What InitOption writes into bytes 0-3: 0xBB 0x7F 0x80 0x40.
constexpr uint32_t kDefaultBits = 0x40807FBBu;

// The input-type, pull and pull-strength bits of port 0 to 3.
uint32_t InputTypeBit(int port);
uint32_t PullBit(int port);
uint32_t StrengthBit(int port);

struct KeyBit {
  const char* key;
  uint32_t bit;
  int defaultValue;
};
// The 19 keys in the order they are read and written.
const KeyBit* Keys(int* count);

uint32_t GetBits(const unsigned char* buffer);
void SetBits(unsigned char* buffer, uint32_t bits);
int32_t GetInitialisedWord(const unsigned char* buffer);
void SetInitialisedWord(unsigned char* buffer, int32_t value);

void Init(unsigned char* buffer);
// Reads the section into bytes 0-3 (reserved bits cleared) and sets word 4-7 to 1.
void Load(I_CUIniFile* store, unsigned char* buffer);
// Writes the 19 keys; false when the store refused any of them.
bool Save(I_CUIniFile* store, const unsigned char* buffer);

}  // namespace mask_option
