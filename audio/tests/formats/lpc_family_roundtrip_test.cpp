// The frame-coded formats CP1, CP2, CP3, MCP, MVC, KLP, SBD and ESB as files: export, reopen through the
// factory, the words and blocks of their frame streams, a missing module, damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/formats/chip_sound_writer.h"
#include "audio/formats/cp_file.h"
#include "audio/formats/klp_file.h"
#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

using audio_test::ScopedTempFolder;

using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;
using format_test::FilePtr;
using format_test::OpenThroughFactory;
using format_test::SoundPtr;
using mpm_test::Container;
using mpm_test::MakeSound16;
using mpm_test::Parse;

// One row drives both parameterized tests. The name doubles as the file extension and as the test
// name suffix, so it has to be unique and made of letters, digits or underscores, as gtest
// demands.
struct FormatRow {
  const char* name;
  DWORD type;
  const char* magic;
  WORD mode;  // header field 10
  bool mpmEnd;  // the stream ends with the MPM end byte, else with the word 0xFFFF
};

// The mode equals the digit in the name for the CP formats and is 3 for the other five. Those five
// also end their stream with a word instead of a byte, so a new row needs both columns checked.
const std::vector<FormatRow> kFormats = {
    {"CP1", CP1_TYPE_ID, "KCP1", 1, true},   {"CP2", CP2_TYPE_ID, "KCP2", 2, true},
    {"CP3", CP3_TYPE_ID, "KCP3", 3, true},   {"MCP", MCP_TYPE_ID, "KMCP", 3, false},
    {"MVC", MVC_TYPE_ID, "KMVP", 3, false},  {"KLP", KLP_TYPE_ID, "KLPC", 3, false},
    {"SBD", SBD_TYPE_ID, "KSBD", 3, false},  {"ESB", ESB_TYPE_ID, "KESB", 3, false},
};

// Voiced speech on the 16-bit scale: pulses through a resonance, with a slow swell.
std::vector<int> Voice(size_t count, size_t first = 0) {
  // The pulses and the swell run on first + n, so a later stretch keeps the phase of one long
  // signal, while the filter restarts from rest. Voice(1000, 2000) therefore opens with 48 zeros:
  // the next multiple of 64 after 2000 is 2048.
  std::vector<int> out(count);
  double y1 = 0, y2 = 0;
  for (size_t n = 0; n < count; ++n) {
    const double x = ((first + n) % 64 == 0) ? 3000.0 : 0.0;
    // The feedback of 0.88 on the second-last value keeps the filter stable, so a pulse rings and
    // dies away instead of growing.
    const double y = x + 1.6 * y1 - 0.88 * y2;
    y2 = y1;
    y1 = y;
    const double env = 0.6 + 0.4 * std::sin((first + n) * 0.002);
    out[n] = std::clamp(static_cast<int>(env * y), -32768, 32767);
  }
  return out;
}

// Taking int lets callers list expressions such as plain & 0xFF in braces without a narrowing
// error; the cast then keeps the low eight bits.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> out;
  for (int v : values) out.push_back(static_cast<BYTE>(v));
  return out;
}

