// Base of the decoders of compiled chip sound data (RBF resource binaries), one per chip coding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/byte_order.h"
#include "audio/event_word.h"
#include "platform/core/wintypes.h"

// An action event found in coded data: main index A and sub index B at an output position.
struct S_RbfEvent {
  DWORD position;
  DWORD a;
  DWORD b;
};

constexpr DWORD RbfMagic(char a, char b, char c, char d) { return FourCC(a, b, c, d).value; }

// The decoders never read past the data they are given: a block that runs beyond it, an unknown block
// type or a missing end marker makes Measure and Decode fail.
class C_RBFDecoderBase {
 public:
  C_RBFDecoderBase() = default;
  virtual ~C_RBFDecoderBase() = default;
  C_RBFDecoderBase(const C_RBFDecoderBase&) = delete;
  C_RBFDecoderBase& operator=(const C_RBFDecoderBase&) = delete;

  // The magic's four characters, the first in the lowest byte.
  virtual DWORD GetMagic() const = 0;
  // Walks the data without writing and reports the output format.
  virtual bool Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits,
                       WORD* containerBits, DWORD* formatFlag) = 0;
  // Writes the decoded 16-bit little-endian samples to the file and collects the events.
  virtual bool Decode(const BYTE* data, DWORD size, FILE* output) = 0;
  virtual int GetKind() const = 0;
  // A byte offset: see each coding.
  virtual DWORD FindEnd(const BYTE* data, DWORD size, DWORD limit) = 0;
  virtual bool WriteEnd(FILE* file) = 0;

  const std::vector<S_RbfEvent>& GetEvents() const { return m_events; }
  void ClearEvents() { m_events.clear(); }
  DWORD GetPosition() const { return m_position; }
  DWORD GetBlockCount() const { return m_blockCount; }
  WORD GetChannels() const { return m_channels; }
  WORD GetBits() const { return m_bits; }
  WORD GetContainerBits() const { return m_containerBits; }
  DWORD GetFormatFlag() const { return m_formatFlag; }
  WORD GetSampleRate() const { return m_sampleRate; }
  void SetSampleRate(WORD rate) { m_sampleRate = rate; }

 protected:
  void Reset() {
    m_position = 0;
    m_blockCount = 0;
    m_byteCount = 0;
    m_events.clear();
    m_pending.clear();
  }
  void AddEvent(DWORD position, DWORD a, DWORD b) { m_events.push_back({position, a, b}); }
  // The little-endian event word of the MDM and MD4 codings at p: A = its high byte, B = its low byte rotated
  // right by 2 bits.
  void AddEventWordAt(DWORD position, const BYTE* p) {
    const WORD word = LeReader::U16At(p);
    AddEvent(position, EventWordFirst(word), EventWordSecond(word));
  }
  // Buffered output; false after a write error. Without a file the samples are only counted (Measure).
  void BeginOutput(FILE* file) {
    m_file = file;
    m_pending.clear();
    m_writeFailed = false;
    m_byteCount = 0;
  }
  bool Put(WORD v) {
    if (!m_file) {
      m_byteCount += 2;
      return true;
    }
    LeWriter::U16Onto(m_pending, v);
    m_byteCount += 2;
    return m_pending.size() < kFlushBytes || Flush();
  }
  bool PutRun(WORD v, DWORD count) {
    if (!m_file) {
      m_byteCount += 2 * count;
      return true;
    }
    for (DWORD i = 0; i < count; ++i)
      if (!Put(v)) return false;
    return true;
  }
  bool Flush() {
    if (m_writeFailed) return false;
    if (!m_file) return true;
    if (!m_pending.empty() && std::fwrite(m_pending.data(), 1, m_pending.size(), m_file) != m_pending.size())
      m_writeFailed = true;
    m_pending.clear();
    return !m_writeFailed;
  }
  void ReportFormat(DWORD bytes, DWORD flag, DWORD* outBytes, WORD* channels, WORD* bits, WORD* containerBits,
                    DWORD* formatFlag) const {
    if (outBytes) *outBytes = bytes;
    if (channels) *channels = m_channels;
    if (bits) *bits = m_bits;
    if (containerBits) *containerBits = m_containerBits;
    if (formatFlag) *formatFlag = flag;
  }
  static bool WriteBytes(FILE* file, const BYTE* bytes, size_t n) {
    return file && std::fwrite(bytes, 1, n, file) == n;
  }

  // The Measure of a coding that walks its blocks: counts without writing, drops the events and reports
  // the byte count with the coding's format flag. `walk` returns false on bad data.
  template <class Walk>
  bool MeasureByWalk(const BYTE* data, DWORD flag, Walk walk, DWORD* outBytes, WORD* channels, WORD* bits,
                     WORD* containerBits, DWORD* formatFlag) {
    Reset();
    BeginOutput(nullptr);
    if (!data || !walk()) return false;
    m_events.clear();
    m_measuredBytes = m_byteCount;
    ReportFormat(m_byteCount, flag, outBytes, channels, bits, containerBits, formatFlag);
    return true;
  }
  // The Decode of a coding that walks its blocks: the same walk, writing to the file.
  template <class Walk>
  bool DecodeByWalk(const BYTE* data, FILE* output, Walk walk) {
    Reset();
    if (!data || !output) return false;
    BeginOutput(output);
    return walk();
  }
  // FindEnd of a coding whose blocks end at a one-byte marker: the marker's offset, or else the last
  // block start at or below the limit. `blockLength(offset)` is 0 for a block that is not complete.
  template <class BlockLength>
  static DWORD FindEndByte(const BYTE* data, DWORD size, DWORD limit, BYTE endMarker, BlockLength blockLength) {
    DWORD at = 0, last = 0;
    while (data && at < size && at <= limit) {
      if (data[at] == endMarker) return at;
      last = at;
      const DWORD length = blockLength(at);
      if (length == 0) break;
      at += length;
    }
    return last;
  }

  DWORD m_position = 0;
  DWORD m_blockCount = 0;
  WORD m_channels = 1;
  WORD m_bits = 12;
  WORD m_containerBits = 16;
  DWORD m_formatFlag = 0;
  WORD m_sampleRate = 0;
  DWORD m_measuredBytes = 0;
  std::vector<S_RbfEvent> m_events;
  DWORD m_byteCount = 0;

 private:
  static constexpr size_t kFlushBytes = 1 << 16;
  FILE* m_file = nullptr;
  std::vector<BYTE> m_pending;
  bool m_writeFailed = false;
};

