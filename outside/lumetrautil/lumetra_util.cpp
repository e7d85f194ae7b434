// Stand-in of the light/IO utility module LumetraUtil.dll: serves the K720 and Q720 chips and writes
// a light/IO source that names the chip and the system clock and assembles to nothing but its routine.
#include "interfaces/lumetrautil.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "platform/fs/fs.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_interfaces.h"

namespace {

class C_LumetraUtilService final : public I_LumetraUtilService {
 public:
  void Release() override { delete this; }
  int AcceptChip(HWND, const char* chip) override {
    if (!chip) return 0;
    m_chip = chip;
    return strncasecmp(chip, "K720", 4) == 0 || strncasecmp(chip, "Q720", 4) == 0 ? 1 : 0;
  }
  // The light/IO RAM of the project's pin map follows its converted pins: two bytes each.
  int RefreshLightIO(int, void* statOwner, int, int, int, int, int) override {
    if (!statOwner) return 1;
    void* part = nullptr;
    if (!static_cast<I_ModuleStatInfoMgr*>(statOwner)->QueryPart(kPartLumetraPinMap, &part) || !part) return 1;
    auto* map = static_cast<I_LumetraPinMapInfoMgr*>(part);
    int converted = 0;
    for (int pin = 0; pin < 32; ++pin) converted += map->GetPinConvert(pin) ? 1 : 0;
    map->SetUsedRAMSize(static_cast<WORD>(2 * converted));
    return 1;
  }
  int WriteLightIOSource(int projectType, void*, unsigned clock, const char* path) override {
    if (!path || !*path) return 0;
    char head[256];
    std::snprintf(head, sizeof head, "; Light/IO routines for %s, system clock %u Hz%s\n", m_chip.c_str(), clock,
                  projectType == 2 ? ", script project" : "");
    std::string text = std::string(head) + "; generated: edits are replaced on the next build\n\tNOP\n";
    // The same text again keeps the file and its time, so its object stays up to date.
    std::string old;
    if (pfs::ReadTextFile(path, old) && old == text) return 1;
    return pfs::WriteTextFileAtomic(path, text) ? 1 : 0;
  }

 private:
  ~C_LumetraUtilService() = default;
  std::string m_chip;
};

}  // namespace

TOOLSET_EXPORT int CreateServiceInstance(int kind, void** out) {
  if (!out) return 0;
  *out = kind == 1 ? static_cast<I_LumetraUtilService*>(new C_LumetraUtilService) : nullptr;
  return *out ? 1 : 0;
}
