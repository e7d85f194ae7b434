// I_BuildHost: what the project model asks of the builder that owns it; I_RebuildNotifier: the project's stale marks.
#pragma once

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

class C_BuildOptionsK720;
class I_ExtendInterface;
class I_ModuleStatInfoMgr;

class I_BuildHost {
 public:
  // The shell's window and project object.
  virtual HWND GetHostWindow() = 0;  // null when there is none
  virtual bool GetChipItemName(C_CUString* out) = 0;
  virtual bool SetChipItemName(const char* chip) = 0;
  virtual int GetProjectType() = 0;  // 2: a script project
  virtual int GetMaxErrorCount() = 0;
  virtual void SetMaxErrorCount(int n) = 0;
  virtual int GetMaxWarningCount() = 0;
  virtual void SetMaxWarningCount(int n) = 0;
  virtual bool GetIncludeFolders(C_CUStringList* out) = 0;
  virtual bool SetIncludeFolders(I_CUStringList* folders) = 0;
  virtual bool GetProjectFilePath(C_CUString* out) = 0;
  virtual int GetMaskOptionRequired() = 0;  // the flag that the mask options must be set
  virtual void SetMaskOptionRequired(int required) = 0;
  virtual void SetProjectNodeModified() = 0;

  // The builder's own parts.
  virtual C_BuildOptionsK720* GetBuildOptions() = 0;
  virtual I_ModuleStatInfoMgr* GetStatInfoMgr() = 0;
  virtual I_ExtendInterface* GetKestrulExtendInfo() = 0;  // the first extended script-project information
  virtual BYTE* GetMaskOptionBuffer() = 0;                // first three bytes; null when the chip has none
  // Keeps (1) or drops the edited mask options: 1 kept and the project changed, 2 no mask-option module.
  virtual int CommitMaskOption(int keep, const char* chip) = 0;
  virtual bool IsOptionDialogConfirmed() = 0;

  // Builder operations.
  virtual bool IsMidiSupported() = 0;
  // The chip's synthesis library file; the result tells whether it can play backwards.
  virtual bool ReadSynthLibInfo(const char* chip, C_CUString* path) = 0;
  virtual void AddOptionSymbolDefines(C_CUStringList* defines, const BYTE* maskBuffer) = 0;
  virtual void SetResourceManagerChip() = 0;
  virtual void RunWizardGeneration() = 0;
  virtual void GenerateWordColorFile() = 0;
  virtual int RegenerateFiles(int code) = 0;  // 4: "RamVar.ini" only, 2: the light/IO sources
  virtual bool IsBuildNeeded() = 0;
  virtual bool GetTargetFileName(C_CUString* out) = 0;
  // The text is emptied first; true when the configuration has an entry for the chip.
  virtual bool LookupBuildConfig(const char* chip, C_CUString* out) = 0;
  // The three version numbers of a synthesis library file ("%X", "%02X", "%X"); false without a version.
  virtual bool GetLibVersionTexts(const char* path, C_CUString* a, C_CUString* b, C_CUString* c) = 0;

 protected:
  virtual ~I_BuildHost() = default;
};

// The shell project's marks that the builder sets when applied options make outputs stale.
class I_RebuildNotifier {
 public:
  virtual void MarkAllForReassembly(int flag) = 0;
  virtual void MarkForRelink(int flag) = 0;

 protected:
  virtual ~I_RebuildNotifier() = default;
};
