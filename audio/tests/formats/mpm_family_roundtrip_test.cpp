// Every format of the MPM container family: export, reopen through the factory, same samples, events, silence.
#include <gtest/gtest.h>

#include "audio/formats/emm_file.h"
#include "audio/formats/md4_file.h"
#include "audio/formats/mdm_file.h"
#include "audio/formats/pc8_file.h"
#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace mpm_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using format_test::FilePtr;
using format_test::OpenThroughFactory;
using format_test::SoundPtr;

// A row drives the whole round trip: the name becomes both the file extension and the test's name,
// type selects the exporter, and the remaining fields say what the written and the reopened file
// must show.
struct FormatRow {
  const char* name;
  DWORD type;
  const char* magic;
  DWORD openedType;  // the type id the opened file reports
  WORD channels;     // of the prepared samples
  // Signed formats hold (s - 2048) * 16, so 0 becomes -32768, 2048 becomes 0 and 4095 becomes
  // 32752. Unsigned ones keep the 12-bit value.
  bool isSigned;
};

// Rows whose opened type is MPM_TYPE_ID cannot be told apart by type after reopening, so the magic
// is what shows that the right writer ran.
const std::vector<FormatRow> kFormats = {
    {"MPM", MPM_TYPE_ID, "KMPM", MPM_TYPE_ID, 1, false}, {"PC8", PC8_TYPE_ID, "KPC8", PC8_TYPE_ID, 1, true},
    {"S08", S08_TYPE_ID, "KS08", S08_TYPE_ID, 2, true},  {"LP8", LP8_TYPE_ID, "KLP8", LP8_TYPE_ID, 1, true},
    {"P10", P10_TYPE_ID, "KP10", P10_TYPE_ID, 1, true},  {"P16", P16_TYPE_ID, "KP16", P16_TYPE_ID, 1, true},
    {"S16", S16_TYPE_ID, "KS16", S16_TYPE_ID, 2, true},  {"MDM", MDM_TYPE_ID, "KMDM", MPM_TYPE_ID, 1, false},
    {"MDR", MDR_TYPE_ID, "QMDR", MPM_TYPE_ID, 1, false}, {"MD6", MD6_TYPE_ID, "KMD6", MPM_TYPE_ID, 1, false},
    {"MD4", MD4_TYPE_ID, "KMD4", MPM_TYPE_ID, 1, false}, {"QM4", QM4_TYPE_ID, "KQM4", MPM_TYPE_ID, 1, false},
    {"MD5", EMM_TYPE_ID, "KEMM", MPM_TYPE_ID, 1, false}, {"SMM", SMM_TYPE_ID, "KSMM", MPM_TYPE_ID, 2, false},
};

class MpmFamilyRoundTrip : public ::testing::TestWithParam<FormatRow> {};

TEST_P(MpmFamilyRoundTrip, ReopensWithTheSamePreparedSamplesEventsAndSilence) {
  const FormatRow& row = GetParam();
  ScratchDir dir;
  std::vector<int> s = Speechy(1500, 7);
  // Samples 600 to 799 are flat at the midpoint 2048, to match the silence segment below, whose
  // end is inclusive.
  for (int i = 600; i < 800; ++i) s[static_cast<size_t>(i)] = 2048;
  SoundPtr sound(MakeSound12(s, 11025));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(600, 799));
  sound->GetEventMgr()->AddEventAtSample(3, 100, "", 4);
  // This event falls inside the silence, yet the segment must come back whole. The other two
  // events lie outside it.
  sound->GetEventMgr()->AddEventAtSample(5, 700, "", 6);
  sound->GetEventMgr()->AddEventAtSample(7, 1333, "", 8);
  const std::string path = dir.File(std::string("a.") + row.name);
  ASSERT_EQ(sound->ExportAs(row.type, path.c_str()), 1);
  const Container c = Parse(ReadBytes(path));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.magic, row.magic);
  // The header counts the prepared samples. The reconstruction can be longer where a writer fills
  // up or fades out, so its length is left open here.
  EXPECT_EQ(c.sampleCount, 1500u);
  EXPECT_FALSE(c.recon.empty());

  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), row.openedType);
  C_WavData* back = f->GetData();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetWavInfo()->GetSampleRate(), 11025u);
  EXPECT_EQ(back->GetWavInfo()->GetChannels(), row.channels);
  EXPECT_EQ(back->GetWavInfo()->IsSigned() != 0, row.isSigned);
  ASSERT_EQ(back->GetWavInfo()->GetSampleCount(), 1500u);
  // The prepared samples are the sound as given, in the format's own sample format.
  const std::vector<int16_t> got = format_test::AsInt16(back->GetData(), back->GetDataSize());
  // The source is mono, so a two-channel format must repeat each sample in both channels: sample
  // 10 then sits at values 20 and 21.
  for (size_t i = 0; i < 1500; ++i) {
    const int expected = row.isSigned ? (s[i] - 2048) * 16 : s[i];
    ASSERT_EQ(got[i * row.channels], expected) << i;
    if (row.channels == 2) {
      ASSERT_EQ(got[i * 2 + 1], expected) << i;
    }
  }
  C_ActionEventList* events = back->GetEventMgr()->GetEventList();
  ASSERT_EQ(events->GetCount(), 3);
  EXPECT_EQ(events->At(0)->GetPosition(), 100u);
  EXPECT_EQ(events->At(0)->GetMainIndex(), 3);
  EXPECT_EQ(events->At(0)->GetSubIndex(), 4);
  EXPECT_EQ(events->At(2)->GetPosition(), 1333u);
  ASSERT_EQ(back->GetSilenceSegments()->GetCount(), 1);
  EXPECT_EQ(back->GetSilenceSegments()->At(0)->GetStart(), 600u);
  EXPECT_EQ(back->GetSilenceSegments()->At(0)->GetEnd(), 799u);
  // The region must cover the same stretch with both ends counted: 799 - 600 + 1 = 200.
  ASSERT_EQ(back->GetEventMgr()->GetRegionList()->GetCount(), 1);
  EXPECT_EQ(back->GetEventMgr()->GetRegionList()->At(0)->GetLength(), 200u);

  // Exporting the reopened sound again gives the same file.
  const std::string again = dir.File(std::string("b.") + row.name);
  // The type comes from the row, because an opened MDM or SMM file reports MPM_TYPE_ID and would
  // not name its own format. Equal bytes cover the header, streams, events and silences at once.
  ASSERT_EQ(f->ExportAs(row.type, again.c_str()), 1);
  EXPECT_EQ(ReadBytes(again), c.bytes);
}

