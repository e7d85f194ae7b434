// C_MidiEvent: byte form, delta times, predicates and the length and running-status rules.
#include "melody/midi/midi_event.h"

#include <cstring>

namespace midi {

// Converts MIDI events between file bytes and objects. The midi functions handle variable-length
// numbers, which carry seven bits a byte with the top bit set on all but the last (81 48 is 200),
// as well as event lengths and running status. C_MidiEvent keeps its status byte first in its
// data, with the delta stored apart, and its predicates and payload readers work from those bytes.
// Running status lives with the caller, who passes the same variable for event after event.
int ReadVarLen(const uint8_t* bytes, size_t available, uint32_t* value) {
  uint32_t v = 0;
  for (size_t i = 0; i < available && i < 4; ++i) {
    v = (v << 7) | (bytes[i] & 0x7F);
    if ((bytes[i] & 0x80) == 0) {
      *value = v;
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}

// Tests seven-bit groups from the top: 127 takes one byte, 128 two, 16383 still two and 16384
// three. Bits above the 28 that four bytes can carry are dropped.
int VarLenSize(uint32_t value) {
  value &= 0x0FFFFFFF;
  if (value & 0x0FE00000) return 4;
  if (value & 0x001FC000) return 3;
  if (value & 0x00003F80) return 2;
  return 1;
}

// Writes the highest group first: 200 becomes 81 48. The buffer needs room for up to four bytes.
int WriteVarLen(uint32_t value, uint8_t* out) {
  value &= 0x0FFFFFFF;
  int n = VarLenSize(value);
  for (int i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>((value >> (7 * (n - 1 - i))) & 0x7F);
    if (i + 1 < n) b |= 0x80;
    out[i] = b;
  }
  return n;
}

// The result counts the status byte, while available counts only what follows it. A tempo event FF
// 51 03 with three payload bytes gives 2 + 1 + 3 = 6 and needs 5 bytes available.
size_t EventLength(uint8_t status, const uint8_t* after, size_t available) {
  size_t n = 0;
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    uint8_t kind = status & 0xF0;
    // Program change and channel pressure carry one data byte, the other channel messages two.
    n = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
  } else if (status == 0xF0 || status == 0xF7) {
    uint32_t len = 0;
    int vl = ReadVarLen(after, available, &len);
    if (vl == 0) return 0;
    n = 1 + static_cast<size_t>(vl) + len;
  } else if (status == 0xFF) {
    if (available < 1) return 0;
    uint32_t len = 0;
    int vl = ReadVarLen(after + 1, available - 1, &len);
    if (vl == 0) return 0;
    n = 2 + static_cast<size_t>(vl) + len;
  } else if (status == 0xF1 || status == 0xF3) {
    n = 2;
  } else if (status == 0xF2) {
    n = 3;
  } else {
    n = 1;
  }
  if (n - 1 > available) return 0;
  // Data bytes of channel and common messages are below 0x80: anything else is no MIDI data and
  // could not be written back with running status.
  if (status < 0xF0 || (status >= 0xF1 && status <= 0xF3))
    for (size_t i = 0; i + 1 < n; ++i)
      if (after[i] >= 0x80) return 0;
  return n;
}

void UpdateRunningStatusOnRead(uint8_t status, uint8_t* running) {
  // Reading stays lenient: a channel event may follow a meta event without its status byte.
  if (status >= 0xF8) return;
  *running = status >= 0xF0 ? 0 : status;
}

// Written in turn, 90, 90, FF, 90 keep, omit, keep and keep their status bytes, as FF clears the
// running status. The caller starts with *running at 0, which equals no status byte.
bool OmitStatusOnWrite(uint8_t status, uint8_t* running) {
  if (status == 0xFF || (status >= 0xF0 && status <= 0xF7)) {
    *running = 0;
    return false;
  }
  // Real-time messages are written in full and leave the running status as it was.
  if (status >= 0xF8) return false;
  if (status == *running) return true;
  *running = status;
  return false;
}

}  // namespace midi

// With null bytes only the size is set and the caller must fill the contents. The source must not
// be this object's own buffer, since the old heap block is freed before the copy.
void C_MidiBytes::assign(const uint8_t* bytes, size_t n) {
  if (n > kInline) {
    m_heap.reset(new uint8_t[n]);
  } else {
    // data() prefers the heap whenever it is set, so a short message has to release it to be kept
    // inline.
    m_heap.reset();
  }
  m_size = n;
  if (n && bytes) std::memcpy(data(), bytes, n);
}

// The old data is cleared first, so a refused call leaves the event empty.
bool C_MidiEvent::SetData(const uint8_t* bytes, int length) {
  m_data.clear();
  if (length <= 0 || bytes == nullptr) return false;
  m_data.assign(bytes, static_cast<size_t>(length));
  return true;
}

// length includes the status byte: a note-on passes 3 with two bytes behind the pointer.
bool C_MidiEvent::SetDataWithStatus(uint8_t status, const uint8_t* bytes, int length) {
  m_data.clear();
  if (length <= 0 || (length > 1 && bytes == nullptr)) return false;
  m_data.assign(nullptr, static_cast<size_t>(length));
  m_data[0] = status;
  if (length > 1) std::memcpy(m_data.data() + 1, bytes, static_cast<size_t>(length - 1));
  return true;
}

int C_MidiEvent::ReadDelta(const uint8_t* bytes, size_t available) {
  uint32_t v = 0;
  int n = midi::ReadVarLen(bytes, available, &v);
  if (n > 0) m_delta = v;
  return n;
}

int C_MidiEvent::WriteDelta(uint8_t* buffer) const { return midi::WriteVarLen(m_delta, buffer); }

int C_MidiEvent::GetDeltaLength() const { return midi::VarLenSize(m_delta); }

int C_MidiEvent::GetSize() const { return GetDeltaLength() + GetDataLength(); }

// The buffer must hold GetSize() bytes, or one less without the status. Delta 200 with 90 3C 40
// writes 81 48 90 3C 40, length 5; omitting the status gives 4.
bool C_MidiEvent::Write(uint8_t* buffer, int* outLength, bool omitStatus) const {
  if (buffer == nullptr) return false;
  int n = WriteDelta(buffer);
  size_t skip = omitStatus && !m_data.empty() ? 1 : 0;
  if (m_data.size() > skip) std::memcpy(buffer + n, m_data.data() + skip, m_data.size() - skip);
  if (outLength) *outLength = GetSize() - static_cast<int>(skip);
  return true;
}

// 0xFF means no channel, as for an empty event or a system or meta message.
uint8_t C_MidiEvent::GetChannel() const {
  if (m_data.empty() || m_data[0] >= 0xF0) return 0xFF;
  return m_data[0] & 0x0F;
}

void C_MidiEvent::SetChannel(uint8_t channel) {
  if (m_data.empty() || m_data[0] >= 0xF0 || m_data[0] < 0x80) return;
  m_data[0] = static_cast<uint8_t>((m_data[0] & 0xF0) | (channel & 0x0F));
}

bool C_MidiEvent::IsEndOfTrack() const {
  return m_data.size() == 3 && m_data[0] == 0xFF && m_data[1] == 0x2F && m_data[2] == 0x00;
}

// A note-on with velocity 0 counts as a note-off, so IsNoteOff accepts it instead.
bool C_MidiEvent::IsNoteOn() const { return m_data.size() == 3 && GetKind() == 0x90 && m_data[2] != 0; }

bool C_MidiEvent::IsNoteOff() const {
  return m_data.size() == 3 && (GetKind() == 0x80 || (GetKind() == 0x90 && m_data[2] == 0));
}

bool C_MidiEvent::IsTempo() const { return GetStatus() == 0xFF && At(1) == 0x51; }

bool C_MidiEvent::IsController(uint8_t number) const {
  return GetKind() == 0xB0 && m_data.size() >= 3 && m_data[1] == number;
}

bool C_MidiEvent::GetMasterVolumeBytes(uint8_t* x, uint8_t* y) const {
  if (GetStatus() != 0xF0) return false;
  // Either the message right after F0, or behind the length field of a file's F0 event.
  size_t starts[2] = {1, 0};
  uint32_t len = 0;
  int vl = midi::ReadVarLen(m_data.data() + 1, m_data.size() - 1, &len);
  starts[1] = vl > 0 ? 1 + static_cast<size_t>(vl) : 0;
  for (size_t s : starts) {
    if (s == 0) continue;
    // In F0 07 7F 7F 04 01 x y F7 the length field takes one byte, so the message starts at 2. The
    // byte at s + 1, the device, may have any value.
    if (s + 5 < m_data.size() && m_data[s] == 0x7F && m_data[s + 2] == 0x04 && m_data[s + 3] == 0x01) {
      if (s != 1 && len < 6) continue;  // the length must cover the message
      if (x) *x = m_data[s + 4];
      if (y) *y = m_data[s + 5];
      return true;
    }
  }
  return false;
}

bool C_MidiEvent::IsMasterVolume() const { return GetMasterVolumeBytes(nullptr, nullptr); }

// IsMeta guarantees two bytes, so size - 2 cannot wrap. The payload points into the event's own
// data and is valid only until that data changes.
bool C_MidiEvent::GetMetaPayload(const uint8_t** payload, uint32_t* length) const {
  if (!IsMeta()) return false;
  uint32_t len = 0;
  int vl = midi::ReadVarLen(m_data.data() + 2, m_data.size() - 2, &len);
  if (vl == 0) return false;
  size_t start = 2 + static_cast<size_t>(vl);
  if (start > m_data.size() || len > m_data.size() - start) return false;
  if (payload) *payload = m_data.data() + start;
  if (length) *length = len;
  return true;
}

uint32_t C_MidiEvent::GetTempoValue() const {
  if (!IsTempo()) return 0;
  const uint8_t* p = nullptr;
  uint32_t len = 0;
  if (!GetMetaPayload(&p, &len) || len < 3) return 0;
  // The payload 07 A1 20 gives 500000; bytes after the third are ignored.
  return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}
