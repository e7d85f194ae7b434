// Stand-in of the external-tools module Forvin.dll: an object over the tool text; an empty text fails.
#include <string>

#include "interfaces/forvin.h"
#include "platform/core/wintypes.h"

namespace {
class C_ForvinToolsInfo final : public I_ExternalToolsInfo {
 public:
  C_ForvinToolsInfo(const char* folder, const char* text) : m_folder(folder ? folder : ""), m_text(text ? text : "") {}
  void Release() override { delete this; }
  const char* GetModuleFolder() override { return m_folder.c_str(); }
  const char* GetToolText() override { return m_text.c_str(); }

 private:
  ~C_ForvinToolsInfo() override = default;
  std::string m_folder, m_text;
};
}  // namespace

TOOLSET_EXPORT int CreateExternalToolsInfo(const char* moduleFolder, const char* toolText, I_ExternalToolsInfo** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!toolText || !*toolText) return 0;
  *out = new C_ForvinToolsInfo(moduleFolder, toolText);
  return 1;
}
