// Exports of pack: DoPack (the packed ROM file of a build) and WhatFile (the chip item of a ROM file).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backend/packer/binary_file_identifier.h"
#include "backend/packer/packer_base.h"
#include "base/chip_prop_loader.h"
#include "base/cu_ini_file.h"
#include "base/text_utils.h"
#include "platform/core/wintypes.h"

namespace {

// Every chip item of "Partlore.cfg": Chip_Item_List/List<n> names sections whose ChipItem<n> are the items.
template <class Visit>
bool ForEachChipItem(C_CUIniFile& ini, Visit visit) {
  char key[32];
  for (int i = 1;; ++i) {
    std::snprintf(key, sizeof key, "List%d", i);
    const char* list = ini.GetString("Chip_Item_List", key, 0, 0);
    if (!list) return false;
    const std::string section = list;
    for (int j = 1;; ++j) {
      std::snprintf(key, sizeof key, "ChipItem%d", j);
      const char* item = ini.GetString(section.c_str(), key, 0, 0);
      if (!item) break;
      if (visit(std::string(item))) return true;
    }
  }
}

std::string Trimmed(std::string s) {
  const char* ws = " \t\r\n";
  s.erase(0, s.find_first_not_of(ws));
  s.erase(s.find_last_not_of(ws) + 1);
  return s;
}

}  // namespace

TOOLSET_EXPORT int DoPack(tagPackArgs* args, int multiCode) {
  try {
    if (!args || !args->extra) return 0;
    char chip[sizeof args->chip + 1] = {};
    std::memcpy(chip, args->chip, sizeof args->chip);  // a name without its terminator stays inside the field
    char project[sizeof args->project + 1] = {};
    std::memcpy(project, args->project, sizeof args->project);
    C_CUStringList inputs, outputs;
    inputs.Add(args->input ? args->input : "");
    outputs.Add(args->output ? args->output : "");
    C_CUIniFile ini(project);
    const int subType = ini.Load() ? ini.GetInt("Project", "ProjectSubType", 0) : 0;
    I_ItemProperty* item = GetChipItemProperty(chip);
    if (!item) return 0;
    bool ok = false;
    if (item->IsA("K720")) {
      C_PackerK720 packer(chip, subType, &inputs, &outputs, args->extra, multiCode);
      ok = packer.Pack();
    } else if (item->IsA("Q720")) {
      C_PackerQ720 packer(chip, subType, &inputs, &outputs, args->extra);
      ok = packer.Pack();
    }
    return ok ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// bufferSize: the size of the caller's buffer; a name that does not fit gives 0.
TOOLSET_EXPORT int WhatFile(const char* path, char* buffer, int bufferSize) {
  try {
    if (!path || !buffer || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    C_BinaryFileIdentifier id;
    if (id.Identify(path) < 0) return 0;
    // A file names its chip by its header or its trailer; a plain binary names none.
    const uint32_t chipId = id.GetChipID();
    if (chipId == 0) return 0;
    C_CUIniFile ini((PackerFolder() + "Partlore.cfg").c_str());
    if (!ini.Load()) return 0;
    std::string found;
    ForEachChipItem(ini, [&](const std::string& item) {
      const char* value = ini.GetString(item.c_str(), "ChipItemID", 0, 0);
      int number = 0;
      if (value && ParseNumber(Trimmed(value).c_str(), number) && static_cast<uint32_t>(number) == chipId) {
        found = Trimmed(item);
        return true;
      }
      return false;
    });
    if (found.empty() || found.size() + 1 > static_cast<size_t>(bufferSize)) return 0;
    std::memcpy(buffer, found.c_str(), found.size() + 1);
    bool listed = false;
    ForEachChipItem(ini, [&](const std::string& item) {
      listed = strcasecmp(Trimmed(item).c_str(), found.c_str()) == 0;
      return listed;
    });
    return listed ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
