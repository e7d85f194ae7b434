// Fuzz entry point: the wizard list's stored column widths and its tab- and newline-separated content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wizard/pages/sv_list_ctrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int columns = data[0] % 70;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<int> widths = CSvListCtrl::ParseColumnWidths(text, columns);
  if (widths.size() > static_cast<size_t>(columns)) __builtin_trap();
  for (int w : widths)
    if (w < 3) __builtin_trap();
  std::vector<std::string> lines, cells;
  CSvListCtrl::SplitText(text, '\n', &lines);
  for (const std::string& line : lines) CSvListCtrl::SplitText(line, '\t', &cells);
  return 0;
}
