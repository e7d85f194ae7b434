// The wizard settings and pin map chunks: layout, bounded reading, and the transfer to and from the accessor.
#include "lumetra/model/lmt_wizard_file.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "audio/byte_order.h"
#include "base/path_text.h"
#include "lumetra/model/lmt_info_file.h"
#include "platform/sys/text.h"

namespace {

// Moves pin settings between the accessor, an in-memory settings struct and enciphered chunks.
// Saving collects the accessor's state, lays out the offsets, writes plain bytes and enciphers
// them. Loading parses the whole deciphered chunk into the struct before Apply changes the
// accessor, so a rejected chunk alters no setting. The pin map is a separate fixed-size chunk with
// two 32-bit values per pin, and reading it changes only pins whose mode is not 0 at that moment.
// In this table a name's index is its stored timer code, so reordering the names would change the
// meaning of saved files.
const char* const kTimerNames[] = {"", LMT_TIMER_TM0, LMT_TIMER_TM1, LMT_TIMER_TMG0, LMT_TIMER_TMG1, LMT_TIMER_FXF10};

I_PinSettingAccessor* AccessorOf(I_PinPropertySetting* setting) { return QueryPinSettingAccessor(setting); }

}  // namespace

// Blanks around the name and letter case are ignored. Null and unknown names give 0, which
// LMT_TimerName turns into an empty text.
uint32_t LMT_TimerCode(const char* name) {
  if (!name) return 0;
  const std::string s = cu_text::Trimmed(name);
  for (uint32_t code = 1; code <= 5; ++code)
    if (sys::EqualNoCase(s, kTimerNames[code])) return code;
  return 0;
}

const char* LMT_TimerName(uint32_t code) { return code >= 1 && code <= 5 ? kTimerNames[code] : ""; }

// ---------------------------------------------------------------------------------------------

void C_LMTWizardFileDataV1_00::Layout(const S_LMTWizardSettings& s) {
  // The parts follow each other without gaps: header, global block, pin records, the items of all
  // pins, trailer. Each offset is the end of the part before it, so the order of these assignments
  // matters.
  m_globalOffset = LMT_WIZARD_HEADER_SIZE;
  m_pinOffset = m_globalOffset + LMT_WIZARD_GLOBAL_SIZE;
  m_itemOffset = m_pinOffset + LMT_WIZARD_PIN_RECORD_SIZE * static_cast<uint32_t>(s.pins.size());
  uint32_t items = 0;
  for (const auto& p : s.pins) items += static_cast<uint32_t>(p.items.size());
  m_trailerOffset = m_itemOffset + LMT_WIZARD_ITEM_SIZE * items;
}

uint32_t C_LMTWizardFileDataV1_00::GetSize(const S_LMTWizardSettings& s) {
  Layout(s);
  return m_trailerOffset + LMT_WIZARD_TRAILER_SIZE;
}

