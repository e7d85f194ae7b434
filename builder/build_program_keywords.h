// The keyword-colour file of a script project.
#pragma once

#include <string>

#include "builder/build_base.h"

class C_BuildK720;

class C_K720Keywords {
 public:
  explicit C_K720Keywords(C_BuildK720& owner) : m_builder(owner) {}
  C_K720Keywords(const C_K720Keywords&) = delete;
  C_K720Keywords& operator=(const C_K720Keywords&) = delete;

  // The keyword-colour file of a script project (nothing when "Qide.cfg" names no keyword files for the chip).
  void GenerateWordColorFile();
  bool FindKeywordFile(C_CUString& out, const char* section);

 private:
  C_BuildK720& m_builder;
};
