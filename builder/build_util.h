// C_BuildUtil: service modules loaded once and template copies. C_LibFileInfo: the version stamp at
// the end of a synthesis-library file.
#pragma once

#include <cstdint>
#include <string>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "interfaces/svide.h"
#include "platform/core/wintypes.h"

class I_ModuleStatInfoMgr;
class I_SynthLibConfigInfoMgr;

// The builder library's own module and folder (also when a host binds the platform calls to its own copy).
HMODULE BuilderModule();
std::string BuilderFolder();

class C_BuildUtil {
 public:
  explicit C_BuildUtil(HWND owner = nullptr) : m_hOwner(owner) {}
  virtual ~C_BuildUtil();
  C_BuildUtil(const C_BuildUtil&) = delete;
  C_BuildUtil& operator=(const C_BuildUtil&) = delete;

  void SetOwner(HWND owner) { m_hOwner = owner; }
  // The object the module's "CreateServiceInstance" gives for kind 1; the module is loaded once.
  void* CreateService(const char* moduleName, const char* caption);
  // The light/IO utility service of "LumetraUtil.dll" in the builder's folder, null without it.
  void* CreateLumetraUtilService(const char* caption);
  void FreeLumetraUtil();
  // Nonzero on success; 1 without copying when the user keeps an existing target.
  int CopyTemplateFile(const char* templatePath, const char* targetPath, const char* caption);
  static int CountKsfFiles(svide::I_ProjectNode* node);
  // The synthesis configuration from the chip information's description of the library (its file
  // name); 1 when the chip information knows the library, else 0 and the configuration untouched.
  int FillSynthConfigFromChip(I_SynthLibConfigInfoMgr* config, const char* library);
  // Each name of the list from the template folder into the project folder through the wizard's
  // generator (wizard operation 3); true when every name was generated or kept by the user.
  bool GenerateFromTemplates(void* wizard, I_ModuleStatInfoMgr* info, const char* templateFolder,
                             const char* projectFolder, I_CUStringList* names, C_CUStringList* out,
                             const char* caption, int ask);

 private:
  HWND m_hOwner;
  HMODULE m_hService = nullptr;
  HMODULE m_hLumetraUtil = nullptr;
};

// Trailer: the last 8 bytes hold a tag and a value ("KLI\0": the version; "KLTL": the length of a
// chunk area that ends at the end of the file, with "KLI\0", "KLDS" and "KLTL" chunks).
class C_LibFileInfo {
 public:
  explicit C_LibFileInfo(const char* path) : m_path(path ? path : "") {}
  virtual ~C_LibFileInfo() = default;

  bool Open();
  // Parses a whole library image held in memory (the file reader's work, also for fuzzing).
  bool Parse(const std::string& bytes);
  // (major * 256 + minor) * 65536 + build; 0 without a version.
  int GetVersion();
  bool GetVersionTexts(C_CUString& major, C_CUString& minor, C_CUString& build);
  const std::string& GetDescription() const { return m_description; }
  bool HasVersion() const { return m_hasVersion; }

 private:
  std::string m_path;
  bool m_opened = false;
  uint16_t m_trailerLength = 0;
  bool m_hasVersion = false;
  uint32_t m_version = 0;
  std::string m_description;
};