// An empty needle would match in any non-empty stream, so the callers' pattern must hold bytes for
// the check to mean anything.
bool Contains(const std::vector<BYTE>& hay, const std::vector<BYTE>& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// A length beyond the end is clamped and gives the whole vector back, so a cut position must lie
// inside the file to do damage.
std::vector<BYTE> Prefix(const std::vector<BYTE>& v, size_t n) {
  return std::vector<BYTE>(v.begin(), v.begin() + static_cast<long>(std::min(n, v.size())));
}

// Exports a sound and cuts the written file into its container parts.
Container Export(C_WavData* sound, DWORD type, const std::string& path) {
  // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns a
  // value. Callers stop on a failed export through their own check of c.ok.
  EXPECT_EQ(sound->ExportAs(type, path.c_str()), 1) << type;
  return Parse(ReadBytes(path));
}

class LpcFamilyRoundTrip : public ::testing::TestWithParam<FormatRow> {};

// Follows one sound through export, the container fields, the end of the frame stream and both
// loading paths. The coding is lossy, yet reopening must give the exact samples, because the file
// stores the prepared samples beside the coded stream.
TEST_P(LpcFamilyRoundTrip, ReopensWithTheSameSamplesEventsAndSilence) {
  const FormatRow& row = GetParam();
  ScopedTempFolder temp;
  ScratchDir dir;
  std::vector<int> s = Voice(4000);
  // The zeroed range ends before 2300 and the segment below names its last sample, 2299, so both
  // describe the same 800 samples.
  std::fill(s.begin() + 1500, s.begin() + 2300, 0);
  SoundPtr sound(MakeSound16(s));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(1500, 2299));
  sound->GetEventMgr()->AddEventAtSample(3, 300, "", 4);
  // This event lies inside the silence, the other two in voice, so both ways of placing an event
  // are met. The numbers follow 3 + 2i and 4 + 2i, which the loop over the reopened events relies
  // on.
  sound->GetEventMgr()->AddEventAtSample(5, 1800, "", 6);
  sound->GetEventMgr()->AddEventAtSample(7, 3500, "", 8);
  const std::string path = dir.File(std::string("a.") + row.name);
  const Container c = Export(sound.get(), row.type, path);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.magic, row.magic);
  EXPECT_EQ(c.codingWidth, row.mode);
  EXPECT_EQ(c.reconBits, 16);
  EXPECT_EQ(c.preparedBits, 16);
  EXPECT_EQ(c.variant, 6);
  EXPECT_EQ(c.sampleCount, 4000u);
  // Not an equality: a last range that is no whole number of frames is padded, and the padding is
  // reconstructed as well.
  EXPECT_GE(c.recon.size(), 4000u) << "every sample has its reconstruction";
  ASSERT_GE(c.stream.size(), 3u);
  if (row.mpmEnd) {
    EXPECT_EQ(c.stream.back(), 0);
  } else {
    // Both bytes of the end word are 0xFF, so this check says nothing about byte order.
    EXPECT_EQ(c.stream[c.stream.size() - 1], 0xFF);
    EXPECT_EQ(c.stream[c.stream.size() - 2], 0xFF);
  }
  EXPECT_EQ(temp.Files(), 0u) << "no temporary file is left";

  EXPECT_EQ(C_WavFileFormat().ProbeType(path.c_str()), row.type);
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), row.type);
  EXPECT_EQ(f->GetCodecKind(), CLP_CODEC_KIND);
  C_WavData* back = f->GetData();
  ASSERT_TRUE(back);
  C_WavInfo* info = back->GetWavInfo();
  EXPECT_EQ(info->GetSampleRate(), 8000u);
  EXPECT_EQ(info->GetChannels(), 1);
  EXPECT_EQ(info->GetBits(), 16);
  EXPECT_TRUE(info->IsSigned());
  // Must stop the test on failure, since the loop below indexes 4000 samples.
  ASSERT_EQ(info->GetSampleCount(), 4000u);
  const std::vector<int16_t> got = format_test::AsInt16(back->GetData(), back->GetDataSize());
  for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(got[i], s[i]) << i;

  C_ActionEventList* events = back->GetEventMgr()->GetEventList();
  ASSERT_EQ(events->GetCount(), 3);
  const DWORD positions[] = {300, 1800, 3500};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events->At(i)->GetPosition(), positions[i]);
    EXPECT_EQ(events->At(i)->GetMainIndex(), 3 + 2 * i);
    EXPECT_EQ(events->At(i)->GetSubIndex(), 4 + 2 * i);
  }
  const auto& segments = back->GetSilenceSegments()->Elements();
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments.front()->GetStart(), 1500u);
  EXPECT_EQ(segments.front()->GetEnd(), 2299u);

  // The other loading path gives the coder's reconstruction.
  FilePtr chip = FilePtr(C_WavFileFormat().Open(path.c_str(), 1, 0));
  ASSERT_TRUE(chip);
  // The reconstruction is stored as 16-bit words, hence two bytes for each. Its length may exceed
  // the 4000 samples of the sound by the coder's padding.
  EXPECT_EQ(chip->GetData()->GetDataSize(), 2 * c.recon.size());
}

