// The project manager stand-in's project objects as the project wrapper walks them: folders and their
// files, the target, and the library settings. Read from the project file's [FolderN] and
// [IncludeFolderN] sections and its [Harvel] knobs.
#pragma once

#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "interfaces/harvel.h"

class C_HarvelFileList final : public I_ProjectFileList {
 public:
  int GetCount() override { return static_cast<int>(m_items.size()); }
  const char* GetAt(int index) override;
  void Reset() override { m_next = 0; }
  const char* Next() override;
  int Add(const char* path) override;

  std::vector<std::string>& Items() { return m_items; }
  const std::vector<std::string>& Items() const { return m_items; }
  // "a,b,c" (or ";" separated) -> items.
  void SetJoined(const std::string& joined);

 private:
  std::vector<std::string> m_items;
  size_t m_next = 0;
};

class C_HarvelFolder final : public I_ProjectFolder {
 public:
  const char* GetName() override { return m_name.c_str(); }
  int IsShown() override { return m_shown; }
  int IsOfKind(int kind) override { return kind == m_kind ? 1 : 0; }
  int HasSubFolders() override { return m_subNames.empty() ? 0 : 1; }
  int GetSubFolderCount() override { return static_cast<int>(m_subNames.size()); }
  const char* GetSubFolderName(int index) override;
  I_ProjectFileList* GetSubFolderFiles(int index) override;
  int GetActiveSubFolder() override { return m_activeSub; }
  int DropSubFolder(const char* name) override;
  I_ProjectFileList* GetFiles() override { return &m_files; }
  int GetFileCount() override { return m_files.GetCount(); }
  I_ProjectFileList* GetExtensions() override { return &m_extensions; }
  int CanCompile() override { return m_compile; }

  // Reads one [FolderN] section; false when it has no Name.
  bool ReadFrom(I_CUIniFile& store, const std::string& section);
  // Writes its file list back as "Files" of the section it was read from, the files in the folder
  // prefix by their names relative to it.
  bool WriteFilesTo(I_CUIniFile& store, const std::string& prefix) const;
  C_HarvelFileList& Files() { return m_files; }
  const C_HarvelFileList& Files() const { return m_files; }
  bool IsResource() const { return m_resource; }
  // Sub-folder changes of the manager; false when the name is taken (add) or unknown.
  bool AddSub(const std::string& name);
  bool RemoveSub(const std::string& name) { return DropSubFolder(name.c_str()) != 0; }
  bool SetActiveSub(const std::string& name);

 private:
  std::string m_name, m_section;
  int m_shown = 1, m_kind = 0, m_compile = 0, m_activeSub = 0;
  bool m_resource = false;
  C_HarvelFileList m_files, m_extensions;
  std::vector<std::string> m_subNames;
  std::vector<C_HarvelFileList> m_subFiles;
};

class C_HarvelFolderList final : public I_ProjectFolderList {
 public:
  C_HarvelFolderList() = default;
  C_HarvelFolderList(const C_HarvelFolderList&) = delete;
  C_HarvelFolderList& operator=(const C_HarvelFolderList&) = delete;
  ~C_HarvelFolderList() override;

  int GetCount() override { return static_cast<int>(m_folders.size()); }
  I_ProjectFolder* GetAt(int index) override;
  void Reset() override { m_next = 0; }
  I_ProjectFolder* Next() override;
  I_ProjectFileList* GetRootFiles() override { return &m_rootFiles; }

  // Reads [<prefix>1], [<prefix>2], ... until one has no Name.
  void ReadFrom(I_CUIniFile& store, const std::string& prefix);
  bool WriteFilesTo(I_CUIniFile& store, const std::string& prefix) const;
  void Clear();
  C_HarvelFolder* Find(const char* name);
  C_HarvelFolder* Resource();
  C_HarvelFileList& RootFiles() { return m_rootFiles; }

 private:
  std::vector<C_HarvelFolder*> m_folders;
  C_HarvelFileList m_rootFiles;
  size_t m_next = 0;
};

class C_HarvelTarget final : public I_ProjectTarget {
 public:
  const char* GetBodyName() override { return m_body.c_str(); }
  int GetTargetValue() override { return m_value; }
  int GetKind() override { return m_kind; }
  const char* GetTargetText() override { return m_text.c_str(); }

  std::string m_body, m_text;
  int m_value = 0, m_kind = 0;
};

class C_HarvelLibrarySettings final : public I_LibrarySettings {
 public:
  int GetPageCount(int unused) override;
  int CreatePages(int unused, HWND host, HWND* pages, C_CUStringList* titles) override;
  int Command3(int value) override;
  int Command4() override;
  int Command5(int value) override;
  int Command8(int value) override;

  int m_pages = 0;
  std::string m_titles;  // ";" separated
};
