// C_ProjectHistoryFile: the project's history file (the project's name with ".info"): a 64-byte
// header "SvPJInfo" and two lists of records, each with six fixed text fields and further entries
// and named groups of entries. Reads with every count, offset and size checked against the data;
// writes through a temporary file renamed over the old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct C_HistoryEntry {
  std::string key, value;
};

struct C_HistoryGroup {
  std::string name;
  std::vector<C_HistoryEntry> entries;
};

struct C_HistoryRecord {
  std::vector<C_HistoryEntry> entries;
  std::vector<C_HistoryGroup> groups;
};

class C_ProjectHistoryFile {
 public:
  static constexpr size_t kHeaderSize = 64;
  static constexpr size_t kRecordBlockSize = 748;
  static constexpr size_t kGroupHeadSize = 112;

  C_ProjectHistoryFile() = default;
  virtual ~C_ProjectHistoryFile();

  // 1 when the file was written whole, 0 when it could not be.
  int Save(const char* path);
  // Replaces both lists by the file's content: 1 on success; 0 when it cannot be read (lists
  // unchanged), when its magic differs (lists empty) or when its records or groups run past the
  // data (the records read whole before the damage are kept).
  int Load(const char* path);
  void Clear();
  // 1 when the first 8 bytes are the magic.
  static int IsHistoryData(const void* bytes, size_t size);

  // The file's bytes for both lists, and their reading from bytes (Load's rules, no file).
  std::string ToBytes() const;
  int FromBytes(const std::string& bytes);

  std::vector<C_HistoryRecord>& FirstList() { return m_first; }
  std::vector<C_HistoryRecord>& SecondList() { return m_second; }
  const std::vector<C_HistoryRecord>& FirstList() const { return m_first; }
  const std::vector<C_HistoryRecord>& SecondList() const { return m_second; }

  // The value of the first entry named key (case ignored) in the records of the first list.
  const C_HistoryEntry* FindFirst(const char* key) const;

 private:
  std::vector<C_HistoryRecord> m_first, m_second;
};
