// SplitText: a text cut at a separator into trimmed parts.
#pragma once

#include "base/cu_string_list.h"

// Appends every part (trimmed of blanks) to the list, a last part only when it is not empty;
// true when the list then has at least one entry.
bool SplitText(const char* text, const char* separator, C_CUStringList& parts);
