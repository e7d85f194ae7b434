// IMA and MS ADPCM WAVE files made by sox open through the factory and decode as sox decodes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audio/riff_file.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace format_test;
using audio_test::ReadBytes;
using audio_test::RunTool;
using audio_test::ScratchDir;

// Sox makes a short 16-bit sound, codes it as ADPCM and decodes its own coded file to raw samples,
// which are the reference for what the factory's decoder yields. The parameterised test does this
// for each table row and compares sample by sample. A second test collects the block aligns of
// files made from the same rows, so the table cannot shrink to one block size unnoticed. A third
// rebuilds a coded file whose data ends inside a block. Without sox the tests skip.
struct SoxRow {
  const char* name;
  const char* encoding;  // sox -e
  int rate;
  int channels;
  // Kept as text because it goes straight onto the sox command line.
  const char* seconds;
  // The decode test asks only whether this is 2, which selects the MS codec kind; 17 falls to the
  // IMA kind.
  WORD tag;
};

const SoxRow kRows[] = {
    {"ima_8k_mono", "ima-adpcm", 8000, 1, "1.3", 17},    {"ima_22k_stereo", "ima-adpcm", 22050, 2, "0.9", 17},
    {"ima_44k_mono", "ima-adpcm", 44100, 1, "0.7", 17},  {"ima_44k_stereo", "ima-adpcm", 44100, 2, "0.7", 17},
    {"ms_8k_mono", "ms-adpcm", 8000, 1, "1.3", 2},       {"ms_11k_stereo", "ms-adpcm", 11025, 2, "1.1", 2},
    {"ms_22k_mono", "ms-adpcm", 22050, 1, "0.9", 2},     {"ms_44k_stereo", "ms-adpcm", 44100, 2, "0.7", 2},
    {"ms_96k_mono", "ms-adpcm", 96000, 1, "0.3", 2},
};

class SoxAdpcm : public ::testing::TestWithParam<SoxRow> {};

// Returns 0 when the file does not open as WAVE or its fmt chunk is missing or unreadable.
WORD BlockAlignOf(const std::string& path) {
  C_RiffFile riff;
  if (!riff.Open(path.c_str(), FourCC('W', 'A', 'V', 'E'))) return 0;
  C_RiffChunk* fmt = riff.FindChunk(FourCC('f', 'm', 't', ' '));
  BYTE body[16];
  if (!fmt || !fmt->Read(body, 16, 0)) return 0;
  // The block align sits at byte 12 of the fmt body, after tag (2 bytes), channels (2), sample
  // rate (4) and byte rate (4).
  return LeReader::U16At(body + 12);
}

TEST_P(SoxAdpcm, DecodesSampleForSampleAsSox) {
  const SoxRow& row = GetParam();
  const std::string sox = audio_test::FindTool("sox");
  if (sox.empty()) GTEST_SKIP() << "sox is not installed";
  ScratchDir dir;
  const std::string src = dir.File("src.wav"), coded = dir.File("coded.wav"), ref = dir.File("ref.raw");
  std::string log;
  // Speech-like material: a chirp under noise, different per channel.
  ASSERT_EQ(RunTool({sox, "-n", "-r", std::to_string(row.rate), "-c", std::to_string(row.channels), "-b", "16",
                     "-e", "signed", src, "synth", row.seconds, "sine", "200-3000", "brownnoise", "remix", "-", "-",
                     "vol", "0.7"},
                    &log),
            0)
      << log;
  ASSERT_EQ(RunTool({sox, src, "-e", row.encoding, coded}, &log), 0) << log;
  // The reference comes from the coded file, not from src: ADPCM is lossy, so only two decodings
  // of the same blocks can be equal.
  ASSERT_EQ(RunTool({sox, coded, "-t", "raw", "-e", "signed", "-b", "16", ref}, &log), 0) << log;
  const std::vector<BYTE> expected = ReadBytes(ref);
  // An empty reference would leave the comparison loop nothing to check, and the test would pass.
  ASSERT_FALSE(expected.empty());

  FilePtr f = OpenThroughFactory(coded);
  ASSERT_TRUE(f) << row.name;
  EXPECT_EQ(f->GetTypeId(), 2u);
  EXPECT_EQ(f->GetCodecKind(), row.tag == 2 ? WAV_CODEC_MS_ADPCM : WAV_CODEC_IMA_ADPCM);
  C_WavInfo* info = f->GetWavInfo();
  // The info describes the decoded samples, so it says 16 bits although the file stores ADPCM
  // codes.
  EXPECT_EQ(info->GetBits(), 16);
  EXPECT_TRUE(info->IsSigned());
  EXPECT_EQ(info->GetChannels(), row.channels);
  EXPECT_EQ(info->GetSampleRate(), static_cast<DWORD>(row.rate));
  // sox drops the padding of the last block (it knows the true length); every sample it gives must match.
  ASSERT_GE(info->GetDataSize(), expected.size()) << "block align " << BlockAlignOf(coded);
  // Both vectors are cut to the reference length; the size check above makes sure that our buffer
  // holds that many bytes.
  const std::vector<int16_t> ours = AsInt16(f->GetSampleBuffer(), static_cast<DWORD>(expected.size()));
  const std::vector<int16_t> theirs = AsInt16(expected.data(), static_cast<DWORD>(expected.size()));
  size_t mismatches = 0, first = 0;
  // The counter is raised only on a mismatch, and only the first one sees it at 0. With
  // differences at samples 10 and 12, first stays 10 and mismatches ends at 2.
  for (size_t i = 0; i < theirs.size(); ++i)
    if (ours[i] != theirs[i] && mismatches++ == 0) first = i;
  EXPECT_EQ(mismatches, 0u) << "first at sample " << first << " of " << theirs.size() << ", block align "
                            << BlockAlignOf(coded);
}

