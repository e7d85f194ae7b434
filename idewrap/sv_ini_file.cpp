// SvSharedLib::C_SvIniFile: deciphering into a private copy, value reads with the ";" cut, lists.
#include "idewrap/sv_ini_file.h"

#include <cstdio>

#include "base/cipher_settings.h"
#include "base/encrypt_new_pc1.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"

namespace SvSharedLib {

namespace {
// Reads ini values through the profile functions, either from the given file or from a deciphered
// copy. Open points m_path at the copy when it makes one, with m_deciphered and m_tempFolder
// recording that, and DropCopy undoes it on the next Open or in the destructor. ReadString does
// one lookup, and ReadList repeats it over numbered keys.
constexpr const char kAutoFixValue[] = "\t\t;Added by AutoFix";
constexpr const char kTempPrefix[] = "DecCi";
}  // namespace

C_SvIniFile::C_SvIniFile(const char* path) { Open(path, 0); }

C_SvIniFile::~C_SvIniFile() { DropCopy(); }

void C_SvIniFile::DropCopy() {
  // Only a copy may be deleted; otherwise m_path names the caller's own file.
  if (m_deciphered) {
    std::remove(pfs::ResolvePath(m_path).c_str());
    m_path.clear();
  }
  if (!m_tempFolder.empty()) pfs::RemoveTree(m_tempFolder);
  m_tempFolder.clear();
  m_deciphered = false;
}

void C_SvIniFile::Open(const char* path, int keepCopy) {
  (void)keepCopy;
  // Must run before m_path changes: the flag still describes the old path, and the new file would
  // be deleted in its place.
  DropCopy();
  m_path = path ? path : "";
  if (m_path.empty()) return;
  C_EncryptNewPC1 cipher;
  WORD names = 0;
  int namesSize = 0;
  if (!cipher.IsEncryptedFile(m_path.c_str(), &names, &namesSize)) return;
  // The plain text goes to a file of a folder only this user can enter, removed with this object.
  std::string folder, temp;
  if (!pfs::MakePrivateTempFolder(kTempPrefix, folder)) return;
  if (!pfs::MakePrivateTempFile(folder, kTempPrefix, ".tmp", temp)) {
    pfs::RemoveTree(folder);
    return;
  }
  std::string plain;
  if (cipher.DecryptToMemory(m_path.c_str(), CU_IniPassPhrase().c_str(), plain) == 0) {
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool written = f && std::fwrite(plain.data(), 1, plain.size(), f) == plain.size();
    // Closing flushes the buffered bytes, so a full disk may show up only here.
    if (f && std::fclose(f) != 0) written = false;
    if (written) {
      m_path = temp;
      m_tempFolder = folder;
      m_deciphered = true;
      return;
    }
  }
  pfs::RemoveTree(folder);
}

int C_SvIniFile::ReadString(const char* section, const char* key, CString& out, int repair) {
  if (m_path.empty() || !section || !key) return 0;
  std::string buffer(260, '\0');
  DWORD n = 0;
  for (;;) {
    n = GetPrivateProfileString(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()), m_path.c_str());
    // A cut value returns the buffer size less one, so 259 in a 260-byte buffer may be incomplete
    // and is read again with 520.
    if (n + 1 < buffer.size()) break;
    buffer.assign(buffer.size() * 2, '\0');
  }
  int result = 0;
  if (n > 0) {
    CString value(buffer.c_str(), static_cast<int>(n));
    int cut = value.Find(";");
    if (cut >= 0) {
      value = value.Left(cut);
      value.Trim();
    }
    out = value;
    result = out.IsEmpty() ? 0 : 1;
  }
  // The marker has only tabs before its ";", so a later read cuts it to nothing and still reports
  // 0. A deciphered copy is not repaired, since it is deleted later.
  if (result == 0 && repair == 1 && !m_deciphered) WritePrivateProfileString(section, key, kAutoFixValue, m_path.c_str());
  return result;
}

int C_SvIniFile::ReadList(const char* section, const char* key, std::vector<CString>& out) {
  out.clear();
  if (!key) return 0;
  for (int i = 1;; ++i) {
    CString name;
    name.Format("%s%d", key, i);
    CString value;
    // The first gap ends the list: with key1 and key3 present, only key1 is read. Repair is 0 so
    // that probing for the end writes nothing.
    if (ReadString(section, name, value, 0) != 1) break;
    out.push_back(value);
  }
  return static_cast<int>(out.size());
}

}  // namespace SvSharedLib
