// The hot-key map file (LMTHotKey.ini) as Glimmet shows it: a line a section, then "key  command" lines.
#pragma once

#include <string>

namespace glimmet {

// The text shown for the file's bytes; entries counts the key lines.
std::string KeyMapText(const std::string& bytes, int* entries);

}  // namespace glimmet
