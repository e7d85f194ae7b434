// printf-style formatting into a std::string, for the generated texts.
#pragma once

#include <string>

namespace ramvars {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ramvars
