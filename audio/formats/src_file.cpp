// Reading and writing of source sound files, plain and scrambled.
#include "audio/formats/src_file.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "audio/formats/chip_sound_writer.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "platform/fs/fs.h"

// Stores 12-bit sample words behind a fixed little-endian header, with an optional byte
// substitution over the samples. Open checks the header against the file length and, when
// preparing, sets the format, data offset and type; Load relies on these, so it needs a preparing
// Open first. Save converts a sound of another format, builds the whole file in memory and hands
// it over in one atomic write. Load and Save share one pair of scrambler tables, built at first
// use from the environment or the defaults.
I_WavFile* MakeSrcFile() { return new C_SrcFile(); }

S_SrcHeader MakeSrcHeader(WORD channels, WORD flags, DWORD rate, DWORD count) {
  S_SrcHeader h{};
  std::memcpy(h.magic, "KPCM", 4);
  h.version = 1;
  h.headerSize = SRC_HEADER_SIZE;
  h.channels = channels;
  h.bits = 12;
  h.flags = flags;
  h.sampleRate = static_cast<uint16_t>(rate);
  // The rate is halved as an integer before the factor is applied: 22050 gives 11025 x 0.85 =
  // 9371.25, stored as 9371; 11025 gives 5512 x 0.85 = 4685.2, stored as 4685.
  h.cutOff = static_cast<uint16_t>(static_cast<DWORD>((rate / 2) * 0.85));
  h.sampleCount = count;
  return h;
}

S_SrcHeader ReadSrcHeader(const BYTE* raw) {
  S_SrcHeader h{};
  LeReader r(raw, SRC_HEADER_SIZE);
  r.Bytes(h.magic, 4);
  h.version = r.NextU16();
  h.headerSize = r.NextU16();
  h.channels = r.NextU16();
  h.bits = r.NextU16();
  h.flags = r.NextU16();
  h.sampleRate = r.NextU16();
  h.cutOff = r.NextU16();
  h.sampleCount = r.NextU32();
  return h;
}

void WriteSrcHeader(LeWriter& w, const S_SrcHeader& h) {
  w.Bytes(h.magic, 4);
  w.U16(h.version);
  w.U16(h.headerSize);
  w.U16(h.channels);
  w.U16(h.bits);
  w.U16(h.flags);
  w.U16(h.sampleRate);
  w.U16(h.cutOff);
  w.U32(h.sampleCount);
}


// Both source types open through C_SrcFile (the scrambled flag tells them apart); type 13 writes scrambled.
int WriteSrcFile(C_WavData* sound, LPCSTR path) { return chip_sound::WriteWith<C_SrcFile>(sound, path); }
int WriteEnSrcFile(C_WavData* sound, LPCSTR path) { return chip_sound::WriteWith<C_EnSrcFile>(sound, path); }

namespace {

constexpr BYTE kDefaultMultiplier = 0x9D;
constexpr BYTE kDefaultAddend = 0x5A;
constexpr const char* kScrambleSetting = "TOOLSET_SRC_SCRAMBLE";

bool ParseByte(const std::string& text, BYTE& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // Base 0 lets the text choose its radix: "0x1F" is 31, and a leading 0 means octal. Anything
  // left after the number rejects it.
  const long v = std::strtol(text.c_str(), &end, 0);
  if (!end || *end != '\0' || v < 0 || v > 255) return false;
  out = static_cast<BYTE>(v);
  return true;
}

const C_SrcScrambler& Scrambler() {
  static const C_SrcScrambler instance;  // thread-safe first use
  return instance;
}

}  // namespace

C_SrcScrambler::C_SrcScrambler() : m_multiplier(kDefaultMultiplier), m_addend(kDefaultAddend) {
  if (const char* setting = std::getenv(kScrambleSetting)) {
    const std::string s = setting;
    const size_t comma = s.find(',');
    BYTE m = 0, a = 0;
    // Both constants are taken or neither, so a half-valid setting leaves the default pair in
    // force.
    if (comma != std::string::npos && ParseByte(s.substr(0, comma), m) && ParseByte(s.substr(comma + 1), a) && (m & 1)) {
      m_multiplier = m;
      m_addend = a;
    }
  }
  Build();
}

C_SrcScrambler::C_SrcScrambler(BYTE multiplier, BYTE addend)
    : m_multiplier((multiplier & 1) ? multiplier : kDefaultMultiplier), m_addend(addend) {
  Build();
}

