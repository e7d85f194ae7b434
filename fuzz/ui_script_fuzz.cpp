// Any text as a UI script file: the reader takes it or refuses it with a line number, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/ui_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<uihost::Step> steps;
  std::string error;
  if (!display::ParseUiScript(text, &steps, &error) && error.compare(0, 5, "line ") != 0) std::abort();
  // No line gives more than one answer.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (steps.size() > lines) std::abort();
  return 0;
}
