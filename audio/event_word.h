// The 16-bit event word of the chip frame streams: an action event's first number in the high byte, its
// second number rotated left by two bits in the low byte. Writers make it here; readers take it apart here.
#pragma once

#include "platform/core/wintypes.h"

inline WORD MpmEventWord(BYTE first, BYTE second) {
  return static_cast<WORD>((first << 8) | static_cast<BYTE>((second << 2) | (second >> 6)));
}
inline BYTE EventWordFirst(WORD word) { return static_cast<BYTE>(word >> 8); }
inline BYTE EventWordSecond(WORD word) {
  const BYTE low = static_cast<BYTE>(word & 0xFF);
  return static_cast<BYTE>((low >> 2) | (low << 6));
}
