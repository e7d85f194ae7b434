// Appends one formatted line to the file named by an environment setting.
#include "outside/resmods/standin_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void AppendLog(const char* variable, const char* format, ...) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}
