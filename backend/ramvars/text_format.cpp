// printf-style formatting into a std::string of any length, and function names without blanks.
#include "backend/ramvars/text_format.h"

#include <cstdarg>
#include <cstdio>

namespace ramvars {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

std::string StripBlanks(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p; ++p)
    if (*p != ' ' && *p != '\t') out.push_back(*p);
  return out;
}

}  // namespace ramvars
