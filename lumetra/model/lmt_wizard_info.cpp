// The wizard information: record layouts of "LMTI", the bounded parser and the table normalization.
#include "lumetra/model/lmt_wizard_info.h"

#include <algorithm>
#include <cstring>

#include "audio/byte_order.h"

namespace {

// Turns the wizard information into a chain of records, each a 38-byte header and a body, and
// back. Write normalizes the tables through GetSize, builds the whole chain in a little-endian
// writer and copies it into the caller's buffer. Parse walks a chain within the given length and
// merges it into the current state: pins, LED descriptions and palettes replace their
// counterparts, while colour lists and tables are appended, so call Reset before reading another
// content. The sizes in GetSize, the fields in Write and the offsets in Parse describe one layout
// and must change together.
enum { kTypeListA = 0, kTypeListB = 1, kTypeListC = 2, kTypeLed = 3, kTypeColours = 4, kTypeTable = 6, kTypePalette = 7 };

uint32_t U32(const uint8_t* p) { return LeReader::U32At(p); }

// 7 + 3 + 4 + 4 + 20 bytes make up LMT_WIZINFO_HEADER_SIZE and put a at offset 10 and b at 14,
// where Parse reads the type and the body length. The leading record carries the header size and
// the total size there instead.
void Header(LeWriter& out, const char* tag, uint32_t a, uint32_t b) {
  out.Bytes(tag, 7);
  out.Zeros(3);
  out.U32(a);
  out.U32(b);
  out.Zeros(20);
}

uint32_t LedKey(const C_LMTWizardInfo::LedDescription& d) { return U32(d.data() + 10); }
uint32_t LedCount(const C_LMTWizardInfo::LedDescription& d) { return U32(d.data() + 17); }

// An item takes 3 + 8 + 5 = 16 bytes, the stride GetSize and Parse count with; ReadItem ignores
// the last five.
void WriteItem(LeWriter& out, const C_LMTWizardInfo::TableItem& i) {
  out.U8(i.first);
  out.U8(i.second);
  out.U8(i.value);
  out.U32(i.a);
  out.U32(i.b);
  out.Zeros(5);
}

C_LMTWizardInfo::TableItem ReadItem(const uint8_t* p) {
  C_LMTWizardInfo::TableItem i;
  i.first = p[0];
  i.second = p[1];
  i.value = p[2];
  i.a = U32(p + 3);
  i.b = U32(p + 7);
  return i;
}

// A pin already in the list keeps its place and gets the new entry; an unknown one goes to the
// end, so a list filled through here holds a pin once.
template <class List, class Entry>
void UpdateOrAppend(List& list, const Entry& entry) {
  for (auto& e : list)
    if (e.pin == entry.pin) {
      e = entry;
      return;
    }
  list.push_back(entry);
}

}  // namespace

void C_LMTWizardInfo::Reset() {
  m_listARead = m_listBRead = m_ledRead = m_ledFlagRead = m_paletteRead = 0;
  for (auto& p : m_palettes) p.clear();
  m_listA.clear();
  m_listB.clear();
  m_listC.clear();
  m_leds.clear();
  m_colourLists.clear();
  m_tables.clear();
  // Seeding in pin order fixes the record order of Write: later values for 0..31 land in place,
  // higher pins follow in order of arrival.
  for (uint8_t pin = 0; pin < 32; ++pin) {
    m_listA.push_back({pin, 0xFFFFFFu});
    m_listB.push_back(PinTriple{pin, {0, 0, 0}});
    m_listC.push_back({pin, 0});
  }
}

void C_LMTWizardInfo::SetPinListA(uint8_t pin, uint32_t value) { UpdateOrAppend(m_listA, PinValue{pin, value}); }

void C_LMTWizardInfo::SetPinListB(uint8_t pin, const uint32_t values[3]) {
  PinTriple t;
  t.pin = pin;
  for (int i = 0; i < 3; ++i) t.values[i] = values[i];
  UpdateOrAppend(m_listB, t);
}

void C_LMTWizardInfo::SetPinListC(uint8_t pin, uint32_t value) { UpdateOrAppend(m_listC, PinValue{pin, value}); }

void C_LMTWizardInfo::SetLedDescription(const uint8_t description[36]) {
  LedDescription d;
  std::memcpy(d.data(), description, 36);
  for (auto& e : m_leds)
    if (LedKey(e) == LedKey(d)) {
      e = d;
      return;
    }
  m_leds.push_back(d);
}

int C_LMTWizardInfo::GetPinListC(int pin, uint8_t* outPin, uint32_t* outValue) const {
  for (const auto& e : m_listC)
    if (e.pin == pin) {
      if (outPin) *outPin = e.pin;
      if (outValue) *outValue = e.value;
      return LMT_WIZINFO_OK;
    }
  return LMT_WIZINFO_TAG_MISSING;
}

