// The K720-family request form: the main form and the sibling forms of the OTP parts that take the same code.
#pragma once

#include <cstdio>
#include <string>

class I_ModuleStatInfoMgr;
struct PackedForm;

// Up to four form files; every line goes to a chosen subset of them.
class C_RequestFormFiles {
 public:
  enum : int { kMain = 1, kAP065 = 2, kAP017 = 4, kAttached = 8, kAll = 15 };
  ~C_RequestFormFiles() { Close(); }
  bool Open(const std::string& formPath, bool ap065, bool ap017, const std::string& attached);
  void WriteTo(const std::string& line, int outputs);
  void WriteAll(const std::string& line) { WriteTo(line, kAll); }
  // True when every file was written and closed in full.
  bool Close();

 private:
  FILE* m_files[4] = {};
  bool m_failed = false;
};

int WriteRequestFormK720(PackedForm& form, const char* formPath, I_ModuleStatInfoMgr* info, int multiCode);