// A coding whose blocks are walked in order up to a one-byte end marker: Measure, Decode, FindEnd and
// WriteEnd follow from its walk and its block lengths.
class C_EndMarkedDecoder : public C_RBFDecoderBase {
 public:
  bool Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits, WORD* containerBits,
               DWORD* formatFlag) override {
    return MeasureByWalk(data, m_measuredFlag, [&] { return Walk(data, size); }, outBytes, channels, bits,
                         containerBits, formatFlag);
  }
  bool Decode(const BYTE* data, DWORD size, FILE* output) override {
    return DecodeByWalk(data, output, [&] { return Walk(data, size); });
  }
  // The last block start at or below the limit, or the end marker's offset.
  DWORD FindEnd(const BYTE* data, DWORD size, DWORD limit) override {
    return FindEndByte(data, size, limit, m_endMarker, [&](DWORD at) { return BlockLength(data, size, at); });
  }
  bool WriteEnd(FILE* file) override { return WriteBytes(file, &m_endMarker, 1); }

 protected:
  // `measuredFlag` is the format flag Measure reports.
  C_EndMarkedDecoder(BYTE endMarker, DWORD measuredFlag) : m_endMarker(endMarker), m_measuredFlag(measuredFlag) {}
  static constexpr WORD kSilence = 2048;
  // Length of the block at offset, 0 when it is not complete within the data.
  virtual DWORD BlockLength(const BYTE* data, DWORD size, DWORD offset) const = 0;
  // Decodes one complete block (its type byte first); false when the output fails.
  virtual bool DecodeBlock(const BYTE* block) = 0;

  // The blocks both codings share, given whether the block carries an event word after its type byte:
  // a silence run (a 16-bit count), and a raw run (a first byte, then a count and as many bytes, each
  // an 8-bit sample) whose event word follows the first byte.
  bool DecodeSilenceRun(const BYTE* block, bool event) {
    DWORD q = 1;
    if (event) {
      AddEventWordAt(m_position, block + 1);
      q = 3;
    }
    const DWORD count = LeReader::U16At(block + q);
    if (!PutRun(kSilence, count)) return false;
    m_position += count;
    return true;
  }
  bool DecodeRawRun(const BYTE* block, bool event) {
    if (!Put(static_cast<WORD>(block[1] * 16))) return false;
    DWORD q = 2;
    if (event) {
      AddEventWordAt(m_position, block + 2);
      q = 4;
    }
    const DWORD count = block[q++];
    for (DWORD i = 0; i < count; ++i)
      if (!Put(static_cast<WORD>(block[q + i] * 16))) return false;
    m_position += count + 1;
    return true;
  }

 private:
  // Walks the blocks, writing when an output was begun; stops at the end marker, false on bad data.
  bool Walk(const BYTE* data, DWORD size) {
    for (DWORD at = 0;;) {
      if (at >= size) return false;
      if (data[at] == m_endMarker) return Flush();
      const DWORD length = BlockLength(data, size, at);
      if (length == 0 || !DecodeBlock(data + at)) return false;
      ++m_blockCount;
      at += length;
    }
  }

  const BYTE m_endMarker;
  const DWORD m_measuredFlag;
};
