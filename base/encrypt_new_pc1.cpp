// C_EncryptNewPC1: the tagged "KENC" file layout with typed header records.
#include "base/encrypt_new_pc1.h"

#include <cstring>

#include "base/cipher_settings.h"
#include "base/path_text.h"
#include "base/safe_file.h"
#include "platform/fs/fs.h"

namespace {
// Writes and reads a tagged header in front of enciphered data: the tag, then a chain of typed
// records that ends with the one giving the data length. The file work itself stays in the base
// class, whose methods call the header and output name overrides here. ReadHeader fills the names,
// source name and data length that later steps use, so it has to run before them. Files with the
// extension ".kif" that fail as tagged files are passed to m_old, which reads the untagged layout.
constexpr char kTag[4] = {'K', 'E', 'N', 'C'};

// Measures by seeking to the end and then returns to the old position, so a caller can go on
// reading where it was.
bool FileSize(FILE* f, long& size) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return false;
  size = std::ftell(f);
  return std::fseek(f, here, SEEK_SET) == 0;
}

// A stored file name is used only as a plain name inside the target folder.
std::string SafeStoredName(const std::string& stored) {
  std::string b = cu_file::BaseNameOf(stored);
  // An empty result makes MakeOutputName give an empty path unless the caller asked for a file
  // name, and DecryptFile then returns kEncCannotCreate.
  if (b == "." || b == "..") return "";
  return b;
}
}  // namespace

bool C_EncryptNewPC1::IsKifPath(const char* path) {
  return path && cu_file::ExtensionOf(path) == ".kif";
}

