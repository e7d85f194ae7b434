// The ROM-file layouts: the header probes of the maker's packed files, the K5 and K509 trailers of
// headerless images, and plain binaries. Every length and offset taken from a file is checked against it.
#include "backend/packer/binary_file_identifier.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/fs/fs.h"

// Works out which layout a ROM file has and where its data and trailer lie, then serves the data
// and checks its sum. Identify starts from Reset and reads the header: a QF header goes through
// ProbeHeader and FindProbe, while other files are tried for a K5 trailer, then a K509 trailer,
// and end as plain binary. A layout of -1 means nothing was identified and makes GetData and
// VerifyFileSum fail. The file's contents are loaded on first need by LoadData. Multi-byte values
// are put together byte by byte, low byte first, whatever the host's order.
uint32_t HeaderWord(const uint8_t* h, int o) {
  return static_cast<uint32_t>(h[o]) | (static_cast<uint32_t>(h[o + 1]) << 8) |
         (static_cast<uint32_t>(h[o + 2]) << 16) | (static_cast<uint32_t>(h[o + 3]) << 24);
}

uint16_t HeaderHalf(const uint8_t* h, int o) { return static_cast<uint16_t>(h[o] | (h[o + 1] << 8)); }

// Adds up all bytes, an odd last one included, and keeps the low 16 bits. The two counters only
// split the work: 1, 2, 3 give 4 + 2 = 6.
uint16_t ByteSum16(const uint8_t* data, size_t length) {
  uint32_t even = 0, odd = 0;
  size_t i = 0;
  for (; i + 1 < length; i += 2) {
    even += data[i];
    odd += data[i + 1];
  }
  if (i < length) even += data[i];
  return static_cast<uint16_t>(even + odd);
}

// The header names its own size at byte 4, which guards against files that merely start with the
// same two letters. Needs 8 readable bytes.
bool IsQFHeader(const uint8_t* header) {
  return header[0] == 'Q' && header[1] == 'F' && HeaderWord(header, 4) == kQFHeaderSize;
}

namespace {

// Takes bits low to high, both included: Bits(0x07840000, 16, 27) is 0x784. The full width has its
// own case because shifting a 32-bit value by 32 is undefined.
uint32_t Bits(uint32_t id, int low, int high) {
  const int n = high - low + 1;
  const uint32_t mask = n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1);
  return (id >> low) & mask;
}

// Sizes are computed in 64 bits but kept as int: negative ones become 0 and larger ones INT_MAX.
int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); }

struct Probe {
  int layout;      // even sub-codes of a six-code range
  int oddLayout;   // odd ones (same as layout for single codes)
  int trailer;     // -1: no trailer
  int where;       // 0 before the sums, 1 at the start of the data, 2 none with D = size - 260
};

