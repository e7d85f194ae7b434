// Reading and writing of KMD and KM5 sound files: the MDPCM stream in frames of 5-bit sign-magnitude fields.
#include "audio/formats/kmd_file.h"

#include <cstring>
#include <string>

#include "audio/byte_order.h"
#include "audio/codecs/mdpcm_enc_dec.h"
#include "audio/formats/chip_sound_writer.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "platform/fs/fs.h"

// Turns sound data into KMD or KM5 files and back through a byte stream where a header byte
// precedes each block of 63 or 15 codes. Saving adjusts the samples, encodes them and packs the
// stream into 10-byte groups; loading unpacks and decodes, with no reverse of the adjustment. Each
// frame carries the header byte of the next one, so the first is kept in the file header and a
// zero ends the chain. Open with prepare set supplies the sound data and data offset that Load
// relies on.
I_WavFile* MakeKmdFile() { return new C_KmdFile(); }
I_WavFile* MakeK784KmdFile() { return new C_K784KmdFile(); }

namespace {

// Five 16-bit words give 80 bits: three fields per word, from bits 11, 6 and 1, make 15 codes, and
// the five spare bits 0 make a sixteenth field.
constexpr int kGroupCodes = 15;
constexpr int kGroupWords = 5;
constexpr int kGroupBytes = 2 * kGroupWords;
constexpr int kFieldShift[3] = {11, 6, 1};

// Puts the sign in bit 4 above four bits of magnitude: 3 stays 3, and -3 (byte 0xFD) becomes 19.
// Codes from -15 to 15 survive the round trip.
BYTE ToSignMagnitude(BYTE code) {
  const int v = static_cast<int8_t>(code);
  return static_cast<BYTE>(v < 0 ? ((-v) & 15) | 16 : v & 15);
}

// Looks at the low five bits only, so callers may pass a shifted word with higher fields still in
// it. Field 19 gives -3; field 16, a negative zero, gives 0.
BYTE FromSignMagnitude(int field) {
  const int magnitude = field & 15;
  return static_cast<BYTE>(static_cast<int8_t>((field & 16) ? -magnitude : magnitude));
}

// Bit 0 of the header byte picks the frame length: odd means four groups, 63 codes plus the next
// header byte; even means one group, 15 codes plus that byte.
int GroupsOf(BYTE control) { return (control & 1) ? 4 : 1; }

// The read order must mirror WriteHeader: 4 + 7 x 2 + 4 + 2 = 24 bytes.
S_KmdHeader ParseHeader(const BYTE* raw) {
  S_KmdHeader h{};
  LeReader r(raw, KMD_HEADER_SIZE);
  r.Bytes(h.magic, 4);
  h.version = r.NextU16();
  h.headerSize = r.NextU16();
  h.channels = r.NextU16();
  h.bits = r.NextU16();
  h.codeWidth = r.NextU16();
  h.sampleRate = r.NextU16();
  h.cutOff = r.NextU16();
  h.streamLength = r.NextU32();
  h.firstControl = r.NextU16();
  return h;
}

void WriteHeader(LeWriter& w, const S_KmdHeader& h) {
  w.Bytes(h.magic, 4);
  w.U16(h.version);
  w.U16(h.headerSize);
  w.U16(h.channels);
  w.U16(h.bits);
  w.U16(h.codeWidth);
  w.U16(h.sampleRate);
  w.U16(h.cutOff);
  w.U32(h.streamLength);
  w.U16(h.firstControl);
}

// The 5-bit field made of bit 0 of the five words, the first word's bit the highest.
int LowField(const BYTE* group) {
  int field = 0;
  for (int i = 0; i < kGroupWords; ++i) field = (field << 1) | (LeReader::U16At(group + 2 * i) & 1);
  return field;
}

}  // namespace

