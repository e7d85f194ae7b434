// Exports of pack: DoPack (the packed ROM file of a build) and WhatFile (the chip item of a ROM file).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backend/packer/binary_file_identifier.h"
#include "backend/packer/options_file.h"
#include "backend/packer/packer_base.h"
#include "backend/packer/request_form_features.h"
#include "backend/packer/request_form_k720.h"
#include "backend/packer/request_form_q720.h"
#include "backend/packer/request_form_shared.h"
#include "base/chip_prop_loader.h"
#include "base/cu_ini_file.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "platform/core/wintypes.h"
#include "platform/fs/durable_write.h"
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
    // Numbering must have no gaps: the first missing List<n> ends the whole walk, whereas a
    // missing ChipItem<n> below only moves on to the next list.
    if (!list) return false;
    const std::string section = list;
    for (int j = 1;; ++j) {
      std::snprintf(key, sizeof key, "ChipItem%d", j);
      const char* item = ini.GetString(section.c_str(), key, 0, 0);
      if (!item) break;
      // A visitor that returns true stops both loops at once.
      if (visit(std::string(item))) return true;
    }
  }
}


}  // namespace

// Copies the names out of the argument block, looks up the chip item and lets the packer of its
// family do the work. The result is 1 only when Pack succeeded; null arguments, an unknown chip,
// another family or an exception give 0, and the catch keeps exceptions from crossing the library
// boundary.
TOOLSET_EXPORT int DoPack(tagPackArgs* args, int multiCode) {
  try {
    if (!args || !args->extra) return 0;
    // One byte longer than the field and zeroed, so a name that fills the whole field still ends
    // in a zero.
    char chip[sizeof args->chip + 1] = {};
    std::memcpy(chip, args->chip, sizeof args->chip);  // a name without its terminator stays inside the field
    char project[sizeof args->project + 1] = {};
    std::memcpy(project, args->project, sizeof args->project);
    C_CUStringList inputs, outputs;
    inputs.Add(args->input ? args->input : "");
    outputs.Add(args->output ? args->output : "");
    C_CUIniFile ini(project);
    // A project file that cannot be loaded does not stop the build; the sub-type is then 0.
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
    // Cleared before the file is looked at, so the caller finds an empty text when the file is not
    // identified.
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
      // The value is tested for null before it is trimmed, and an item whose ID is missing or not
      // a number is passed over. The first item with the right ID wins.
      if (value && ParseNumber(cu_text::Trimmed(value).c_str(), number) && static_cast<uint32_t>(number) == chipId) {
        found = cu_text::Trimmed(item);
        return true;
      }
      return false;
    });
    // The terminator counts as well: a name of eight letters needs a bufferSize of at least 9.
    if (found.empty() || found.size() + 1 > static_cast<size_t>(bufferSize)) return 0;
    std::memcpy(buffer, found.c_str(), found.size() + 1);
    bool listed = false;
    ForEachChipItem(ini, [&](const std::string& item) {
      listed = strcasecmp(cu_text::Trimmed(item).c_str(), found.c_str()) == 0;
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
    if (!output || !*output || !block) return 0;
    const std::string name = chip ? chip : "";
    const auto starts = [&name](const char* prefix) { return strncasecmp(name.c_str(), prefix, std::strlen(prefix)) == 0; };
    std::vector<OptionSection> sections;
    unsigned long oscillator = 0;
    // This call must come before the user features: it also fills oscillator, which the clock text
    // below prints.
    sections.push_back({"Mask Option", MaskOptionPairs(name.c_str(), *block, oscillator)});
    // The parts found here decide which sections follow: no synth part means no "User Features",
    // no light part no "Lumetra Option".
    const FeatureParts parts = GetFeatureParts(info);
    // K720C belongs to neither of these two groups, so its file gets no oscillator, "Midi Dual
    // Tone" or "FW IR" pair.
    const bool abq = starts("K720A") || starts("K720B") || starts("Q720L");
    const bool q720 = starts("Q720H") || starts("Q720P");
    if (parts.synth) {
      OptionPairs p;
      if (parts.script) {
        char text[48];
        if (abq) {
          std::snprintf(text, sizeof text, "%luKHz", oscillator / 1000);
          p.push_back({"Oscillator Clock (OSC)", text});
        }
        p.push_back({"Project Type", projectType <= 1 ? "Assembly" : projectType <= 3 ? "Kestrul" : "Unknown"});
        const int kind = parts.script->GetSpeakerTypeValue();
        p.push_back({"Audio Output", kind == 1 ? "DAC" : kind == 0 ? "PWM" : "Unknown"});
      }
      std::string channel;
      if (SpeechChannelFromForm(formPath, channel)) p.push_back({"Speech Channel", channel});
      // For a K720B this is false whatever the synth part reports, which also turns the pitch
      // range below into "NONE".
      const bool dualTone = !starts("K720B") && parts.synth->GetDualToneDisabled() == 0;
      if (abq || q720) p.push_back({"Midi Dual Tone", dualTone ? "On" : "Off"});
      // Without a script part the flags are 0, so the switches taken from them read "Disable" or
      // "Off".
      const int flags = parts.script ? parts.script->GetOptionalFunctionFlag() : 0;
      p.push_back({"External Notes", flags & 0x10 ? "Enable" : "Disable"});
      if (parts.notes)
        p.push_back({"Notes Pitch Range", dualTone && !starts("K720C") ? PitchRange(parts.notes) : "NONE"});
      p.push_back({"User Timer", flags & 1 ? "On" : "Off"});
      if (abq || q720) p.push_back({"FW IR", flags & 0x1000 ? "On" : "Off"});
      int freeWorking = 0, freeNormal = 0;
      // Both RAM pairs are left out unless the query returns more than 0, since the free sizes
      // mean nothing then.
      if (QueryAvailableRam("GenRamVar720.dll", info, name, projectType == 2 || projectType == 3, freeWorking,
                            freeNormal) > 0) {
        // The query gives free bytes, so the used ones are found by subtraction. For a Q720 with
        // 512 bytes of RAM and 200 free, that is 512 - 200 - 32 = 280; the 32 bytes of working RAM
        // are counted apart, and 10 free there give 22 used.
        const int normal = q720 ? ChipRamSize(name) - freeNormal - 32
                                : NormalRamTotal(name, starts("K720C") ? 16 : 96) - freeNormal;
        p.push_back({"Used WRAM", std::to_string(32 - freeWorking)});
        p.push_back({"Used RAM", std::to_string(normal)});
      }
      p.push_back({"Multi-Code", multiCode ? "Enable" : "Disable"});
      sections.push_back({"User Features", p});
    }
    if (projectType == 2) {
      OptionPairs p;
      // Without a pin part the section is still written, with its title and no pairs.
      if (parts.pins) {
        const ScriptPins pins = GetScriptPins(parts.pins);
        char text[64];
        std::snprintf(text, sizeof text, "%d -> ", static_cast<int>(pins.triggers.size()));
        // The count goes in front of the names: three triggers give "3 -> " and then the joined
        // list.
        p.push_back({"Direct Trigger", text + JoinNames(pins.triggers)});
        std::snprintf(text, sizeof text, "%d*%d -> ", parts.pins->GetKeyMatrixInputPinNum(),
                      parts.pins->GetKeyMatrixOutputPinNum());
        p.push_back({"Key Matrix", text + KeyMatrixPins(pins)});
        std::snprintf(text, sizeof text, "%d -> ", static_cast<int>(pins.outputs.size()));
        p.push_back({"Output Pin", text + JoinNames(pins.outputs)});
      }
      sections.push_back({"Kestrul Option", p});
    }
    if (parts.light) {
      OptionPairs p;
      const std::vector<std::string> none = LumetraPins(parts.light, 0), firmware = LumetraPins(parts.light, 2);
      // An empty pin list gives no pair, but the section itself is added even when both lists are
      // empty.
      if (!none.empty()) p.push_back({"No PWM", JoinNames(none)});
      if (!firmware.empty()) p.push_back({"F/W PWM", JoinNames(firmware)});
      sections.push_back({"Lumetra Option", p});
    }
    // The whole file is built in memory first and handed over in one call, so an exception while
    // collecting the options leaves the output path untouched.
    return pfs::WriteFileAtomic(output, OptionsFileBytes(sections), pfs::NameRule::CaseBlind,
                                pfs::Durability::Regenerable)
               ? 1
               : 0;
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
    // Family and chip code must fit together: family 0x1400 with code 0x1500 matches neither test
    // and gives 0.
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
