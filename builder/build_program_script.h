// The project's file rules and the regeneration after a change of the light/IO script.
#pragma once

#include <string>

#include "builder/build_base.h"

class C_BuildK720;

class C_K720FileRules {
 public:
  explicit C_K720FileRules(C_BuildK720& owner) : m_builder(owner) {}
  C_K720FileRules(const C_K720FileRules&) = delete;
  C_K720FileRules& operator=(const C_K720FileRules&) = delete;

  // File rules of the project and the regeneration after a change of the light/IO script.
  void OnFileAdded(const char* file, int event, intptr_t a, intptr_t b);
  void OnFileRemoved(const char* file, int node, intptr_t a, intptr_t b);
  int SetActiveFile(intptr_t unused, intptr_t name, intptr_t pointer);
  int RegenerateFiles(intptr_t code, intptr_t, intptr_t);
  int OnFileSaved(intptr_t file, intptr_t, intptr_t mode, intptr_t);
  int RegenerateLightIOFiles();
  void AddNewProjectResourceFile();

 private:
  C_BuildK720& m_builder;
};