// The header probes in their order; true with the probe that accepts.
bool FindProbe(uint32_t family, uint32_t id, uint32_t sub, Probe& p) {
  const auto in = [sub](std::initializer_list<uint32_t> codes) {
    return std::find(codes.begin(), codes.end(), sub) != codes.end();
  };
  // Six codes in a row: 0x3300 accepts 0x3300 to 0x3305.
  const auto range = [sub](uint32_t first) { return sub >= first && sub <= first + 5; };
  // The lowest bit of the sub-code picks the layout: for 0x785, sub-code 0x3300 gives 24 and
  // 0x3301 gives 25.
  const auto pair = [&](int even, int odd, int t) {
    p = {(sub & 1) ? odd : even, odd, t, 0};
    return true;
  };
  const auto one = [&](int layout, int t, int where = 0) {
    p = {layout, layout, t, where};
    return true;
  };
  // Leaves out the top four bits of the id, so 0x0784 and 0x9784 in the upper half both give
  // 0x784.
  const uint32_t b16 = Bits(id, 16, 27);
  if (family == 0x1100) {
    if ((Bits(id, 4, 15) == 0x712 || Bits(id, 8, 23) == 0x712A || Bits(id, 12, 27) == 0x712A ||
         Bits(id, 4, 19) == 0x712B) && in({0x1000, 0x4000}))
      return one(4, 12);
    if (Bits(id, 4, 19) == 0x712B && sub == 0x1001) return one(32, 12);
    if ((Bits(id, 4, 19) == 0x719A || Bits(id, 4, 19) == 0x719C) && sub == 0x1000) return one(5, 12);
    if (Bits(id, 4, 19) == 0x719C && sub == 0x1001) return one(33, 12);
    if ((Bits(id, 8, 19) == 0x728 || Bits(id, 12, 23) == 0x728) && in({0x1000, 0x4000})) return one(6, 28);
    // The id is not looked at here: the family and this sub-code are enough.
    if (sub == 0x5000) return one(7, 28);
    if ((Bits(id, 12, 23) == 0x718 || Bits(id, 12, 31) == 0x9718A) && sub == 0x1000) return one(8, 28);
  }
  if (family == 0x5100 && b16 == 0x784 && in({0, 0x1000, 0x1001})) return one(9, -1, 2);
  if (family == 0x1100) {
    if (b16 == 0x784 && in({0x1002, 0x1003, 0x2003})) return one(10, 4);
    if (b16 == 0x782 && range(0x3300)) return pair(22, 23, 542);
    if (b16 == 0x785 && range(0x3300)) return pair(24, 25, 542);
    if (b16 == 0x786 && range(0x3600)) return pair(38, 39, 542);
    // Compares the top four bits too. An upper half of 0x9786 also passes the 0x786 test above, so
    // the sub-code decides: 0x3600 gives layout 38 and 0x3900 gives 43.
    if ((Bits(id, 16, 31) == 0x9786 || Bits(id, 16, 31) == 0x0789) && range(0x3900)) return pair(43, 44, 542);
  }
  if (family == 0x1000 && b16 == 0x744 && sub == 0) return one(13, 22);
  if (family == 0x1100) {
    if ((Bits(id, 12, 23) == 0x749 || Bits(id, 8, 19) == 0x749) && sub == 0x1000) return one(11, 4, 1);
    if ((Bits(id, 12, 23) == 0x741 || Bits(id, 8, 19) == 0x741) && sub == 0x1000) return one(12, 4, 1);
    // One layout with two trailer lengths: three exact ids have 12 bytes, the rest of the group 2.
    if (Bits(id, 12, 27) == 0x779C && sub == 0x1000)
      return one(14, (id == 0x779C160 || id == 0x779C240 || id == 0x779C320) ? 12 : 2);
    if (Bits(id, 8, 19) == 0x77A && sub == 0x1000) return one(15, 4);
    if ((b16 == 0x722 || Bits(id, 12, 27) == 0x728C) && range(0x3000)) return pair(16, 17, 30);
    if (b16 == 0x745 && range(0x3100)) return pair(18, 19, 30);
    // K746 chips by the same bits as their neighbours.
    if (b16 == 0x746 && range(0x3400)) return pair(34, 35, 30);
    if (Bits(id, 4, 19) == 0x77B9 && in({0x3500, 0x3504})) return one(36, 12);
    if (b16 == 0x742 && range(0x3200)) return pair(20, 21, 30);
  }
  if (family == 0x5100) {
    if (b16 == 0x711 && sub == 0) return one(26, 48, 2);
    if (b16 == 0x509 && sub == 0x1000) return one(27, 20, 2);
    if (b16 == 0x709 && in({0x1000, 0x1004})) return one(28, 20, 2);
  }
  if (family == 0x1100) {
    if (Bits(id, 8, 23) == 0x779D && sub == 0x1000) return one(30, 24);
    if (b16 == 0x614 && sub == 0x6000) return one(37, 30);
  }
  if (family == 0x5500 && b16 == 0x776 && sub == 0x5500) return one(41, 12);
  if (family == 0x5200 && b16 == 0x501 && in({0x2100, 0x2104})) return one(31, 20);
  if (family == 0x1400 && b16 == 0x720 && in({0x1400, 0x1402})) return one(42, 16);
  if (family == 0x1500 && b16 == 0x720 && in({0x1500, 0x1502})) return one(48, 16);
  // Family and sub-code alone decide here as well.
  if (family == 0x11002 && sub == 0x10002) return one(45, 18);
  if (family == 0x1100 && b16 == 0x759 && sub == 0x3800) return one(46, 30);
  return false;
}

// A short read counts as failure, so callers use the buffer only when it is completely filled.
bool ReadAt(FILE* f, int64_t offset, uint8_t* out, size_t n) {
  return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

}  // namespace

void C_BinaryFileIdentifier::Reset() {
  m_path.clear();
  m_data.clear();
  // clear alone keeps the memory, which can be as large as the last file loaded.
  m_data.shrink_to_fit();
  m_loaded = false;
  std::memset(m_header, 0, sizeof m_header);
  m_blockTable.reset();
  m_layout = -1;
  m_dataOffset = m_dataLength = 0;
  m_chipId = 0;
  m_fileSize = 0;
  m_name.clear();
  m_trailerOffset = m_trailerLength = 0;
}

