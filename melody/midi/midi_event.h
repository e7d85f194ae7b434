// C_MidiEvent and C_MidiEventEx: one timed event of a standard MIDI file, with its byte form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class I_MidiEvent {
 public:
  virtual bool Write(uint8_t* buffer, int* outLength, bool omitStatus) const = 0;
  virtual int GetSize() const = 0;
  virtual bool SetDataWithStatus(uint8_t status, const uint8_t* bytes, int length) = 0;
  virtual bool SetData(const uint8_t* bytes, int length) = 0;
  virtual int GetDataLength() const = 0;
  // Reads a variable-length delta from at most `available` bytes; the byte count read, 0 on failure.
  virtual int ReadDelta(const uint8_t* bytes, size_t available) = 0;
  virtual void SetDelta(uint32_t delta) = 0;
  virtual int WriteDelta(uint8_t* buffer) const = 0;
  virtual uint32_t GetDelta() const = 0;
  virtual int GetDeltaLength() const = 0;
  virtual uint8_t GetStatus() const = 0;
  virtual const uint8_t* GetData() const = 0;
  virtual uint8_t GetChannel() const = 0;
  virtual uint8_t GetKind() const = 0;
  virtual bool IsEndOfTrack() const = 0;
  virtual ~I_MidiEvent() = default;
  virtual void SetChannel(uint8_t channel) = 0;
};

// Event bytes: short messages (nearly all of them) stay inside the event, longer ones on the heap.
class C_MidiBytes {
 public:
  C_MidiBytes() = default;
  C_MidiBytes(const C_MidiBytes&) = delete;
  C_MidiBytes& operator=(const C_MidiBytes&) = delete;
  void assign(const uint8_t* bytes, size_t n);
  void clear() {
    m_heap.reset();
    m_size = 0;
  }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const uint8_t* data() const { return m_heap ? m_heap.get() : m_inline; }
  uint8_t* data() { return m_heap ? m_heap.get() : m_inline; }
  uint8_t operator[](size_t i) const { return data()[i]; }
  uint8_t& operator[](size_t i) { return data()[i]; }

 private:
  static constexpr size_t kInline = 12;
  uint8_t m_inline[kInline] = {};
  std::unique_ptr<uint8_t[]> m_heap;
  size_t m_size = 0;
};

class C_MidiEvent : public I_MidiEvent {
 public:
  C_MidiEvent() = default;
  ~C_MidiEvent() override = default;

  bool Write(uint8_t* buffer, int* outLength, bool omitStatus) const override;
  int GetSize() const override;
  bool SetDataWithStatus(uint8_t status, const uint8_t* bytes, int length) override;
  bool SetData(const uint8_t* bytes, int length) override;
  int GetDataLength() const override { return static_cast<int>(m_data.size()); }
  int ReadDelta(const uint8_t* bytes, size_t available) override;
  void SetDelta(uint32_t delta) override { m_delta = delta; }
  int WriteDelta(uint8_t* buffer) const override;
  uint32_t GetDelta() const override { return m_delta; }
  int GetDeltaLength() const override;
  uint8_t GetStatus() const override { return m_data.empty() ? 0 : m_data[0]; }
  const uint8_t* GetData() const override { return m_data.data(); }
  uint8_t GetChannel() const override;
  uint8_t GetKind() const override { return m_data.empty() ? 0 : static_cast<uint8_t>(m_data[0] & 0xF0); }
  bool IsEndOfTrack() const override;
  void SetChannel(uint8_t channel) override;

  // Byte i of the data, 0 past its end.
  uint8_t At(size_t i) const { return i < m_data.size() ? m_data[i] : 0; }
  uint8_t* MutableData() { return m_data.data(); }

  bool IsNoteOn() const;
  bool IsNoteOff() const;
  bool IsTempo() const;
  bool IsNrpnMsb() const { return IsController(99); }
  bool IsNrpnLsb() const { return IsController(98); }
  bool IsPitchBend() const { return GetKind() == 0xE0 && m_data.size() >= 3; }
  bool IsVolume() const { return IsController(7); }
  bool IsSustain() const { return IsController(64); }
  bool IsModulation() const { return IsController(1); }
  bool IsPan() const { return IsController(10); }
  bool IsAllSoundOff() const { return IsController(120); }
  bool IsResetControllers() const { return IsController(121); }
  bool IsAllNotesOff() const { return IsController(123); }
  bool IsController(uint8_t number) const;
  // A universal master-volume message (F0 7F dev 04 01 x y F7), with or without the length
  // a standard MIDI file puts after F0; x and y are its two value bytes in file order.
  bool IsMasterVolume() const;
  bool GetMasterVolumeBytes(uint8_t* x, uint8_t* y) const;
  // Meta events: type, payload and its length, checked against the data (false when cut).
  bool IsMeta() const { return GetStatus() == 0xFF && m_data.size() >= 2; }
  uint8_t GetMetaType() const { return At(1); }
  bool GetMetaPayload(const uint8_t** payload, uint32_t* length) const;
  // The 24-bit tempo of a tempo event with a 3-byte payload, else 0.
  uint32_t GetTempoValue() const;

 private:
  C_MidiBytes m_data;
  uint32_t m_delta = 0;
};

class C_MidiEventEx : public C_MidiEvent {
 public:
  enum : int { kUntouched = 0, kRemoved = 1, kChanged = 2 };
  int m_state = kUntouched;
  bool m_used = false;
};

namespace midi {

// Reads a variable-length quantity of at most 4 bytes; the byte count read, 0 when cut or longer.
int ReadVarLen(const uint8_t* bytes, size_t available, uint32_t* value);
// Writes the 1-4 byte form of the low 28 bits; returns the byte count.
int WriteVarLen(uint32_t value, uint8_t* out);
int VarLenSize(uint32_t value);
// Length of the event with status s whose following bytes are `after` (available bytes); 0 when
// it cannot be known or does not fit. System-exclusive events (F0, F7) and meta events take the
// length their variable-length field gives.
size_t EventLength(uint8_t status, const uint8_t* after, size_t available);
// Running status after an event with status s, and whether its status byte is left out when
// written. Meta and system-exclusive events cancel running status on writing.
bool OmitStatusOnWrite(uint8_t status, uint8_t* running);
void UpdateRunningStatusOnRead(uint8_t status, uint8_t* running);

}  // namespace midi
