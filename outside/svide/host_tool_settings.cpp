// C_HostToolSettings: the tool modules of the shell's tool configuration.
#include "outside/svide/host_tool_settings.h"

#include <strings.h>

#include "base/cu_ini_file.h"

const C_HostToolSettings::ToolModules* C_HostToolSettings::ModulesFor(const std::string& chip) const {
  for (const ToolModules& t : toolModules)
    if (!t.family.empty() && chip.size() >= t.family.size() &&
        strncasecmp(chip.c_str(), t.family.c_str(), t.family.size()) == 0)
      return &t;
  return nullptr;
}

bool C_HostToolSettings::LoadToolModules(const std::string& path) {
  C_CUIniFile ini(path.c_str());
  if (!ini.Load()) return false;
  toolModules.clear();
  for (int i = 0; i < ini.GetSectionCount(); ++i) {
    // Each answer of the ini file is copied at once: the next one may reuse its text.
    auto text = [](const char* t) { return std::string(t ? t : ""); };
    std::string family = text(ini.GetSectionName(i));
    if (family.empty()) continue;
    std::string assembler = text(ini.GetString(family.c_str(), "Assembler", 0, 0));
    std::string linker = text(ini.GetString(family.c_str(), "Linker", 0, 0));
    if (assembler.empty() || linker.empty()) continue;
    std::string packer = text(ini.GetString(family.c_str(), "Packer", 0, 0));
    toolModules.push_back({family, assembler, linker, packer.empty() ? std::string("pack.dll") : packer});
  }
  return true;
}
