// I_BuildOptions and C_BuildOptionsK720: the assembler, linker and builder settings of a project ("BuildOption").
#pragma once

#include <cstdint>

#include "base/cu_ini_file.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"

class I_ModuleStatInfoMgr;

// Handed by pointer to the assembler tool module; field order kept, native pointers.
struct tagAsmSettings {
  uint8_t zero0[8];
  char* defines;  // the definitions joined with ","; null when there are none
  uint8_t zero1[28];
  I_ModuleStatInfoMgr* statInfo;  // filled in by the builder
  void* reserved;
  uint8_t zero2[8];
  int32_t listFile;
  int32_t listFileWithRefTable;
};

// Handed by pointer to the linker tool module.
struct tagLinkSettings {
  int32_t mapFileWithRefTable;
  int32_t useSynthLib;
  const char* synthLibPath;
  I_ModuleStatInfoMgr* statInfo;
};

class I_BuildOptions {
 public:
  // Binds the store to the project in that folder (its separator kept).
  virtual int Attach(const char* projectFolder) = 0;
  virtual int Load(I_CUIniFile* store) = 0;
  virtual int Save(I_CUIniFile* store) = 0;
  virtual ~I_BuildOptions() = default;
  virtual int ResetDefaults(const char* outputName) = 0;
};

class C_BuildOptionsK720 final : public I_BuildOptions {
 public:
  C_BuildOptionsK720();
  ~C_BuildOptionsK720() override;
  C_BuildOptionsK720(const C_BuildOptionsK720&) = delete;
  C_BuildOptionsK720& operator=(const C_BuildOptionsK720&) = delete;

  int Attach(const char* projectFolder) override;
  int ResetDefaults(const char* outputName) override;
  // The folder of the project the store is bound to; empty before Attach.
  const char* GetProjectFolder() const { return m_projectFolder.GetString(); }
  int Load(I_CUIniFile* store) override;
  int Save(I_CUIniFile* store) override;

  C_BuildOptionsK720& Copy(const C_BuildOptionsK720& other);
  tagAsmSettings* GetAsmSettings();
  tagLinkSettings* GetLinkSettings();
  void SetPendingDefines(const I_CUStringList* list);

  int m_bAsmListFile = 1;
  int m_bAsmListFileWithRefTable = 0;
  C_CUStringList m_asmDefines;
  int m_bLnkMapFile = 0;
  int m_bLnkMapFileWithRefTable = 0;
  int m_bLnkUseSynthLib = 1;
  C_CUString m_lnkSynthLibFile;
  C_CUStringList m_lnkLibraries;
  C_CUString m_lnkOutFileName;
  C_CUStringList m_pendingDefines;
  int m_nSysClockFreq = 4096000;
  tagAsmSettings m_asmSettings;
  tagLinkSettings m_linkSettings;
  int m_bEnableMultiCode = 0;
  int m_bBuildWithKSFKernelDisclosure = 0;
  int m_bReloadKSFKernelFromTemplate = 1;

 private:
  C_CUString m_projectFolder;
  void SetDefinesText(const char* text);
};