void C_LMTWizardFileDataV1_00::Write(const S_LMTWizardSettings& s, uint8_t* plain) {
  // GetSize also sets the four offsets written into the header below. The plain buffer must hold
  // at least this many bytes.
  const uint32_t size = GetSize(s);
  LeWriter out(size);
  out.Bytes("LMT", 3);
  out.U16(LMT_WIZARD_HEADER_SIZE);
  out.U16(1);
  out.U32(m_globalOffset);
  out.U32(m_pinOffset);
  out.U32(m_itemOffset);
  out.U32(m_trailerOffset);
  // The fields so far take 23 bytes; nine zeros bring the header to 32.
  out.Zeros(9);
  out.U16(LMT_WIZARD_GLOBAL_SIZE);
  out.U32(s.timerCode);
  out.U32(s.global32);
  out.U16(s.globalA);
  out.U16(s.globalB);
  out.U16(static_cast<uint16_t>(s.pins.size()));
  for (const auto& p : s.pins) {
    out.U16(LMT_WIZARD_PIN_RECORD_SIZE);
    out.U8(p.pin);
    // The mode is written as 1 because Collect takes only pins of that mode.
    out.U8(1);
    out.U16(p.value);
    out.Bytes(p.bytes, 5);
    out.U16(p.recordValue);
    out.U16(p.steps);
    out.U16(static_cast<uint16_t>(p.items.size()));
    // These last two bytes are at offsets 17 and 18 of the record; the reader accepts records that
    // end before them.
    out.U8(p.pinByte);
    out.U8(p.level);
  }
  // Items carry no pin number. They must be written in the order of the pin records, since the
  // reader hands them out by each record's count.
  for (const auto& p : s.pins)
    for (const auto& item : p.items) {
      out.U16(LMT_WIZARD_ITEM_SIZE);
      // Only the low 16 bits of the value are kept, in a 32-bit field: 0x12345 is stored as
      // 0x2345.
      out.U32(item.value & 0xFFFFu);
      out.U16(item.level);
    }
  out.U16(LMT_WIZARD_TRAILER_SIZE);
  out.U8(s.trailerFlag);
  out.U8(s.trailerA);
  out.U8(s.trailerB);
  out.U32(s.trailer32);
  out.Bytes(s.trailerBytes, 4);
  std::memcpy(plain, out.Data().data(), out.Size());
}

int C_LMTWizardFileDataV1_00::Read(const uint8_t* p, uint32_t length, S_LMTWizardSettings* s) {
  if (!p || length < LMT_WIZARD_HEADER_SIZE || !LMT_IsVersion1(p, length, "LMT")) return LMT_WIZARD_REJECTED;
  m_globalOffset = LeReader::U32At(p + 7);
  m_pinOffset = LeReader::U32At(p + 11);
  m_itemOffset = LeReader::U32At(p + 15);
  m_trailerOffset = LeReader::U32At(p + 19);
  // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFFF plus 16 would wrap to 15 and
  // pass.
  auto fits = [length](uint64_t at, uint64_t n) { return at + n <= length; };

  // Everything is parsed into a local object and moved to the caller's at the end, so a rejection
  // halfway leaves *s unchanged.
  S_LMTWizardSettings r;
  if (!fits(m_globalOffset, LMT_WIZARD_GLOBAL_SIZE)) return LMT_WIZARD_REJECTED;
  const uint8_t* g = p + m_globalOffset;
  r.timerCode = LeReader::U32At(g + 2);
  r.global32 = LeReader::U32At(g + 6);
  r.globalA = LeReader::U16At(g + 10);
  r.globalB = LeReader::U16At(g + 12);
  const uint16_t k = LeReader::U16At(g + 14);

  uint64_t at = m_pinOffset;
  for (uint16_t i = 0; i < k; ++i) {
    if (!fits(at, 2)) return LMT_WIZARD_REJECTED;
    const uint16_t size = LeReader::U16At(p + at);
    // A record must reach its item count; shorter ones cannot be read.
    if (size < 17 || !fits(at, size)) return LMT_WIZARD_REJECTED;
    const uint8_t* q = p + at;
    S_LMTWizardSettings::Pin pin;
    // The size is kept because Apply uses it to tell a stored trailing byte from one the record
    // did not have.
    pin.size = size;
    pin.pin = q[2];
    pin.mode = q[3];
    pin.value = LeReader::U16At(q + 4);
    std::memcpy(pin.bytes, q + 6, 5);
    pin.recordValue = LeReader::U16At(q + 11);
    pin.steps = LeReader::U16At(q + 13);
    // Only the number of items is known here; the second pass fills them in.
    pin.items.resize(LeReader::U16At(q + 15));
    if (size > 17) pin.pinByte = q[17];
    if (size > 18) pin.level = q[18];
    if (pin.pin >= LMT_EMULATOR_PIN_COUNT) return LMT_WIZARD_REJECTED;
    r.pins.push_back(std::move(pin));
    // Stepping by the record's own size lets longer records pass, with their extra bytes skipped.
    at += size;
  }
  // The items form one run for all pins, so the position carries on from pin to pin and is not
  // reset.
  at = m_itemOffset;
  for (auto& pin : r.pins)
    for (auto& item : pin.items) {
      if (!fits(at, 2)) return LMT_WIZARD_REJECTED;
      const uint16_t size = LeReader::U16At(p + at);
      if (size < LMT_WIZARD_ITEM_SIZE || !fits(at, size)) return LMT_WIZARD_REJECTED;
      item.value = LeReader::U32At(p + at + 2);
      item.level = static_cast<BYTE>(LeReader::U16At(p + at + 6));
      at += size;
    }
  if (!fits(m_trailerOffset, 2)) return LMT_WIZARD_REJECTED;
  const uint8_t* t = p + m_trailerOffset;
  r.trailerSize = LeReader::U16At(t);
  if (r.trailerSize < 9 || !fits(m_trailerOffset, r.trailerSize)) return LMT_WIZARD_REJECTED;
  r.trailerFlag = t[2];
  r.trailerA = t[3];
  r.trailerB = t[4];
  r.trailer32 = LeReader::U32At(t + 5);
  // A trailer of 9 bytes ends before the four extra bytes. Sizes between that and the full trailer
  // are refused, as they would cut those bytes short.
  if (r.trailerSize > 9) {
    if (r.trailerSize < LMT_WIZARD_TRAILER_SIZE) return LMT_WIZARD_REJECTED;
    std::memcpy(r.trailerBytes, t + 9, 4);
  }
  *s = std::move(r);
  return LMT_WIZARD_OK;
}

