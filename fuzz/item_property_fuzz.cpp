// Item properties over any ini text: every typed lookup of every key answers, never a crash or a hang ("ISA" loops too).
#include <string>

#include "base/cu_ini_file.h"
#include "base/item_property.h"
#include "fuzz/fuzz_file.h"

namespace {

// Runs the lookups on up to 16 keys of the section, then follows the items those keys name. The
// entry point starts at depth 0, and items at depth 2 are queried but not followed, so an item
// that names itself ends after three levels.
void Query(I_ItemProperty* item, I_CUIniFile& ini, const char* section, int depth) {
  if (!item) return;
  item->Exists();
  item->GetName();
  item->IsA("Chip");
  for (int k = 0; k < 16; ++k) {
    const char* key = ini.GetKeyName(section, k);
    if (!key) break;
    const std::string name = key;
    int count = 0;
    item->GetString(name.c_str());
    item->GetStringArray(name.c_str(), &count);
    item->GetIntArray(name.c_str(), &count);
    item->GetBoolArray(name.c_str(), &count);
    item->GetInt(name.c_str());
    bool found = false;
    item->GetBool(name.c_str(), &found);
    int success = 0;
    item->GetInt(name.c_str(), &success);
    // This is the last call that writes count, so the loop below is bounded by the length of this
    // array and not by that of an earlier one.
    I_ItemProperty** items = item->GetItemArray(name.c_str(), &count);
    I_ItemProperty* sub = item->GetItem(name.c_str());
    if (depth < 2) {
      if (sub) Query(sub, ini, sub->GetName(), depth + 1);
      for (int i = 0; items && i < count && i < 4; ++i) Query(items[i], ini, items[i]->GetName(), depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_CUIniFile ini;
  if (!ini.Load(file.path())) return 0;
  for (int s = 0; s < ini.GetSectionCount() && s < 8; ++s) {
    const char* section = ini.GetSectionName(s);
    if (!section) continue;
    const std::string name = section;
    C_ItemProperty item(&ini, name.c_str());
    item.ResolveBases();
    Query(&item, ini, name.c_str(), 0);
    // The clone is a separate object and is released here, while the original lives on the stack
    // and must not be.
    if (I_ItemProperty* copy = item.Clone()) copy->Release();
  }
  return 0;
}
