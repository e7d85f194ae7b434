// The codec module stand-ins, loaded by name as the formats load them: exports, coded-file layouts the
// frame converters and frame copies read, and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/tests/test_helpers.h"
#include "audio/vocoder/vcd_to_clp_frame.h"
#include "platform/module/module.h"

using audio_test::ReadBytes;
using audio_test::ScratchDir;

namespace {

// Loads each codec module by name, encodes a generated tone, inspects the coded bytes and decodes
// them again. Layout and quality are checked separately: header fields and frame sizes must match
// exactly, while the decoded samples only need a minimum signal-to-noise ratio. The function types
// describe the exports looked up by name, so they have to agree with the modules' signatures;
// nothing checks this at the cast. The modules report results in two ways, some with 0 for failure
// and others with a negative number.
typedef int (*GetFrameSizeFn)(int, int*, int*);
typedef int (*McpEncodeFn)(const short*, int, int, const char*);
typedef int (*McpDecodeFn)(const char*, int, short*, int);
typedef int (*KlpFrameSizeFn)(int, int*, int*, int*);
typedef int (*KlpEncodeFn)(const short*, int, int, const char*, int);
typedef int (*KlpDecodeFn)(const char*, int, short*, int);
typedef int (*SbdEncodeFn)(const char*, const char*, int, int, int);
typedef int (*EsbEncodeFn)(const char*, const char*, const char*, int, float, float);
typedef int (*WaveDecodeFn)(const char*, const char*, int);

// Loads a module for the test's lifetime.
class Module {
 public:
  explicit Module(const char* name) : m_handle(LoadLibrary(name)) {}
  ~Module() {
    if (m_handle) FreeLibrary(m_handle);
  }
  bool Loaded() const { return m_handle != nullptr; }
  template <class F>
  F Get(const char* name) const {
    // The cast keeps a null result null, so callers test the pointers before using them. They also
    // assert Loaded first, so that the handle is valid here.
    return reinterpret_cast<F>(GetProcAddress(m_handle, name));
  }

 private:
  HMODULE m_handle;
};

// A 440 Hz sine sampled at 8000 Hz. Offset plus amplitude has to stay within 16 bits, since the
// cast does not clamp.
std::vector<short> Tone(size_t count, double amplitude, double offset = 0) {
  std::vector<short> out(count);
  for (size_t i = 0; i < count; ++i)
    out[i] = static_cast<short>(std::lround(offset + amplitude * std::sin(2 * M_PI * 440.0 * i / 8000.0)));
  return out;
}

// Signal energy over error energy in decibels: 30 means that the error has a thousandth of the
// signal's energy. Both vectors must be equally long, as b is indexed by a's length.
double Snr(const std::vector<short>& a, const std::vector<short>& b) {
  double e = 0, n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    e += double(a[i]) * a[i];
    n += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  }
  // The floor of 1 keeps the division defined when the two are identical.
  return 10 * std::log10(e / std::max(n, 1.0));
}

void WriteWave(const std::string& path, const std::vector<short>& samples, uint32_t rate) {
  // The header is 44 bytes when complete: 16-bit mono PCM. The four zeros after RIFF hold the
  // place of the size, which is filled in once the length is known.
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0};
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(rate);
  // Bytes per second: one channel of two bytes per sample.
  put32(rate * 2);
  b.insert(b.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a'});
  put32(static_cast<uint32_t>(samples.size() * 2));
  for (short s : samples) {
    b.push_back(static_cast<uint8_t>(s & 0xFF));
    b.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  // The RIFF size leaves out the magic and the size field itself. It is copied in the host's byte
  // order, which is right on a little-endian machine.
  uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  audio_test::WriteBytes(path, b);
}

std::vector<short> ReadWaveSamples(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  std::vector<short> out;
  // The samples are taken to start at byte 44, so this reads only files with the plain header that
  // WriteWave also makes. A shorter file gives no samples.
  if (b.size() < 44) return out;
  for (size_t i = 44; i + 1 < b.size(); i += 2) out.push_back(static_cast<short>(b[i] | (b[i + 1] << 8)));
  return out;
}

}  // namespace