// ---------------------------------------------------------------------------------------------

bool C_LMTWizardFile::Collect(I_PinSettingAccessor* a, S_LMTWizardSettings* s) {
  if (!a || !s) return false;
  *s = S_LMTWizardSettings();
  s->timerCode = LMT_TimerCode(a->GetTimerName());
  a->GetGlobalSetting(&s->global32, &s->globalA, &s->globalB);
  for (int pin = 0; pin < LMT_EMULATOR_PIN_COUNT; ++pin) {
    S_LMTWizardSettings::Pin p;
    const S_PinSettingRecord* r =
        a->GetPinSettingItems(pin, &p.value, &p.bytes[0], &p.bytes[1], &p.bytes[2], &p.bytes[3], &p.bytes[4]);
    // Pins of another mode are left out of the chunk, so after loading it they end up with mode 0.
    if (!r || r->mode != 1) continue;
    p.pin = static_cast<uint8_t>(pin);
    p.recordValue = r->value;
    p.steps = r->steps;
    p.level = r->level;
    p.pinByte = a->GetPinByte(pin);
    // The item count is stored in 16 bits.
    const DWORD count = r->items ? (r->itemCount > 0xFFFF ? 0xFFFF : r->itemCount) : 0;
    // The items are copied, so the settings do not point into the accessor's array. Without an
    // array the count is 0 and the list is empty.
    p.items.assign(r->items, r->items + count);
    s->pins.push_back(std::move(p));
  }
  a->GetTrailerSetting(&s->trailerFlag, &s->trailerA, &s->trailerB, &s->trailer32, s->trailerBytes);
  return true;
}