bool C_EncryptNewPC1::WriteRecordHeader(FILE* file, uint16_t type, uint32_t length) {
  uint16_t lo = static_cast<uint16_t>(length & 0xFFFF), hi = static_cast<uint16_t>(length >> 16);
  // The check word makes the four words add up to 0 modulo 65536. For type 512 and length 2 it is
  // 65536 - 512 - 2 = 65022.
  uint16_t check = static_cast<uint16_t>(0u - type - lo - hi);
  uint16_t words[4] = {check, type, lo, hi};
  uint8_t plain[8], enc[8];
  for (int i = 0; i < 4; ++i) {
    plain[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
    plain[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  // EncryptBuffer restarts the stream on each call, so every record header can be deciphered
  // alone, even after a skipped record.
  EncryptBuffer(plain, enc, 8);
  return std::fwrite(enc, 1, 8, file) == 8;
}

bool C_EncryptNewPC1::ReadRecordHeader(FILE* file, uint16_t& type, uint32_t& length) {
  uint8_t enc[8], plain[8];
  if (std::fread(enc, 1, 8, file) != 8) return false;
  DecryptBuffer(enc, plain, 8);
  uint16_t w[4];
  for (int i = 0; i < 4; ++i) w[i] = static_cast<uint16_t>(plain[2 * i] | (plain[2 * i + 1] << 8));
  // The sum is cut to 16 bits before the test, matching the wrap in WriteRecordHeader; any other
  // sum rejects the header.
  if (static_cast<uint16_t>(w[0] + w[1] + w[2] + w[3]) != 0) return false;
  type = w[1];
  length = static_cast<uint32_t>(w[2]) | (static_cast<uint32_t>(w[3]) << 16);
  return true;
}

bool C_EncryptNewPC1::WriteNameCount(FILE* file, int count) {
  if (!WriteRecordHeader(file, kRecNameCount, 2)) return false;
  // The count is only masked with the cipher word and does not pass through the stream cipher.
  uint16_t w = static_cast<uint16_t>(count ^ CU_CipherWordMask());
  uint8_t b[2] = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
  return std::fwrite(b, 1, 2, file) == 2;
}

bool C_EncryptNewPC1::WriteName(FILE* file, const char* name) {
  size_t len = std::strlen(name);
  if (len > kEncMaxName) return false;
  // The record length covers the two length bytes and the name, so "abc" is written with 5.
  // ReadHeader insists that both lengths agree.
  if (!WriteRecordHeader(file, kRecName, static_cast<uint32_t>(len + 2))) return false;
  uint16_t w = static_cast<uint16_t>(len ^ CU_CipherWordMask());
  uint8_t b[2] = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
  std::string enc(len, '\0');
  EncryptBuffer(reinterpret_cast<const BYTE*>(name), reinterpret_cast<BYTE*>(enc.data()), static_cast<int>(len));
  return std::fwrite(b, 1, 2, file) == 2 && std::fwrite(enc.data(), 1, len, file) == len;
}

bool C_EncryptNewPC1::WriteHeader(FILE* file) {
  if (std::fwrite(kTag, 1, 4, file) != 4) return false;
  std::string stored = cu_file::BaseNameOf(m_sourceName);
  // ReadHeader refuses longer bodies, so a longer name is cut here to keep the file readable.
  if (stored.size() > kEncMaxRecordBody) stored.resize(kEncMaxRecordBody);
  if (!WriteRecordHeader(file, kRecFileName, static_cast<uint32_t>(stored.size()))) return false;
  std::string enc(stored.size(), '\0');
  EncryptBuffer(reinterpret_cast<const BYTE*>(stored.data()), reinterpret_cast<BYTE*>(enc.data()),
                static_cast<int>(stored.size()));
  if (std::fwrite(enc.data(), 1, enc.size(), file) != enc.size()) return false;
  if (!WriteNameCount(file, static_cast<int>(m_names.size()))) return false;
  for (const std::string& n : m_names)
    if (!WriteName(file, n.c_str())) return false;
  // This record comes last because ReadHeader stops at it, with the data right behind.
  // m_dataLength must therefore be set before WriteHeader is called.
  return WriteRecordHeader(file, kRecDataEnd, static_cast<uint32_t>(m_dataLength));
}

bool C_EncryptNewPC1::ReadHeader(FILE* file) {
  char tag[4];
  if (std::fread(tag, 1, 4, file) != 4 || std::memcmp(tag, kTag, 4) != 0) return false;
  m_names.clear();
  long size = 0;
  if (!FileSize(file, size)) return false;
  while (true) {
    uint16_t type = 0;
    uint32_t length = 0;
    if (!ReadRecordHeader(file, type, length)) return false;
    // The length here counts the data after the header, not a record body, so this case returns
    // before the body checks below. The stream is left at the first data byte.
    if (type == kRecDataEnd) {
      m_dataLength = static_cast<int>(length);
      return true;
    }
    long here = std::ftell(file);
    // Comparing with the bytes left in the file, in 64 bits, stops a damaged length from causing a
    // seek past the end.
    if (here < 0 || static_cast<uint64_t>(length) > static_cast<uint64_t>(size - here)) return false;
    if (type == kRecFileName || type == kRecName) {
      if (length > kEncMaxRecordBody) return false;
      std::string body(length, '\0');
      if (std::fread(body.data(), 1, length, file) != length) return false;
      if (type == kRecFileName) {
        std::string name(length, '\0');
        DecryptBuffer(reinterpret_cast<const BYTE*>(body.data()), reinterpret_cast<BYTE*>(name.data()),
                      static_cast<int>(length));
        m_sourceName = name;
      } else {
        // Must precede the test of length - 2 below, which would wrap around for 0 or 1.
        if (length < 2) return false;
        uint16_t w = static_cast<uint16_t>(static_cast<uint8_t>(body[0]) | (static_cast<uint8_t>(body[1]) << 8));
        size_t len = static_cast<uint16_t>(w ^ CU_CipherWordMask());
        if (len > kEncMaxName || len != length - 2) return false;
        std::string name(len, '\0');
        DecryptBuffer(reinterpret_cast<const BYTE*>(body.data() + 2), reinterpret_cast<BYTE*>(name.data()),
                      static_cast<int>(len));
        m_names.push_back(name);
      }
    } else {
      // The count record is informational (names are counted as they come); others are skipped.
      if (std::fseek(file, static_cast<long>(length), SEEK_CUR) != 0) return false;
    }
  }
}

bool C_EncryptNewPC1::IsEncryptedFile(const char* path, WORD* nameCount, int* namesSize) {
  if (!path) return false;
  FILE* f = pfs::OpenFile(path, "rb");
  if (!f) return false;
  bool ok = ReadHeader(f);
  std::fclose(f);
  if (ok) {
    // Counts each name with its terminator plus two bytes, enough for the list GetNames writes.
    // For "ab" and "c" this is 2 + 3 + 2 = 7.
    int size = 2;
    for (const std::string& n : m_names) size += static_cast<int>(n.size()) + 1;
    if (nameCount) *nameCount = static_cast<WORD>(m_names.size());
    if (namesSize) *namesSize = size;
    return true;
  }
  if (IsKifPath(path)) return m_old.IsEncryptedFile(path, nameCount, namesSize);
  return false;
}

void C_EncryptNewPC1::MakeOutputName(const char* source, const char* requested, std::string& out) {
  std::string req = requested ? requested : "";
  std::string folder, file;
  // An empty request, a trailing separator or an existing directory means that only the folder is
  // chosen and the stored name is used.
  bool folderOnly = req.empty() || cu_file::EndsWithSeparator(req) || pfs::IsDirectory(req);
  if (!req.empty()) {
    if (folderOnly) {
      // The loop below stops at one character, so a root folder "/" is kept.
      folder = req;
      while (folder.size() > 1 && cu_file::EndsWithSeparator(folder)) folder.pop_back();
    } else {
      folder = cu_path::FolderOrEmptyOf(req);
      file = cu_file::BaseNameOf(req);
    }
  }
  if (folder.empty()) folder = cu_path::FolderOrEmptyOf(source ? source : "");
  std::string stored = SafeStoredName(m_sourceName);
  if (file.empty()) {
    file = stored;
  } else if (cu_file::ExtensionOf(file).empty()) {
    // A requested name without an extension takes the stored one: "b" with stored "a.txt" gives
    // "b.txt".
    file += cu_file::ExtensionOf(stored);
  }
  if (file.empty()) {
    out.clear();
    return;
  }
  if (folder.empty())
    out = file;
  else if (cu_file::EndsWithSeparator(folder))
    out = folder + file;
  else
    out = folder + "/" + file;
}

bool C_EncryptNewPC1::DataIsWhole(const char* path) {
  FILE* f = path ? pfs::OpenFile(path, "rb") : nullptr;
  if (!f) return true;  // the decipher step reports it
  long here = 0, size = 0;
  bool whole = true;
  // A file whose header cannot be read counts as whole, so that DecryptFile can still return
  // kEncNotEnciphered and try m_old. With a readable header, 100 bytes promised and 60 present
  // give false.
  if (ReadHeader(f)) {
    here = std::ftell(f);
    whole = here >= 0 && FileSize(f, size) && size - here == static_cast<long>(m_dataLength);
  }
  std::fclose(f);
  return whole;
}

int C_EncryptNewPC1::DecryptFile(const char* source, char* output, const char* name, I_CUProgress* progress) {
  if (!DataIsWhole(source)) return kEncCannotOpen;
  // The base method calls the ReadHeader of this class. When that fails it returns before touching
  // output or progress, so m_old can start afresh with the same arguments.
  int rc = C_EncryptPC1::DecryptFile(source, output, name, progress);
  if (rc == kEncNotEnciphered && IsKifPath(source)) return m_old.DecryptFile(source, output, name, progress);
  return rc;
}

int C_EncryptNewPC1::DecryptToMemory(const char* source, const char* name, std::string& plain) {
  // Cleared here as well because the length check can return before the base method clears it.
  plain.clear();
  if (!DataIsWhole(source)) return kEncCannotOpen;
  int rc = C_EncryptPC1::DecryptToMemory(source, name, plain);
  if (rc == kEncNotEnciphered && IsKifPath(source)) return m_old.DecryptToMemory(source, name, plain);
  return rc;
}
