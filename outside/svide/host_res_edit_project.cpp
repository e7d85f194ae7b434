// The shell stand-in's project object for the resource editor.
#include "outside/svide/host_res_edit_project.h"

#include "interfaces/svresmgr.h"
#include "platform/module/module.h"

// Serves per-channel formats and per-family output settings to the resource editor, and records
// the notices it sends. NextFormat moves a cursor per channel that ResetFormats sets back to 0;
// with formats 5 and 6, two calls deliver them and the third returns 0.
int C_HostResChannelRecord::NextFormat(int channel, int* format) {
  if (channel < 0 || static_cast<size_t>(channel) >= formats.size()) return 0;
  size_t& at = m_cursor[channel];
  if (at >= formats[static_cast<size_t>(channel)].size()) return 0;
  if (format) *format = formats[static_cast<size_t>(channel)][at];
  ++at;
  return 1;
}

int C_HostResOutputRecord::GetOutputSetting(const char* family) {
  // find is used instead of operator[], so asking for an unknown family adds no entry.
  auto it = settings.find(family ? family : "");
  return it == settings.end() ? 0 : it->second;
}

C_HostResEditProject::~C_HostResEditProject() {
  // The owned manager goes before its module, whose code the release runs. A manager set through
  // SetResourceManager is never in m_owned and stays with its caller.
  if (m_owned) m_owned->Release();
  if (m_module) FreeLibrary(m_module);
}

bool C_HostResEditProject::LoadResourceManager(const std::string& folder) {
  std::string name = folder.empty() ? std::string("SvResMgrDll.dll") : folder + "/SvResMgrDll.dll";
  m_module = LoadLibrary(name.c_str());
  if (!m_module) return false;
  auto create = reinterpret_cast<PFN_CreateSvResMgr>(GetProcAddress(m_module, "CreateSvResMgr"));
  if (!create || !create(&m_owned) || !m_owned) return false;
  m_manager = m_owned;
  return true;
}

void C_HostResEditProject::SetActiveResourceFile(const char* path) {
  activeFile = path ? path : "";
  activeFileNotices.push_back(activeFile);
}

void C_HostResEditProject::SetBuildTexts(const char* first, const char* second) {
  buildTexts.push_back(std::string(first ? first : "") + "|" + (second ? second : ""));
}
