// Any text as the wizard's "TFWizard720.ini": its reserved words read to a list of non-empty words.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "wizard/service/tessform_wizard_720.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".ini");
  if (!file.ok()) return 0;
  std::vector<std::string> words;
  C_TessformWizard720::ReadReservedWordsFrom(file.path(), words);
  return 0;
}