// Rebuilds the table rows from the present LED descriptions and colour lists, carrying value, a
// and b over from old rows with the same first and second. Old rows without a counterpart are
// dropped, new ones start at zero. A table whose key has no LED description loses its LED rows,
// but one without a colour list keeps its colour rows.
void C_LMTWizardInfo::Normalize() {
  for (Table& t : m_tables) {
    uint32_t n = 0;
    for (const auto& d : m_leds)
      if (LedKey(d) == t.key) {
        n = std::min<uint32_t>(LedCount(d), LMT_WIZINFO_MAX_LEDS);
        break;
      }
    std::vector<TableItem> leds;
    for (uint32_t i = 1; i <= n; ++i) {
      TableItem item;
      // Rows are numbered in tens: LED 25 gives first = 24 % 10 = 4 and second = 24 / 10 = 2.
      item.first = static_cast<uint8_t>((i - 1) % 10);
      item.second = static_cast<uint8_t>((i - 1) / 10);
      for (const TableItem& old : t.leds)
        if (old.first == item.first && old.second == item.second) {
          item.value = old.value;
          item.a = old.a;
          item.b = old.b;
          break;
        }
      leds.push_back(item);
    }
    t.leds.swap(leds);

    for (const ColourList& list : m_colourLists) {
      if (list.id != t.key) continue;
      std::vector<TableItem> colours;
      for (const ColourEntry& e : list.entries) {
        TableItem item;
        item.first = e[0];
        item.second = e[1];
        for (const TableItem& old : t.colours)
          if (old.first == item.first && old.second == item.second) {
            item.value = old.value;
            item.a = old.a;
            item.b = old.b;
            break;
          }
        colours.push_back(item);
      }
      t.colours.swap(colours);
      // The first list with the table's id decides; a later duplicate has no effect.
      break;
    }
  }
  std::stable_sort(m_tables.begin(), m_tables.end(), [](const Table& a, const Table& b) { return a.sort < b.sort; });
}

// Each factor is the header plus the fixed part of a body, such as 43 = 38 + 5 for lists A and C
// or 82 = 38 + 44 for a table. After Reset the result is 38 + 32 x (43 + 51 + 43) + 256 x 66 =
// 21318.
uint32_t C_LMTWizardInfo::GetSize() {
  Normalize();
  uint64_t size = LMT_WIZINFO_HEADER_SIZE;
  size += 43ull * m_listA.size() + 51ull * m_listB.size() + 43ull * m_listC.size() + 74ull * m_leds.size();
  for (const auto& c : m_colourLists) size += 62 + 12ull * c.entries.size();
  for (const auto& t : m_tables) size += 82 + 16ull * (t.colours.size() + t.leds.size());
  for (const auto& p : m_palettes) size += 66 + 4ull * p.size();
  // 0 stands for a content too long for 32-bit lengths; Write refuses it.
  return size > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(size);
}

int C_LMTWizardInfo::Write(uint8_t* buffer, uint32_t length) {
  // Runs before the buffer is checked, so a refused call still rebuilds and sorts the tables.
  const uint32_t size = GetSize();
  if (!buffer || size == 0 || length < size) return LMT_WIZINFO_BAD_BUFFER;
  LeWriter out(size);
  Header(out, "WIZINFO", LMT_WIZINFO_HEADER_SIZE, size);
  for (const auto& e : m_listA) {
    Header(out, "WIZTYPE", kTypeListA, 5);
    out.U8(e.pin);
    out.U32(e.value);
  }
  for (const auto& e : m_listB) {
    Header(out, "WIZTYPE", kTypeListB, 13);
    out.U8(e.pin);
    for (uint32_t v : e.values) out.U32(v);
  }
  for (const auto& e : m_listC) {
    Header(out, "WIZTYPE", kTypeListC, 5);
    out.U8(e.pin);
    out.U32(e.value);
  }
  for (const auto& d : m_leds) {
    Header(out, "WIZTYPE", kTypeLed, 36);
    out.Bytes(d.data(), d.size());
  }
  for (const auto& c : m_colourLists) {
    const uint32_t n = static_cast<uint32_t>(c.entries.size());
    Header(out, "WIZTYPE", kTypeColours, 24 + 12 * n);
    out.Bytes("APHI", 4);
    out.U32(c.id);
    out.U32(12 * n);
    out.U32(n);
    out.U32(0);
    out.U32(0);
    for (const auto& e : c.entries) out.Bytes(e.data(), e.size());
  }
  for (const auto& t : m_tables) {
    const uint32_t a = static_cast<uint32_t>(t.colours.size()), b = static_cast<uint32_t>(t.leds.size());
    Header(out, "WIZTYPE", kTypeTable, 44 + 16 * (a + b));
    out.Bytes("CPHI", 4);
    out.U32(t.key);
    out.U32(t.sort);
    out.U32(16 * a);
    out.U32(a);
    out.U32(16 * b);
    out.U32(b);
    out.U8(t.value8);
    out.U32(t.value32);
    out.Zeros(11);
    for (const auto& i : t.colours) WriteItem(out, i);
    for (const auto& i : t.leds) WriteItem(out, i);
  }
  for (uint32_t index = 0; index < LMT_WIZINFO_PALETTES; ++index) {
    const auto& p = m_palettes[index];
    const uint32_t n = static_cast<uint32_t>(p.size());
    Header(out, "WIZTYPE", kTypePalette, 28 + 4 * n);
    out.Bytes("PALETTEI", 8);
    out.U32(index);
    out.U32(n);
    out.U32(4 * n);
    out.U32(0);
    out.U32(0);
    for (uint32_t v : p) out.U32(v);
  }
  std::memset(buffer, 0, length);
  // Only size was checked against length, so the bytes emitted above must add up to exactly what
  // GetSize counted.
  std::memcpy(buffer, out.Data().data(), out.Size());
  return LMT_WIZINFO_OK;
}