TEST(CodecStandins, MclpModulesWriteTheConvertersLayout) {
  struct Row {
    const char* module;
    const char* prefix;
    int option;
    int samplesPerFrame;
  };
  // The option picks the frame length, and option 1 doubles that of option 0 in both modules.
  const Row rows[] = {{"VashelCodec.dll", "MCP_", 0, 160}, {"VashelCodec.dll", "MCP_", 1, 320},
                      {"LodrinCodec.dll", "MVP_", 0, 240}, {"LodrinCodec.dll", "MVP_", 1, 480}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.module) + " option " + std::to_string(r.option));
    Module m(r.module);
    ASSERT_TRUE(m.Loaded());
    auto frameSize = m.Get<GetFrameSizeFn>((std::string(r.prefix) + "GetFrameSize").c_str());
    auto encode = m.Get<McpEncodeFn>((std::string(r.prefix) + "Encode").c_str());
    auto decode = m.Get<McpDecodeFn>((std::string(r.prefix) + "Decode").c_str());
    ASSERT_TRUE(frameSize && encode && decode);
    int frameBytes = 0, spf = 0;
    EXPECT_NE(frameSize(r.option, &frameBytes, &spf), 0);
    // Only the low 16 bits are compared with the table, the width that the coded file's header has
    // for this value.
    EXPECT_EQ(spf & 0xFFFF, r.samplesPerFrame);

    // Three frames: the middle one has a large offset and so the 2 extra bytes.
    std::vector<short> samples = Tone(3 * spf, 3000);
    // The tone peaks at 3000, so the shifted frame stays below about 12000 and does not overflow.
    for (int i = spf; i < 2 * spf; ++i) samples[i] = static_cast<short>(samples[i] + 9000);
    ScratchDir dir;
    std::string coded = dir.File("x.cod");
    ASSERT_NE(encode(samples.data(), static_cast<int>(samples.size()), r.option, coded.c_str()), 0);
    std::vector<uint8_t> bytes = ReadBytes(coded);
    ASSERT_GE(bytes.size(), 4u);
    // The file starts with two little-endian 16-bit numbers, the bytes per frame and the samples
    // per frame, followed directly by the frames.
    int F = bytes[0] | (bytes[1] << 8), S = bytes[2] | (bytes[3] << 8);
    EXPECT_EQ(F, frameBytes);
    EXPECT_EQ(S, spf);
    // 4 bytes of header, three frames of F bytes and the 2 extra bytes of the middle one.
    EXPECT_EQ(bytes.size(), 4u + 3u * F + 2u);
    // The first frame has no extra bytes, so the second starts at 4 + F. The low four bits of its
    // first byte hold 5 for the frame with the extra bytes.
    EXPECT_EQ(bytes[4 + F] & 0x0F, 5);

    std::vector<short> decoded(samples.size());
    ASSERT_NE(decode(coded.c_str(), r.option, decoded.data(), static_cast<int>(decoded.size())), 0);
    EXPECT_GT(Snr(samples, decoded), 30.0);

    // What the MCLP converter reads back: the frames unchanged, header dropped.
    std::string frames = dir.File("x.frm");
    C_VcdToMclpFrame converter;
    ASSERT_TRUE(converter.ConvertFile(coded.c_str(), frames.c_str(), 0, 0, nullptr, 0));
    EXPECT_EQ(ReadBytes(frames), std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));

    EXPECT_EQ(decode(dir.File("missing").c_str(), r.option, decoded.data(), 10), 0);
  }
}

TEST(CodecStandins, KlpModuleWritesFullAndShortFrames) {
  Module m("CorminthCodecDll.dll");
  ASSERT_TRUE(m.Loaded());
  auto frameSize = m.Get<KlpFrameSizeFn>("GetFrameSize");
  auto encode = m.Get<KlpEncodeFn>("Encode");
  auto decode = m.Get<KlpDecodeFn>("Decode");
  ASSERT_TRUE(frameSize && encode && decode);
  int F = 0, G = 0, S = 0;
  // F is the size of a full frame in bytes, G that of a short one, and S the samples in either.
  frameSize(0, &F, &G, &S);
  ASSERT_GT(S, 0);
  std::vector<short> samples = Tone(4 * S, 2000);
  std::fill(samples.begin() + S, samples.begin() + 2 * S, 0);  // a quiet frame
  ScratchDir dir;
  std::string coded = dir.File("x.klp");
  ASSERT_NE(encode(samples.data(), static_cast<int>(samples.size()), 3, coded.c_str(), 0), 0);
  std::vector<uint8_t> bytes = ReadBytes(coded);
  ASSERT_GE(bytes.size(), 7u);
  // The header has 7 bytes: after byte 0 come F, G and S as little-endian 16-bit numbers.
  EXPECT_EQ(bytes[1] | (bytes[2] << 8), F);
  EXPECT_EQ(bytes[3] | (bytes[4] << 8), G);
  EXPECT_EQ(bytes[5] | (bytes[6] << 8), S);
  // Frames: full, short (bit 3 of byte 4 set), full, full.
  ASSERT_EQ(bytes.size(), 7u + 3u * F + G);
  EXPECT_EQ(bytes[7 + 4] & 8, 0);
  // The first frame is full, so the quiet one starts at 7 + F. A reader needs this bit to know
  // that only G bytes follow and where the third frame begins.
  EXPECT_EQ(bytes[7 + F + 4] & 8, 8);
  // Filled with 99 so that the zeros checked at the end must have been written by the decoder.
  std::vector<short> decoded(samples.size(), 99);
  ASSERT_NE(decode(coded.c_str(), 3, decoded.data(), static_cast<int>(decoded.size())), 0);
  EXPECT_GT(Snr(samples, decoded), 30.0);
  for (int i = S; i < 2 * S; ++i) EXPECT_EQ(decoded[i], 0);
}

