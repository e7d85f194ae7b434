// Exports of pack: DoPack (the packed ROM file of a build) and WhatFile (the chip item of a ROM file).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backend/packer/binary_file_identifier.h"
#include "backend/packer/options_file.h"
#include "backend/packer/packer_base.h"
#include "backend/packer/request_form_k720.h"
#include "backend/packer/request_form_q720.h"
#include "backend/packer/request_form_shared.h"
#include "base/chip_prop_loader.h"
#include "base/cu_ini_file.h"
#include "base/text_utils.h"
#include "platform/core/wintypes.h"
#include "platform/fs/fs.h"
#include "project/module_stat_info_interfaces.h"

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

// chip, output path, project information (may be null), multi-code flag, option block, project type (0/1
// assembly, 2/3 script) and the request form; 1 when the options file was written.
TOOLSET_EXPORT int WriteOptionsToFile(const char* chip, const char* output, I_ModuleStatInfoMgr* info, int multiCode,
                                      const tagPackExtra* block, int projectType, const char* formPath) {
  try {
    (void)formPath;
    if (!output || !*output || !block) return 0;
    const std::string name = chip ? chip : "";
    std::vector<OptionSection> sections;
    unsigned long oscillator = 0;
    sections.push_back({"Mask Option", MaskOptionPairs(name.c_str(), *block, oscillator)});
    void* part = nullptr;
    const auto has = [info, &part](int number) {
      part = nullptr;
      return info && info->QueryPart(number, &part) && part;
    };
    if (has(kPartSynthLibConfig)) {
      OptionPairs p;
      if (has(kPartKestrulInfo)) {
        char text[48];
        if (strncasecmp(name.c_str(), "K720A", 5) == 0 || strncasecmp(name.c_str(), "K720B", 5) == 0 ||
            strncasecmp(name.c_str(), "Q720L", 5) == 0) {
          std::snprintf(text, sizeof text, "%luKHz", oscillator / 1000);
          p.push_back({"Oscillator Clock (OSC)", text});
        }
        p.push_back({"Project Type", projectType <= 1 ? "Assembly" : projectType <= 3 ? "Kestrul" : "Unknown"});
      }
      p.push_back({"Multi-Code", multiCode ? "Enable" : "Disable"});
      sections.push_back({"User Features", p});
    }
    if (projectType == 2) sections.push_back({"Kestrul Option", {}});
    if (has(kPartLumetraPinMap)) sections.push_back({"Lumetra Option", {}});
    return pfs::WriteFileAtomic(output, OptionsFileBytes(sections)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The request form of a packed file of this library: 1 when the form was written.
TOOLSET_EXPORT int WriteRequestForm(const char* packed, const char* form, I_ModuleStatInfoMgr* info, int multiCode) {
  try {
    C_BinaryFileIdentifier probe;
    probe.Identify(packed);
    const uint32_t family = probe.GetFamilyCode(), code = probe.GetChipCode();
    if (family == 0x1400 && (code == 0x1400 || code == 0x1402)) {
      PackedForm f;
      if (!ReadPackedForm(packed, f)) return 0;
      return WriteRequestFormK720(f, form, info, multiCode);
    }
    if (family == 0x1500 && (code == 0x1500 || code == 0x1502)) {
      PackedForm f;
      if (!ReadPackedForm(packed, f)) return 0;
      return WriteRequestFormQ720(f, form, info);
    }
    return 0;
  } catch (...) {
    return 0;
  }
}
