// Small text helpers of the code generators: replacement, upper case, numbers and bits.
#pragma once

#include <cstdint>
#include <string>

namespace gen {

// Every occurrence of what, left to right, without rescanning the replacement.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with);
std::string ToUpper(std::string text);
// "%d" of a number.
std::string Decimal(long long value);
// All ones below bit count (count 64 or more: every bit).
uint64_t LowBits(int count);
// value >> count, 0 for a shift of 64 or more.
uint64_t ShiftDown(uint64_t value, int count);
uint64_t ShiftUp(uint64_t value, int count);
int BitCount(uint64_t value);

}  // namespace gen
