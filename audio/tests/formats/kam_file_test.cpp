// Tests of the KAM sound file: header layout, factory round trips, speech quality, conversion on export,
// exact recognition and refused writes.
#include "audio/formats/kam_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/byte_order.h"
#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/tests/formats/coded_speech_roundtrip.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace format_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

// Builds n sawtooth samples for unsigned 12-bit sound. The term (i * 53) % 900 - 450 swings around
// the midpoint 2048, so the values stay between 1598 and 2497, well inside 0 to 4095; sample 17
// gives 901 % 900 = 1 and thus 1599.
std::vector<int> Wave12(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = 2048 + ((i * 53) % 900) - 450;
  return v;
}

TEST(KamFile, WritesTheHeaderAndReopensThroughTheFactory) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Wave12(1000))));
  const std::string path = dir.File("a.kam");
  ASSERT_EQ(sound->ExportAs(KAM_TYPE_ID, path.c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(path);
  // More than the 22 header bytes must exist before the fixed offsets below are read and the code
  // bytes after them compared.
  ASSERT_GT(bytes.size(), 22u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KADM");
  EXPECT_EQ(LeReader::U16At(&bytes[4]), 101);
  EXPECT_EQ(LeReader::U16At(&bytes[6]), 22);
  EXPECT_EQ(LeReader::U16At(&bytes[8]), 1);
  EXPECT_EQ(LeReader::U16At(&bytes[10]), 12);
  EXPECT_EQ(LeReader::U16At(&bytes[12]), 4);
  EXPECT_EQ(LeReader::U16At(&bytes[14]), 8000);
  // This field moves with the sample rate: 3400 at 8000 Hz here, 6800 at 16000 Hz in the stereo
  // test.
  EXPECT_EQ(LeReader::U16At(&bytes[16]), 3400);
  const DWORD codeCount = LeReader::U32At(&bytes[18]);
  // Two 4-bit codes share a byte, so the code count at offset 18 fixes the exact file size.
  EXPECT_EQ(bytes.size(), 22u + codeCount / 2);
  // The codes are the 4-bit codec's stream of the samples (closing codes included).
  C_ADPCMEncDec codec(12, 64);
  const std::vector<BYTE> raw = Words(Wave12(1000));
  std::vector<BYTE> expected(codec.GetEncodedSize(1000, 0));
  // Encode returns the number of bytes it produced, and the buffer sized by GetEncodedSize is
  // trimmed to that before the comparison.
  expected.resize(codec.Encode(1000, reinterpret_cast<const WORD*>(raw.data()), expected.data(),
                               static_cast<DWORD>(expected.size()), 0, nullptr));
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 22, bytes.end()), expected);

  C_WavFileFormat factory;
  EXPECT_EQ(factory.ProbeType(path.c_str()), KAM_TYPE_ID);
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), KAM_TYPE_ID);
  EXPECT_EQ(f->GetCodecKind(), WAV_CODEC_ADPCM);
  EXPECT_EQ(f->GetDataOffset(), 22u);
  C_WavInfo* info = f->GetWavInfo();
  EXPECT_EQ(info->GetSampleRate(), 8000u);
  EXPECT_EQ(info->GetBits(), 12);
  EXPECT_FALSE(info->IsSigned());
  // The length of the reopened sound comes from the code count, so closing codes count as samples
  // and are not cut back to the 1000 that went in.
  EXPECT_EQ(info->GetSampleCount(), codeCount);
  std::vector<WORD> decoded(codeCount);
  // A second codec object decodes, so no state left from encoding can influence the reference
  // samples.
  C_ADPCMEncDec other(12, 64);
  other.Decode(expected.data(), static_cast<DWORD>(expected.size()), decoded.data(), 2 * codeCount, nullptr);
  EXPECT_EQ(std::memcmp(f->GetSampleBuffer(), decoded.data(), 2 * codeCount), 0);
}

