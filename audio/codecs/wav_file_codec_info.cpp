// Reads WAVEFORMATEX plus samples per block (and the MS ADPCM coefficient pairs) from a WAVE file.
#include "audio/codecs/wav_file_codec_info.h"

#include <cstring>

bool C_WavFileCodecInfo::Load(WORD formatTag, FILE* file, DWORD offset) {
  m_record = nullptr;
  m_buffer.clear();
  m_coefficientCount = 0;
  if (!file) return false;
  DWORD size = 0;
  WORD count = 0;
  if (formatTag == kWaveFormatMsAdpcm) {
    BYTE b[2];
    if (std::fseek(file, static_cast<long>(offset) + 20, SEEK_SET) != 0 || std::fread(b, 1, 2, file) != 2)
      return false;
    count = static_cast<WORD>(b[0] | (b[1] << 8));
    size = 22 + 4u * count;
  } else if (formatTag == kWaveFormatImaAdpcm) {
    size = 20;
  } else {
    return false;
  }
  std::vector<BYTE> buffer(size);
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(buffer.data(), 1, size, file) != size)
    return false;
  m_buffer = std::move(buffer);
  m_record = m_buffer.data();
  m_coefficientCount = count;
  return true;
}

bool C_WavFileCodecInfo::LoadFromMemory(WORD formatTag, const BYTE* body, DWORD size) {
  m_record = nullptr;
  m_buffer.clear();
  m_coefficientCount = 0;
  if (!body) return false;
  DWORD need = 0;
  WORD count = 0;
  if (formatTag == kWaveFormatMsAdpcm) {
    if (size < 22) return false;
    count = static_cast<WORD>(body[20] | (body[21] << 8));
    need = 22 + 4u * count;
  } else if (formatTag == kWaveFormatImaAdpcm) {
    need = 20;
  } else {
    return false;
  }
  if (size < need) return false;
  m_buffer.assign(body, body + need);
  m_record = m_buffer.data();
  m_coefficientCount = count;
  return true;
}

void C_WavFileCodecInfo::Set(WORD formatTag, WORD channels, DWORD sampleRate, WORD blockAlign, WORD samplesPerBlock,
                             const std::vector<int16_t>& coefficientPairs) {
  const WORD count = static_cast<WORD>(coefficientPairs.size() / 2);
  m_buffer.assign(22 + 4u * count, 0);
  auto put16 = [&](size_t at, WORD v) {
    m_buffer[at] = static_cast<BYTE>(v);
    m_buffer[at + 1] = static_cast<BYTE>(v >> 8);
  };
  put16(0, formatTag);
  put16(2, channels);
  put16(4, static_cast<WORD>(sampleRate));
  put16(6, static_cast<WORD>(sampleRate >> 16));
  put16(12, blockAlign);
  put16(14, 4);
  put16(16, static_cast<WORD>(formatTag == kWaveFormatMsAdpcm ? 4 + 4 * count : 2));
  put16(18, samplesPerBlock);
  put16(20, count);
  for (WORD i = 0; i < count; ++i) {
    put16(22 + 4u * i, static_cast<WORD>(coefficientPairs[2u * i]));
    put16(24 + 4u * i, static_cast<WORD>(coefficientPairs[2u * i + 1]));
  }
  m_record = m_buffer.data();
  m_coefficientCount = count;
}
