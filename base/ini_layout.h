// Writing a store back over the file it was read from, in that file's own layout.
#pragma once

#include "base/cu_ini_file.h"

namespace cu_ini {

// Writes `store` to its file keeping what a person wrote there: comments, blank lines, the order of
// sections and keys, line ends and every unchanged value's text. Changed values are rewritten on
// their own line, removed keys and sections dropped, new keys go to the end of their section and
// new sections to the end of the file, both in the order they came into the store; a file not there
// yet is written as if it were empty (CR LF line ends).
bool SaveKeepingLayout(C_CUIniFile& store);

}  // namespace cu_ini
