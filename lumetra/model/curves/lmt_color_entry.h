// The colour entry shared by colour groups, colour curves and the colour map generator.
#pragma once

#include <cstdint>

// Position (sample), colour with red in bits 0-7, green 8-15, blue 16-23, and the ramp flag
// (non-zero: the colour changes linearly toward the next entry's colour).
struct tagLMTColorEntry {
  uint32_t position;
  uint32_t color;
  int32_t ramp;
};
static_assert(sizeof(tagLMTColorEntry) == 12, "colour entry is 12 bytes");

// Byte `channel` (0 red, 1 green, 2 blue) of a colour; 0 for any other channel number.
inline int ColorChannel(uint32_t color, int channel) {
  if (channel < 0 || channel > 2) return 0;
  return static_cast<int>((color >> (8 * channel)) & 0xFF);
}
