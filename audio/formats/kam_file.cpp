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

// Converts between KAM files and 16-bit sample buffers. Open checks the header against the file
// length and, when asked to prepare, records the data offset and sizes the sound; Load relies on
// both to read the codes and decode them. Save goes the other way: it takes a chip-ready sound,
// encodes it, and writes header and codes in one piece. ParseHeader and WriteHeader are mirror
// images and must change together.
I_WavFile* MakeKamFile() { return new C_KamFile(); }

namespace {

// Fields are read one by one in file order, little-endian whatever the host: 4 magic bytes, seven
// 16-bit words and one 32-bit count make the 22 bytes.
S_KamHeader ParseHeader(const BYTE* raw) {
  S_KamHeader h{};
  LeReader r(raw, KAM_HEADER_SIZE);
  r.Bytes(h.magic, 4);
  h.version = r.NextU16();
  h.headerSize = r.NextU16();
  h.channels = r.NextU16();
  h.bits = r.NextU16();
  h.codeBits = r.NextU16();
  h.sampleRate = r.NextU16();
  h.cutOff = r.NextU16();
  h.codeCount = r.NextU32();
  return h;
}

void WriteHeader(LeWriter& w, const S_KamHeader& h) {
  w.Bytes(h.magic, 4);
  w.U16(h.version);
  w.U16(h.headerSize);
  w.U16(h.channels);
  w.U16(h.bits);
  w.U16(h.codeBits);
  w.U16(h.sampleRate);
  w.U16(h.cutOff);
  w.U32(h.codeCount);
}

}  // namespace

bool C_KamFile::Open(LPCSTR path, bool prepare, bool*) {
  BYTE raw[KAM_HEADER_SIZE];
  LONG length = -1;
  if (!ReadHeader(path, raw, KAM_HEADER_SIZE, &length, nullptr)) return false;
  const S_KamHeader header = ParseHeader(raw);
  if (std::memcmp(header.magic, KAM_MAGIC, 4) != 0) return false;
  if (header.headerSize != KAM_HEADER_SIZE) return false;
  const WORD channels = header.channels;
  const WORD rate = header.sampleRate;
  const DWORD codeCount = header.codeCount;
  // Two 4-bit codes share a byte, so 1000 codes need a file of exactly 22 + 500 = 522 bytes. The
  // sum is done in 64 bits so that a huge count cannot wrap into a match.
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
  // Each code decodes to one 16-bit sample holding 12 significant bits, hence two bytes of sample
  // data per code.
  m_data->SetFormat(rate, 2 * codeCount, channels, 12, 16, FALSE);
  m_typeId = KAM_TYPE_ID;
  return true;
}

bool C_KamFile::Load(int) {
  if (!m_data) return false;
  const DWORD d = m_data->GetDataSize();
  // Four sample bytes come from one code byte: 2000 bytes of samples are 1000 codes, or 500 bytes
  // in the file.
  const DWORD codeBytes = d / 4;
  std::vector<BYTE> codes(codeBytes);
  FILE* f = pfs::OpenFile(m_path, "rb");
  if (!f) return false;
  const bool read = std::fseek(f, static_cast<long>(m_dataOffset), SEEK_SET) == 0 &&
                    std::fread(codes.data(), 1, codeBytes, f) == codeBytes;
  std::fclose(f);
  if (!read) return false;
  // The codes are already in memory here, so a failed read returns before the sound's buffer is
  // resized.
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
  S_KamHeader header{};
  std::memcpy(header.magic, KAM_MAGIC, 4);
  header.version = KAM_VERSION;
  header.headerSize = KAM_HEADER_SIZE;
  header.channels = 1;
  header.bits = 12;
  header.codeBits = 4;
  header.sampleRate = static_cast<uint16_t>(rate);
  header.cutOff = chip_sound::CutOff(rate);
  // Taken from the bytes really encoded, not from the buffer size. Doubling keeps the count even
  // and makes the file length agree with the test in Open.
  header.codeCount = 2 * bytes;
  LeWriter out(KAM_HEADER_SIZE + bytes);
  WriteHeader(out, header);
  out.Bytes(codes.data(), bytes);
  const std::vector<uint8_t>& data = out.Data();
  return pfs::WriteFileAtomic(path, std::string(data.begin(), data.end()), pfs::NameRule::AsWritten);
}
