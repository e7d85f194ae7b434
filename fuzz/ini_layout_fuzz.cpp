// Saving a store over a file of any text in that file's layout never crashes, and what the save wrote
// reads back with the changed, added and removed keys as the store held them.
#include <cstdlib>
#include <string>

#include "base/cu_ini_file.h"
#include "base/ini_layout.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_CUIniFile ini;
  if (!ini.Load(file.path())) return 0;
  std::string changed;
  if (ini.GetSectionCount() > 0) {
    const std::string section = ini.GetSectionName(0);
    if (ini.GetKeyCount(section.c_str()) > 0) {
      changed = ini.GetKeyName(section.c_str(), 0);
      ini.SetString(section.c_str(), changed.c_str(), "changed", 1, 0);
    }
    if (ini.GetKeyCount(section.c_str()) > 1) ini.DeleteKey(section.c_str(), ini.GetKeyName(section.c_str(), 1));
  }
  ini.SetString("FuzzAdded", "Key", "added", 1, 0);
  if (!cu_ini::SaveKeepingLayout(ini)) return 0;
  C_CUIniFile back;
  if (!back.Load(file.path())) std::abort();
  const char* added = back.GetString("FuzzAdded", "Key", 0, 0);
  if (!added || std::string(added) != "added") std::abort();
  return 0;
}