TEST(CodecStandins, SbdAndEsbModulesWriteFrameTables) {
  ScratchDir dir;
  std::vector<short> samples = Tone(5000, 8000);
  std::string wav = dir.File("in.wav");
  WriteWave(wav, samples, 8000);

  {
    Module m("PraxelCodec.dll");
    ASSERT_TRUE(m.Loaded());
    auto encode = m.Get<SbdEncodeFn>("EncodeByBitRate");
    auto decode = m.Get<WaveDecodeFn>("Decode");
    ASSERT_TRUE(encode && decode);
    std::string coded = dir.File("x.sbd");
    // These modules read and write files, and a negative result means failure, so 0 counts as
    // success here, unlike in the modules above.
    ASSERT_GE(encode(wav.c_str(), coded.c_str(), 64000, 13, 0), 0);
    std::vector<uint8_t> bytes = ReadBytes(coded), table = ReadBytes(coded + ".fpt");
    ASSERT_EQ(table.size(), 2u * 5);  // 16-bit entries, ceil(5000 / 1024) frames
    // Frame data starts after 20 bytes, and each entry counts units of two bytes. The loop stops
    // before the last entry, which holds 0 instead of a length.
    size_t total = 20;
    for (size_t i = 0; i + 2 < table.size(); i += 2) total += 2u * (table[i] | (table[i + 1] << 8));
    EXPECT_EQ(table[8] | (table[9] << 8), 0);  // the last frame: the rest of the file
    // The listed frames must end before the file does, or nothing would be left for the last one.
    EXPECT_LT(total, bytes.size());
    EXPECT_EQ((bytes.size() - 20) % 2, 0u);
    std::string out = dir.File("out.wav");
    ASSERT_GE(decode(coded.c_str(), out.c_str(), 0), 0);
    std::vector<short> decoded = ReadWaveSamples(out);
    // The 5000 samples do not fill five frames of 1024, so the decoder must drop the padding of
    // the last frame to return the same count.
    ASSERT_EQ(decoded.size(), samples.size());
    EXPECT_GT(Snr(samples, decoded), 25.0);  // 8 bits per sample at 64 kbit/s
    EXPECT_LT(encode(dir.File("missing.wav").c_str(), coded.c_str(), 16000, 13, 0), 0);
  }
  {
    Module m("TundrilCodec.dll");
    ASSERT_TRUE(m.Loaded());
    auto encode = m.Get<EsbEncodeFn>("ESB_Encode");
    auto decode = m.Get<WaveDecodeFn>("ESB_Decode");
    ASSERT_TRUE(encode && decode);
    std::string coded = dir.File("x.esb"), table = dir.File("x.esb.fpt");
    ASSERT_GE(encode(wav.c_str(), coded.c_str(), table.c_str(), 32000, 5.0f, 1.0f), 0);
    std::vector<uint8_t> bytes = ReadBytes(coded), entries = ReadBytes(table);
    // 5000 samples make 39 full blocks of 128 and a partial one, hence 40 entries.
    ASSERT_EQ(entries.size(), 1u + 40u);  // byte 0, then one 8-bit entry per 128 samples
    size_t total = 44;
    // Starts at 1 to skip the leading byte. Every frame has its length here, the last one too, so
    // 44 bytes plus all the lengths must equal the file size exactly.
    for (size_t i = 1; i < entries.size(); ++i) total += 2u * entries[i];
    EXPECT_EQ(total, bytes.size());
    std::string out = dir.File("out.wav");
    ASSERT_GE(decode(coded.c_str(), out.c_str(), 0), 0);
    std::vector<short> decoded = ReadWaveSamples(out);
    ASSERT_EQ(decoded.size(), samples.size());
    EXPECT_GT(Snr(samples, decoded), 10.0);  // 4 bits per sample
  }
}