// Replaces the wizard settings and does not merge them: a configured pin that s does not name
// stays cleared. The accessor must not be null.
void C_LMTWizardFile::Apply(I_PinSettingAccessor* a, const S_LMTWizardSettings& s) {
  // Every configured pin first loses its wizard setting: mode 0, no items, other values kept.
  for (int pin = 0; pin < LMT_EMULATOR_PIN_COUNT; ++pin) {
    WORD v = 0;
    BYTE b[5] = {};
    const S_PinSettingRecord* r = a->GetPinSettingItems(pin, &v, &b[0], &b[1], &b[2], &b[3], &b[4]);
    if (!r || r->mode == 0) continue;
    S_PinSettingRecord cleared = *r;
    cleared.mode = 0;
    cleared.itemCount = 0;
    cleared.items = nullptr;
    a->SetPinSettingItems(pin, v, b[0], b[1], b[2], b[3], b[4], &cleared);
  }
  a->SetTimerName(LMT_TimerName(s.timerCode));
  a->SetGlobalSetting(s.global32, s.globalA, s.globalB);
  for (const auto& p : s.pins) {
    WORD v = 0;
    BYTE b[5] = {};
    const S_PinSettingRecord* current = a->GetPinSettingItems(p.pin, &v, &b[0], &b[1], &b[2], &b[3], &b[4]);
    S_PinSettingRecord r{};
    r.mode = 1;
    // The pin keeps its present event code. Without a record the code is 253 minus the pin, so pin
    // 3 gets 250, the same mapping PinEventValueToLevel reverses.
    r.eventCode = current ? current->eventCode : static_cast<BYTE>(253 - p.pin);
    r.value = p.recordValue;
    r.steps = static_cast<BYTE>(p.steps);
    // A record too short to hold the level leaves the present one in place; the pin byte below
    // follows the same rule.
    r.level = p.size > 18 ? p.level : (current ? current->level : 0);
    // The record points into this copy, so it must live until SetPinSettingItems has returned.
    std::vector<S_PinSettingItem> items(p.items);
    r.itemCount = static_cast<DWORD>(items.size());
    r.items = items.empty() ? nullptr : items.data();
    a->SetPinSettingItems(p.pin, p.value, p.bytes[0], p.bytes[1], p.bytes[2], p.bytes[3], p.bytes[4], &r);
    if (p.size > 17) a->SetPinByte(p.pin, p.pinByte);
  }
  BYTE d[4];
  BYTE flag = 0, ta = 0, tb = 0;
  DWORD t32 = 0;
  // The present four bytes are fetched first, so that a short trailer passes them back unchanged.
  a->GetTrailerSetting(&flag, &ta, &tb, &t32, d);
  if (s.trailerSize > 9) std::memcpy(d, s.trailerBytes, 4);
  a->SetTrailerSetting(s.trailerFlag, s.trailerA, s.trailerB, s.trailer32, d);
}

uint32_t C_LMTWizardFile::GetSize() {
  I_PinSettingAccessor* a = AccessorOf(m_setting);
  S_LMTWizardSettings s;
  if (!Collect(a, &s)) return 0;
  C_LMTWizardFileDataV1_00 data;
  return data.GetSize(s);
}

int C_LMTWizardFile::Write(uint8_t* out, uint32_t length) {
  if (!m_setting) return LMT_WIZARD_REJECTED;
  I_PinSettingAccessor* a = AccessorOf(m_setting);
  if (!a) return LMT_WIZARD_NO_ACCESSOR;
  try {
    S_LMTWizardSettings s;
    Collect(a, &s);
    C_LMTWizardFileDataV1_00 data;
    // The settings are collected anew here, so a change since the caller asked for the size can
    // make its buffer too small, which is reported as a bad buffer.
    const uint32_t size = data.GetSize(s);
    if (!out || length < size) return LMT_WIZARD_BAD_BUFFER;
    // The buffer has the caller's full length and all of it is enciphered, so surplus bytes
    // decipher to zeros.
    std::vector<uint8_t> plain(length, 0);
    data.Write(s, plain.data());
    LMT_EncipherChunk(plain.data(), out, length);
    return LMT_WIZARD_OK;
  } catch (const std::bad_alloc&) {
    return LMT_WIZARD_NO_MEMORY;
  }
}

