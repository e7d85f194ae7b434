// Stand-in of the help module Gantrel.dll: a help-info manager that remembers its folder and chip kind.
// GANTREL_NO_EX set: the module behaves as one without CreateHelpInfoManagerEx's result.
#include <cstdlib>
#include <string>

#include "interfaces/gantrel.h"
#include "platform/core/wintypes.h"

namespace {
class C_GantrelHelpInfo final : public I_HelpInfoManager {
 public:
  C_GantrelHelpInfo(const char* folder, int kind) : m_folder(folder ? folder : ""), m_kind(kind) {}
  void Release() override { delete this; }
  const char* GetModuleFolder() override { return m_folder.c_str(); }
  int GetChipKind() override { return m_kind; }

 private:
  ~C_GantrelHelpInfo() override = default;
  std::string m_folder;
  int m_kind;
};
}  // namespace

TOOLSET_EXPORT int CreateHelpInfoManagerEx(const char* moduleFolder, int chipKind, I_HelpInfoManager** out) {
  if (!out) return 0;
  const char* noEx = std::getenv("GANTREL_NO_EX");
  if (noEx && *noEx) return 0;
  *out = new C_GantrelHelpInfo(moduleFolder, chipKind);
  return 1;
}

TOOLSET_EXPORT int CreateHelpInfoManager(const char* moduleFolder, I_HelpInfoManager** out) {
  if (!out) return 0;
  *out = new C_GantrelHelpInfo(moduleFolder, -1);
  return 1;
}
