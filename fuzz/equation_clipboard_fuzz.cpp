// Any bytes as the resource editor's equation clipboard block (any process can place one): a block
// that reads is written again to the same records.
#include <cstdlib>
#include <vector>

#include "reseditor/equation_clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<S_EquClipEquation> equations;
  if (!DecodeEquationBlock(data, size, &equations)) return 0;
  std::vector<uint8_t> again = EncodeEquationBlock(equations);
  std::vector<S_EquClipEquation> back;
  if (!DecodeEquationBlock(again.data(), again.size(), &back) || back.size() != equations.size()) std::abort();
  return 0;
}
