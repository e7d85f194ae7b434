// The sample format of a sound: rate, size, channels, significant and container bits, signedness.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"

// The 16-byte PCM record of a WAVE "fmt " chunk, as stored in the file.
#pragma pack(push, 1)
struct S_PcmFormatRecord {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(S_PcmFormatRecord) == 16, "fmt record is 16 bytes on disk");

constexpr DWORD WAV_PCM_RECORD_SIZE = 16;

// The first 16 bytes of a "fmt " body (little-endian) as they stand, without checks.
S_PcmFormatRecord ParsePcmFormatRecord(const BYTE body[WAV_PCM_RECORD_SIZE]);
// Reads the first 16 bytes of a "fmt " body (little-endian). False when the body is shorter,
// or names no channels or no bits: such a format describes no samples and must not be used.
bool ReadPcmFormatRecord(const void* body, DWORD size, S_PcmFormatRecord* out);
// The 16-byte little-endian "fmt " body of a record.
void WritePcmFormatRecord(const S_PcmFormatRecord& record, BYTE out[WAV_PCM_RECORD_SIZE]);

class C_WavInfo {
 public:
  C_WavInfo() = default;
  C_WavInfo(const C_WavInfo&) = default;
  C_WavInfo& operator=(const C_WavInfo&) = default;
  virtual ~C_WavInfo() = default;

  virtual DWORD GetDurationMs() const;
  virtual DWORD GetDataSize() const { return m_dataSize; }
  virtual DWORD GetSampleRate() const { return m_sampleRate; }
  // Frames per channel; 0 when channels or container bits are 0.
  virtual DWORD GetSampleCount() const;
  virtual WORD GetBits() const { return m_bits; }
  virtual WORD GetContainerBits() const { return m_containerBits; }
  virtual WORD GetChannels() const { return m_channels; }
  virtual WORD GetBytesPerSample() const { return static_cast<WORD>((m_containerBits + 7) / 8); }
  virtual WORD GetBlockAlign() const { return static_cast<WORD>(GetBytesPerSample() * m_channels); }
  virtual DWORD GetBytesPerSecond() const { return static_cast<DWORD>(m_channels) * GetBytesPerSample() * m_sampleRate; }
  virtual BOOL IsSigned() const { return m_signed; }
  virtual void SetSigned(BOOL isSigned) { m_signed = isSigned ? 1 : 0; }
  virtual void CopyFrom(const C_WavInfo& other);
  virtual void Set(DWORD sampleRate, DWORD dataSize, WORD channels, WORD bits, WORD containerBits, BOOL isSigned);
  virtual void GetPcmRecord(S_PcmFormatRecord* record) const;

  // Sets only the data size (the sample block changed length).
  void SetDataSize(DWORD size) { m_dataSize = size; }

 private:
  BOOL m_signed = 1;
  DWORD m_sampleRate = 0;
  DWORD m_dataSize = 0;
  WORD m_channels = 0;
  WORD m_bits = 0;
  WORD m_containerBits = 0;
};
