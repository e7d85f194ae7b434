// Chip-family tests of the wizard model: a chip name compared with a prefix of fixed length.
#pragma once

#include <cstring>
#include <strings.h>

// True when the name starts with the prefix; without regard to case unless asked.
inline bool ChipPrefix(const char* name, const char* prefix, bool caseSensitive = false) {
  if (!name || !prefix) return false;
  size_t n = std::strlen(prefix);
  if (std::strlen(name) < n) return false;
  return caseSensitive ? std::strncmp(name, prefix, n) == 0 : strncasecmp(name, prefix, n) == 0;
}

// The melody families that share the pin rules of the listed families.
inline bool IsListedMelodyFamily(const char* name) {
  static const char* const five[] = {"K722D", "K722C", "K722L", "K728C", "K745D", "K745C", "K745J"};
  for (const char* p : five)
    if (ChipPrefix(name, p)) return true;
  return ChipPrefix(name, "Q745") || ChipPrefix(name, "Q722");
}
