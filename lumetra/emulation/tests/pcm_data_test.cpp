// The editor's PCM data: random access over the event list, data replacement, the sample conversion
// table, and the decoder module stand-in decoding a hand-made .rbf binary.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lumetra/emulation/pcm_data.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

// Exercises the PCM classes at two levels: C_PCMEventList and C_PCMData directly, then the same
// data interface through the functions exported by the decoder module. Format builds the wave
// header for the direct tests, rounding the sample width up to whole bytes: 12 bits mono at 8000
// Hz gives a block of 2 bytes and 16000 bytes per second. The conversion table sets format, sign
// and data before converting, because the conversion needs all three. The module tests load the
// library for each case and must release its objects before it is unloaded.
WAVEFORMATEX Format(WORD bits, WORD channels = 1, DWORD rate = 8000) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * ((bits + 7) / 8));
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

TEST(PCMEventList, RandomAccessStaysInsideTheListAndRestartsAfterAppending) {
  C_PCMEventList list;
  EXPECT_EQ(list.GetAt(0), nullptr) << "empty list";
  for (int i = 0; i < 5; ++i) list.Append(i * 10, 253 - i, i);
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetAt(5), nullptr) << "index equal to the count";
  EXPECT_EQ(list.GetAt(-1), nullptr);
  // Ascending, then backwards (the cache restarts), then after an append.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(list.GetAt(i)->position, i * 10);
  EXPECT_EQ(list.GetAt(1)->code, 252);
  EXPECT_EQ(list.GetAt(4)->value, 4);
  // Appending after lookups must not leave the cached position stale: the new index 5 and the old
  // index 0 both have to resolve.
  list.Append(99, 200, 7);
  EXPECT_EQ(list.GetAt(5)->position, 99);
  EXPECT_EQ(list.GetAt(0)->position, 0);
  // Iteration in insertion order.
  list.Rewind();
  std::vector<int> seen;
  while (tagPCMEvent* e = list.Next()) seen.push_back(e->position);
  EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30, 40, 99}));
  // After Clear, index 0 must give null and not an entry remembered from the earlier lookups.
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(PCMData, SetDataCopiesAndReplacesAndAcceptsAnEmptyBlock) {
  C_PCMData d;
  EXPECT_EQ(d.GetData(), nullptr);
  EXPECT_EQ(d.GetDataSize(), 0);
  EXPECT_EQ(d.IsSigned(), 0);
  const uint8_t bytes[] = {1, 2, 3, 4};
  d.SetData(bytes, 4);
  ASSERT_EQ(d.GetDataSize(), 4);
  EXPECT_EQ(static_cast<uint8_t*>(d.GetData())[3], 4);
  // A size of zero with a valid pointer is a real replacement: the earlier four bytes are dropped,
  // not kept.
  d.SetData(bytes, 0);
  EXPECT_EQ(d.GetDataSize(), 0);
  const WAVEFORMATEX in = Format(16);
  d.SetFormat(&in);
  WAVEFORMATEX out{};
  d.GetFormat(&out);
  EXPECT_EQ(out.nSamplesPerSec, 8000u);
  EXPECT_EQ(out.wBitsPerSample, 16);
}

// One conversion case. Bytes are in little-endian order, so {0x34, 0x12} is the sample 0x1234. The
// name also becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
struct ConvertRow {
  const char* name;
  WORD bits;
  int isSigned;
  std::vector<uint8_t> in;
  int toBits;
  int toSigned;
  std::vector<uint8_t> out;
};

class ConvertSamples : public ::testing::TestWithParam<ConvertRow> {};

TEST_P(ConvertSamples, GivesTheDocumentedBytesAndFormat) {
  const ConvertRow& r = GetParam();
  C_PCMData d;
  const WAVEFORMATEX f = Format(r.bits);
  d.SetFormat(&f);
  d.SetSigned(r.isSigned);
  d.SetData(r.in.data(), static_cast<unsigned>(r.in.size()));
  d.ConvertSamples(r.toBits, r.toSigned);
  // Pointer and size are fetched only after the conversion, as the block can change length:
  // s16_to_u8 turns 8 bytes into 4.
  const auto* p = static_cast<const uint8_t*>(d.GetData());
  EXPECT_EQ(std::vector<uint8_t>(p, p + d.GetDataSize()), r.out) << r.name;
  WAVEFORMATEX g{};
  d.GetFormat(&g);
  // The header must follow the new width: 24 bits gives 3-byte blocks and 24000 bytes per second.
  const int outBytes = (r.toBits + 7) / 8;
  EXPECT_EQ(g.wBitsPerSample, r.toBits);
  EXPECT_EQ(g.nBlockAlign, outBytes);
  EXPECT_EQ(g.nAvgBytesPerSec, static_cast<DWORD>(outBytes) * 8000u);
  EXPECT_EQ(d.IsSigned(), r.toSigned);
}

