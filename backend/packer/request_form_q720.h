// The Q720 request form: one form for the chip and one per attached chip, written from one sequence of
// lines whose macros "$(Name)" each output fills with its own values.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/safe_file.h"

class I_ModuleStatInfoMgr;
struct PackedForm;

class C_TextOutput {
 public:
  // Written to a temp file beside path, which replaces the old file only on Commit.
  C_TextOutput(const std::string& name, const std::string& path);
  C_TextOutput(const C_TextOutput&) = delete;
  C_TextOutput& operator=(const C_TextOutput&) = delete;
  std::string& Macro(const std::string& name) { return m_macros[name]; }
  bool HasMacro(const std::string& name) const { return m_macros.count(name) != 0; }
  const std::string& GetMacro(const std::string& name) const { return m_macros.at(name); }
  bool Write(const std::string& text);
  bool IsOpen() const { return m_file.File() != nullptr; }
  const std::string& Name() const { return m_name; }
  bool Failed() const { return m_failed; }
  bool Commit() { return !m_failed && m_file.Commit(); }
  void Abort() { m_file.Abort(); }

 private:
  std::string m_name;
  cu_file::C_AtomicOutput m_file;
  bool m_failed = false;
  std::map<std::string, std::string> m_macros;
};

class C_TextOutputSet {
 public:
  C_TextOutput& AddOutput(const std::string& name, const std::string& path);
  // Formats once, then writes to each output whose macros all have values there.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Put(const std::string& text);
  // True when every output was written in full and replaced its old file; else no old file is replaced.
  bool Commit();

 private:
  std::vector<std::unique_ptr<C_TextOutput>> m_outputs;
};

// Puts the output's values in place of the macros of the text's first line, last macro first; a value is
// never searched for further macros. False when the output has no value for a macro.
bool ExpandMacros(std::string& text, const C_TextOutput& output);
// Whether the user's DNS domain is the maker's ("MakerDomain" of [IDESystem] in "QIDE.cfg" beside the library).
bool IsMakerDomainUser();
int WriteRequestFormQ720(PackedForm& form, const char* formPath, I_ModuleStatInfoMgr* info);