namespace kmd_frames {

bool Pack(const BYTE* stream, DWORD streamSize, std::vector<BYTE>& frames, DWORD& streamLength) {
  frames.clear();
  streamLength = 0;
  if (!stream || streamSize == 0) return false;
  BYTE control = stream[0];
  DWORD rp = 1;
  while (control != 0) {
    const int groups = GroupsOf(control);
    // Each frame is checked whole before it is read, so rp cannot pass streamSize and the
    // subtraction cannot wrap.
    if (streamSize - rp < static_cast<DWORD>(16 * groups)) return false;
    for (int g = 0; g < groups; ++g) {
      uint16_t words[kGroupWords] = {};
      for (int k = 0; k < kGroupCodes; ++k)
        words[k / 3] = static_cast<uint16_t>(words[k / 3] | (ToSignMagnitude(stream[rp + k]) << kFieldShift[k % 3]));
      const BYTE extra = stream[rp + kGroupCodes];
      const bool last = g == groups - 1;
      // A header byte must fit its 5-bit field.
      if (last && extra > 31) return false;
      // In a long frame the sixteenth fields of the first three groups hold codes 15, 31 and 47,
      // counted from 0, in sign-magnitude form. The last group's holds the next header byte,
      // stored unsigned.
      const int field = last ? extra : ToSignMagnitude(extra);
      for (int i = 0; i < kGroupWords; ++i) {
        words[i] = static_cast<uint16_t>(words[i] | ((field >> (4 - i)) & 1));
        LeWriter::U16Onto(frames, words[i]);
      }
      rp += 16;
      if (last) control = extra;
    }
    // The first header byte is not counted: one long and one short frame give 64 + 16 = 80 for a
    // stream of 81 bytes.
    streamLength += static_cast<DWORD>(16 * groups);
  }
  return true;
}

bool Unpack(const BYTE* frames, size_t size, BYTE firstControl, size_t capacity, std::vector<BYTE>& stream,
            DWORD& codeCount) {
  stream.clear();
  codeCount = 0;
  if (capacity < 1) return false;
  stream.push_back(firstControl);
  BYTE control = firstControl;
  size_t pos = 0;
  while (control != 0) {
    const int groups = GroupsOf(control);
    const size_t bytes = static_cast<size_t>(groups) * kGroupBytes;
    if (!frames || size < pos || size - pos < bytes) return false;
    // Tested before the frame is appended, so the stream cannot outgrow capacity: a capacity of 17
    // takes the first header byte and one short frame.
    if (capacity - stream.size() < static_cast<size_t>(16 * groups)) return false;
    for (int g = 0; g < groups; ++g) {
      const BYTE* group = frames + pos + static_cast<size_t>(g) * kGroupBytes;
      for (int k = 0; k < kGroupCodes; ++k)
        stream.push_back(FromSignMagnitude(LeReader::U16At(group + 2 * (k / 3)) >> kFieldShift[k % 3]));
      const int field = LowField(group);
      if (g == groups - 1) {
        // The header byte is kept as it stands; sign conversion would turn 19 into -3 and lose the
        // chain.
        control = static_cast<BYTE>(field);
        stream.push_back(control);
      } else {
        stream.push_back(FromSignMagnitude(field));
      }
    }
    codeCount += static_cast<DWORD>(groups == 4 ? KMD_LONG_LENGTH : KMD_SHORT_LENGTH);
    pos += bytes;
  }
  return true;
}

DWORD EstimateSamples(const BYTE* frames, size_t size, BYTE firstControl) {
  DWORD total = 0;
  BYTE control = firstControl;
  size_t pos = 0;
  while (control != 0 && frames) {
    const int groups = GroupsOf(control);
    const size_t bytes = static_cast<size_t>(groups) * kGroupBytes;
    if (size < pos || size - pos < bytes) break;
    total += static_cast<DWORD>(groups == 4 ? KMD_LONG_LENGTH : KMD_SHORT_LENGTH);
    // The next header byte sits in the frame's last group, which starts at pos + 30 in a long
    // frame and at pos in a short one.
    control = static_cast<BYTE>(LowField(frames + pos + bytes - kGroupBytes));
    pos += bytes;
  }
  return total;
}

}  // namespace kmd_frames

