// Hand-made RBF resource binaries open through the factory and decode with their events.
#include "audio/formats/rbf_file.h"

#include <gtest/gtest.h>

#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace format_test;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

// Builds the six header bytes, a four-character magic and a little-endian rate, and puts the coded
// data after them. The magic must have at least four characters, as they are copied without a
// length check.
std::vector<BYTE> Rbf(const char* magic, WORD rate, const std::vector<BYTE>& data) {
  std::vector<BYTE> f(magic, magic + 4);
  f.push_back(static_cast<BYTE>(rate));
  f.push_back(static_cast<BYTE>(rate >> 8));
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

// One coding with its expected result. The name ends up in the test name, so it has to stay
// alphanumeric, and the samples are written as unsigned 16-bit values.
struct RbfRow {
  const char* name;
  const char* magic;
  std::vector<BYTE> data;
  std::vector<int> samples;
  WORD bits;
  size_t events;
};

class RbfFiles : public ::testing::TestWithParam<RbfRow> {};

TEST_P(RbfFiles, OpenAsTypeFifteenAndDecode) {
  const RbfRow& row = GetParam();
  ScratchDir dir;
  const std::string path = dir.File("x.rbf");
  ASSERT_TRUE(WriteBytes(path, Rbf(row.magic, 8000, row.data)));
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f) << row.name;
  EXPECT_EQ(f->GetTypeId(), RBF_TYPE_ID);
  C_WavInfo* info = f->GetWavInfo();
  EXPECT_EQ(info->GetSampleRate(), 8000u);
  EXPECT_EQ(info->GetChannels(), 1);
  EXPECT_EQ(info->GetBits(), row.bits);
  // Decoded samples take 16 bits each, also for the 12-bit codings.
  EXPECT_EQ(info->GetContainerBits(), 16);
  std::vector<int> got;
  const BYTE* p = f->GetSampleBuffer();
  // Joining the bytes as unsigned keeps 0x8000 at 32768, matching the e2a row.
  for (DWORD i = 0; i + 1 < info->GetDataSize(); i += 2) got.push_back(p[i] | (p[i + 1] << 8));
  EXPECT_EQ(got, row.samples);
  EXPECT_EQ(static_cast<size_t>(f->GetData()->GetEventMgr()->GetEventList()->GetCount()), row.events);
  EXPECT_FALSE(f->Save(dir.File("out.rbf").c_str())) << "RBF files are never written";
}

// In the mdr row, 0x04 with a little-endian count of 1 gives one sample at the mid level 2048, and
// 0xFF ends the data.
INSTANTIATE_TEST_SUITE_P(
    Codings, RbfFiles,
    ::testing::Values(
        RbfRow{"mdm", "KMdM", {0x05, 0x0D, 0x03, 0x02, 0x00, 0x06, 0x10, 0x01, 0x20, 0xFF}, {2048, 2048, 256, 512}, 12, 1},
        RbfRow{"mdr", "QMDR", {0x04, 0x01, 0x00, 0xFF}, {2048}, 12, 0},
        RbfRow{"apm", "KADM", {0x01, 0x01, 0x00, 0x80, 0x70, 0x16, 0x09, 0x30, 0x12, 0x00, 0x00}, {2048, 2063, 2065, 0x123}, 12, 1},
        RbfRow{"e2a", "KE2A", {0x0E, 0x07, 0x34, 0x12, 0x08, 0x00, 0x00, 0x00}, {0x1234, 0x8000, 0x8000}, 16, 1},
        RbfRow{"k720", "K20M", {0x12, 0x02, 0xE1, 0x03, 0x08, 0x02}, {2064, 2048}, 12, 0},
        RbfRow{"md4", "KMD4", {0x01, 0x02, 0x00, 0x00}, {2048, 2048}, 12, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RbfFile, FilesThatDoNotDecodeAreRefused) {
  ScratchDir dir;
  struct Row {
    const char* name;
    std::vector<BYTE> bytes;
  } rows[] = {
      {"end marker only (decodes to nothing)", Rbf("KMdM", 8000, {0xFF})},
      {"unknown magic", Rbf("KXYZ", 8000, {0x04, 0x01, 0x00, 0xFF})},
      {"shorter than 7 bytes", Rbf("KMdM", 8000, {})},
      {"truncated block", Rbf("KADM", 8000, {0x03, 0x00, 0x80, 0x00})},
      {"lower-case magic", Rbf("kmdm", 8000, {0x04, 0x01, 0x00, 0xFF})},
  };
  // Each row overwrites the same file, so the write is asserted; otherwise an older row could be
  // tested again.
  for (const Row& r : rows) {
    ASSERT_TRUE(WriteBytes(dir.File("bad.rbf"), r.bytes));
    EXPECT_FALSE(OpenThroughFactory(dir.File("bad.rbf"))) << r.name;
  }
  // A probe-only open accepts any known magic; measuring is what refuses damaged data.
  ASSERT_TRUE(WriteBytes(dir.File("t.rbf"), Rbf("KADM", 8000, {0x03, 0x00})));
  C_RBFFile probe;
  // With false as its second argument Open stops at the header, so the cut-off block goes
  // unnoticed; with true the same file is refused.
  EXPECT_TRUE(probe.Open(dir.File("t.rbf").c_str(), false, nullptr));
  C_RBFFile prepared;
  EXPECT_FALSE(prepared.Open(dir.File("t.rbf").c_str(), true, nullptr));
}

TEST(RbfFile, OpenDefaultMeasuresWithoutDecoding) {
  ScratchDir dir;
  // The count 0x0010 is 16 samples, or 32 bytes once decoded. The rate 11025 is 0x2B11, so both of
  // its bytes matter.
  ASSERT_TRUE(WriteBytes(dir.File("m.rbf"), Rbf("KMdM", 11025, {0x04, 0x10, 0x00, 0xFF})));
  C_WavFileFormat factory;
  FilePtr f(factory.OpenDefault(dir.File("m.rbf").c_str()));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetWavInfo()->GetDataSize(), 32u);
  EXPECT_EQ(f->GetWavInfo()->GetSampleRate(), 11025u);
  // The size is known here from measuring alone; the buffer exists only after Load.
  EXPECT_EQ(f->GetSampleBuffer(), nullptr);
  ASSERT_TRUE(f->Load(1));
  EXPECT_NE(f->GetSampleBuffer(), nullptr);
}

}  // namespace
