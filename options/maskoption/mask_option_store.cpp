// The 9-byte mask-option buffer and its keys in the section "MASK OPTION".
#include "options/maskoption/mask_option_store.h"

#include <cstring>

namespace mask_option {
namespace {

// Carries the mask options between the buffer, where they are bits of a little-endian word in
// bytes 0-3, and a settings store, where each is an integer under its own key. One key table
// drives both Load and Save, so the two cannot disagree on names or order. Init takes kDefaultBits
// instead, so the table's default values must match that constant.
const KeyBit kKeys[] = {
    {"WTON", kWTON, 1},           {"LVR", kLVR, 1},           {"LVRLvl", kLVRLvl, 1},
    {"PIRO", kPIRO, 1},           {"IR38", kIR38, 1},         {"PWMCK", kPWMCK, 1},
    {"IRHL", kIRHL, 1},           {"BP0InType", kBP0InType, 1}, {"BP0UL", kBP0UL, 1},
    {"BP0UL_WS", kBP0UL_WS, 0},   {"BP1InType", kBP1InType, 1}, {"BP1UL", kBP1UL, 1},
    {"BP1UL_WS", kBP1UL_WS, 0},   {"BP2InType", kBP2InType, 1}, {"BP2UL", kBP2UL, 1},
    {"BP2UL_WS", kBP2UL_WS, 0},   {"BP3InType", kBP3InType, 1}, {"BP3UL", kBP3UL, 1},
    {"BP3UL_WS", kBP3UL_WS, 0},
};

}  // namespace

// Input-type and pull bits alternate from bit 7 up, hence two places per port: port 2 gives bit 7
// + 4 = 11. A port outside 0-3 gives 0, a mask that selects nothing.
uint32_t InputTypeBit(int port) { return port >= 0 && port < 4 ? kBP0InType << (2 * port) : 0; }
uint32_t PullBit(int port) { return port >= 0 && port < 4 ? kBP0UL << (2 * port) : 0; }
// The strength bits lie side by side, so one place per port: port 3 gives bit 26 + 3 = 29.
uint32_t StrengthBit(int port) { return port >= 0 && port < 4 ? kBP0UL_WS << port : 0; }

const KeyBit* Keys(int* count) {
  if (count) *count = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));
  return kKeys;
}

uint32_t GetBits(const unsigned char* buffer) {
  return static_cast<uint32_t>(buffer[0]) | static_cast<uint32_t>(buffer[1]) << 8 |
         static_cast<uint32_t>(buffer[2]) << 16 | static_cast<uint32_t>(buffer[3]) << 24;
}

void SetBits(unsigned char* buffer, uint32_t bits) {
  for (int i = 0; i < 4; ++i) buffer[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int32_t GetInitialisedWord(const unsigned char* buffer) {
  int32_t v = 0;
  // Copied as bytes because buffer + 4 need not be aligned for an int32_t.
  std::memcpy(&v, buffer + 4, sizeof(v));
  return v;
}

void SetInitialisedWord(unsigned char* buffer, int32_t value) { std::memcpy(buffer + 4, &value, sizeof(value)); }

void Init(unsigned char* buffer) {
  SetBits(buffer, kDefaultBits);
  SetInitialisedWord(buffer, 1);
  buffer[8] = 0;
}

void Load(I_CUIniFile* store, unsigned char* buffer) {
  uint32_t bits = GetBits(buffer);
  for (const KeyBit& k : kKeys) {
    int v = store ? store->GetInt(kSection, k.key, k.defaultValue) : k.defaultValue;
    // Only the lowest bit of the number counts: 2 clears the option, 3 sets it.
    bits = (v & 1) ? (bits | k.bit) : (bits & ~k.bit);
  }
  // Bits without a key pass through the loop unchanged from the old buffer, so the reserved ones
  // are dropped here.
  SetBits(buffer, bits & kUsedBits);
  SetInitialisedWord(buffer, 1);
}

bool Save(I_CUIniFile* store, const unsigned char* buffer) {
  if (!store) return false;
  uint32_t bits = GetBits(buffer);
  // Every key is written even after a refusal, so that as much as possible is kept.
  bool ok = true;
  for (const KeyBit& k : kKeys)
    if (!store->SetInt(kSection, k.key, (bits & k.bit) ? 1 : 0, 1)) ok = false;
  return ok;
}

}  // namespace mask_option
