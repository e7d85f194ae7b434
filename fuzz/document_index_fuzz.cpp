// Any text as the wrapper's JSON document index: loading, lookups and tag searches never fail.
#include <string>

#include "idewrap/document_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  C_DocumentIndex index;
  index.LoadText(std::string(reinterpret_cast<const char*>(data), size), "\\fuzz\\Docs\\");
  std::string tag, path;
  for (uint32_t id : {0u, 1u, 16u, 255u, 0xFFFFFFFFu}) index.Lookup(id, &tag, &path);
  for (const auto& [name, files] : index.NameMap()) {
    index.FindFiles(name.substr(0, 3).c_str());
    (void)files;
  }
  index.FindFiles("a");
  return 0;
}
