// Tests of the KMD and KM5 sound files: frame packing, header layout, the K784 correction, factory round
// trips, recognition and damaged frames.
#include "audio/formats/kmd_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/byte_order.h"
#include "audio/codecs/mdpcm_enc_dec.h"
#include "audio/tests/formats/coded_speech_roundtrip.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace format_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

// A sawtooth around the 12-bit midpoint that stays between 1548 and 2547, so its peaks remain
// clear of 0 and 4095.
std::vector<int> Wave12(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = 2048 + ((i * 61) % 1000) - 500;
  return v;
}

// Encodes samples into the unpacked stream, one byte per control or code, with blocks of 63 or 15
// samples. The size estimate needs the last sample, and the midpoint 2048 replaces it for an empty
// input, where back() would be undefined. The buffer is then cut to what Encode returned.
std::vector<BYTE> Stream(const std::vector<int>& samples) {
  std::vector<WORD> w(samples.begin(), samples.end());
  C_MDPCMEncDec codec(1, 16);
  const WORD last = w.empty() ? 2048 : w.back();
  std::vector<BYTE> out(codec.GetEncodedSize(63, 15, static_cast<DWORD>(w.size()), last, 0));
  out.resize(codec.Encode(63, 15, static_cast<DWORD>(w.size()), w.data(), out.data(), static_cast<DWORD>(out.size()), 0,
                          2047, nullptr));
  return out;
}

TEST(KmdFrames, PackAndUnpackAreInverse) {
  // The lengths sit on and beside the block sizes: 15 and 63 fill one block exactly, while 1, 16
  // and 64 force padding or another block.
  for (int n : {1, 15, 16, 63, 64, 100, 1000}) {
    const std::vector<BYTE> stream = Stream(Wave12(n));
    std::vector<BYTE> frames;
    DWORD length = 0;
    ASSERT_TRUE(kmd_frames::Pack(stream.data(), static_cast<DWORD>(stream.size()), frames, length)) << n;
    // 64 stream bytes in 40 file bytes, 16 in 10.
    EXPECT_EQ(frames.size() * 8, static_cast<size_t>(length) * 5) << n;
    // The first control byte is not packed into the frames; in a file it has its own header field
    // at offset 22. That is why length is one less than the stream, and why Unpack gets stream[0]
    // separately.
    EXPECT_EQ(length + 1, stream.size()) << n;
    std::vector<BYTE> back;
    DWORD count = 0;
    ASSERT_TRUE(kmd_frames::Unpack(frames.data(), frames.size(), stream[0], length + 2, back, count)) << n;
    EXPECT_EQ(back, stream) << n;
    // The estimate works from the packed frames and the first control, and must agree with the
    // count that full unpacking finds.
    EXPECT_EQ(kmd_frames::EstimateSamples(frames.data(), frames.size(), stream[0]), count) << n;
  }
}

TEST(KmdFrames, FieldsAreSignMagnitudeInFiveBits) {
  // One short block: header 2 (index 1, short), codes -1, 2, -15, 15, 0 ..., then the end control.
  std::vector<BYTE> stream = {2};
  const int codes[15] = {-1, 2, -15, 15, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, -3};
  // The stream stores codes in two's complement, so -1 becomes 0xFF here; Pack has to turn it into
  // sign bit 0x10 plus magnitude 1, which is 0x11.
  for (int c : codes) stream.push_back(static_cast<BYTE>(static_cast<int8_t>(c)));
  stream.push_back(0);
  std::vector<BYTE> frames;
  DWORD length = 0;
  ASSERT_TRUE(kmd_frames::Pack(stream.data(), static_cast<DWORD>(stream.size()), frames, length));
  // The first control stays out, so 15 codes and the closing control remain: 16 fields of 5 bits
  // are 80 bits or 10 bytes.
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(length, 16u);
  // Word 0: fields 0x11 (-1), 0x02, 0x1F (-15) in bits 15-11, 10-6, 5-1; bit 0 is the control's bit 4 (0).
  EXPECT_EQ(LeReader::U16At(&frames[0]), (0x11 << 11) | (0x02 << 6) | (0x1F << 1));
  EXPECT_EQ(LeReader::U16At(&frames[2]), (0x0F << 11) | (0x00 << 6) | (0x01 << 1));
  // The fifth word carries codes 12 to 14, where -3 becomes 0x10 + 3 = 0x13.
  EXPECT_EQ(LeReader::U16At(&frames[8]), (0x00 << 11) | (0x00 << 6) | (0x13 << 1));
}

