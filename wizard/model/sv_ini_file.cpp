// C_SvIniFile and the text-file functions of the code generators.
#include "wizard/model/sv_ini_file.h"

#include <cstdio>

#include "base/path_text.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "wizard/model/gen_text.h"

namespace {

// Every typed access here comes down to one string or integer call of the Win32 profile functions
// on the stored path, and nothing is cached between calls. A pair is kept under two keys that
// share a stem, and its halves are written one after the other, so one half can be stored without
// the other. The free functions at the end handle whole text files instead: writing one first
// makes a backup copy, then replaces the target.
constexpr int kIntTextSize = 33;  // "%i" texts of the settings file
constexpr DWORD kReadBufferSize = 520;

std::string IntText(int value) {
  char buf[kIntTextSize];
  std::snprintf(buf, sizeof buf, "%i", value);
  return buf;
}

}  // namespace

bool C_SvIniFile::ReadString(const char* section, const char* key, std::string& out) const {
  char buf[kReadBufferSize];
  const DWORD n = GetPrivateProfileString(section, key, "", buf, sizeof buf, m_path.c_str());
  if (n == 0) return false;
  std::string value(buf, n);
  const size_t semi = value.find(';');
  // Only a value with a semicolon is cut and trimmed: "12 ; note" gives "12".
  if (semi != std::string::npos) value = cu_text::Trimmed(value.substr(0, semi));
  // A value that starts with a semicolon is empty by now, so it clears out and still returns
  // false.
  out = value;
  return !out.empty();
}

bool C_SvIniFile::ReadInt(const char* section, const char* key, int& out) const {
  // A missing key and an empty value are "not stored"; any number, -1 included, is read as it is.
  char buf[kReadBufferSize];
  // This read only tests for presence, because GetPrivateProfileInt returns its default for a
  // missing key and a stored 0 would look the same.
  const DWORD n = GetPrivateProfileString(section, key, "", buf, sizeof buf, m_path.c_str());
  if (n == 0) return false;
  out = static_cast<int>(GetPrivateProfileInt(section, key, 0, m_path.c_str()));
  return true;
}

bool C_SvIniFile::WriteInt(const char* section, const char* key, int value) const {
  return WriteString(section, key, IntText(value).c_str());
}

bool C_SvIniFile::ReadInt64(const char* section, const char* key, int& low, int& high) const {
  const std::string k(key);
  int lo = 0, hi = 0;
  // Both halves go into locals first, so the caller's values stay as they were when either key is
  // missing.
  if (!ReadInt(section, (k + "LO").c_str(), lo) || !ReadInt(section, (k + "HI").c_str(), hi)) return false;
  low = lo;
  high = hi;
  return true;
}

bool C_SvIniFile::WriteInt64(const char* section, const char* key, int low, int high) const {
  const std::string k(key);
  const bool a = WriteInt(section, (k + "LO").c_str(), low);
  // The high half is written even when the low half failed.
  const bool b = WriteInt(section, (k + "HI").c_str(), high);
  return a && b;
}

bool C_SvIniFile::ReadIntString(const char* section, const char* key, int& outInt, std::string& outText) const {
  const std::string k(key);
  // Both reads run, so outInt can be set although the text is missing and the result is false.
  const bool a = ReadInt(section, (k + "D").c_str(), outInt);
  const bool b = ReadString(section, (k + "S").c_str(), outText);
  return a && b;
}

bool C_SvIniFile::WriteIntString(const char* section, const char* key, int value, const std::string& text) const {
  const std::string k(key);
  const bool a = WriteInt(section, (k + "D").c_str(), value);
  bool b = false;
  if (!cu_text::Trimmed(text).empty()) b = WriteString(section, (k + "S").c_str(), text.c_str());
  return a && b;
}

bool C_SvIniFile::WriteString(const char* section, const char* key, const char* value) const {
  return WritePrivateProfileString(section, key, value, m_path.c_str()) != FALSE;
}

bool C_SvIniFile::DeleteSection(const char* section) const {
  // A null key makes the profile call drop the section with all its keys.
  return WritePrivateProfileString(section, nullptr, nullptr, m_path.c_str()) != FALSE;
}

bool ReadTextFile(const char* path, std::string& out) {
  if (!path || !pfs::IsReadableRegularFile(pfs::ResolvePath(path))) return false;
  std::string text;
  if (!pfs::ReadTextFile(path, text)) return false;
  if (!text.empty() && text.back() != '\n') text += '\n';
  out = cu_text::Trimmed(text);
  return true;
}

int BackupFile(const char* path) {
  if (!path || !pfs::IsRegularFile(path)) return 0;
  const std::string backup = std::string(path) + ".bak";
  // FALSE lets the copy replace an earlier .bak, so one previous version is kept.
  return CopyFile(path, backup.c_str(), FALSE) ? 1 : 0;
}

int WriteTextFile(const std::string& text, const char* path) {
  if (!path || !*path) return 0;
  // The result is ignored because 0 is normal for a file that does not exist yet.
  BackupFile(path);
  return pfs::WriteTextFileAtomic(path, text) ? 1 : 0;
}
