// The generated sources of a build (kernel, key scan, light/IO) and their assembly, with the include checks.
#pragma once

#include <string>

#include "builder/build_base.h"

class C_BuildK720;

class C_K720Sources {
 public:
  explicit C_K720Sources(C_BuildK720& owner) : m_builder(owner) {}
  C_K720Sources(const C_K720Sources&) = delete;
  C_K720Sources& operator=(const C_K720Sources&) = delete;

  int CheckSystemIncludeConflicts();
  int CheckIncludeFileShadowed(const char* systemFile);

  // Generated sources.
  void GetKernelSourcePath(C_CUString& out);
  void GetKeyScanSourcePath(C_CUString& out);
  void GetLightIOSourcePath(C_CUString& out);
  void GetGeneratedObjectPath(const char* source, C_CUString& out);
  void GetPlayIndexFileName(C_CUString& out, int kind);
  C_CUString m_kernelSource, m_kernelObject, m_keyScanSource, m_keyScanObject, m_lightIOSource, m_lightIOObject;

  // Moves "symalias.ini" of a script project from the project folder into the output folder.
  void MoveSymbolAliases(const std::string& outputFolder);
  bool AssembleGenerated(const C_CUString& source, int rebuildAll);

 private:
  C_BuildK720& m_builder;
};
