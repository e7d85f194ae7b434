// C_BuildConfig: the builder's configuration file (chip groups of template, script-template and
// library files). C_ChipCfgMgr: the chip-configuration page manager handed to the shell.
#pragma once

#include <string>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

class I_Build2;

constexpr const char kTemplateFilesSection[] = "Template Files";
constexpr const char kKsfTemplateFilesSection[] = "KSF Template Files";
constexpr const char kLibraryFilesSection[] = "Library Files";

class C_BuildConfig {
 public:
  // The builder's own path with its extension replaced by ".ini".
  explicit C_BuildConfig(HMODULE library);
  // A configuration read from a given file.
  explicit C_BuildConfig(const std::string& path) : m_path(path) {}

  const std::string& GetPath() const { return m_path; }
  bool FindGroup(const char* name, const char* indexSection, C_CUString& group);
  bool ReadGroupFiles(const char* name, const char* indexSection, C_CUString& folder, C_CUStringList* files,
                      C_CUStringList* infoFiles, C_CUStringList* kernelFiles, C_CUStringList* codeGenFiles);
  bool GetTemplateFiles(const char* name, C_CUString& folder, C_CUStringList* files, C_CUStringList* infoFiles,
                        C_CUStringList* codeGenFiles);
  bool GetScriptTemplateFiles(const char* name, C_CUString& folder, C_CUStringList* files,
                              C_CUStringList* infoFiles, C_CUStringList* kernelFiles, C_CUStringList* codeGenFiles);
  bool GetLibraryFile(const char* name, C_CUString& path);
  bool GetLibraryFilePath(const char* name, const char* fileName, C_CUString& path);

 private:
  std::string m_path;
};

// Ten operations, in the shell's order; each forwards to the builder's own operations.
class C_ChipCfgMgr {
 public:
  virtual void Release() {}
  virtual int GetPageCount(int flag);
  virtual int CreatePages(int flag, intptr_t a, intptr_t b, C_CUStringList* names);
  virtual int GetPageName(intptr_t a, intptr_t b, intptr_t c);
  virtual void ClosePages();
  virtual void ShowPage(const char* page);
  virtual void Reserved6();
  virtual int SetWizardMode(int mode);
  virtual void Reserved8(intptr_t value);
  virtual ~C_ChipCfgMgr() = default;

  void Bind(I_Build2* builder) { m_pBuilder = builder; }

 private:
  I_Build2* m_pBuilder = nullptr;
  C_CUStringList m_names;
};
