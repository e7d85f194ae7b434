// Small text helpers of the code generators: trimming, replacement, case-blind comparison.
#pragma once

#include <cstdint>
#include <string>

namespace gen {

// Blanks, tabs and line breaks at both ends.
std::string Trim(const std::string& text);
void TrimInPlace(std::string& text);
bool IsBlank(const std::string& text);
// Every occurrence of what, left to right, without rescanning the replacement.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with);
bool EqualNoCase(const std::string& a, const std::string& b);
// Whether text begins with prefix, ASCII letters without case.
bool StartsWithNoCase(const std::string& text, const char* prefix);
bool StartsWithNoCase(const char* text, const char* prefix);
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