// Starts from one good file and spoils a single thing at a time, so a refusal can be traced to
// that field or cut. The sound has a silence and an event, so that both blocks exist and have
// counts to patch.
TEST_P(LpcFamilyRoundTrip, DamagedFilesAreRefused) {
  const FormatRow& row = GetParam();
  ScopedTempFolder temp;
  ScratchDir dir;
  SoundPtr sound(MakeSound16(Voice(1200)));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(400, 599));
  sound->GetEventMgr()->AddEventAtSample(1, 100, "", 2);
  const std::string good = dir.File("good");
  const Container c = Export(sound.get(), row.type, good);
  ASSERT_TRUE(c.ok);
  // The offsets are read from the header of the good file because the blocks move with the length
  // of the frame stream, which differs between the formats.
  const DWORD eventOffset = LeReader::U32At(c.bytes.data() + 20);
  const DWORD silenceOffset = LeReader::U32At(c.bytes.data() + 16);

  struct Damage {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // Works on a copy, so the damages do not add up. It overwrites four bytes in little-endian
  // order; the position must leave room for them.
  auto patched = [&](size_t at, DWORD value) {
    std::vector<BYTE> b = c.bytes;
    LeWriter::U32To(b.data() + at, value);
    return b;
  };
  std::vector<BYTE> otherMagic = c.bytes;
  otherMagic[1] = 'X';
  // The cut at 40 ends before the sample count at byte 42. The cut at silenceOffset - 3 falls in
  // the event records, which lie before the silence block. The patched numbers are chosen for
  // 32-bit arithmetic: 0xFFFFFFF0 + 16 wraps to 0, and 0x10000000 records of 16 bytes would also
  // come to 0, so a bounds check that multiplies or adds carelessly would let them pass.
  const std::vector<Damage> damages = {
      {"empty", {}},
      {"header cut short", Prefix(c.bytes, 40)},
      {"cut in the frame stream", Prefix(c.bytes, 90)},
      {"cut in the event records", Prefix(c.bytes, silenceOffset - 3)},
      {"another magic", otherMagic},
      {"event block beyond the end", patched(20, 0xFFFFFFF0u)},
      {"sample count too large", patched(42, 0x7FFFFFFFu)},
      {"event count too large", patched(eventOffset + 10, 0x10000000u)},
      {"silence count too large", patched(silenceOffset + 12, 0x10000000u)},
      {"reconstruction beyond the end", patched(48, 0xFFFFFF00u)},
  };
  for (const Damage& d : damages) {
    const std::string path = dir.File(d.name);
    ASSERT_TRUE(WriteBytes(path, d.bytes));
    C_WavFileFormat factory;
    // Matched by name, so renaming that row in the table would silently send it down the other
    // loading path, where the field does not matter.
    const bool reconstructionOnly = std::string(d.name) == "reconstruction beyond the end";
    // A bad reconstruction field only spoils the chip's view of the file.
    I_WavFile* opened = factory.Open(path.c_str(), 1, reconstructionOnly ? 0 : 1);
    // EXPECT keeps the loop going, so one run shows each damage that gets through; an object
    // opened by mistake still has to be released by hand.
    EXPECT_EQ(opened, nullptr) << row.name << ": " << d.name;
    if (opened) opened->Release();
  }
}

// The last argument names the cases after the format, giving for example
// ReopensWithTheSameSamplesEventsAndSilence/CP1 instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Formats, LpcFamilyRoundTrip, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatRow>& info) { return info.param.name; });

// The first words of a file's frame stream.
std::vector<WORD> StreamWords(const Container& c, size_t n) {
  std::vector<WORD> words;
  // Stops at a lone last byte and at the end of the stream, so a short stream gives fewer than n
  // words and the comparison fails instead of reading past the end.
  for (size_t i = 0; i + 1 < c.stream.size() && words.size() < n; i += 2)
    words.push_back(static_cast<WORD>(c.stream[i] | (c.stream[i + 1] << 8)));
  return words;
}

