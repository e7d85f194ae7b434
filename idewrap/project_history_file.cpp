// C_ProjectHistoryFile: the record and group layout of the ".info" file, bounded reading, atomic writing.
#include "idewrap/project_history_file.h"

#include <algorithm>
#include <cstring>

#include "base/mb_text.h"
#include "platform/fs/fs.h"

namespace {

// Turns two lists of history records into one byte image and back. A 64-byte header holds the
// magic, the version, and a count and start offset for each list; the records follow back to back.
// Each record is a 748-byte block of fixed texts followed by its groups, and records and groups
// both begin with their own total size, by which the reader steps to the next one. Writing appends
// to one growing string and fills in sizes and offsets once they are known. Reading checks each
// size against the bytes left before it relies on it.
constexpr char kMagic[8] = {'S', 'v', 'P', 'J', 'I', 'n', 'f', 'o'};
constexpr uint32_t kVersion = 1;
constexpr size_t kNameField = 100;

// The offset counts from the start of the record block, whose first 8 bytes are the record size
// and the group count. The size includes the closing NUL, so a 40-byte field holds 39 bytes of
// text.
struct FixedField {
  const char* name;
  size_t offset, size;
};
constexpr FixedField kFields[6] = {
    {"Project Name", 0x008, 260},   {"Create Date", 0x10C, 40},   {"Last Modify Date", 0x134, 40},
    {"Duplicate From", 0x15C, 220}, {"Duplicate Date", 0x238, 80}, {"Developing Software", 0x288, 100},
};
static_assert(0x288 + 100 == C_ProjectHistoryFile::kRecordBlockSize, "record block ends behind its last field");

// Overwrites four bytes that must already exist, low byte first on any machine: 748 (0x2EC) is
// stored as EC 02 00 00.
void PutU32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const std::string& in, size_t at) {
  uint32_t v = 0;
  // The step through unsigned char prevents sign extension: where char is signed, a byte EC would
  // otherwise widen to FFFFFFEC and spoil the higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(i)])) << (8 * i);
  return v;
}

// A fixed-width text: at most width - 1 bytes, zero padded.
void PutField(std::string& out, size_t at, size_t width, const std::string& text) {
  // The last byte of the field is never written, so it stays the closing NUL, provided the caller
  // zeroed the field beforehand.
  size_t n = std::min(text.size(), width - 1);
  std::memcpy(&out[at], text.data(), n);
}

// Text from at up to its NUL, never past end.
std::string TextTo(const std::string& in, size_t at, size_t end, size_t* next) {
  size_t stop = at;
  while (stop < end && in[stop] != '\0') ++stop;
  // Steps over the NUL, or stops at end when there was none, so a caller looping on this position
  // cannot leave its group.
  if (next) *next = stop < end ? stop + 1 : end;
  return in.substr(at, stop - at);
}

void AppendGroupHead(std::string& out, uint32_t size, uint32_t kind, uint32_t count, const std::string& name) {
  size_t at = out.size();
  out.append(C_ProjectHistoryFile::kGroupHeadSize, '\0');
  PutU32(out, at, size);
  PutU32(out, at + 4, kind);
  PutU32(out, at + 8, count);
  // Three 4-byte integers and the 100-byte name fill the head exactly: 12 + 100 = 112.
  PutField(out, at + 12, kNameField, name);
}

void AppendRecord(std::string& out, const C_HistoryRecord& record) {
  std::string block(C_ProjectHistoryFile::kRecordBlockSize, '\0');
  std::vector<const C_HistoryEntry*> singles;
  for (const C_HistoryEntry& e : record.entries) {
    const FixedField* field = nullptr;
    for (const FixedField& f : kFields)
      if (cu_mb::CompareNoCase(e.key.c_str(), f.name) == 0) field = &f;
    if (field) {
      // A repeated key overwrites the earlier value. Without the clearing, "Ab" written over
      // "Demo2" would read back as "Abmo2".
      std::memset(&block[field->offset], 0, field->size);
      PutField(block, field->offset, field->size, e.value);
    } else {
      singles.push_back(&e);
    }
  }
  std::string groups;
  for (const C_HistoryGroup& g : record.groups) {
    size_t size = C_ProjectHistoryFile::kGroupHeadSize;
    // The 2 stands for the NULs after key and value. A group with the one entry "Chip" = "X1"
    // takes 112 + 4 + 2 + 2 = 120 bytes.
    for (const C_HistoryEntry& e : g.entries) size += e.key.size() + e.value.size() + 2;
    AppendGroupHead(groups, static_cast<uint32_t>(size), 1, static_cast<uint32_t>(g.entries.size()), g.name);
    for (const C_HistoryEntry& e : g.entries) {
      groups += e.key;
      groups += '\0';
      groups += e.value;
      groups += '\0';
    }
  }
  // An entry outside the fixed fields becomes a group of kind 0, with its key as the group name
  // and its value as the body. The name field cuts such a key to 99 bytes.
  for (const C_HistoryEntry* e : singles) {
    AppendGroupHead(groups, static_cast<uint32_t>(C_ProjectHistoryFile::kGroupHeadSize + e->value.size() + 1), 0, 0,
                    e->key);
    groups += e->value;
    groups += '\0';
  }
  PutU32(block, 0, static_cast<uint32_t>(block.size() + groups.size()));
  // Counts both kinds together, because the reader walks all group heads in a single loop.
  PutU32(block, 4, static_cast<uint32_t>(record.groups.size() + singles.size()));
  out += block;
  out += groups;
}