TEST(KmdFile, SixtyThreeSamplesMakeOneLongFrameClosedByTheEndControl) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Wave12(63))));
  const std::string path = dir.File("a.kmd");
  ASSERT_EQ(sound->ExportAs(KMD_TYPE_ID, path.c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(path);
  // A long frame has 63 codes and one control, 64 fields of 5 bits, and these 320 bits are the 40
  // bytes after the 24-byte header.
  ASSERT_EQ(bytes.size(), 24u + 40u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KMDM");
  EXPECT_EQ(LeReader::U16At(&bytes[4]), 2);
  EXPECT_EQ(LeReader::U16At(&bytes[6]), 24);
  EXPECT_EQ(LeReader::U16At(&bytes[8]), 1);
  EXPECT_EQ(LeReader::U16At(&bytes[10]), 12);
  EXPECT_EQ(LeReader::U16At(&bytes[12]), 5);
  EXPECT_EQ(LeReader::U16At(&bytes[14]), 8000);
  EXPECT_EQ(LeReader::U16At(&bytes[16]), 3400);
  // The length field counts the 63 codes and the control that closes the frame, but not the first
  // control at offset 22.
  EXPECT_EQ(LeReader::U32At(&bytes[18]), 64u);
  EXPECT_EQ(LeReader::U16At(&bytes[22]) & 1, 1);  // a long block
  // A frame is 20 words with three codes in the upper 15 bits of each. The low bits of the last
  // five words, at byte 30 of the frame and on, carry the five bits of the next control; words are
  // little-endian, so the low bit is in the first byte.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bytes[24 + 30 + 2 * i] & 1, 0) << "word " << i;  // end control 0
}

TEST(KmdFile, HundredSamplesMakeOneLongAndThreeShortFrames) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Wave12(100))));
  ASSERT_EQ(sound->ExportAs(KMD_TYPE_ID, dir.File("h.kmd").c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(dir.File("h.kmd"));
  // One long block takes 63 samples and the other 37 need three short blocks of 15, adding 10
  // bytes each.
  EXPECT_EQ(bytes.size(), 24u + 40u + 3 * 10u);
  EXPECT_EQ(LeReader::U32At(&bytes[18]), 64u + 3 * 16u);
  FilePtr f = OpenThroughFactory(dir.File("h.kmd"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), KMD_TYPE_ID);
  EXPECT_EQ(f->GetCodecKind(), WAV_CODEC_MDPCM);
  // 63 + 3 * 15 = 108, so eight samples of padding come back after the original 100.
  EXPECT_EQ(f->GetWavInfo()->GetSampleCount(), 108u);  // padded to whole blocks
}

// One format under test: the label used in the test name, the type to export as and the four bytes
// expected at the start of the file.
struct KmdRow {
  const char* name;
  DWORD typeId;
  const char* magic;
};

class KmdVariants : public ::testing::TestWithParam<KmdRow> {};

TEST_P(KmdVariants, RoundTripThroughTheFactoryAndNoCrossRecognition) {
  const KmdRow& row = GetParam();
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Wave12(700))));
  const std::string path = dir.File("r.bin");
  ASSERT_EQ(sound->ExportAs(row.typeId, path.c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), row.magic);
  C_WavFileFormat factory;
  EXPECT_EQ(factory.ProbeType(path.c_str()), row.typeId);
  EXPECT_TRUE(factory.ProbeAsType(row.typeId, path.c_str()));
  // Each type must refuse the other's file, although both share the same layout after the four
  // magic bytes.
  EXPECT_FALSE(factory.ProbeAsType(row.typeId == KMD_TYPE_ID ? KM5_TYPE_ID : KMD_TYPE_ID, path.c_str()));
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), row.typeId);
  // The count may exceed 700, since the last block is filled up to its full size.
  ASSERT_GE(f->GetWavInfo()->GetSampleCount(), 700u);
  // Saving the reopened sound again gives the same file (the coding is deterministic).
  ASSERT_TRUE(f->Save(dir.File("again.bin").c_str()));
  FilePtr g = OpenThroughFactory(dir.File("again.bin"));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetTypeId(), row.typeId);
}