// 3000 = 1024 + 1024 + 952. The count sits in the low ten bits, where 1024 becomes 0, hence 0x8000
// for a full word; 952 is 0x3B8 and gives 0x83B8.
TEST(ClpFile, SilenceOfThreeThousandSamplesIsTwoFullWordsAndTheRest) {
  ScratchDir dir;
  std::vector<int> s(3000, 0);
  const std::vector<int> voice = Voice(960);
  s.insert(s.end(), voice.begin(), voice.end());
  SoundPtr sound(MakeSound16(s));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(0, 2999));
  const Container c = Export(sound.get(), CP1_TYPE_ID, dir.File("a.cp1"));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(StreamWords(c, 3), (std::vector<WORD>{0x8000, 0x8000, 0x83B8}));
  // Five CP1 frames of 14 bytes for the 960 samples, then the MPM end byte.
  EXPECT_EQ(c.stream.size(), 6u + 5 * 14 + 1);
  // The three silence words take six bytes, so the first coded frame starts at byte 6. Its mode is
  // in bits 13 and 14 of the first word.
  EXPECT_EQ((LeReader::U16At(c.stream.data() + 6) >> 13) & 3, 1) << "mode 1 in the first frame's word 0";
}

// The event cuts the silence in two, and its word follows the last word of the part that starts at
// the event. That last word carries the extra bit 0x400 to announce it.
TEST(ClpFile, EventInASilenceGoesWithItsLastWord) {
  ScratchDir dir;
  std::vector<int> s(3000, 0);
  const std::vector<int> voice = Voice(960);
  s.insert(s.end(), voice.begin(), voice.end());
  SoundPtr sound(MakeSound16(s));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(0, 2999));
  sound->GetEventMgr()->AddEventAtSample(0x12, 1000, "", 0x45);
  const Container c = Export(sound.get(), CP3_TYPE_ID, dir.File("a.cp3"));
  ASSERT_TRUE(c.ok);
  // 1000 plain samples, then 2000 from the event: 1024, and 976 with the event word (bits 8-13: 0x45 & 63).
  EXPECT_EQ(StreamWords(c, 4), (std::vector<WORD>{0x83E8, 0x8000, 0x8400 | 976, 0x0512}));
}

TEST(ClpFile, SegmentsAreWholeFramesTheLastIsPadded) {
  ScratchDir dir;
  // 1000 samples of voice, a silence, and 1000 more: the first range takes 152 samples of the silence
  // (1152 = 6 frames); the last range is padded by the coder (overhang 152).
  std::vector<int> s = Voice(1000);
  s.resize(2000, 0);
  const std::vector<int> tail = Voice(1000, 2000);
  s.insert(s.end(), tail.begin(), tail.end());
  SoundPtr sound(MakeSound16(s));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(1000, 1999));
  // The writer is used directly instead of through ExportAs, because the overhang is read from the
  // writer object after the save.
  C_Clp2File file;
  file.AttachData(sound.get());
  ASSERT_TRUE(file.Save(dir.File("a.cp2").c_str()));
  // The sound belongs to its SoundPtr, so the file lets go of it once the save is done.
  file.DetachData();
  EXPECT_EQ(file.GetOverhang(), 152u);
  const Container c = Parse(ReadBytes(dir.File("a.cp2")));
  ASSERT_TRUE(c.ok);
  const size_t frame = 8 + 6 * 2;
  // Guards the read of the silence word, which lies right behind the first six frames of 20 bytes.
  ASSERT_GT(c.stream.size(), 6 * frame + 2);
  // The first range has used 152 of the 1000 silent samples, so 848 remain. That is below 1024,
  // fits one word and gives 0x8350.
  EXPECT_EQ(LeReader::U16At(c.stream.data() + 6 * frame), 0x8000 | (848 & 0x3FF));
  EXPECT_EQ(c.stream.size(), 6 * frame + 2 + 6 * frame + 1);
  // 1152 voiced samples with the borrowed silence, 848 silent ones, and 1000 + 152 of the padded
  // tail: 3152 words for a sound of 3000 samples.
  EXPECT_EQ(c.recon.size(), 1152u + 848u + 1152u) << "the last range's padding is reconstructed too";
}