// An odd multiplier maps the 256 byte values one to one, so each inverse slot is filled; an even
// one would leave gaps. With the defaults, byte 1 becomes 0x9D + 0x5A = 0xF7, and m_inverse[0xF7]
// is 1.
void C_SrcScrambler::Build() {
  for (int b = 0; b < 256; ++b) {
    const BYTE s = static_cast<BYTE>(m_multiplier * b + m_addend);
    m_forward[b] = s;
    m_inverse[s] = static_cast<BYTE>(b);
  }
}

bool C_SrcFile::Open(LPCSTR path, bool prepare, bool* outFlag) {
  BYTE raw[SRC_HEADER_SIZE];
  LONG length = -1;
  if (!ReadHeader(path, raw, SRC_HEADER_SIZE, &length, nullptr)) return false;
  const S_SrcHeader header = ReadSrcHeader(raw);
  if (std::memcmp(header.magic, "KPCM", 4) != 0) return false;
  const WORD headerSize = header.headerSize;
  const WORD channels = header.channels;
  const WORD flags = header.flags;
  const WORD rate = header.sampleRate;
  const DWORD count = header.sampleCount;
  // The count is in words, so 100 samples need a file of exactly 222 bytes. The sum is done in 64
  // bits, as a large count would wrap in 32.
  if (headerSize != SRC_HEADER_SIZE || length < 0 ||
      static_cast<uint64_t>(length) != SRC_HEADER_SIZE + 2ull * count)
    return false;
  // No channels would make every frame count meaningless.
  if (channels == 0) return false;
  const bool scrambled = (flags & 0xFF) == SRC_FLAGS_SCRAMBLED;
  if (outFlag) *outFlag = scrambled;
  DropTempCopy();
  if (!CopyPath(m_path, path)) return false;
  m_codecKind = WAV_CODEC_PCM;
  // A probe ends here: the path and codec kind are set, but no sound is created and the data
  // offset stays as it was.
  if (!prepare) return true;
  m_dataOffset = SRC_HEADER_SIZE;
  EnsureData();
  m_data->SetFormat(rate, 2 * count, channels, 12, 16, FALSE);
  m_typeId = scrambled ? SRC_TYPE_SCRAMBLED : SRC_TYPE_PLAIN;
  return true;
}

bool C_SrcFile::Load(int) {
  if (!m_data) return false;
  FILE* f = pfs::OpenFile(m_path, "rb");
  if (!f) return false;
  // An odd last byte is left out, so the block holds whole 16-bit words.
  const DWORD size = m_data->GetDataSize() & ~1u;
  BYTE* block = m_data->SetSize(size);
  const bool ok = (block || size == 0) && std::fseek(f, static_cast<long>(m_dataOffset), SEEK_SET) == 0 &&
                  std::fread(block, 1, size, f) == size;
  std::fclose(f);
  if (!ok) return false;
  // The bytes are restored in place, by the type that Open derived from the header flags.
  if (m_typeId == SRC_TYPE_SCRAMBLED) {
    const C_SrcScrambler& s = Scrambler();
    for (DWORD i = 0; i < size; ++i) block[i] = s.Unscramble(block[i]);
  }
  return true;
}

bool C_SrcFile::Save(LPCSTR path) {
  if (!m_data || !path) return false;
  C_WavInfo* format = m_data->GetWavInfo();
  C_WavData* written = m_data;
  C_WavData* copy = nullptr;
  if (format->GetBits() != 12 || format->GetContainerBits() != 16 || format->IsSigned()) {
    // Conversion yields a separate sound, so m_data keeps its format; the copy has to be released
    // on each way out below.
    copy = m_data->Convert(12, 16, FALSE, nullptr);
    if (!copy) return false;
    written = copy;
  }
  C_WavInfo* w = written->GetWavInfo();
  const DWORD bytes = written->GetDataSize() & ~1u;
  const DWORD rate = w->GetSampleRate();
  LeWriter out(SRC_HEADER_SIZE + bytes);
  // The count is that of the sample words that follow, so that the reader's size rule holds for any
  // channel count (for the one-channel chip sounds it is the samples per channel).
  WriteSrcHeader(out, MakeSrcHeader(w->GetChannels(), IsScrambled() ? SRC_FLAGS_SCRAMBLED : SRC_FLAGS_PLAIN, rate,
                                    bytes / 2));
  const BYTE* src = written->GetData();
  if (bytes && !src) {
    if (copy) copy->Release();
    return false;
  }
  if (IsScrambled()) {
    const C_SrcScrambler& s = Scrambler();
    for (DWORD i = 0; i < bytes; ++i) out.U8(s.Scramble(src[i]));
  } else {
    out.Bytes(src, bytes);
  }
  if (copy) copy->Release();
  const std::vector<uint8_t>& data = out.Data();
  return pfs::WriteFileAtomic(path, std::string(data.begin(), data.end()), pfs::NameRule::AsWritten);
}