// The label becomes the suffix of the test name, so it must be unique and hold only characters
// that gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(Formats, KmdVariants,
                         ::testing::Values(KmdRow{"kmd", KMD_TYPE_ID, "KMDM"}, KmdRow{"km5", KM5_TYPE_ID, "KMD5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KmdFile, K784CorrectionRaisesTheUpperHalf) {
  C_K784KmdFile file;
  std::vector<WORD> s = {4090, 2047, 2048, 4080, 0, 4095};
  file.AdjustSamples(s.data(), static_cast<DWORD>(s.size()));
  // Values from 2048 up gain 16 and stop at 4095, while lower ones stay: 2048 gives 2064, and 4080
  // + 16 = 4096 is cut to 4095.
  EXPECT_EQ(s, (std::vector<WORD>{4095, 2047, 2064, 4095, 0, 4095}));
  // A KM5 file holds the frames of the corrected sound.
  ScratchDir dir;
  std::vector<int> original = Wave12(200), corrected = original;
  // The wave itself peaks at 2547, so one sample is raised to 4090 to take the limit into the file
  // comparison as well.
  original[10] = 4090;
  corrected[10] = 4095;
  // Applies the same correction by hand. Sample 10 already has its final value 4095 and is
  // skipped, and no other sample comes near the limit.
  for (int& v : corrected)
    if (v >= 2048 && v != 4095) v += 16;
  SoundPtr a(MakeSound(8000, 1, 12, 16, FALSE, Words(original)));
  SoundPtr b(MakeSound(8000, 1, 12, 16, FALSE, Words(corrected)));
  ASSERT_EQ(a->ExportAs(KM5_TYPE_ID, dir.File("a.km5").c_str()), 1);
  ASSERT_EQ(b->ExportAs(KMD_TYPE_ID, dir.File("b.kmd").c_str()), 1);
  const std::vector<BYTE> x = ReadBytes(dir.File("a.km5")), y = ReadBytes(dir.File("b.kmd"));
  ASSERT_EQ(x.size(), y.size());
  // The first four bytes differ because the two types have different magic, so the comparison
  // starts behind them.
  EXPECT_EQ(std::vector<BYTE>(x.begin() + 4, x.end()), std::vector<BYTE>(y.begin() + 4, y.end()));
}

TEST(KmdFile, RateZeroOpensAt6000AndStereoIsWrittenAsOneChannel) {
  ScratchDir dir;
  std::vector<int> frames;
  for (int i = 0; i < 300; ++i) {
    // The left channel steps from -12000 to 12500, inside the 16-bit range, and the right one is
    // silent.
    frames.push_back(static_cast<int16_t>((i % 50) * 500 - 12000));
    frames.push_back(0);
  }
  SoundPtr sound(MakeSound(8000, 2, 16, 16, TRUE, Words(frames)));
  const std::string path = dir.File("z.kmd");
  ASSERT_EQ(sound->ExportAs(KMD_TYPE_ID, path.c_str()), 1);
  std::vector<BYTE> bytes = ReadBytes(path);
  EXPECT_EQ(LeReader::U16At(&bytes[8]), 1);
  // The export stored a real rate, so the field is cleared in the finished file to reach the
  // fallback of 6000 on opening.
  LeWriter::U16To(&bytes[14], 0);
  ASSERT_TRUE(WriteBytes(path, bytes));
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetWavInfo()->GetSampleRate(), 6000u);
  EXPECT_EQ(f->GetWavInfo()->GetChannels(), 1);
  EXPECT_EQ(f->GetWavInfo()->GetBits(), 12);
}

TEST(KmdFile, SpeechSurvivesTheRoundTrip) {
  // Bound for the MDPCM of KMD: 24 dB (it measures about 26.9 dB on this speech).
  ExpectCodedSpeechRoundTrip(KMD_TYPE_ID, "sp.kmd", 24.0);
}

TEST(KmdFile, DamagedFilesAreRefused) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Wave12(400))));
  const std::string good = dir.File("g.kmd");
  ASSERT_EQ(sound->ExportAs(KMD_TYPE_ID, good.c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(good);
  struct Row {
    const char* name;
    std::vector<BYTE> data;
  };
  // Seven bytes are less than the smallest frame of 10, so the cut leaves the last frame
  // incomplete.
  std::vector<BYTE> cut(bytes.begin(), bytes.end() - 7), version = bytes, header = bytes, small = bytes,
      huge = bytes, noChannels = bytes;
  version[4] = 3;
  header[6] = 22;
  LeWriter::U32To(&small[18], 64);            // frames hold more codes than announced
  LeWriter::U32To(&huge[18], 0x7FFFFFF0u);    // far more than the file can carry
  noChannels[8] = 0;
  // Twenty bytes end in the middle of the four-byte length field at offset 18.
  const std::vector<BYTE> stub(bytes.begin(), bytes.begin() + 20);
  for (const Row& r : {Row{"last frame cut", cut}, Row{"version 3", version}, Row{"header size 22", header},
                       Row{"length too small", small}, Row{"length past the end", huge},
                       Row{"no channels", noChannels}, Row{"cut inside the header", stub}}) {
    const std::string path = dir.File("x.kmd");
    ASSERT_TRUE(WriteBytes(path, r.data));
    FilePtr f = OpenThroughFactory(path);
    EXPECT_TRUE(!f || f->GetTypeId() != KMD_TYPE_ID) << r.name;
    C_KmdFile file;
    // Damage to the header can show at Open, and damage to the frames perhaps only when Load
    // decodes them, so the row passes if either step refuses.
    EXPECT_FALSE(file.Open(path.c_str(), true, nullptr) && file.Load(1)) << r.name;
  }
}

}  // namespace
