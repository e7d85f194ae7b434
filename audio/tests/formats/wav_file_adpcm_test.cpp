// IMA and MS ADPCM WAVE files made by sox open through the factory and decode as sox decodes them.
#include <gtest/gtest.h>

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

struct SoxRow {
  const char* name;
  const char* encoding;  // sox -e
  int rate;
  int channels;
  const char* seconds;
  WORD tag;
};

class SoxAdpcm : public ::testing::TestWithParam<SoxRow> {};

WORD BlockAlignOf(const std::string& path) {
  C_RiffFile riff;
  if (!riff.Open(path.c_str(), FourCC('W', 'A', 'V', 'E'))) return 0;
  C_RiffChunk* fmt = riff.FindChunk(FourCC('f', 'm', 't', ' '));
  BYTE body[16];
  if (!fmt || !fmt->Read(body, 16, 0)) return 0;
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
  ASSERT_EQ(RunTool({sox, coded, "-t", "raw", "-e", "signed", "-b", "16", ref}, &log), 0) << log;
  const std::vector<BYTE> expected = ReadBytes(ref);
  ASSERT_FALSE(expected.empty());

  FilePtr f = OpenThroughFactory(coded);
  ASSERT_TRUE(f) << row.name;
  EXPECT_EQ(f->GetTypeId(), 2u);
  EXPECT_EQ(f->GetCodecKind(), row.tag == 2 ? WAV_CODEC_MS_ADPCM : WAV_CODEC_IMA_ADPCM);
  C_WavInfo* info = f->GetWavInfo();
  EXPECT_EQ(info->GetBits(), 16);
  EXPECT_TRUE(info->IsSigned());
  EXPECT_EQ(info->GetChannels(), row.channels);
  EXPECT_EQ(info->GetSampleRate(), static_cast<DWORD>(row.rate));
  // sox drops the padding of the last block (it knows the true length); every sample it gives must match.
  ASSERT_GE(info->GetDataSize(), expected.size()) << "block align " << BlockAlignOf(coded);
  const std::vector<int16_t> ours = AsInt16(f->GetSampleBuffer(), static_cast<DWORD>(expected.size()));
  const std::vector<int16_t> theirs = AsInt16(expected.data(), static_cast<DWORD>(expected.size()));
  size_t mismatches = 0, first = 0;
  for (size_t i = 0; i < theirs.size(); ++i)
    if (ours[i] != theirs[i] && mismatches++ == 0) first = i;
  EXPECT_EQ(mismatches, 0u) << "first at sample " << first << " of " << theirs.size() << ", block align "
                            << BlockAlignOf(coded);
}

INSTANTIATE_TEST_SUITE_P(
    BlockSizes, SoxAdpcm,
    ::testing::Values(SoxRow{"ima_8k_mono", "ima-adpcm", 8000, 1, "1.3", 17},
                      SoxRow{"ima_22k_stereo", "ima-adpcm", 22050, 2, "0.9", 17},
                      SoxRow{"ima_44k_mono", "ima-adpcm", 44100, 1, "0.7", 17},
                      SoxRow{"ima_44k_stereo", "ima-adpcm", 44100, 2, "0.7", 17},
                      SoxRow{"ms_8k_mono", "ms-adpcm", 8000, 1, "1.3", 2},
                      SoxRow{"ms_11k_stereo", "ms-adpcm", 11025, 2, "1.1", 2},
                      SoxRow{"ms_22k_mono", "ms-adpcm", 22050, 1, "0.9", 2},
                      SoxRow{"ms_44k_stereo", "ms-adpcm", 44100, 2, "0.7", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavFileAdpcm, BlockSizesDifferAcrossRates) {
  const std::string sox = audio_test::FindTool("sox");
  if (sox.empty()) GTEST_SKIP() << "sox is not installed";
  ScratchDir dir;
  std::vector<WORD> aligns;
  std::string log;
  for (int rate : {8000, 22050, 44100}) {
    const std::string src = dir.File("s.wav"), coded = dir.File("c" + std::to_string(rate) + ".wav");
    ASSERT_EQ(RunTool({sox, "-n", "-r", std::to_string(rate), "-c", "1", "-b", "16", src, "synth", "0.2", "sine",
                       "440"},
                      &log),
              0);
    ASSERT_EQ(RunTool({sox, src, "-e", "ima-adpcm", coded}, &log), 0);
    aligns.push_back(BlockAlignOf(coded));
  }
  EXPECT_NE(aligns[0], aligns[2]) << "the rows above cover more than one block size";
}

}  // namespace
