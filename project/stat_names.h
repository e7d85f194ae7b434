// Name comparison of the statistics model: multibyte-aware, without regard to case.
#pragma once

#include <string>

#include "base/mb_text.h"

namespace prj_stat {

// <0, 0, >0 like _mbsicmp; null taken as empty.
inline int CompareNames(const char* a, const char* b) { return cu_mb::CompareNoCase(a ? a : "", b ? b : ""); }
inline bool NamesEqual(const char* a, const char* b) { return CompareNames(a, b) == 0; }
// True when a sorts strictly after b.
inline bool NameAfter(const char* a, const char* b) { return CompareNames(a, b) > 0; }

// A key equal for exactly the names that CompareNames calls equal (lookup tables only).
std::string FoldName(const char* name);

}  // namespace prj_stat
