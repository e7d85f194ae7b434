// The builder's readers of tool output: a synthesis library's version trailer, a map file's
// used-memory line and a debug-information file's symbol table, over any bytes; each answers,
// never a crash or a read past the input.
#include <string>

#include "builder/build_k720.h"
#include "builder/build_util.h"
#include "builder/global_symbols.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  C_LibFileInfo info("");
  info.Parse(bytes);
  if (info.GetDescription().size() > size) __builtin_trap();
  C_DbiFile dbi;
  dbi.Parse(bytes);
  for (const tagDbiSymbol& s : dbi.symbols)
    if (s.name.size() > size) __builtin_trap();
  FuzzFile file(data, size, ".map");
  if (!file.ok()) return 0;
  unsigned used = 0;
  C_BuildK720::ReadUsedMemory(file.path(), &used);
  C_LibFileInfo fromFile(file.path());
  fromFile.GetVersion();
  return 0;
}