// In the MDM test of raw frames the same flag turns coding off; here it must change nothing. 960
// samples are exactly five frames of 192, so no padding enters the count of 71 bytes.
TEST(ClpFile, UncompressedFramesSettingStillCodesEveryRange) {
  ScratchDir dir;
  SoundPtr sound(MakeSound16(Voice(960)));
  sound->GetWriteParam()->SetAdpcmFlags(1);
  const Container c = Export(sound.get(), CP1_TYPE_ID, dir.File("a.cp1"));
  ASSERT_TRUE(c.ok);
  // No MPM raw frames in a vocoder stream: five CP1 frames and the end byte.
  EXPECT_EQ(c.stream.size(), 5u * 14 + 1);
  EXPECT_EQ(c.variant, 6);
}

TEST(ClpFile, StereoSoundIsPreparedAsSignedMono) {
  ScratchDir dir;
  // Two channels of 8-bit unsigned samples: left 0x90, right 0x70 mix to the middle.
  std::vector<BYTE> frames;
  // Around the unsigned middle 0x80 the two channels are +16 and -16, so their mix is exactly 0 on
  // the signed scale. A channel taken alone, or a missed change of sign, would show as a value
  // other than 0.
  for (int i = 0; i < 1000; ++i) frames.insert(frames.end(), {0x90, 0x70});
  SoundPtr sound(format_test::MakeSound(8000, 2, 8, 8, FALSE, frames));
  const std::string path = dir.File("a.klp");
  ASSERT_EQ(sound->ExportAs(KLP_TYPE_ID, path.c_str()), 1);
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  C_WavInfo* info = f->GetData()->GetWavInfo();
  EXPECT_EQ(info->GetChannels(), 1);
  EXPECT_EQ(info->GetBits(), 16);
  EXPECT_TRUE(info->IsSigned());
  // 2000 input bytes become 1000 samples, which shows that the channels were mixed and not strung
  // together.
  ASSERT_EQ(info->GetSampleCount(), 1000u);
  const std::vector<int16_t> got = format_test::AsInt16(f->GetData()->GetData(), f->GetData()->GetDataSize());
  EXPECT_EQ(got.front(), 0);
  EXPECT_EQ(got.back(), 0);
}

// A silence word holds its count in units of four samples above the low four bits, with 4095 as
// the largest count. What does not fit is carried into a second word: 3621 >> 2 is 905, or 0x389,
// which gives 0x3891.
TEST(KlpcFile, LongSilenceGivesTheFullWordAndCarriesTheRest) {
  ScratchDir dir;
  std::vector<int> s(20000, 0);
  const std::vector<int> voice = Voice(1000);
  s.insert(s.end(), voice.begin(), voice.end());
  SoundPtr sound(MakeSound16(s));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(0, 19999));
  const Container c = Export(sound.get(), KLP_TYPE_ID, dir.File("a.klp"));
  ASSERT_TRUE(c.ok);
  // 16381 samples (unit count 4095), then the 3619 left: ((3619 + 2) >> 2) << 4 | 1.
  EXPECT_EQ(StreamWords(c, 2), (std::vector<WORD>{0xFFF1, 0x3891}));
  // Then the module's five frames of 200 samples (head not copied) and the end word.
  EXPECT_EQ(c.stream.size(), 4u + 5 * 206 + 2);
}

