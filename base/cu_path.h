// C_CUPath: a path split into drive, directory, file name and extension; path text helpers.
#pragma once

#include <string>

#include "base/cu_string.h"

class C_CUPath : public C_CUString {
 public:
  C_CUPath() { Clear(); }
  explicit C_CUPath(const char* path) { SetPath(path); }
  ~C_CUPath() override = default;

  void SetPath(const char* path);
  C_CUString GetPath() const { return C_CUString(GetString()); }
  C_CUString GetDrive() const { return C_CUString(m_szDrive); }
  C_CUString GetDirectory() const { return C_CUString(m_szDir); }
  C_CUString GetFileName() const { return C_CUString(m_szFileName); }
  C_CUString GetExt() const { return C_CUString(m_szExt); }
  C_CUString GetFolder() const;
  C_CUString GetFileNameWithExt() const;
  C_CUString GetFileNameAndExt() const { return GetFileNameWithExt(); }
  C_CUString GetPathWithoutExtension() const;

 private:
  void Clear();
  char m_szDrive[256];
  char m_szDir[256];
  char m_szFileName[256];
  char m_szExt[256];
};

namespace cu_path {

// The C run time's splitter: "X:" drive, directory with its final separator, name, extension.
void SplitDriveDirNameExt(const std::string& path, std::string* drive, std::string* dir, std::string* name,
                          std::string* ext);
bool IsSeparator(char c);
// base + "/" + path (path taken as is when absolute), with "." and ".." folded.
std::string CombineAndCanonicalize(const std::string& base, const std::string& path);
// "." and ".." folded; separators become "/"; a drive prefix is kept.
std::string Canonicalize(const std::string& path);
// Path of `file` relative to the folder `from`; false when none exists (different drives).
bool RelativePathTo(const std::string& from, const std::string& file, std::string& out);

}  // namespace cu_path

// The Windows-form splitter of the wrapper and the editor: 1, or 0 when a part does not fit (drive 9,
// folder 259, name 259, extension 9 with its dot); *folder is the drive and folder with "\\" separators,
// ending in one.
int SplitBackslashPath(const char* path, std::string* extension, std::string* folder, std::string* name);
// base and relative joined with "\\" ("/" becomes "\\"); a leading "\\", ".\\" or "..\\" of relative is
// folded into base.
std::string ResolveRelativePath(const std::string& base, const std::string& relative);
