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
  std::vector<display::Input> input;
  std::string error;
  if (!display::ParseUiScript(text, &steps, &error, &input) && error.compare(0, 5, "line ") != 0) std::abort();
  // No line gives more than one answer, nor a key line more than its three modifiers' strokes
  // and its own two; input never waits for answers the script does not have.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (steps.size() > lines || input.size() > lines * 8) std::abort();
  for (const auto& i : input)
    if (i.after > steps.size() || (!i.command && !i.key && !i.wait_ms)) std::abort();
  return 0;
}
