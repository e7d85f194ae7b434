// The sample format of a sound.
#include "audio/wav_info.h"

#include <cstddef>

#include "audio/byte_order.h"

// Converts the 16-byte PCM format record between file bytes and a struct, and derives frame count
// and duration from a sound's format. ReadPcmFormatRecord adds the size and zero checks to
// ParsePcmFormatRecord, which needs 16 readable bytes. In the other direction GetPcmRecord fills a
// record from the format and WritePcmFormatRecord turns it into bytes.
S_PcmFormatRecord ParsePcmFormatRecord(const BYTE body[WAV_PCM_RECORD_SIZE]) {
  S_PcmFormatRecord rec{};
  LeReader r(body, WAV_PCM_RECORD_SIZE);
  rec.formatTag = r.NextU16();
  rec.channels = r.NextU16();
  rec.samplesPerSec = r.NextU32();
  rec.avgBytesPerSec = r.NextU32();
  rec.blockAlign = r.NextU16();
  rec.bitsPerSample = r.NextU16();
  return rec;
}

bool ReadPcmFormatRecord(const void* body, DWORD size, S_PcmFormatRecord* out) {
  // On every failure out keeps its old contents.
  if (!body || !out || size < WAV_PCM_RECORD_SIZE) return false;
  const S_PcmFormatRecord rec = ParsePcmFormatRecord(static_cast<const BYTE*>(body));
  if (rec.channels == 0 || rec.bitsPerSample == 0) return false;
  *out = rec;
  return true;
}

void WritePcmFormatRecord(const S_PcmFormatRecord& record, BYTE out[WAV_PCM_RECORD_SIZE]) {
  // The struct is packed, so its field offsets (0, 2, 4, 8, 12, 14) are also the offsets in the
  // file.
  LeWriter::U16To(out + offsetof(S_PcmFormatRecord, formatTag), record.formatTag);
  LeWriter::U16To(out + offsetof(S_PcmFormatRecord, channels), record.channels);
  LeWriter::U32To(out + offsetof(S_PcmFormatRecord, samplesPerSec), record.samplesPerSec);
  LeWriter::U32To(out + offsetof(S_PcmFormatRecord, avgBytesPerSec), record.avgBytesPerSec);
  LeWriter::U16To(out + offsetof(S_PcmFormatRecord, blockAlign), record.blockAlign);
  LeWriter::U16To(out + offsetof(S_PcmFormatRecord, bitsPerSample), record.bitsPerSample);
}

DWORD C_WavInfo::GetDurationMs() const {
  if (m_sampleRate == 0) return 0;
  // Computed in double, since integer division would lose the part below a second: 22050 frames at
  // 44100 Hz give 500.
  return static_cast<DWORD>(static_cast<double>(GetSampleCount()) / m_sampleRate * 1000.0);
}

DWORD C_WavInfo::GetSampleCount() const {
  // A "fmt " with zero channels or bits must not divide by zero.
  if (m_containerBits == 0 || m_channels == 0) return 0;
  // The product is 64-bit because size * 8 passes 32 bits from 512 MB on. 176400 bytes with 16
  // container bits and 2 channels give 44100.
  return static_cast<DWORD>(static_cast<uint64_t>(m_dataSize) * 8 / m_containerBits / m_channels);
}

void C_WavInfo::CopyFrom(const C_WavInfo& other) {
  m_signed = other.m_signed;
  m_sampleRate = other.m_sampleRate;
  m_dataSize = other.m_dataSize;
  m_channels = other.m_channels;
  m_bits = other.m_bits;
  m_containerBits = other.m_containerBits;
}

void C_WavInfo::Set(DWORD sampleRate, DWORD dataSize, WORD channels, WORD bits, WORD containerBits, BOOL isSigned) {
  m_sampleRate = sampleRate;
  m_dataSize = dataSize;
  m_channels = channels;
  m_bits = bits;
  m_containerBits = containerBits;
  m_signed = isSigned ? 1 : 0;
}

void C_WavInfo::GetPcmRecord(S_PcmFormatRecord* record) const {
  if (!record) return;
  // Tag 1 is plain PCM in a WAVE file.
  record->formatTag = 1;
  record->channels = m_channels;
  record->samplesPerSec = m_sampleRate;
  record->avgBytesPerSec = GetBytesPerSecond();
  record->blockAlign = GetBlockAlign();
  // These are the significant bits, while the block size follows the container: 12 bits in a
  // 16-bit stereo container give blockAlign 4 and bitsPerSample 12.
  record->bitsPerSample = m_bits;
}
