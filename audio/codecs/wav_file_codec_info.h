// Reader of the extended format record of MS ADPCM and IMA ADPCM WAVE files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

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
  WORD GetFormatTag() const { return Word(0); }
  WORD GetChannels() const { return Word(2); }
  DWORD GetSampleRate() const { return static_cast<DWORD>(Word(4)) | (static_cast<DWORD>(Word(6)) << 16); }
  WORD GetBlockAlign() const { return Word(12); }
  WORD GetBitsPerSample() const { return Word(14); }
  WORD GetSamplesPerBlock() const { return Word(18); }
  WORD GetCoefficientCount() const { return m_coefficientCount; }
  // Coefficient pair i of an MS ADPCM record: first coefficient 1, then coefficient 2.
  int16_t GetCoefficient1(int i) const { return static_cast<int16_t>(Word(22 + 4 * i)); }
  int16_t GetCoefficient2(int i) const { return static_cast<int16_t>(Word(24 + 4 * i)); }

  // Builds a record from values, for callers and tests that have no file.
  void Set(WORD formatTag, WORD channels, DWORD sampleRate, WORD blockAlign, WORD samplesPerBlock,
           const std::vector<int16_t>& coefficientPairs = {});

 private:
  WORD Word(size_t offset) const {
    if (!m_record || offset + 2 > m_buffer.size()) return 0;
    return static_cast<WORD>(m_buffer[offset] | (m_buffer[offset + 1] << 8));
  }

  const BYTE* m_record = nullptr;
  std::vector<BYTE> m_buffer;
  WORD m_coefficientCount = 0;
};
