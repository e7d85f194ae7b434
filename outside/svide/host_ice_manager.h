// C_HostIceManager: the shell stand-in's ICE manager; a test sets whether the ICE is busy and the
// extra module text, and reads what the plug-ins asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/cu_string.h"
#include "interfaces/svide.h"

class C_HostIceManager final : public I_IceManager {
 public:
  int Attach(HMODULE projectManagerModule) override;
  void ProjectOpened(const char* projectPath, const char* body) override;
  int IsBusy() override;
  void ProjectClosed(const char* projectPath) override;
  int GetBuildValue(int kind) override { return (void)kind, m_buildValue; }
  int MatchesTarget(const char*, const char*) override { return m_matches; }
  int QueryBuildValue(int* value) override {
    if (value) *value = m_buildValue;
    return 1;
  }
  void Delete(int) override { m_calls.push_back("Delete"); }
  int GetModuleText(const char* body, C_CUString* text) override;

  void SetBusy(bool busy) { m_busy = busy; }
  // What Attach answers (1 by default), the build value it hands out and whether a target matches.
  void SetAttachAnswer(int answer) { m_attach = answer; }
  void SetBuildValue(int value) { m_buildValue = value; }
  void SetMatchesTarget(int matches) { m_matches = matches; }
  void SetModuleText(const std::string& body, const std::string& text) { m_texts[body] = text; }
  const std::vector<std::string>& Calls() const { return m_calls; }

 private:
  bool m_busy = false;
  int m_attach = 1, m_buildValue = 0, m_matches = 1;
  std::map<std::string, std::string> m_texts;
  std::vector<std::string> m_calls;
};
