// C_HostIceManager: the shell stand-in's ICE manager; a test sets whether the ICE is busy and the
// extra module text, and reads what the plug-ins asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "outside/svide/ice_manager.h"

class C_HostIceManager final : public I_IceManager {
 public:
  int Attach(HMODULE projectManagerModule) override;
  void ProjectOpened(const char* projectPath, const char* body) override;
  int IsBusy() override;
  void ProjectClosed(const char* projectPath) override;
  int GetBuildValue(int kind) override { return (void)kind, 0; }
  int MatchesTarget(const char*, const char*) override { return 1; }
  int QueryBuildValue(int* value) override {
    if (value) *value = 0;
    return 1;
  }
  void Delete(int) override {}
  int GetModuleText(const char* body, C_CUString* text) override;

  void SetBusy(bool busy) { m_busy = busy; }
  void SetModuleText(const std::string& body, const std::string& text) { m_texts[body] = text; }
  const std::vector<std::string>& Calls() const { return m_calls; }

 private:
  bool m_busy = false;
  std::map<std::string, std::string> m_texts;
  std::vector<std::string> m_calls;
};