bool C_BinaryFileIdentifier::ProbeHeader() {
  Probe p{};
  const int64_t size = m_fileSize;
  if (FindProbe(GetFamilyCode(), GetHeaderChipID(), GetChipCode(), p)) {
    int64_t d = 0, trailerAt = 0;
    // A probe without a trailer has -1, which must count as 0 in the sums below.
    const int t = std::max(p.trailer, 0);
    // The trailer is the tail of the data itself: size 1000 and t = 48 give d = 740 and a trailer
    // at 948. The last 4 bytes of the file stay outside the data.
    if (p.where == 2) {
      d = size - 260;
      trailerAt = 256 + d - t;
    } else if (p.where == 1) {
      // The trailer is the start of the data, right after the 256-byte header, and is counted in
      // d.
      d = size - 260;
      trailerAt = 256;
    } else {
      // The trailer lies between the data and the last 4 bytes: size 1000 and t = 12 give d = 728
      // and a trailer at 984, ending at 996.
      d = size - 256 - (t + 4);
      trailerAt = 256 + d;
    }
    // A header that claims more than the file holds is no such file.
    if (d >= 0 && trailerAt >= 256 && trailerAt + t <= size) {
      m_layout = p.layout;
      m_dataLength = Clamp(d);
      m_trailerOffset = p.trailer < 0 ? 0 : Clamp(trailerAt);
      m_trailerLength = t;
      return true;
    }
  }
  // Reached when no probe accepts the header or the sizes do not fit. The trailer fields keep the
  // zeros from Reset, and a file too short for any data gets length 0.
  m_layout = 1;
  m_dataLength = Clamp(size - kQFHeaderSize - 4);
  return true;
}

bool C_BinaryFileIdentifier::ProbeK5Trailer(FILE* f) {
  if (m_fileSize < 12) return false;
  uint8_t t[12];
  if (!ReadAt(f, m_fileSize - 12, t, sizeof t) || t[0] != 'K' || t[1] != '5') return false;
  // The chip number is a little-endian word at byte 4 of the trailer.
  static const uint16_t kNumbers[] = {0x7129, 0x7121, 0x7128, 0x7120, 0x7127, 0x7124, 0x7125, 0x7122, 0x7126};
  // Bytes 0x29 0x71 give 0x7129, which is then named "K7129" by printing it in hex.
  const uint16_t number = static_cast<uint16_t>(t[4] | (t[5] << 8));
  for (uint16_t n : kNumbers)
    if (n == number) {
      char name[16];
      std::snprintf(name, sizeof name, "K%X", n);
      m_layout = 3;
      m_chipId = n;
      m_name = name;
      m_dataOffset = 0;
      // The data is the whole file, so it includes the 12 trailer bytes.
      m_dataLength = Clamp(m_fileSize);
      m_trailerOffset = Clamp(m_fileSize - 12);
      m_trailerLength = 12;
      return true;
    }
  // Does not last in Identify: the K509 probe or the plain binary case sets another name.
  m_name = "Error";
  return false;
}

bool C_BinaryFileIdentifier::ProbeK509Trailer(FILE* f) {
  if (m_fileSize < 20) return false;
  uint8_t t[20];
  if (!ReadAt(f, m_fileSize - 20, t, sizeof t)) return false;
  // Counts in 16-bit words, so word(4) is bytes 8 and 9 of the trailer.
  const auto word = [&t](int i) { return static_cast<uint16_t>(t[2 * i] | (t[2 * i + 1] << 8)); };
  if (word(0) != 0x5555) return false;
  struct Code {
    uint16_t code;
    const char* name;
    uint32_t id;
  };
  // Ties the trailer's code word to a name and chip id: bytes 0x03 0xA3 give 0xA303 and so
  // "K509L250".
  static const Code kCodes[] = {{0xA303, "K509L250", 0x509D250}, {0xA404, "K509L260", 0x509D260},
                                {0xA505, "K509L240", 0x509D240}, {0xA606, "K509L200", 0x509D200},
                                {0xA707, "K509L241", 0x509D241}, {0xB303, "K509C250", 0x509C250},
                                {0xB404, "K509C260", 0x509C260}, {0xB505, "K509C240", 0x509C240},
                                {0xB606, "K509C200", 0x509C200}, {0xB707, "K509C241", 0x509C241}};
  for (const Code& c : kCodes)
    if (c.code == word(4)) {
      m_layout = 29;
      m_chipId = c.id;
      m_name = c.name;
      m_dataOffset = 0;
      m_dataLength = Clamp(m_fileSize);
      m_trailerOffset = Clamp(m_fileSize - 20);
      m_trailerLength = 20;
      return true;
    }
  m_name = "Error";
  return false;
}