// With 200 samples to a frame, sample 450 is offset 50 of the frame that starts at 400. The block
// must come ahead of that frame, after two plain frames or 412 bytes.
TEST(KlpcFile, EventBlockBeforeItsFrame) {
  ScratchDir dir;
  SoundPtr sound(MakeSound16(Voice(1000)));
  sound->GetEventMgr()->AddEventAtSample(9, 450, "", 10);
  const Container c = Export(sound.get(), KLP_TYPE_ID, dir.File("a.klp"));
  ASSERT_TRUE(c.ok);
  // Frames of 206 bytes; the event (third frame, offset 50, step 1) comes before the third frame.
  ASSERT_GT(c.stream.size(), 2 * 206 + 4);
  EXPECT_EQ(std::vector<BYTE>(c.stream.begin() + 2 * 206, c.stream.begin() + 2 * 206 + 4), Bytes({0x03, 50, 9, 10}));
}

TEST(SbdFile, StreamHeaderThenEventBlockBeforeTheFirstFrame) {
  ScratchDir dir;
  // Both formats get the same sound, so the expected bytes differ by their stream layout alone.
  // The second pass overwrites the file of the first.
  for (DWORD type : {SBD_TYPE_ID, ESB_TYPE_ID}) {
    SoundPtr sound(MakeSound16(Voice(3000)));
    sound->GetEventMgr()->AddEventAtSample(3, 100, "", 4);
    const Container c = Export(sound.get(), type, dir.File("a"));
    ASSERT_TRUE(c.ok) << type;
    if (type == SBD_TYPE_ID) {
      // Bit rate 16000, 13, the flag; one event: 0x90, (100 - 0) / 4, the event's numbers.
      EXPECT_EQ(Prefix(c.stream, 10), Bytes({0x80, 0x3E, 13, 0, 0, 0, 0x90, 25, 3, 4}));
    } else {
      // No stream header; step 1; the block's byte pairs swapped.
      EXPECT_EQ(Prefix(c.stream, 4), Bytes({100, 0x90, 4, 3}));
    }
  }
}

// Each event adds three bytes to the leading one, so two events make seven and a zero pads the
// block to eight. The low bits of 0x91 hold the number of events less one, and 200 / 4 gives 50.
// The block starts at byte 6, behind the stream header.
TEST(SbdFile, TwoEventsInAFrameMakeAnEvenBlock) {
  ScratchDir dir;
  SoundPtr sound(MakeSound16(Voice(3000)));
  sound->GetEventMgr()->AddEventAtSample(3, 100, "", 4);
  sound->GetEventMgr()->AddEventAtSample(5, 200, "", 6);
  const Container c = Export(sound.get(), SBD_TYPE_ID, dir.File("a.sbd"));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(std::vector<BYTE>(c.stream.begin() + 6, c.stream.begin() + 14), Bytes({0x91, 25, 3, 4, 50, 5, 6, 0}));
}

TEST(SbdFile, BitRateWarningOncePerSaveAndTheFileIsWritten) {
  ScratchDir dir;
  uihost::ScopedScript script;
  SoundPtr sound(MakeSound16(Voice(3000)));
  sound->SetContext(1);
  for (int save = 0; save < 2; ++save) {
    // Clearing the host before each save makes the count below belong to that save alone; the
    // answer has to be given again afterwards.
    uihost::reset();
    uihost::answer_message_box(IDOK);
    const std::string path = dir.File("a.sbd");
    ASSERT_EQ(sound->ExportAs(SBD_TYPE_ID, path.c_str()), 1);
    EXPECT_TRUE(Parse(ReadBytes(path)).ok);
    const std::vector<uihost::Record> shown = uihost::records();
    ASSERT_EQ(shown.size(), 1u) << "save " << save;
    EXPECT_EQ(shown[0].caption, "Warning");
    // The message has to quote the full path, so the user can tell which file the warning is
    // about.
    EXPECT_NE(shown[0].text.find("'" + path + "'"), std::string::npos) << shown[0].text;
  }
}

