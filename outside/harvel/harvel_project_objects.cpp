// The project manager stand-in's folders, file lists, target and library settings.
#include "outside/harvel/harvel_project_objects.h"

#include "platform/fs/fs.h"

#include "base/mb_text.h"
#include "outside/harvel/harvel_log.h"
#include "outside/harvel/harvel_pages.h"

namespace {
// Builds a project's folders from numbered ini sections, keeps their file lists in memory and
// writes back just the Files key of each. C_HarvelFolderList owns the folders and reads sections
// until one has no name; a folder splits its joined texts into lists for itself and for each
// subfolder. Subfolder names and lists are parallel vectors tied by index, so they must grow and
// shrink together. The library settings create option pages in the number the project gave.
std::string Text(I_CUIniFile& store, const std::string& section, const char* key) {
  const char* v = store.GetString(section.c_str(), key, 0, 0);
  return v ? v : "";
}

// Commas and semicolons both separate, outer blanks are trimmed and empty parts are dropped: "
// a.asm, ;b.inc" gives "a.asm" and "b.inc".
std::vector<std::string> SplitJoined(const std::string& joined) {
  std::vector<std::string> out;
  size_t b = 0;
  // b may equal the size after a trailing separator; substr then gives an empty part, and b moves
  // past the end.
  while (b <= joined.size()) {
    size_t e = joined.find_first_of(",;", b);
    if (e == std::string::npos) e = joined.size();
    std::string part = joined.substr(b, e - b);
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) out.push_back(part);
    b = e + 1;
  }
  return out;
}
}  // namespace

const char* C_HarvelFileList::GetAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return nullptr;
  // The pointer leads into the list and lasts only until the list changes.
  return m_items[static_cast<size_t>(index)].c_str();
}

const char* C_HarvelFileList::Next() {
  if (m_next >= m_items.size()) return nullptr;
  return m_items[m_next++].c_str();
}

int C_HarvelFileList::Add(const char* path) {
  if (!path || !*path) return 0;
  m_items.push_back(path);
  return 1;
}

void C_HarvelFileList::SetJoined(const std::string& joined) { m_items = SplitJoined(joined); }

const char* C_HarvelFolder::GetSubFolderName(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_subNames.size()) return nullptr;
  return m_subNames[static_cast<size_t>(index)].c_str();
}

I_ProjectFileList* C_HarvelFolder::GetSubFolderFiles(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_subFiles.size()) return nullptr;
  return &m_subFiles[static_cast<size_t>(index)];
}

int C_HarvelFolder::DropSubFolder(const char* name) {
  for (size_t i = 0; i < m_subNames.size(); ++i)
    if (name && m_subNames[i] == name) {
      m_subNames.erase(m_subNames.begin() + static_cast<long>(i));
      // The same index goes from both vectors, or later subfolders would show each other's files.
      m_subFiles.erase(m_subFiles.begin() + static_cast<long>(i));
      return 1;
    }
  return 0;
}

// Names that differ only in case count as the same subfolder and are refused.
bool C_HarvelFolder::AddSub(const std::string& name) {
  for (const std::string& n : m_subNames)
    if (cu_mb::CompareNoCase(n.c_str(), name.c_str()) == 0) return false;
  m_subNames.push_back(name);
  m_subFiles.emplace_back();
  return true;
}

// Here the case must match; an unknown name leaves the active subfolder as it was.
bool C_HarvelFolder::SetActiveSub(const std::string& name) {
  for (size_t i = 0; i < m_subNames.size(); ++i)
    if (m_subNames[i] == name) {
      m_activeSub = static_cast<int>(i);
      return true;
    }
  return false;
}

bool C_HarvelFolder::ReadFrom(I_CUIniFile& store, const std::string& section) {
  m_name = Text(store, section, "Name");
  // A section without a name does not count as a folder, which is how C_HarvelFolderList::ReadFrom
  // finds the end.
  if (m_name.empty()) return false;
  // Kept so that WriteFilesTo writes to the section the folder came from.
  m_section = section;
  m_shown = store.GetInt(section.c_str(), "Shown", 1);
  m_kind = store.GetInt(section.c_str(), "Kind", 0);
  m_compile = store.GetInt(section.c_str(), "Compile", 0);
  m_resource = store.GetInt(section.c_str(), "Resource", 0) != 0;
  m_activeSub = store.GetInt(section.c_str(), "ActiveSub", 0);
  m_files.SetJoined(Text(store, section, "Files"));
  m_extensions.SetJoined(Text(store, section, "Extensions"));
  m_subNames = SplitJoined(Text(store, section, "SubFolders"));
  m_subFiles.assign(m_subNames.size(), C_HarvelFileList());
  // Each subfolder has its own key: the files of "Lib" stand under "Sub:Lib".
  for (size_t i = 0; i < m_subNames.size(); ++i)
    m_subFiles[i].SetJoined(Text(store, section, ("Sub:" + m_subNames[i]).c_str()));
  return true;
}