// Returns the layout, or -1 when the path is empty or the file cannot be opened or measured.
// Unknown contents are no failure and give layout 0.
int C_BinaryFileIdentifier::Identify(const char* path) {
  Reset();
  m_path = path ? path : "";
  if (m_path.empty() || !pfs::IsReadableRegularFile(pfs::ResolvePath(m_path))) return -1;
  FILE* f = pfs::OpenFile(m_path, "rb");
  if (!f) return -1;
  const size_t got = std::fread(m_header, 1, kQFHeaderSize, f);
  // A partly read header is wiped so that the header getters do not see a fragment of a short
  // file.
  if (got != static_cast<size_t>(kQFHeaderSize)) std::memset(m_header, 0, sizeof m_header);
  if (std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return -1;
  }
  const long end = std::ftell(f);
  if (end < 0) {
    std::fclose(f);
    return -1;
  }
  m_fileSize = end;
  if (got == static_cast<size_t>(kQFHeaderSize) && IsQFHeader(m_header)) {
    ProbeHeader();
    // ProbeHeader sets the lengths but not the data's offset; layout 20 may move it below.
    m_dataOffset = kQFHeaderSize;
    if (m_layout == 20) {
      // A block table right after the header gives the data's place; entries outside the file are ignored.
      const uint32_t word = HeaderWord(m_header, 8);
      if (word != 0) {
        m_blockTable = std::make_unique<C_BlockTable>();
        if (!m_blockTable->Read(f, kQFHeaderSize, m_fileSize)) m_blockTable.reset();
      }
      const C_BlockTable::Entry* first = m_blockTable ? m_blockTable->GetAt(0) : nullptr;
      if (first) {
        // An entry that points past the end of the file leaves the offset right after the header.
        if (first->dataOffset <= m_fileSize) m_dataOffset = Clamp(first->dataOffset);
      } else if (word != 0 && word < static_cast<uint32_t>(kQFHeaderSize)) {
        // Without a table entry, a small word moves the start back into the header by that many
        // bytes.
        m_dataOffset = kQFHeaderSize - static_cast<int>(word);
      }
      // The start may have moved, so the length is cut to what follows it: offset 600 in a file of
      // 1000 bytes leaves at most 400.
      m_dataLength = static_cast<int>(std::min<int64_t>(m_dataLength, m_fileSize - m_dataOffset));
    }
    m_chipId = GetHeaderChipID();
    // Takes exactly 16 bytes, so zero bytes inside the field become part of the name.
    m_name = std::string(reinterpret_cast<const char*>(m_header) + 196, 16);
  } else if (!ProbeK5Trailer(f) && !ProbeK509Trailer(f)) {
    m_layout = 0;
    m_name = "Binary Code";
    m_chipId = 0;
    m_dataOffset = 0;
    m_dataLength = Clamp(m_fileSize);
    m_trailerOffset = m_trailerLength = 0;
  }
  std::fclose(f);
  return m_layout;
}

bool C_BinaryFileIdentifier::LoadData() {
  // A load is tried once per Identify. Later calls repeat its outcome: no bytes means failure
  // unless the file itself is empty.
  if (m_loaded) return !m_data.empty() || m_fileSize == 0;
  m_loaded = true;
  if (m_path.empty() || m_fileSize > kMaxLoadedFileSize) return false;
  std::string bytes;
  // A size other than the one Identify measured means the file has changed, and the offsets no
  // longer belong to it.
  if (!pfs::ReadFileBytes(m_path, bytes) || static_cast<int64_t>(bytes.size()) != m_fileSize) {
    m_data.clear();
    return false;
  }
  m_data.assign(bytes.begin(), bytes.end());
  return true;
}

const uint8_t* C_BinaryFileIdentifier::GetData() {
  if (m_layout < 0 || !LoadData()) return nullptr;
  // Added in 64 bits, since two large ints could overflow.
  if (m_dataOffset < 0 || static_cast<int64_t>(m_dataOffset) + m_dataLength > m_fileSize) return nullptr;
  // Gives an empty file a non-null pointer, so null keeps meaning failure. The byte is no data of
  // the file.
  static const uint8_t kEmpty = 0;
  return m_data.empty() ? &kEmpty : m_data.data() + m_dataOffset;
}

// Returns 1 for a match, 0 for a mismatch and -1 when there is nothing to check; sum is left alone
// in the last case.
int C_BinaryFileIdentifier::VerifyFileSum(uint16_t& sum) {
  if (m_layout < 0 || !LoadData() || m_data.size() < 2) return -1;
  // The last two bytes hold the stored sum, low byte first, and are left out: 01 02 03 06 00 adds
  // up to 6 and matches.
  sum = ByteSum16(m_data.data(), m_data.size() - 2);
  const uint16_t stored = static_cast<uint16_t>(m_data[m_data.size() - 2] | (m_data[m_data.size() - 1] << 8));
  return sum == stored ? 1 : 0;
}