// GoogleTest needs unique names made of letters, digits or underscores, so the name of a new row
// must keep to that.
INSTANTIATE_TEST_SUITE_P(AllFormats, MpmFamilyRoundTrip, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

TEST(EmmFile, DiffersFromMdmInMagicCodesAndTheFirstByte) {
  ScratchDir dir;
  // The samples fill six blocks of 65 samples and 42 bytes each. Block 2, for example, starts at
  // stream byte 84 and reconstruction word 130.
  SoundPtr sound(MakeSound12(Speechy(65 * 6, 5)));
  ASSERT_EQ(sound->ExportAs(EMM_TYPE_ID, dir.File("a.md5").c_str()), 1);
  ASSERT_EQ(sound->ExportAs(MDM_TYPE_ID, dir.File("a.mdm").c_str()), 1);
  const Container e = Parse(ReadBytes(dir.File("a.md5")));
  const Container m = Parse(ReadBytes(dir.File("a.mdm")));
  EXPECT_EQ(e.magic, "KEMM");
  ASSERT_EQ(e.stream.size(), m.stream.size());
  EXPECT_NE(e.stream, m.stream);
  for (int b = 0; b < 6; ++b) {
    const BYTE first = e.stream[static_cast<size_t>(42 * b)];
    EXPECT_EQ(first & 7, 0);
    // The enhanced step index lies in bits 3-7; the first sample sits at the reconstruction's start.
    EXPECT_EQ(e.stream[static_cast<size_t>(42 * b) + 1], e.recon[static_cast<size_t>(65 * b)] >> 4);
  }
}

TEST(SmmFile, MonoSoundsGiveEqualChannelsAndRawRecordsOf256) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(Speechy(64 * 4, 9)));
  ASSERT_EQ(sound->ExportAs(SMM_TYPE_ID, dir.File("a.smm").c_str()), 1);
  const Container c = Parse(ReadBytes(dir.File("a.smm")));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.channels, 2);
  // 256 samples make four blocks of 64, each with a 4-byte head and 80 bytes of codes. With the
  // closing byte that is 337 bytes.
  ASSERT_EQ(c.stream.size(), 4u * (4u + 80u) + 1u);
  for (int b = 0; b < 4; ++b) {
    const BYTE* f = &c.stream[static_cast<size_t>(84 * b)];
    EXPECT_EQ(f[0] & 7, 0);
    EXPECT_EQ(f[0] >> 3, f[1] & 0x3F);  // same step index on both sides
    EXPECT_EQ(f[2], f[3]);
    // A group takes ten bytes: one byte per channel, then eight bytes with one nibble per channel.
    // Equal channels therefore show as equal byte pairs and equal nibbles.
    for (int g = 0; g < 8; ++g) {
      EXPECT_EQ(f[4 + 10 * g], f[5 + 10 * g]);
      for (int i = 0; i < 8; ++i) EXPECT_EQ(f[6 + 10 * g + i] >> 4, f[6 + 10 * g + i] & 15);
    }
  }
  ASSERT_EQ(c.recon.size(), 2u * 256u);
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(c.recon[2 * i], c.recon[2 * i + 1]);

  SoundPtr raw(MakeSound12(Speechy(600, 9)));
  // The flag switches from coded blocks to raw records, whose first byte has 6 in its low three
  // bits instead of 0.
  raw->GetWriteParam()->SetAdpcmFlags(1);
  ASSERT_EQ(raw->ExportAs(SMM_TYPE_ID, dir.File("r.smm").c_str()), 1);
  const Container r = Parse(ReadBytes(dir.File("r.smm")));
  ASSERT_TRUE(r.ok);
  // Records of 256, 256 and 88 frames, the last grown by the two closing frames.
  ASSERT_EQ(r.stream.size(), (4u + 2u * 255u) * 2u + (4u + 2u * 89u) + 1u);
  EXPECT_EQ(r.stream[0] & 7, 6);
  // Byte 3 of a record holds its frame count less one: 255 for 256 frames, and 89 for 88 + 2. A
  // full record is 4 + 2 * 255 = 514 bytes, hence the offsets 514 and 1028.
  EXPECT_EQ(r.stream[3], 255);
  EXPECT_EQ(r.stream[514 + 3], 255);
  EXPECT_EQ(r.stream[1028 + 3], 89);
  EXPECT_EQ(r.recon.size(), 2u * 602u);
}

}  // namespace
