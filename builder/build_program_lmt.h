// C_BuildLMTAgent: the light/IO side of a project: its source through the light/IO utility module,
// and "RamVar.ini" through the chip family's RAM-variable generator.
#pragma once

#include <string>

#include "base/cu_string.h"
#include "builder/build_util.h"
#include "interfaces/svide.h"

class I_ModuleStatInfoMgr;

// One source extension of a code folder's list (".ksf;.asm", ".ksf,.asm"): ".asm", the family's
// assembler source, when the list holds it, else the list's first; ".asm" for an empty list.
std::string OneSourceExtension(const char* list);

class C_BuildLMTAgent {
 public:
  C_BuildLMTAgent() = default;
  virtual ~C_BuildLMTAgent() = default;

  void Bind(svide::I_IDEHost* host, svide::I_ProjectNode* codeNode);
  void GetSourcePath(const char* projectFolder, C_CUString& out);
  // 1 when the light/IO source exists afterwards.
  int EnsureSource(const char* projectFolder, unsigned clock);
  // 1 when the light/IO source was written; "RamVar.ini" is written in either case when it can be.
  int GenerateRamVarIni(const char* projectFolder, unsigned clock, int refresh, int refreshOption);

 private:
  C_BuildUtil m_util;
  HWND m_hOutputWnd = nullptr;
  I_ModuleStatInfoMgr* m_pStatOwner = nullptr;
  svide::I_ProjectSettings* m_pSettings = nullptr;
  svide::I_WorkspaceView* m_pView = nullptr;
  svide::I_ProjectNode* m_pCodeNode = nullptr;
};