TEST(MclpFile, EventOfASilenceIsWrittenBeforeTheNextSegment) {
  ScratchDir dir;
  std::vector<int> s = Voice(1000);
  s.resize(2000, 0);
  const std::vector<int> tail = Voice(1000, 2000);
  s.insert(s.end(), tail.begin(), tail.end());
  // The first range takes the silence up to whole frames: MCP 7 frames of 160, MVC 5 of 240.
  const struct {
    DWORD type;
    int plainRun;  // the silence before the event: from the end of the first range to 1500
  } rows[] = {{MCP_TYPE_ID, 1500 - 1120}, {MVC_TYPE_ID, 1500 - 1200}};
  // Both formats get the same sound; their frame lengths decide how much of the silence the first
  // range swallows, 120 or 200 samples, and so the length of the plain run.
  for (const auto& row : rows) {
    SoundPtr sound(MakeSound16(s));
    sound->GetSilenceSegments()->Add(new C_SilenceSegment(1000, 1999));
    sound->GetEventMgr()->AddEventAtSample(3, 1500, "", 4);
    const Container c = Export(sound.get(), row.type, dir.File("a"));
    ASSERT_TRUE(c.ok);
    // The silence is cut at the event: the plain run, then the event's 500 samples (one pending); the
    // next segment begins with the pending event's block 0x13, pending run - 1, the event's numbers.
    const WORD plain = static_cast<WORD>((row.plainRun << 4) | 1);
    // For MCP the plain run is 380 samples, (380 << 4) | 1 = 0x17C1, written low byte first. The
    // event's part is 0x1F31, a run of 499, because one of its 500 samples is held back for the
    // block 0x13.
    EXPECT_TRUE(Contains(c.stream, Bytes({plain & 0xFF, plain >> 8, 0x31, 0x1F, 0x13, 0x00, 3, 4}))) << row.type;
    int blocks = 0;
    // The second byte of the block is left out of the pattern, so a repeat with another pending
    // run would be counted too.
    for (size_t i = 0; i + 3 < c.stream.size(); ++i)
      if (c.stream[i] == 0x13 && c.stream[i + 2] == 3 && c.stream[i + 3] == 4) ++blocks;
    EXPECT_EQ(blocks, 1) << "the event is written once";
  }
}

// A coder that names a module that does not exist makes the load fail in the middle of a save. The
// save must return 0, leave neither an output nor a temporary file, and show one box from the
// loader.
TEST(MclpFile, MissingModuleFailsTheSaveAfterTheLoadersBox) {
  ScopedTempFolder temp;
  ScratchDir dir;
  struct C_MissingCoder : C_MclpFrameCoder {
    const char* ModuleName() const override { return "NoSuchCodec.dll"; }
  };
  struct C_NoModuleFile : C_MclpFile {
    C_NoModuleFile() : C_MclpFile(new C_MissingCoder()) {}
  };
  uihost::ScopedScript script;
  // The answer has to be in place before the save, which brings up the box.
  uihost::answer_message_box(IDOK);
  SoundPtr sound(MakeSound16(Voice(1000)));
  const std::string path = dir.File("a.mcp");
  EXPECT_EQ(chip_sound::WriteWith<C_NoModuleFile>(sound.get(), path.c_str()), 0);
  EXPECT_FALSE(pfs::FileExists(path));
  EXPECT_EQ(temp.Files(), 0u);
  const std::vector<uihost::Record> shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "WaveFileUtil");
  EXPECT_NE(shown[0].text.find("NoSuchCodec"), std::string::npos);
}

// 5000 = 4095 + 905, counted here in single samples, not in units of four as for KLP. With no
// sound range there is nothing to code, and the empty record list shows that no loader box came
// up.
TEST(MclpFile, AllSilentSoundNeedsNoModule) {
  ScratchDir dir;
  uihost::ScopedScript script;
  SoundPtr sound(MakeSound16(std::vector<int>(5000, 0)));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(0, 4999));
  const Container c = Export(sound.get(), MCP_TYPE_ID, dir.File("a.mcp"));
  ASSERT_TRUE(c.ok);
  // Words of at most 4095 samples, then the end word.
  EXPECT_EQ(StreamWords(c, 3), (std::vector<WORD>{(4095 << 4) | 1, (905 << 4) | 1, 0xFFFF}));
  EXPECT_TRUE(uihost::records().empty());
}

}  // namespace