int C_LMTWizardInfo::Parse(const uint8_t* content, uint32_t length) {
  if (!content || length < LMT_WIZINFO_HEADER_SIZE) return LMT_WIZINFO_OK;
  if (std::memcmp(content, "WIZINFO", 7) != 0) return LMT_WIZINFO_TAG_MISSING;
  uint64_t at = LMT_WIZINFO_HEADER_SIZE;
  // at never passes length, because both steps forward are checked first; the unsigned subtraction
  // therefore cannot wrap.
  while (length - at >= LMT_WIZINFO_HEADER_SIZE) {
    const uint8_t* h = content + at;
    // Zero padding behind the last record, as Write leaves in a longer buffer, ends the walk here.
    if (std::memcmp(h, "WIZTYPE", 7) != 0) break;
    const uint32_t type = U32(h + 10);
    const uint64_t bodyLength = U32(h + 14);
    at += LMT_WIZINFO_HEADER_SIZE;
    if (bodyLength > length - at) break;  // a damaged record ends the parse; what was read stays
    const uint8_t* body = content + at;
    const uint32_t n = static_cast<uint32_t>(bodyLength);
    switch (type) {
      case kTypeListA:
      case kTypeListC: {
        if (n == 0) break;
        // A short body is padded with zeros: three bytes give the pin and the low 16 bits of the
        // value. Bytes past the fifth are ignored.
        uint8_t item[5] = {0, 0, 0, 0, 0};
        std::memcpy(item, body, std::min<uint32_t>(n, 5));
        PinValue v{item[0], U32(item + 1)};
        if (type == kTypeListA) {
          UpdateOrAppend(m_listA, v);
          m_listARead = 1;
        } else {
          UpdateOrAppend(m_listC, v);
        }
        break;
      }
      case kTypeListB: {
        if (n == 0) break;
        uint8_t item[13] = {};
        std::memcpy(item, body, std::min<uint32_t>(n, 13));
        PinTriple t;
        t.pin = item[0];
        for (int i = 0; i < 3; ++i) t.values[i] = U32(item + 1 + 4 * i);
        UpdateOrAppend(m_listB, t);
        m_listBRead = 1;
        break;
      }
      case kTypeLed:
        // The length test comes first because the key is read at offset 10.
        if (n >= 36 && U32(body + 10) != 0 && std::memcmp(body, "LEDA", 4) == 0) {
          SetLedDescription(body);
          m_ledRead = 1;
          if (U32(body + 6) == 1) m_ledFlagRead = 1;
        }
        break;
      case kTypeColours:
        if (n >= 24 && std::memcmp(body, "APHI", 4) == 0) {
          const uint64_t count = U32(body + 12);
          // The 64-bit product matters: with 2^30 entries, 12 x count would wrap to 0 in 32 bits
          // and pass for an empty list of 24 bytes.
          if (24 + 12 * count == n) {
            ColourList list;
            list.id = U32(body + 4);
            for (uint64_t i = 0; i < count; ++i) {
              ColourEntry e;
              std::memcpy(e.data(), body + 24 + 12 * i, 12);
              list.entries.push_back(e);
            }
            m_colourLists.push_back(std::move(list));
          }
        }
        break;
      case kTypeTable:
        if (n >= 44 && std::memcmp(body, "CPHI", 4) == 0) {
          const uint64_t a = U32(body + 16), b = U32(body + 24);
          // 64-bit sums: counts near 2^32 must not wrap into a matching length.
          if (44 + 16 * (a + b) == n) {
            Table t;
            t.key = U32(body + 4);
            t.sort = U32(body + 8);
            t.value8 = body[28];
            t.value32 = U32(body + 29);
            for (uint64_t i = 0; i < a; ++i) t.colours.push_back(ReadItem(body + 44 + 16 * i));
            for (uint64_t i = 0; i < b; ++i) t.leds.push_back(ReadItem(body + 44 + 16 * (a + i)));
            m_tables.push_back(std::move(t));
          }
        }
        break;
      case kTypePalette:
        if (n >= 28 && std::memcmp(body, "PALETTEI", 8) == 0) {
          m_paletteRead = 1;
          const uint32_t index = U32(body + 8);
          const uint64_t count = U32(body + 12);
          if (28 + 4 * count == n && index < LMT_WIZINFO_PALETTES) {
            std::vector<uint32_t> values;
            for (uint64_t i = 0; i < count; ++i) values.push_back(U32(body + 28 + 4 * i));
            m_palettes[index].swap(values);
          }
        }
        break;
      default:
        break;
    }
    // Unknown types and bodies refused above are stepped over by their stated length.
    at += bodyLength;
  }
  return LMT_WIZINFO_OK;
}
