// C_HostIceManager: recorded calls, a busy flag and module texts per chip body.
#include "outside/svide/host_ice_manager.h"

// Logs each call as one line of text, with a null path or body logged as empty, and answers from
// values set beforehand, so the order of the log shows the order of the caller's requests.
int C_HostIceManager::Attach(HMODULE) {
  m_calls.push_back("Attach");
  return m_attach;
}

void C_HostIceManager::ProjectOpened(const char* projectPath, const char* body) {
  m_calls.push_back(std::string("ProjectOpened ") + (projectPath ? projectPath : "") + " " + (body ? body : ""));
}

int C_HostIceManager::IsBusy() {
  m_calls.push_back("IsBusy");
  return m_busy ? 1 : 0;
}

void C_HostIceManager::ProjectClosed(const char* projectPath) {
  m_calls.push_back(std::string("ProjectClosed ") + (projectPath ? projectPath : ""));
}

int C_HostIceManager::GetModuleText(const char* body, C_CUString* text) {
  std::string b = body ? body : "";
  m_calls.push_back("GetModuleText " + b);
  auto it = m_texts.find(b);
  // An unknown body yields an empty text, yet the answer is still 1.
  if (text) *text = it == m_texts.end() ? "" : it->second.c_str();
  return 1;
}
