// C_EncryptPC1: the PC1 stream cipher over buffers and files with a header of allowed names
// (the older untagged file layout); I_Encrypt and the progress interface I_CUProgress.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// Result codes of the file operations.
enum : int {
  kEncOk = 0,
  kEncCannotOpen = 1,
  kEncCannotCreate = 2,
  kEncTempFailed = 3,
  kEncNameRefused = 4,
  kEncNameNotListed = 5,
  kEncNotEnciphered = 6,
};

// Names are at most this long; header record bodies at most kEncMaxRecordBody bytes.
constexpr size_t kEncMaxName = 32;
constexpr size_t kEncMaxRecordBody = 255;

class I_CUProgress {
 public:
  virtual void Begin() = 0;
  virtual void Progress(int percent) = 0;
  virtual int End() = 0;

 protected:
  virtual ~I_CUProgress() = default;
};

class I_Encrypt {
 public:
  virtual void Release() = 0;
  virtual bool IsEncryptedFile(const char* path, WORD* nameCount, int* namesSize) = 0;
  virtual int GetNames(const char* path, char* buffer) = 0;
  virtual int EncryptFile(const char* source, const char* output, const char* name, I_CUProgress* progress) = 0;
  // output: in, the requested path; out (when it differs), the path written (MAX_PATH buffer).
  virtual int DecryptFile(const char* source, char* output, const char* name, I_CUProgress* progress) = 0;
  virtual void EncryptBuffer(const BYTE* source, BYTE* dest, int length) = 0;
  virtual void DecryptBuffer(const BYTE* source, BYTE* dest, int length) = 0;
  virtual int AddName(const char* path, const char* owner, const char* newName) = 0;
  virtual int RemoveName(const char* path, const char* owner, const char* name) = 0;
  virtual ~I_Encrypt() = default;
  virtual bool ReadHeader(FILE* file) = 0;
  virtual bool WriteHeader(FILE* file) = 0;
  virtual bool WriteNameCount(FILE* file, int count) = 0;
  virtual bool WriteName(FILE* file, const char* name) = 0;
  virtual void MakeOutputName(const char* source, const char* requested, std::string& out) = 0;
  // Deciphers a file into memory (no plain copy on disk); same codes as DecryptFile.
  virtual int DecryptToMemory(const char* source, const char* name, std::string& plain) = 0;
};

// The PC1 state: a 16-byte working key and the 16-bit words of the published algorithm.
class C_PC1Stream {
 public:
  void Init(const char* keyText);
  uint8_t Encipher(uint8_t plain);
  uint8_t Decipher(uint8_t cipher);

 private:
  uint16_t NextMask();
  uint8_t m_key[16] = {};
  uint16_t m_si = 0;
  uint16_t m_x1a2 = 0;
  uint16_t m_x1a0[8] = {};
};

class C_EncryptPC1 : public I_Encrypt {
 public:
  C_EncryptPC1();
  ~C_EncryptPC1() override = default;

  void Release() override { delete this; }
  bool IsEncryptedFile(const char* path, WORD* nameCount, int* namesSize) override;
  int GetNames(const char* path, char* buffer) override;
  int EncryptFile(const char* source, const char* output, const char* name, I_CUProgress* progress) override;
  int DecryptFile(const char* source, char* output, const char* name, I_CUProgress* progress) override;
  void EncryptBuffer(const BYTE* source, BYTE* dest, int length) override;
  void DecryptBuffer(const BYTE* source, BYTE* dest, int length) override;
  int AddName(const char* path, const char* owner, const char* newName) override;
  int RemoveName(const char* path, const char* owner, const char* name) override;
  bool ReadHeader(FILE* file) override;
  bool WriteHeader(FILE* file) override;
  bool WriteNameCount(FILE* file, int count) override;
  bool WriteName(FILE* file, const char* name) override;
  void MakeOutputName(const char* source, const char* requested, std::string& out) override;
  int DecryptToMemory(const char* source, const char* name, std::string& plain) override;

  const std::vector<std::string>& GetNameList() const { return m_names; }
  const std::string& GetSourceName() const { return m_sourceName; }
  int GetDataLength() const { return m_dataLength; }

  // Key text of the buffer operations.
  char m_szKey[256];

 protected:
  // The key that enciphers the data of a file with the current names.
  std::string DataKey() const;
  // Name check of DecryptFile; 0 or kEncNameRefused.
  int CheckName(const char* name) const;
  void CipherStream(FILE* in, FILE* out, bool encipher, long dataBytes, I_CUProgress* progress);
  // Rewrites a file's header for the current names, copying the enciphered data unchanged.
  int RewriteHeader(const char* path);
  // Re-enciphers a file that lists no names under the new name (deciphered in memory).
  int ReencipherWithName(const char* path, const char* newName);
  int DecryptOpened(FILE* in, const std::string& key, std::string* plain, FILE* out, I_CUProgress* progress);

  std::vector<std::string> m_names;
  std::string m_sourceName;
  int m_dataLength = 0;
  C_PC1Stream m_stream;
};
