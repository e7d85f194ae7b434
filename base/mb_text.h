// Multi-byte aware text primitives over the process code page (lead-byte rules, case, compare).
#pragma once

#include <string>

namespace cu_mb {

// True when a byte of 0x80 or above starts a double-byte character in the active code page.
bool IsHighLeadByte(unsigned char c);
// True when the byte starts a double-byte character in the active code page. Inline, since
// name lookups ask it of every byte and ASCII never starts one.
inline bool IsLeadByte(unsigned char c) { return c >= 0x80 && IsHighLeadByte(c); }

// Upper-cases ASCII letters in place; double-byte characters are stepped over whole.
void MakeUpper(std::string& text);

// Byte-wise order of two texts (case-sensitive); <0, 0, >0.
int Compare(const char* a, const char* b);

// Order without regard to the case of single-byte letters; double-byte characters compare byte-wise.
int CompareNoCase(const char* a, const char* b);

}  // namespace cu_mb