bool C_KmdFile::Open(LPCSTR path, bool prepare, bool* outFlag) {
  if (!OpenWithMagic(path, prepare, outFlag, KMD_MAGIC)) return false;
  m_typeId = KMD_TYPE_ID;
  return true;
}

bool C_KmdFile::OpenWithMagic(LPCSTR path, bool prepare, bool*, LPCSTR magic) {
  BYTE raw[KMD_HEADER_SIZE];
  LONG length = -1;
  if (!magic || !ReadHeader(path, raw, KMD_HEADER_SIZE, &length, nullptr)) return false;
  const S_KmdHeader header = ParseHeader(raw);
  if (std::memcmp(header.magic, magic, 4) != 0) return false;
  if (header.version != KMD_VERSION || header.headerSize != KMD_HEADER_SIZE) return false;
  const WORD channels = header.channels;
  const WORD rate = header.sampleRate;
  const DWORD streamLength = header.streamLength;
  if (channels == 0 || length < static_cast<LONG>(KMD_HEADER_SIZE)) return false;
  // Every 10 bytes of frames carry 16 stream bytes: a larger length field cannot be the file's.
  const uint64_t frameBytes = static_cast<uint64_t>(length) - KMD_HEADER_SIZE;
  if (streamLength > frameBytes / KMD_SHORT_FRAME_BYTES * 16) return false;
  // The path, stored header and codec kind are replaced only after the checks above, so a file
  // they reject leaves those members as they were.
  DropTempCopy();
  if (!CopyPath(m_path, path)) return false;
  std::memcpy(m_header, raw, KMD_HEADER_SIZE);
  m_codecKind = WAV_CODEC_MDPCM;
  if (!prepare) return true;
  m_dataOffset = KMD_HEADER_SIZE;
  std::string bytes;
  DWORD estimate = 0;
  if (pfs::ReadFileBytes(m_path, bytes) && bytes.size() >= KMD_HEADER_SIZE)
    estimate = kmd_frames::EstimateSamples(reinterpret_cast<const BYTE*>(bytes.data()) + KMD_HEADER_SIZE,
                                           bytes.size() - KMD_HEADER_SIZE, static_cast<BYTE>(header.firstControl));
  EnsureData();
  // Each 12-bit sample takes a 16-bit word, hence twice the estimate. The size is provisional:
  // Load sets it again from the unpacked codes.
  m_data->SetFormat(rate ? rate : KMD_DEFAULT_RATE, 2 * estimate, channels, 12, 16, FALSE);
  return true;
}

bool C_KmdFile::Load(int) {
  if (!m_data) return false;
  std::string bytes;
  if (!pfs::ReadFileBytes(m_path, bytes) || bytes.size() < KMD_HEADER_SIZE || m_dataOffset > bytes.size())
    return false;
  const BYTE* raw = reinterpret_cast<const BYTE*>(bytes.data());
  const S_KmdHeader header = ParseHeader(raw);
  std::vector<BYTE> stream;
  DWORD count = 0;
  // A well-formed stream has streamLength + 1 bytes with its first header byte, so this capacity
  // leaves one spare, and frames that run on past it fail the load.
  if (!kmd_frames::Unpack(raw + m_dataOffset, bytes.size() - m_dataOffset, static_cast<BYTE>(header.firstControl),
                          static_cast<size_t>(header.streamLength) + 2, stream, count))
    return false;
  BYTE* block = m_data->SetSize(2 * count);
  if (!block && count) return false;
  // A first header byte of 0 means an empty sound, which loads without decoding.
  if (!count) return true;
  C_MDPCMEncDec codec(1, 16);
  const DWORD got = codec.Decode(KMD_LONG_LENGTH, KMD_SHORT_LENGTH, stream.data(), static_cast<DWORD>(stream.size()),
                                 reinterpret_cast<WORD*>(block), count, KMD_INITIAL_VALUE, nullptr);
  return got == count && codec.DecodedToEnd();
}

