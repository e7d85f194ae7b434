// C_PackedFileHeader: the 256-byte "QF" header of a packed ROM file, and the writing of the packed file.
#pragma once

#include <cstdint>
#include <string>

#include "backend/packer/binary_file_identifier.h"

struct SYSTEMTIME;

class C_PackedFileHeader {
 public:
  // Zero, then magic, length, company, blank text fields, 256 at 188 and the logged-on user.
  void Init();
  void SetVersionText(const char* packerName, uint32_t first, uint32_t second, uint32_t third, const SYSTEMTIME& date);
  // Customer name and code; both stay blank without them.
  void SetCustomerInfo(const std::string& name, const std::string& code);
  void SetDateTime();
  void SetUserName();
  void SetWord(int offset, uint32_t value);
  void SetText(int offset, int width, const std::string& text);
  // The header, data, second data, data sum and file sum through a temporary file renamed over the output.
  bool WritePackedFile(const char* output, const uint8_t* data, size_t length, const uint8_t* second,
                       size_t secondLength);
  const uint8_t* Bytes() const { return m_bytes; }

 private:
  void SetNameField(const char* output);
  uint8_t m_bytes[kQFHeaderSize] = {};
};

// The header's name of a packed file: its name and extension, or, above 16 characters, the first 12 characters
// of the name and the first 4 of the extension.
std::string PackedFileNameField(const char* path);