// One record at `at`; false when it runs past the data.
bool ReadRecord(const std::string& in, size_t at, C_HistoryRecord& record, size_t& size) {
  // The first test keeps the subtraction from wrapping when an offset taken from the file lies
  // beyond the data.
  if (at > in.size() || in.size() - at < C_ProjectHistoryFile::kRecordBlockSize) return false;
  size = GetU32(in, at);
  if (size < C_ProjectHistoryFile::kRecordBlockSize || size > in.size() - at) return false;
  const size_t end = at + size;
  // All six fields are added even when empty, so a record read from bytes starts with six entries
  // in table order.
  for (const FixedField& f : kFields)
    record.entries.push_back({f.name, TextTo(in, at + f.offset, at + f.offset + f.size, nullptr)});
  uint32_t count = GetU32(in, at + 4);
  size_t g = at + C_ProjectHistoryFile::kRecordBlockSize;
  for (uint32_t i = 0; i < count; ++i) {
    if (end - g < C_ProjectHistoryFile::kGroupHeadSize) return false;
    uint32_t gsize = GetU32(in, g);
    // The lower bound makes every pass move forward, and the upper bound keeps end - g from
    // wrapping on the next pass.
    if (gsize < C_ProjectHistoryFile::kGroupHeadSize || gsize > end - g) return false;
    const size_t gend = g + gsize;
    uint32_t kind = GetU32(in, g + 4);
    std::string name = TextTo(in, g + 12, g + 12 + kNameField, nullptr);
    size_t p = g + C_ProjectHistoryFile::kGroupHeadSize;
    if (kind == 0) {
      record.entries.push_back({name, TextTo(in, p, gend, nullptr)});
    } else if (kind == 1) {
      C_HistoryGroup group;
      group.name = name;
      uint32_t entries = GetU32(in, g + 8);
      // Each entry takes two bytes at least, so the count can never outrun the group.
      for (uint32_t k = 0; k < entries && p < gend; ++k) {
        C_HistoryEntry e;
        e.key = TextTo(in, p, gend, &p);
        // If the key had no closing NUL, p is already at gend and the value comes out empty.
        e.value = TextTo(in, p, gend, &p);
        group.entries.push_back(std::move(e));
      }
      record.groups.push_back(std::move(group));
    }
    // A group of any other kind is stepped over by its size and does not make the record fail.
    g = gend;
  }
  return true;
}

bool ReadList(const std::string& in, size_t countAt, size_t offsetAt, std::vector<C_HistoryRecord>& list) {
  uint32_t count = GetU32(in, countAt);
  size_t at = GetU32(in, offsetAt);
  for (uint32_t i = 0; i < count; ++i) {
    C_HistoryRecord record;
    size_t size = 0;
    // The record is a local, so one that fails halfway is dropped while those before it stay in
    // the list.
    if (!ReadRecord(in, at, record, size)) return false;
    list.push_back(std::move(record));
    at += size;
  }
  return true;
}

}  // namespace

C_ProjectHistoryFile::~C_ProjectHistoryFile() { Clear(); }

void C_ProjectHistoryFile::Clear() {
  m_first.clear();
  m_second.clear();
}

int C_ProjectHistoryFile::IsHistoryData(const void* bytes, size_t size) {
  return bytes && size >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0 ? 1 : 0;
}

std::string C_ProjectHistoryFile::ToBytes() const {
  std::string out(kHeaderSize, '\0');
  std::memcpy(&out[0], kMagic, sizeof kMagic);
  PutU32(out, 8, kVersion);
  PutU32(out, 12, static_cast<uint32_t>(m_first.size()));
  PutU32(out, 16, static_cast<uint32_t>(kHeaderSize));
  PutU32(out, 20, static_cast<uint32_t>(m_second.size()));
  for (const C_HistoryRecord& r : m_first) AppendRecord(out, r);
  // The second list starts where the first ended: after one first-list record without groups that
  // is 64 + 748 = 812.
  PutU32(out, 24, static_cast<uint32_t>(out.size()));
  for (const C_HistoryRecord& r : m_second) AppendRecord(out, r);
  return out;
}

int C_ProjectHistoryFile::Save(const char* path) {
  if (!path || !*path) return 0;
  return pfs::WriteFileAtomic(path, ToBytes()) ? 1 : 0;
}

int C_ProjectHistoryFile::FromBytes(const std::string& bytes) {
  Clear();
  // The magic needs only 8 bytes, but ReadList fetches counts and offsets up to byte 27, so the
  // whole header must be present.
  if (!IsHistoryData(bytes.data(), bytes.size()) || bytes.size() < kHeaderSize) return 0;
  if (!ReadList(bytes, 12, 16, m_first)) return 0;
  if (!ReadList(bytes, 20, 24, m_second)) return 0;
  return 1;
}

int C_ProjectHistoryFile::Load(const char* path) {
  std::string bytes;
  if (!path || !pfs::ReadFileBytes(path, bytes)) return 0;
  return FromBytes(bytes);
}

// The result points into m_first and is valid only until that list changes. In a loaded record a
// fixed field is found even when its value is empty.
const C_HistoryEntry* C_ProjectHistoryFile::FindFirst(const char* key) const {
  if (!key) return nullptr;
  for (const C_HistoryRecord& r : m_first)
    for (const C_HistoryEntry& e : r.entries)
      if (cu_mb::CompareNoCase(e.key.c_str(), key) == 0) return &e;
  return nullptr;
}
