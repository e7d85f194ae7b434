// Any text as the resource editor's "SVKResEditor.ini": the settings read to flags of 0 or 1 and a format name.
#include <cstdlib>

#include "fuzz/fuzz_file.h"
#include "reseditor/res_wnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".ini");
  if (!file.ok()) return 0;
  const S_ResEditorSettings s = ReadResEditorSettings(file.path());
  (void)s;
  return 0;
}
