// printf-style formatting into a std::string and the names as the generated texts write them.
#pragma once

#include <string>

namespace ramvars {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The name of an optional function without its blanks and tabs; null gives "".
std::string StripBlanks(const char* name);

}  // namespace ramvars
