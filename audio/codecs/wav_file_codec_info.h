// Reader of the extended format record of MS ADPCM and IMA ADPCM WAVE files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/byte_order.h"
#include "platform/core/wintypes.h"

constexpr WORD kWaveFormatPcm = 1;
constexpr WORD kWaveFormatMsAdpcm = 2;
constexpr WORD kWaveFormatImaAdpcm = 17;

class C_WavFileCodecInfo {
 public:
  C_WavFileCodecInfo() = default;
  virtual ~C_WavFileCodecInfo() = default;

  // Reads the record of a tag-2 or tag-17 file at the given offset; false for other tags or a short read.
  bool Load(WORD formatTag, FILE* file, DWORD offset);
  // The same from bytes already in memory (the "fmt " chunk's body).
  bool LoadFromMemory(WORD formatTag, const BYTE* body, DWORD size);

  bool IsLoaded() const { return m_record != nullptr; }
  WORD GetFormatTag() const { return Word(kFormatTag); }
  WORD GetChannels() const { return Word(kChannels); }
  DWORD GetSampleRate() const { return Dword(kSampleRate); }
  WORD GetBlockAlign() const { return Word(kBlockAlign); }
  WORD GetBitsPerSample() const { return Word(kBitsPerSample); }
  WORD GetSamplesPerBlock() const { return Word(kSamplesPerBlock); }
  WORD GetCoefficientCount() const { return m_coefficientCount; }
  // Coefficient pair i of an MS ADPCM record: first coefficient 1, then coefficient 2.
  int16_t GetCoefficient1(int i) const { return static_cast<int16_t>(Word(kCoefficientPairs + 4 * i)); }
  int16_t GetCoefficient2(int i) const { return static_cast<int16_t>(Word(kCoefficientPairs + 4 * i + 2)); }

  // Builds a record from values, for callers and tests that have no file.
  void Set(WORD formatTag, WORD channels, DWORD sampleRate, WORD blockAlign, WORD samplesPerBlock,
           const std::vector<int16_t>& coefficientPairs = {});

 private:
  // Field offsets of the record: the PCM fields, then the size of what follows them, the samples per block,
  // and (MS ADPCM) the coefficient count and the pairs.
  enum : DWORD {
    kFormatTag = 0,
    kChannels = 2,
    kSampleRate = 4,
    kBlockAlign = 12,
    kBitsPerSample = 14,
    kExtraSize = 16,
    kSamplesPerBlock = 18,
    kImaRecordSize = 20,
    kCoefficientCount = 20,
    kCoefficientPairs = 22,
  };

  WORD Word(size_t offset) const {
    if (!m_record || offset + 2 > m_buffer.size()) return 0;
    return LeReader::U16At(m_buffer.data() + offset);
  }
  DWORD Dword(size_t offset) const {
    if (!m_record || offset + 4 > m_buffer.size()) return 0;
    return LeReader::U32At(m_buffer.data() + offset);
  }

  const BYTE* m_record = nullptr;
  std::vector<BYTE> m_buffer;
  WORD m_coefficientCount = 0;
};