// Row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(BlockSizes, SoxAdpcm, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavFileAdpcm, RowsCoverSeveralBlockSizes) {
  const std::string sox = audio_test::FindTool("sox");
  if (sox.empty()) GTEST_SKIP() << "sox is not installed";
  ScratchDir dir;
  std::set<WORD> aligns;
  std::string log;
  for (const SoxRow& row : kRows) {
    const std::string src = dir.File("s.wav"), coded = dir.File("c.wav");
    ASSERT_EQ(RunTool({sox, "-n", "-r", std::to_string(row.rate), "-c", std::to_string(row.channels), "-b", "16", src,
                       "synth", "0.1", "sine", "440"},
                      &log),
              0);
    ASSERT_EQ(RunTool({sox, src, "-e", row.encoding, coded}, &log), 0);
    // The set drops repeated values, so its size is the number of different block aligns.
    aligns.insert(BlockAlignOf(coded));
  }
  EXPECT_GE(aligns.size(), 3u);
}

// A data chunk cut inside a block: the partial last block decodes as far as it holds whole groups.
TEST(WavFileAdpcm, PartialLastBlockDecodesAsSoxDoes) {
  const std::string sox = audio_test::FindTool("sox");
  if (sox.empty()) GTEST_SKIP() << "sox is not installed";
  for (const char* encoding : {"ima-adpcm", "ms-adpcm"}) {
    ScratchDir dir;
    const std::string src = dir.File("s.wav"), coded = dir.File("c.wav"), cut = dir.File("cut.wav");
    std::string log;
    ASSERT_EQ(RunTool({sox, "-n", "-r", "8000", "-c", "1", "-b", "16", src, "synth", "1", "sine", "300-900"}, &log), 0);
    ASSERT_EQ(RunTool({sox, src, "-e", encoding, coded}, &log), 0);
    // Rebuild the file with only fmt and a data chunk of 2 blocks and 100 bytes.
    C_RiffFile in;
    ASSERT_TRUE(in.Open(coded.c_str(), FourCC('W', 'A', 'V', 'E')));
    C_RiffChunk* fmt = in.FindChunk(FourCC('f', 'm', 't', ' '));
    C_RiffChunk* data = in.FindChunk(FourCC('d', 'a', 't', 'a'));
    ASSERT_TRUE(fmt && data);
    std::vector<BYTE> fmtBody(fmt->GetSize());
    // The fmt body is copied at its full size because ADPCM stores codec fields after the first 16
    // bytes.
    ASSERT_TRUE(fmt->Read(fmtBody.data(), fmt->GetSize(), 0));
    const DWORD align = LeReader::U16At(&fmtBody[12]);
    // With a block align of 256 this keeps 612 bytes: two whole blocks and 100 bytes of the third.
    const DWORD keep = 2 * align + 100;
    // Strictly greater, so that the cut really removes data.
    ASSERT_GT(data->GetSize(), keep);
    std::vector<BYTE> dataBody(keep);
    ASSERT_TRUE(data->Read(dataBody.data(), keep, 0));
    C_RiffFile out;
    out.AddChunk(FourCC('f', 'm', 't', ' '), fmt->GetSize())->SetData(fmtBody.data());
    out.AddChunk(FourCC('d', 'a', 't', 'a'), keep)->SetData(dataBody.data());
    ASSERT_TRUE(out.Save(cut.c_str(), FourCC('W', 'A', 'V', 'E')));
    ASSERT_EQ(RunTool({sox, cut, "-t", "raw", "-e", "signed", "-b", "16", dir.File("ref.raw")}, &log), 0) << log;
    const std::vector<BYTE> expected = ReadBytes(dir.File("ref.raw"));
    FilePtr f = OpenThroughFactory(cut);
    ASSERT_TRUE(f) << encoding;
    // Here the sizes must be equal, unlike in the row test, where our output may be longer by the
    // last block's padding.
    EXPECT_EQ(f->GetWavInfo()->GetDataSize(), expected.size()) << encoding;
    // If the sizes differ, the shorter one keeps the comparison inside both buffers.
    const DWORD n = std::min<DWORD>(f->GetWavInfo()->GetDataSize(), static_cast<DWORD>(expected.size()));
    EXPECT_EQ(AsInt16(f->GetSampleBuffer(), n), AsInt16(expected.data(), n)) << encoding;
  }
}

}  // namespace