TEST(KamFile, PreambleFlagStartsTheCodesWith0x77) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Wave12(200))));
  // The flag belongs to the sound's write parameters, so it is set before ExportAs runs.
  sound->GetWriteParam()->SetAdpcmFlags(kAdpcmFlagHeader);
  ASSERT_EQ(sound->ExportAs(KAM_TYPE_ID, dir.File("p.kam").c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(dir.File("p.kam"));
  ASSERT_GT(bytes.size(), 25u);
  // At two codes a byte, these three bytes right after the header are six codes of value 7.
  EXPECT_EQ(bytes[22], 0x77);
  EXPECT_EQ(bytes[23], 0x77);
  EXPECT_EQ(bytes[24], 0x77);
}

TEST(KamFile, SixteenBitStereoIsWrittenAsOneTwelveBitChannel) {
  ScratchDir dir;
  std::vector<int> frames;
  for (int i = 0; i < 500; ++i) {
    // Both channels get the same value, and the largest, 499 * 40 = 19960, still fits in 16 bits,
    // so the cast changes nothing.
    frames.push_back(static_cast<int16_t>(i * 40));
    frames.push_back(static_cast<int16_t>(i * 40));
  }
  SoundPtr sound(MakeSound(16000, 2, 16, 16, TRUE, Words(frames)));
  ASSERT_EQ(sound->ExportAs(KAM_TYPE_ID, dir.File("s.kam").c_str()), 1);
  FilePtr f = OpenThroughFactory(dir.File("s.kam"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetWavInfo()->GetChannels(), 1);
  EXPECT_EQ(f->GetWavInfo()->GetBits(), 12);
  EXPECT_EQ(f->GetWavInfo()->GetSampleRate(), 16000u);
  // The vector returned by ReadBytes lives until the end of the full expression, so the pointer to
  // its byte 16 is valid during the read.
  EXPECT_EQ(LeReader::U16At(&ReadBytes(dir.File("s.kam"))[16]), 6800);
  // The sound itself is unchanged.
  EXPECT_EQ(sound->GetWavInfo()->GetChannels(), 2);
}

TEST(KamFile, SpeechSurvivesTheRoundTrip) {
  // Bound for the 4-bit ADPCM of KAM: 19 dB (it measures about 19.9 dB on this speech).
  ExpectCodedSpeechRoundTrip(KAM_TYPE_ID, "sp.kam", 19.0);
}

TEST(KamFile, OnlyExactFilesAreRecognised) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Wave12(300))));
  const std::string good = dir.File("g.kam");
  ASSERT_EQ(sound->ExportAs(KAM_TYPE_ID, good.c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(good);
  struct Row {
    const char* name;
    std::vector<BYTE> data;
  };
  // Each copy gets one change to an otherwise good file, so a refusal can be traced to that change
  // alone.
  std::vector<BYTE> longer = bytes, shorter = bytes, header = bytes, count = bytes, odd = bytes, noChannels = bytes;
  longer.push_back(0);
  shorter.pop_back();
  header[6] = 24;
  LeWriter::U32To(&count[18], 0xFFFFFFF0u);  // a count far past the end
  // Adding one to an even count leaves count / 2 as it was, so the file size still matches; the
  // odd count itself has to be refused.
  LeWriter::U32To(&odd[18], LeReader::U32At(&odd[18]) + 1);
  // The channel count is a little-endian word holding 1, so clearing its low byte makes it zero.
  noChannels[8] = 0;
  const std::vector<BYTE> stub(bytes.begin(), bytes.begin() + 10);
  for (const Row& r : {Row{"one byte more", longer}, Row{"one byte less", shorter}, Row{"header size 24", header},
                       Row{"count past the end", count}, Row{"odd code count", odd}, Row{"no channels", noChannels},
                       Row{"cut inside the header", stub}}) {
    const std::string path = dir.File("x.kam");
    ASSERT_TRUE(WriteBytes(path, r.data));
    C_KamFile file;
    // The class is asked directly first, because the factory check below would also pass if some
    // other format claimed the file.
    EXPECT_FALSE(file.Open(path.c_str(), true, nullptr)) << r.name;
    // Another format may take the bytes, but never as a KAM sound.
    FilePtr f = OpenThroughFactory(path);
    EXPECT_TRUE(!f || f->GetTypeId() != KAM_TYPE_ID) << r.name;
  }
}

TEST(KamFile, FailedWritesLeaveTheTargetAlone) {
  ScratchDir dir;
  const std::string path = dir.File("keep.kam");
  // The three bytes stand for an older file that a failed export must neither truncate nor
  // replace.
  ASSERT_TRUE(WriteBytes(path, {1, 2, 3}));
  // No samples and no preamble: the codec has nothing to put, and that is a failure.
  SoundPtr empty(MakeSound(8000, 1, 12, 16, FALSE, {}));
  EXPECT_EQ(empty->ExportAs(KAM_TYPE_ID, path.c_str()), 0);
  EXPECT_EQ(ReadBytes(path), (std::vector<BYTE>{1, 2, 3}));
  // Ten ordinary samples, so the missing folder is what makes this export fail.
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Wave12(10))));
  EXPECT_EQ(sound->ExportAs(KAM_TYPE_ID, dir.File("no/such/folder/a.kam").c_str()), 0);
}

}  // namespace