// Widening fills the low bits with zeros and a change of sign moves the midpoint. For u12_to_s16,
// 0x0FFF becomes (4095 - 2048) * 16 = 32752, or 0x7FF0, and 0 becomes -32768. For s16_to_s24,
// 0x8001 becomes 0x800100.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertSamples,
    ::testing::Values(
        // The high byte of each sample with its sign bit flipped: 0x1234 -> 0x92, -1 -> 0x7F, -32768 -> 0x00.
        ConvertRow{"s16_to_u8", 16, 1, {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, 8, 0, {0x92, 0x7F, 0x00, 0xFF}},
        ConvertRow{"u8_to_s16", 8, 0, {0x80, 0x00, 0xFF}, 16, 1, {0x00, 0x00, 0x00, 0x80, 0x00, 0x7F}},
        ConvertRow{"same_width_and_sign", 16, 1, {0x34, 0x12}, 16, 1, {0x34, 0x12}},
        ConvertRow{"s16_to_u16", 16, 1, {0x00, 0x00, 0x00, 0x80}, 16, 0, {0x00, 0x80, 0x00, 0x00}},
        // 12-bit offset binary in two-byte containers (the chip decoders' output) to 16-bit signed.
        ConvertRow{"u12_to_s16", 12, 0, {0x00, 0x08, 0xFF, 0x0F, 0x00, 0x00}, 16, 1, {0x00, 0x00, 0xF0, 0x7F, 0x00, 0x80}},
        ConvertRow{"s16_to_s24", 16, 1, {0x01, 0x80}, 24, 1, {0x00, 0x01, 0x80}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no samples the request is ignored as a whole: the header stays at 16 bits, so it never
// describes a conversion that did not happen.
TEST(PCMData, ConvertingWithoutDataChangesNothing) {
  C_PCMData d;
  const WAVEFORMATEX f = Format(16);
  d.SetFormat(&f);
  d.ConvertSamples(8, 0);
  WAVEFORMATEX g{};
  d.GetFormat(&g);
  EXPECT_EQ(g.wBitsPerSample, 16);
  EXPECT_EQ(d.GetData(), nullptr);
}

// The decoder module as the view and the simulation load it: by name from the program folder.
class DecoderModule : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = ::LoadLibrary(TOOLSET_BIN_DIR "/Tamberel.dll");
    ASSERT_NE(m_module, nullptr);
    ASSERT_TRUE(pfs::MakePrivateTempFolder("tamberel", m_dir));
  }
  // Runs even when SetUp stopped at a failed assertion, hence the null check. Tests must have
  // released their I_PCMData by now, because its code lives in the module being freed.
  void TearDown() override {
    if (m_module) ::FreeLibrary(m_module);
    pfs::RemoveTree(m_dir);
  }
  HMODULE m_module = nullptr;
  std::string m_dir;
};

// The export returns 1 and passes ownership to the caller, who ends it with Release. A null output
// pointer is refused with 0.
TEST_F(DecoderModule, CreatePCMObjectHandsOutAnEmptySource) {
  auto create = reinterpret_cast<T_CreatePCMObject>(::GetProcAddress(m_module, LMT_CREATE_PCM_EXPORT));
  ASSERT_NE(create, nullptr);
  I_PCMData* pcm = nullptr;
  ASSERT_EQ(create(&pcm), 1);
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(pcm->GetDataSize(), 0);
  EXPECT_EQ(pcm->GetEventList()->GetCount(), 0);
  const uint8_t bytes[] = {9, 8};
  pcm->SetData(bytes, 2);
  EXPECT_EQ(pcm->GetDataSize(), 2);
  pcm->Release();
  EXPECT_EQ(create(nullptr), 0);
}

TEST_F(DecoderModule, DecodeRbfToPCMGivesSixteenBitSignedSamplesAndTheEvents) {
  auto decode = reinterpret_cast<T_DecodeRbfToPCM>(::GetProcAddress(m_module, LMT_DECODE_RBF_EXPORT));
  ASSERT_NE(decode, nullptr);
  // An MDM binary at 8000 Hz: samples 2048, 2048, 256, 512 (12-bit offset binary) and one event.
  const std::vector<uint8_t> rbf = {'K', 'M', 'd', 'M', 0x40, 0x1F, 0x05, 0x0D, 0x03, 0x02, 0x00, 0x06, 0x10, 0x01, 0x20, 0xFF};
  const std::string path = m_dir + "/demo.rbf";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(rbf.data(), 1, rbf.size(), f);
  // Closing flushes the bytes to disk; the decoder opens the file by path and would otherwise find
  // it incomplete.
  std::fclose(f);
  I_PCMData* pcm = nullptr;
  ASSERT_EQ(decode(path.c_str(), &pcm, 8.0), 1);
  ASSERT_NE(pcm, nullptr);
  WAVEFORMATEX g{};
  pcm->GetFormat(&g);
  EXPECT_EQ(g.nSamplesPerSec, 8000u);
  EXPECT_EQ(g.wBitsPerSample, 16);
  EXPECT_EQ(g.nBlockAlign, 2);
  ASSERT_EQ(pcm->GetDataSize(), 8);
  const auto* s = static_cast<const int16_t*>(pcm->GetData());
  // The 12-bit midpoint 2048 becomes 0, and the others are scaled by 16: (256 - 2048) * 16 =
  // -28672 and (512 - 2048) * 16 = -24576.
  EXPECT_EQ(std::vector<int>(s, s + 4), (std::vector<int>{0, 0, (256 - 2048) * 16, (512 - 2048) * 16}));
  EXPECT_EQ(pcm->GetEventList()->GetCount(), 1);
  pcm->Release();
  // A missing file, a bad binary and a timing that is no period are refused.
  EXPECT_EQ(decode((m_dir + "/missing.rbf").c_str(), &pcm, 8.0), 0);
  // The variable still held the released object before the call, so a refusal has to reset it to
  // null.
  EXPECT_EQ(pcm, nullptr);
  // The file is still the good one, so the zero timing alone causes this refusal. It must come
  // before the lines below overwrite the file.
  EXPECT_EQ(decode(path.c_str(), &pcm, 0.0), 0);
  f = std::fopen(path.c_str(), "wb");
  std::fwrite("KXYZ\x40\x1F\x04\x01", 1, 8, f);
  std::fclose(f);
  EXPECT_EQ(decode(path.c_str(), &pcm, 8.0), 0);
}

}  // namespace