bool C_KmdFile::Save(LPCSTR path) { return SaveWithMagic(path, KMD_MAGIC); }

void C_KmdFile::AdjustSamples(WORD*, DWORD) {}

bool C_KmdFile::SaveWithMagic(LPCSTR path, LPCSTR magic) {
  if (!m_data || !path || !magic) return false;
  chip_sound::SoundRef sound(chip_sound::MakeChipCopy(m_data));
  if (!sound) return false;
  const DWORD count = sound->GetWavInfo()->GetSampleCount();
  WORD* samples = reinterpret_cast<WORD*>(sound->GetData());
  if (count && !samples) return false;
  // Must run before the last sample is read and the stream is encoded, since both take the
  // adjusted values.
  AdjustSamples(samples, count);
  C_MDPCMEncDec codec(1, 16);
  const WORD last = count ? samples[count - 1] : 2048;
  // Block lengths, count, and padding mode must match the Encode call below, because this size is
  // the buffer it writes into.
  const DWORD size = codec.GetEncodedSize(KMD_LONG_LENGTH, KMD_SHORT_LENGTH, count, last, kMdpcmPadToMid);
  std::vector<BYTE> stream(size);
  const DWORD bytes = codec.Encode(KMD_LONG_LENGTH, KMD_SHORT_LENGTH, count, samples, stream.data(), size,
                                   kMdpcmPadToMid, KMD_INITIAL_VALUE, nullptr);
  if (bytes == 0) return false;
  std::vector<BYTE> frames;
  DWORD streamLength = 0;
  if (!kmd_frames::Pack(stream.data(), bytes, frames, streamLength)) return false;

  const DWORD rate = sound->GetWavInfo()->GetSampleRate();
  S_KmdHeader header{};
  std::memcpy(header.magic, magic, 4);
  header.version = KMD_VERSION;
  header.headerSize = KMD_HEADER_SIZE;
  header.channels = 1;
  header.bits = 12;
  header.codeWidth = 5;
  header.sampleRate = static_cast<uint16_t>(rate);
  header.cutOff = chip_sound::CutOff(rate);
  header.streamLength = streamLength;
  // Pack leaves this byte out of the frames, so a reader can find the first frame's length only
  // here.
  header.firstControl = stream[0];
  LeWriter out(KMD_HEADER_SIZE + frames.size());
  WriteHeader(out, header);
  out.Bytes(frames.data(), frames.size());
  const std::vector<uint8_t>& data = out.Data();
  // The target is written last, so a failure in encoding or packing returns before the path is
  // touched.
  return pfs::WriteFileAtomic(path, std::string(data.begin(), data.end()), pfs::NameRule::AsWritten);
}

bool C_K784KmdFile::Open(LPCSTR path, bool prepare, bool* outFlag) {
  if (!OpenWithMagic(path, prepare, outFlag, KM5_MAGIC)) return false;
  m_typeId = KM5_TYPE_ID;
  return true;
}

bool C_K784KmdFile::Save(LPCSTR path) { return SaveWithMagic(path, KM5_MAGIC); }

// The lower half stays and the upper half moves: 2047 is kept, 2048 becomes 2064, 4079 becomes
// 4095, and anything from 4080 up is clamped to 4095.
void C_K784KmdFile::AdjustSamples(WORD* samples, DWORD count) {
  if (!samples) return;
  for (DWORD i = 0; i < count; ++i) {
    int v = samples[i];
    if (v >= 2048) v += 16;
    if (v > 4095) v = 4095;
    samples[i] = static_cast<WORD>(v);
  }
}
