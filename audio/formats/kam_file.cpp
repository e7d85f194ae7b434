// Reading and writing of KAM sound files.
#include "audio/formats/kam_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/formats/chip_sound_writer.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "platform/fs/fs.h"

I_WavFile* MakeKamFile() { return new C_KamFile(); }

namespace {
}  // namespace

bool C_KamFile::Open(LPCSTR path, bool prepare, bool*) {
  BYTE raw[KAM_HEADER_SIZE];
  LONG length = -1;
  if (!ReadHeader(path, raw, KAM_HEADER_SIZE, &length, nullptr)) return false;
  if (std::memcmp(raw, KAM_MAGIC, 4) != 0) return false;
  if (LeReader::U16At(raw + 6) != KAM_HEADER_SIZE) return false;
  const WORD channels = LeReader::U16At(raw + 8);
  const WORD rate = LeReader::U16At(raw + 14);
  const DWORD codeCount = LeReader::U32At(raw + 18);
  if (length < 0 || static_cast<uint64_t>(length) != KAM_HEADER_SIZE + uint64_t{codeCount} / 2) return false;
  // Without channels no frame count means anything; the writer's count is always even (two codes a byte);
  // the sample data must fit its 32-bit size.
  if (channels == 0 || (codeCount & 1) || 2ull * codeCount > 0xFFFFFFFFull) return false;
  DropTempCopy();
  if (!CopyPath(m_path, path)) return false;
  m_codecKind = WAV_CODEC_ADPCM;
  if (!prepare) return true;
  m_dataOffset = KAM_HEADER_SIZE;
  EnsureData();
  m_data->SetFormat(rate, 2 * codeCount, channels, 12, 16, FALSE);
  m_typeId = KAM_TYPE_ID;
  return true;
}

bool C_KamFile::Load(int) {
  if (!m_data) return false;
  const DWORD d = m_data->GetDataSize();
  const DWORD codeBytes = d / 4;
  std::vector<BYTE> codes(codeBytes);
  FILE* f = pfs::OpenFile(m_path, "rb");
  if (!f) return false;
  const bool read = std::fseek(f, static_cast<long>(m_dataOffset), SEEK_SET) == 0 &&
                    std::fread(codes.data(), 1, codeBytes, f) == codeBytes;
  std::fclose(f);
  if (!read) return false;
  BYTE* block = m_data->SetSize(d);
  if (!block && d) return false;
  if (!d) return true;
  C_ADPCMEncDec codec(12, 64);
  const DWORD got = codec.Decode(codes.data(), codeBytes, reinterpret_cast<WORD*>(block), d, nullptr);
  return got == d;
}

bool C_KamFile::Save(LPCSTR path) {
  if (!m_data || !path) return false;
  chip_sound::SoundRef sound(chip_sound::ChipReady(m_data));
  if (!sound) return false;
  const DWORD count = sound->GetWavInfo()->GetSampleCount();
  const WORD* samples = reinterpret_cast<const WORD*>(sound->GetData());
  if (count && !samples) return false;
  const DWORD flags = m_data->GetWriteParam()->GetAdpcmFlags();
  C_ADPCMEncDec codec(12, 64);
  const DWORD size = codec.GetEncodedSize(count, flags);
  std::vector<BYTE> codes(size);
  const DWORD bytes = codec.Encode(count, samples, codes.data(), size, flags, nullptr);
  if (bytes == 0) return false;

  const DWORD rate = sound->GetWavInfo()->GetSampleRate();
  LeWriter out(KAM_HEADER_SIZE + bytes);
  out.Bytes(KAM_MAGIC, 4);
  out.U16(KAM_VERSION);
  out.U16(KAM_HEADER_SIZE);
  out.U16(1);
  out.U16(12);
  out.U16(4);
  out.U16(static_cast<uint16_t>(rate));
  out.U16(chip_sound::CutOff(rate));
  out.U32(2 * bytes);
  out.Bytes(codes.data(), bytes);
  const std::vector<uint8_t>& data = out.Data();
  return pfs::WriteFileAtomic(path, std::string(data.begin(), data.end()), pfs::NameRule::AsWritten);
}
