// C_HostBuildProject and its nodes and locators.
#include "outside/svide/host_build_project.h"

#include <algorithm>
#include <cstring>

#include "base/file_helpers.h"
#include "platform/fs/fs.h"
#include "platform/sys/text.h"

namespace {


}  // namespace

// Answers null both when the locator does not serve the chip and when no path is set, so a caller
// cannot tell the two apart. The pointer aims into modulePath and holds only until that string
// changes.
const char* C_HostToolLocator::GetModulePath(const char* chip) {
  return Serves(chip) && !modulePath.empty() ? modulePath.c_str() : nullptr;
}

int C_HostToolLocator::Serves(const char* chip) {
  // A null chip is refused before the empty-set test, so even a locator that serves every chip
  // answers 0 for it.
  if (!chip) return 0;
  if (chips.empty()) return 1;
  // The set orders its names by case, so a find would miss "abc" when "ABC" is listed; the loop
  // compares each name without case instead.
  for (const std::string& c : chips)
    if (sys::EqualNoCase(c, chip)) return 1;
  return 0;
}

C_HostProjectNode::C_HostProjectNode(std::string nodeName) : name(std::move(nodeName)) {}

// Each text keeps its own terminator and one more ends the block: "ab" and "c" give 6 bytes,
// ab\0c\0\0. An empty text inside the list would read as the end of the block.
std::string C_HostProjectNode::MultiString(const std::vector<std::string>& texts) {
  std::string block;
  for (const std::string& t : texts) {
    block += t;
    block.push_back('\0');
  }
  // No texts leave the block at size 0 with no lone terminator, which is what lets the getters
  // answer null and GetRequestForms answer 0.
  if (!block.empty()) block.push_back('\0');
  return block;
}

const char* C_HostProjectNode::GetSettings() {
  // The block is a member so that the returned pointer outlives the call; the next GetSettings
  // rebuilds it and ends the use of the earlier pointer.
  m_settingsBlock = MultiString(settings);
  return m_settingsBlock.empty() ? nullptr : m_settingsBlock.data();
}

const char* C_HostProjectNode::GetLibraryFolders() {
  m_foldersBlock = MultiString(libraryFolders);
  return m_foldersBlock.empty() ? nullptr : m_foldersBlock.data();
}

int C_HostProjectNode::AssemblesFor(const char* chip) { return assembles && hasAssembler && assembler.Serves(chip); }
int C_HostProjectNode::LinksFor(const char* chip) { return links && hasLinker && linker.Serves(chip); }

int C_HostProjectNode::HoldsFile(const char* path) {
  if (!path) return 0;
  for (int i = 0; i < files.GetCount(); ++i)
    if (pfs::SamePathNoCase(files.GetAt(i), path)) return 1;
  return 0;
}

int C_HostProjectNode::AddFile(const char* path, int) {
  if (!path) return 0;
  // The call is recorded before the duplicate test, so nodeAdded also lists repeats. A path
  // already held still answers 1, and the position is ignored.
  nodeAdded.emplace_back(path);
  if (!HoldsFile(path)) files.Add(path);
  return 1;
}

int C_HostProjectNode::RemoveFile(const char* path, int) {
  if (!path) return 0;
  nodeRemoved.emplace_back(path);
  for (int i = 0; i < files.GetCount(); ++i)
    if (pfs::SamePathNoCase(files.GetAt(i), path)) {
      // Only the first match goes, and returning at once keeps the loop from running on over
      // shifted indexes.
      files.RemoveAt(i);
      return 1;
    }
  return 0;
}

int C_HostProjectNode::GetGroupExtensions(int group, I_CUStringList* list) {
  auto it = groupExtensions.find(group);
  if (it == groupExtensions.end()) return 0;
  // Appends to whatever the list already holds; the answer counts only the extensions added here.
  for (const std::string& e : it->second) list->Add(e.c_str());
  return static_cast<int>(it->second.size());
}

svide::I_ProjectNode* C_HostBuildProject::NextNode() {
  // After the last node the walk keeps answering null until RestartNodeWalk sets m_walk back to 0.
  return m_walk < nodes.size() ? nodes[m_walk++].get() : nullptr;
}

svide::I_ProjectNode* C_HostBuildProject::GetNode(int index) {
  return index >= 0 && static_cast<size_t>(index) < nodes.size() ? nodes[index].get() : nullptr;
}

const char* C_HostBuildProject::GetTargetExtension(int targetType) {
  auto it = targetExtensions.find(targetType);
  // An unknown target type gives an empty text, not null, so the result can be used as a string
  // directly.
  return it == targetExtensions.end() ? "" : it->second.c_str();
}

int C_HostBuildProject::GetRequestForms(char* buffer) {
  std::string block = C_HostProjectNode::MultiString(requestForms);
  // A null buffer only asks for the size. The buffer must hold that many bytes, since no capacity
  // is passed in.
  if (buffer) std::memcpy(buffer, block.data(), block.size());
  return static_cast<int>(block.size());
}

// The shell rebuilds a source whose output is missing or older than the source or than one of
// the files the source includes.
int C_HostBuildProject::NeedsBuild(const char* source, const char* output) {
  if (!source || !output) return 1;
  if (IsFileNewer(source, output)) return 1;
  // The lookup is by exact text, unlike the path comparisons elsewhere: a source spelled in
  // another case finds no dependencies and is judged by its own time alone.
  auto it = dependencies.find(source);
  if (it != dependencies.end())
    for (const std::string& d : it->second)
      if (IsFileNewer(d.c_str(), output)) return 1;
  return 0;
}

void C_HostBuildProject::RecordCounts(const char* source, int errors, int warnings) {
  counts.push_back({source ? source : "", errors, warnings});
}

int C_HostBuildProject::GetDependencies(const char* source, I_CUStringList* list) {
  auto it = dependencies.find(source ? source : "");
  if (it == dependencies.end()) return 0;
  for (const std::string& d : it->second) list->Add(d.c_str());
  return 1;
}

int C_HostBuildProject::GetIncludedResources(const char* source, I_CUStringList* list) {
  auto it = includedResources.find(source ? source : "");
  if (it == includedResources.end()) return 0;
  for (const std::string& d : it->second) list->Add(d.c_str());
  return 1;
}

int C_HostBuildProject::RemoveFile(const char* path, int, int) {
  if (!path) return 0;
  // Recorded even when the project does not list the path, so removed shows the requests and the
  // return value shows whether an entry went.
  removed.push_back(path);
  auto it = std::find_if(projectFiles.begin(), projectFiles.end(),
                         [&](const std::string& f) { return pfs::SamePathNoCase(f, path); });
  if (it == projectFiles.end()) return 0;
  projectFiles.erase(it);
  return 1;
}

int C_HostBuildProject::AddFile(const char* path, int, int) {
  if (!path) return 0;
  // A repeated path is recorded again but listed once, and still answers 1. The nodes' own file
  // lists are not touched.
  added.push_back(path);
  for (const std::string& f : projectFiles)
    if (pfs::SamePathNoCase(f, path)) return 1;
  projectFiles.push_back(path);
  return 1;
}

const char* C_HostBuildProject::GetPath(int index) {
  return index >= 0 && static_cast<size_t>(index) < projectFiles.size() ? projectFiles[index].c_str() : nullptr;
}

C_HostProjectNode& C_HostBuildProject::AddNode(const std::string& name) {
  // The nodes are held by pointer, so the returned reference stays good when later calls make the
  // vector grow.
  nodes.push_back(std::make_unique<C_HostProjectNode>(name));
  return *nodes.back();
}
