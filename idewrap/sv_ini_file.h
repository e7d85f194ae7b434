// SvSharedLib::C_SvIniFile: reads an ini file (the IDE configuration "QIDE.cfg") through the profile
// reader, deciphering it first into a private temporary copy when it is stored enciphered.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/string_class.h"

namespace SvSharedLib {

class C_SvIniFile {
 public:
  explicit C_SvIniFile(const char* path);
  virtual ~C_SvIniFile();
  C_SvIniFile(const C_SvIniFile&) = delete;
  C_SvIniFile& operator=(const C_SvIniFile&) = delete;

  virtual CString GetFilePath() const { return CString(m_path); }

  // keepCopy is accepted for callers that ask for it, but no deciphered copy is ever left beside the
  // original: the plain text of an enciphered file lives only in a private temporary file.
  void Open(const char* path, int keepCopy);
  int IsDecipheredCopy() const { return m_deciphered ? 1 : 0; }

  // 1 when a non-empty value (cut at its first ";" and trimmed) was stored in out, else 0 (out is
  // left alone for a missing or empty value). repair 1 writes a marker value for a missing key into
  // a plain file.
  int ReadString(const char* section, const char* key, CString& out, int repair);
  // key1, key2, ... until the first that gives no value; the number of values read.
  int ReadList(const char* section, const char* key, std::vector<CString>& out);

 private:
  void DropCopy();

  std::string m_path;
  std::string m_tempFolder;
  bool m_deciphered = false;
};

}  // namespace SvSharedLib