int C_LMTWizardFile::Read(const uint8_t* content, uint32_t length) {
  if (!content) return LMT_WIZARD_REJECTED;
  try {
    std::vector<uint8_t> plain(length, 0);
    LMT_DecipherChunk(content, plain.data(), length);
    C_LMTWizardFileDataV1_00 data;
    S_LMTWizardSettings s;
    int code = data.Read(plain.data(), length, &s);
    if (code) return code;
    // The accessor is looked up after parsing, so a malformed chunk is reported as rejected even
    // when there is no accessor.
    I_PinSettingAccessor* a = AccessorOf(m_setting);
    if (!a) return LMT_WIZARD_NO_ACCESSOR;
    Apply(a, s);
    return LMT_WIZARD_OK;
  } catch (const std::bad_alloc&) {
    return LMT_WIZARD_NO_MEMORY;
  }
}

// ---------------------------------------------------------------------------------------------

int C_LMTPinMapFile::Write(uint8_t* out, uint32_t length) {
  if (!m_setting) return LMT_WIZARD_REJECTED;
  I_PinSettingAccessor* a = AccessorOf(m_setting);
  if (!a) return LMT_WIZARD_NO_ACCESSOR;
  if (!out || length < LMT_PIN_MAP_SIZE) return LMT_WIZARD_BAD_BUFFER;
  uint8_t plain[LMT_PIN_MAP_SIZE] = {};
  for (int pin = 0; pin < LMT_EMULATOR_PIN_COUNT; ++pin) {
    WORD v = 0;
    BYTE b[4] = {};
    DWORD low = 0, high = 0;
    a->GetPinSetting(pin, &v, &b[0], &b[1], &b[2], &b[3], &low, &high);
    // Each pin takes eight bytes, low value first: pin 3 is at 24 and 28. Read uses the same
    // places.
    LeWriter::U32To(plain + 8 * pin, low);
    LeWriter::U32To(plain + 8 * pin + 4, high);
  }
  // Only the map itself is enciphered; bytes behind it stay plain zeros.
  std::memset(out, 0, length);
  LMT_EncipherChunk(plain, out, LMT_PIN_MAP_SIZE);
  return LMT_WIZARD_OK;
}

int C_LMTPinMapFile::Read(const uint8_t* content, uint32_t length) {
  I_PinSettingAccessor* a = AccessorOf(m_setting);
  // Unlike Write, a missing setting object counts as success, as there is nothing to load into.
  if (!a) return m_setting ? LMT_WIZARD_NO_ACCESSOR : LMT_WIZARD_OK;
  // A missing or short chunk also counts as success and leaves every pin as it is.
  if (!content || length < LMT_PIN_MAP_SIZE) return LMT_WIZARD_OK;
  uint8_t plain[LMT_PIN_MAP_SIZE];
  LMT_DecipherChunk(content, plain, LMT_PIN_MAP_SIZE);
  for (int pin = 0; pin < LMT_EMULATOR_PIN_COUNT; ++pin) {
    WORD v = 0;
    BYTE b[4] = {};
    DWORD low = 0, high = 0;
    // The present values are fetched because SetPinSetting takes the full set; only the low and
    // high values come from the chunk.
    const S_PinSettingRecord* r = a->GetPinSetting(pin, &v, &b[0], &b[1], &b[2], &b[3], &low, &high);
    if (!r || r->mode == 0) continue;
    S_PinSettingRecord copy = *r;
    // The items are copied so that the record handed back does not point into the accessor's own
    // array while it is being set.
    std::vector<S_PinSettingItem> items;
    if (r->items && r->itemCount) items.assign(r->items, r->items + r->itemCount);
    copy.items = items.empty() ? nullptr : items.data();
    a->SetPinSetting(pin, v, b[0], b[1], b[2], b[3], LeReader::U32At(plain + 8 * pin),
                     LeReader::U32At(plain + 8 * pin + 4), &copy);
  }
  return LMT_WIZARD_OK;
}
