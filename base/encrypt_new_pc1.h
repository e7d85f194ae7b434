// C_EncryptNewPC1: the tagged "KENC" file layout with typed header records; reads ".kif" files
// of the older layout through an embedded C_EncryptPC1.
#pragma once

#include "base/encrypt_pc1.h"

class C_EncryptNewPC1 : public C_EncryptPC1 {
 public:
  C_EncryptNewPC1() = default;
  ~C_EncryptNewPC1() override = default;

  bool IsEncryptedFile(const char* path, WORD* nameCount, int* namesSize) override;
  int DecryptFile(const char* source, char* output, const char* name, I_CUProgress* progress) override;
  bool ReadHeader(FILE* file) override;
  bool WriteHeader(FILE* file) override;
  bool WriteNameCount(FILE* file, int count) override;
  bool WriteName(FILE* file, const char* name) override;
  void MakeOutputName(const char* source, const char* requested, std::string& out) override;
  int DecryptToMemory(const char* source, const char* name, std::string& plain) override;

  // Record types of the tagged header.
  enum : uint16_t { kRecFileName = 256, kRecDataEnd = 257, kRecNameCount = 512, kRecName = 513 };

 private:
  bool WriteRecordHeader(FILE* file, uint16_t type, uint32_t length);
  bool ReadRecordHeader(FILE* file, uint16_t& type, uint32_t& length);
  static bool IsKifPath(const char* path);
  // False for a tagged file whose data is not as long as its header says (a cut or padded file).
  bool DataIsWhole(const char* path);

  C_EncryptPC1 m_old;
};