bool C_HarvelFolder::WriteFilesTo(I_CUIniFile& store, const std::string& prefix) const {
  std::string joined;
  for (const std::string& f : m_files.Items()) {
    // Compared with forward slashes, as the prefix has them: with prefix "C:/p/", "C:\p\src\a.asm"
    // is written as "src/a.asm". A file outside the project folder keeps its own spelling,
    // backslashes included.
    std::string name = f;
    for (char& c : name)
      if (c == '\\') c = '/';
    if (!prefix.empty() && name.size() > prefix.size() && pfs::SamePathNoCase(name.substr(0, prefix.size()), prefix))
      name.erase(0, prefix.size());
    else
      name = f;
    joined += (joined.empty() ? "" : ",") + name;
  }
  return store.SetString(m_section.c_str(), "Files", joined.c_str(), 1, 0, 0) != 0;
}

// Stops at the first failure; the caller then leaves the file on disk unsaved.
bool C_HarvelFolderList::WriteFilesTo(I_CUIniFile& store, const std::string& prefix) const {
  for (const C_HarvelFolder* f : m_folders)
    if (!f->WriteFilesTo(store, prefix)) return false;
  return true;
}

C_HarvelFolderList::~C_HarvelFolderList() { Clear(); }

// Folder pointers given out earlier are dead after this, and that includes reading a project
// again, since ReadFrom starts here.
void C_HarvelFolderList::Clear() {
  for (C_HarvelFolder* f : m_folders) delete f;
  m_folders.clear();
  m_rootFiles.Items().clear();
  m_next = 0;
}

I_ProjectFolder* C_HarvelFolderList::GetAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_folders.size()) return nullptr;
  return m_folders[static_cast<size_t>(index)];
}

I_ProjectFolder* C_HarvelFolderList::Next() {
  if (m_next >= m_folders.size()) return nullptr;
  return m_folders[m_next++];
}

void C_HarvelFolderList::ReadFrom(I_CUIniFile& store, const std::string& prefix) {
  Clear();
  for (int i = 1;; ++i) {
    auto* folder = new C_HarvelFolder;
    // The first number without a named section ends the list: with Folder1 and Folder3 only
    // Folder1 is read.
    if (!folder->ReadFrom(store, prefix + std::to_string(i))) {
      delete folder;
      break;
    }
    m_folders.push_back(folder);
  }
}

C_HarvelFolder* C_HarvelFolderList::Find(const char* name) {
  for (C_HarvelFolder* f : m_folders)
    if (name && cu_mb::CompareNoCase(f->GetName(), name) == 0) return f;
  return nullptr;
}

// The first folder marked as resource wins; null when none is marked.
C_HarvelFolder* C_HarvelFolderList::Resource() {
  for (C_HarvelFolder* f : m_folders)
    if (f->IsResource()) return f;
  return nullptr;
}

int C_HarvelLibrarySettings::GetPageCount(int) { return m_pages; }

int C_HarvelLibrarySettings::CreatePages(int, HWND host, HWND* pages, C_CUStringList* titles) {
  harvel::Log("CreatePages " + std::to_string(m_pages));
  if (!pages || !titles) return 0;
  std::vector<std::string> names = SplitJoined(m_titles);
  // `pages` needs room for as many entries as GetPageCount reports.
  for (int i = 0; i < m_pages; ++i) {
    pages[i] = harvel::CreateOptionPage(host, 33400 + i, 1);
    // Pages beyond the given titles get an empty one, so titles and pages stay in step: three
    // pages with "A,B" give "A", "B" and "".
    titles->Add(static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)].c_str() : "");
  }
  return 1;
}

int C_HarvelLibrarySettings::Command3(int value) {
  harvel::Log("LibraryCommand3 " + std::to_string(value));
  return value + 1;
}

int C_HarvelLibrarySettings::Command4() {
  harvel::Log("LibraryCommand4");
  return 4;
}

int C_HarvelLibrarySettings::Command5(int value) {
  harvel::Log("LibraryCommand5 " + std::to_string(value));
  return value + 1;
}

int C_HarvelLibrarySettings::Command8(int value) {
  harvel::Log("LibraryCommand8 " + std::to_string(value));
  return value + 1;
}
