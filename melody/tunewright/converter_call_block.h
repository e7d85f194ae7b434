// The converter call block the project builder hands to converter modules: eight pointer-sized words.
#pragma once

#include <cstdint>

enum : int { kCallBlockStatRecord = 0, kCallBlockPinMapPart = 1, kCallBlockExtra = 7, kCallBlockWords = 8 };

// Word 7: the build's clock option, the statistics manager and the chip name.
struct tagConverterExtra {
  intptr_t clock;
  void* manager;
  const char* chipName;
};
