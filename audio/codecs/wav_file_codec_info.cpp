// Reads WAVEFORMATEX plus samples per block (and the MS ADPCM coefficient pairs) from a WAVE file.
#include "audio/codecs/wav_file_codec_info.h"

#include <cstring>

#include "audio/byte_order.h"

// Loads, or builds from values, the format record of an ADPCM WAVE file and keeps it as raw
// little-endian bytes, which the getters decode on demand. Both loaders first drop the old record
// and publish the new one only once it is complete, so after a failure IsLoaded is false and the
// getters return 0.
bool C_WavFileCodecInfo::Load(WORD formatTag, FILE* file, DWORD offset) {
  m_record = nullptr;
  m_buffer.clear();
  m_coefficientCount = 0;
  if (!file) return false;
  DWORD size = 0;
  WORD count = 0;
  if (formatTag == kWaveFormatMsAdpcm) {
    BYTE b[2];
    if (std::fseek(file, static_cast<long>(offset + kCoefficientCount), SEEK_SET) != 0 ||
        std::fread(b, 1, 2, file) != 2)
      return false;
    count = LeReader::U16At(b);
    // The record's length depends on its own count, so the count is read first: 7 pairs give 22 +
    // 28 = 50 bytes.
    size = kCoefficientPairs + 4u * count;
  } else if (formatTag == kWaveFormatImaAdpcm) {
    size = kImaRecordSize;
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
    // The count at offset 20 may be read only once 22 bytes are known to exist; the full length is
    // checked below.
    if (size < kCoefficientPairs) return false;
    count = LeReader::U16At(body + kCoefficientCount);
    need = kCoefficientPairs + 4u * count;
  } else if (formatTag == kWaveFormatImaAdpcm) {
    need = kImaRecordSize;
  } else {
    return false;
  }
  if (size < need) return false;
  // Bytes beyond the record are not kept, and the body need not outlive the call.
  m_buffer.assign(body, body + need);
  m_record = m_buffer.data();
  m_coefficientCount = count;
  return true;
}

void C_WavFileCodecInfo::Set(WORD formatTag, WORD channels, DWORD sampleRate, WORD blockAlign, WORD samplesPerBlock,
                             const std::vector<int16_t>& coefficientPairs) {
  // An unpaired last value is dropped.
  const WORD count = static_cast<WORD>(coefficientPairs.size() / 2);
  // Zero filling matters for bytes 8 to 11, which no line below writes.
  m_buffer.assign(kCoefficientPairs + 4u * count, 0);
  BYTE* r = m_buffer.data();
  LeWriter::U16To(r + kFormatTag, formatTag);
  LeWriter::U16To(r + kChannels, channels);
  LeWriter::U32To(r + kSampleRate, sampleRate);
  LeWriter::U16To(r + kBlockAlign, blockAlign);
  LeWriter::U16To(r + kBitsPerSample, 4);
  // Counts the bytes after this field: samples per block (2), pair count (2) and 4 per pair, so 7
  // pairs give 32. Other tags count only the samples per block.
  LeWriter::U16To(r + kExtraSize, static_cast<WORD>(formatTag == kWaveFormatMsAdpcm ? 4 + 4 * count : 2));
  LeWriter::U16To(r + kSamplesPerBlock, samplesPerBlock);
  LeWriter::U16To(r + kCoefficientCount, count);
  for (WORD i = 0; i < count; ++i) {
    LeWriter::U16To(r + kCoefficientPairs + 4u * i, static_cast<WORD>(coefficientPairs[2u * i]));
    LeWriter::U16To(r + kCoefficientPairs + 4u * i + 2, static_cast<WORD>(coefficientPairs[2u * i + 1]));
  }
  m_record = m_buffer.data();
  m_coefficientCount = count;
}
