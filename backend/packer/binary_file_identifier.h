// C_BinaryFileIdentifier: which ROM-file layout a file has (packed with a "QF" header, a headerless image
// with a known trailer, or a plain binary), where its data lies, and the check of its file sum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/packer/block_table.h"

constexpr int kQFHeaderSize = 256;
// Files above this size are no ROM files: they are classified but never loaded whole.
constexpr int64_t kMaxLoadedFileSize = 64 * 1024 * 1024;

// Little-endian fields of the 256-byte header.
uint32_t HeaderWord(const uint8_t* header, int offset);
uint16_t HeaderHalf(const uint8_t* header, int offset);
// The 16-bit sum of the bytes.
uint16_t ByteSum16(const uint8_t* data, size_t length);
bool IsQFHeader(const uint8_t* header);

class C_BinaryFileIdentifier {
 public:
  // The layout number, -1 when the file cannot be opened or measured.
  int Identify(const char* path);
  const uint8_t* GetHeader() const { return m_header; }
  uint32_t GetFamilyCode() const { return HeaderWord(m_header, 168); }
  uint32_t GetHeaderChipID() const { return HeaderWord(m_header, 172); }
  uint32_t GetChipCode() const { return HeaderWord(m_header, 176); }
  uint16_t GetFirstVersion() const { return HeaderHalf(m_header, 180); }
  uint16_t GetSecondVersion() const { return HeaderHalf(m_header, 182); }
  uint32_t GetThirdVersion() const { return HeaderWord(m_header, 184); }
  std::string GetCustomerCode() const { return std::string(reinterpret_cast<const char*>(m_header) + 160, 8); }
  std::string GetPartName() const { return std::string(reinterpret_cast<const char*>(m_header) + 196, 16); }
  // The data region inside the whole file's bytes (loaded on first use); null when it cannot be read.
  const uint8_t* GetData();
  int GetDataLength() const { return m_dataLength; }
  int GetDataOffset() const { return m_dataOffset; }
  int GetLayout() const { return m_layout; }
  uint32_t GetChipID() const { return m_chipId; }
  int64_t GetFileSize() const { return m_fileSize; }
  const std::string& GetName() const { return m_name; }
  int GetTrailerOffset() const { return m_trailerOffset; }
  int GetTrailerLength() const { return m_trailerLength; }
  // The block table of a layout-20 file whose header has a block-table word; null otherwise.
  C_BlockTable* GetBlockTable() const { return m_blockTable.get(); }
  // 1 when the last two bytes (little-endian) are the sum of the others, 0 when not, -1 when unreadable.
  int VerifyFileSum(uint16_t& sum);

 private:
  void Reset();
  bool ProbeHeader();
  bool ProbeK5Trailer(FILE* f);
  bool ProbeK509Trailer(FILE* f);
  bool LoadData();

  std::string m_path;
  std::vector<uint8_t> m_data;
  bool m_loaded = false;
  uint8_t m_header[kQFHeaderSize] = {};
  std::unique_ptr<C_BlockTable> m_blockTable;
  int m_layout = -1;
  int m_dataOffset = 0;
  int m_dataLength = 0;
  uint32_t m_chipId = 0;
  int64_t m_fileSize = 0;
  std::string m_name;
  int m_trailerOffset = 0;
  int m_trailerLength = 0;
};
