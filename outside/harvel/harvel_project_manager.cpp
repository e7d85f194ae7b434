// C_HarvelProjectManager: project file, chip groups, body modules, build targets, extra pages, settings hand-over.
#include "outside/harvel/harvel_project_manager.h"

#include <cstring>

#include "base/file_helpers.h"
#include "base/item_property.h"
#include "outside/harvel/harvel_log.h"
#include "outside/harvel/harvel_pages.h"
#include "platform/module/module.h"

namespace {
constexpr const char kConfigName[] = "Harvel.cfg";
constexpr const char kKnobs[] = "Harvel";
}  // namespace

C_HarvelProjectManager::C_HarvelProjectManager(HWND owner, const std::string& configFolder) : m_owner(owner) {
  std::string folder = configFolder.empty() ? sys::ModuleFolder(sys::CurrentModule()) : configFolder;
  m_config.reset(new C_CUIniFile((folder + "/" + kConfigName).c_str()));
  if (!m_config->Load()) harvel::Log("no " + std::string(kConfigName) + " in " + folder);
}

C_HarvelProjectManager::~C_HarvelProjectManager() = default;

void C_HarvelProjectManager::Release() {
  harvel::Log("Release");
  delete this;
}

I_ProjectSettings* C_HarvelProjectManager::GetSettings() { return &m_settings; }

int C_HarvelProjectManager::QueryObject(int kind, void** out) {
  if (!out) return 0;
  *out = nullptr;
  // The manager is its own managed project.
  if (kind != 2) return 0;
  *out = static_cast<I_ProjectManager*>(this);
  return 1;
}

int C_HarvelProjectManager::Initialize(int mode) {
  harvel::Log("Initialize " + std::to_string(mode));
  m_initialised = true;
  return 1;
}

int C_HarvelProjectManager::OpenProjectFile(const char* path) {
  harvel::Log(std::string("OpenProjectFile ") + (path ? path : ""));
  if (!path || !FileExists(path)) {
    m_lastError = 2;
    return 0;
  }
  std::unique_ptr<C_CUIniFile> store(new C_CUIniFile(path));
  if (!store->Load()) {
    m_lastError = 3;
    return 0;
  }
  m_settings.ReadFrom(*store);
  m_project = std::move(store);
  m_projectPath = path;
  m_lastError = 0;
  return 1;
}

void C_HarvelProjectManager::CloseProject(int) {
  harvel::Log("CloseProject");
  m_project.reset();
}

std::string C_HarvelProjectManager::ConfigText(const char* section, const char* key) const {
  const char* v = m_config->GetString(section, key, 0, 0);
  return v ? v : "";
}

std::vector<std::string> C_HarvelProjectManager::ConfigList(const char* section, const char* key) const {
  std::vector<std::string> out;
  C_ItemProperty item(m_config.get(), section);
  int n = 0;
  const char** texts = item.GetStringArray(key, &n);
  for (int i = 0; i < n; ++i) out.push_back(texts[i]);
  return out;
}

int C_HarvelProjectManager::GetChipGroups(C_CUStringList* groups) {
  harvel::Log("GetChipGroups");
  if (!groups) return 0;
  for (const std::string& g : ConfigList("ChipGroups", "Groups")) groups->Add(g.c_str());
  return 1;
}

int C_HarvelProjectManager::GetBodyModules(const char* body, char* buffer) {
  harvel::Log(std::string("GetBodyModules ") + (body ? body : "") + (buffer ? "" : " (size)"));
  // Module lines hold blanks, so they are numbered keys rather than a list.
  std::string section = std::string("Modules:") + (body ? body : "");
  std::vector<std::string> lines;
  for (int i = 1;; ++i) {
    std::string line = ConfigText(section.c_str(), ("Line" + std::to_string(i)).c_str());
    if (line.empty()) break;
    lines.push_back(line);
  }
  if (lines.empty()) return 0;
  size_t size = 1;
  for (const std::string& l : lines) size += l.size() + 1;
  if (buffer) {
    char* p = buffer;
    for (const std::string& l : lines) {
      std::memcpy(p, l.c_str(), l.size() + 1);
      p += l.size() + 1;
    }
    *p = '\0';
  }
  return static_cast<int>(size);
}

int C_HarvelProjectManager::GetBuildTargets(char* buffer) {
  std::string targets = m_project ? (m_project->GetString(kKnobs, "BuildTargets", 0, 0) ? m_project->GetString(kKnobs, "BuildTargets", 0, 0) : "")
                                  : "";
  if (targets.empty()) targets = ConfigText("Targets", "Names");
  if (targets.empty()) return 0;
  if (buffer) std::memcpy(buffer, targets.c_str(), targets.size() + 1);
  return static_cast<int>(targets.size() + 1);
}

int C_HarvelProjectManager::WriteOptionFile(const char* projectName, const char* extension, int kind) {
  harvel::Log(std::string("WriteOptionFile ") + (projectName ? projectName : "") + " " + (extension ? extension : "") +
              " " + std::to_string(kind));
  return 1;
}

int C_HarvelProjectManager::EditMaskOptions(const char* partNumber) {
  harvel::Log(std::string("EditMaskOptions ") + (partNumber ? partNumber : ""));
  return 1;
}

int C_HarvelProjectManager::HasMaskOptions(const char* partNumber) {
  std::string part = partNumber ? partNumber : "";
  for (const std::string& p : ConfigList("MaskOption", "Parts"))
    if (p == part) return 1;
  return 0;
}

int C_HarvelProjectManager::GetExtraPageCount() {
  return m_project ? m_project->GetInt(kKnobs, "ExtraPages", 0) : 0;
}

int C_HarvelProjectManager::CreateExtraPages(HWND dialog, HWND* pages, char* names) {
  int n = GetExtraPageCount();
  harvel::Log("CreateExtraPages " + std::to_string(n));
  if (n < 1 || !pages || !names) return 0;
  const char* titles = m_project->GetString(kKnobs, "ExtraPageTitles", 0, 0);
  std::string t = titles ? titles : "";
  // 20 bytes a page, the terminator included.
  size_t room = static_cast<size_t>(20 * n);
  if (t.size() >= room) t.resize(room - 1);
  std::memcpy(names, t.c_str(), t.size() + 1);
  int answer = m_project->GetInt(kKnobs, "ExtraPageAnswer", 1);
  for (int i = 0; i < n; ++i) pages[i] = harvel::CreateOptionPage(dialog, 33300 + i, answer);
  return 1;
}

int C_HarvelProjectManager::ApplySettings(I_ProjectSettings* edited) {
  harvel::Log("ApplySettings");
  auto* settings = dynamic_cast<C_HarvelSettings*>(edited);
  if (!settings) return 0;
  m_settings.CopyFrom(*settings);
  if (!m_project) return 1;
  if (!m_settings.WriteTo(*m_project)) return 0;
  return m_project->Save() ? 1 : 0;
}
