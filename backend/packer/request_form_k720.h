// The K720-family request form: the main form and the sibling forms of the OTP parts that take the same code.
#pragma once

#include <cstdio>
#include <string>

#include "base/safe_file.h"

class I_ModuleStatInfoMgr;
struct PackedForm;

// Up to four form files; every line goes to a chosen subset of them. Each is written to a temp file beside
// it; the forms replace the old ones together, and only when every one was written in full.
class C_RequestFormFiles {
 public:
  enum : int { kMain = 1, kAP065 = 2, kAP017 = 4, kAttached = 8, kAll = 15 };
  bool Open(const std::string& formPath, bool ap065, bool ap017, const std::string& attached);
  void WriteTo(const std::string& line, int outputs);
  void WriteAll(const std::string& line) { WriteTo(line, kAll); }
  // True when every file was written in full and replaced its old form; else the old forms stay.
  bool Close();
  // Drops what was written; the old forms stay.
  void Abort();

 private:
  cu_file::C_AtomicOutput m_files[4];
  bool m_used[4] = {};
  bool m_failed = false;
};

int WriteRequestFormK720(PackedForm& form, const char* formPath, I_ModuleStatInfoMgr* info, int multiCode);
