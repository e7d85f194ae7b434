// Tests of the MPM container and the MPM sound file: frame streams of the edge cases, layout, events, failures.
#include "audio/formats/mpm_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/codecs/mdpcm_tables.h"
#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"
#include "platform/msg/msg.h"
#include "platform/fs/fs.h"
#include "platform/msg/uihost.h"

namespace {

using namespace mpm_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;
using format_test::FilePtr;
using format_test::OpenThroughFactory;
using format_test::SoundPtr;

// Fatal assertions cannot be used in a function that returns a value, so after a failed save the
// caller still gets a container, with ok false and its parts possibly empty. The file stays in dir
// under the given name, so a test can open it again.
Container SaveMpm(C_WavData* sound, const ScratchDir& dir, const std::string& name = "a.mpm") {
  const std::string path = dir.File(name);
  EXPECT_EQ(sound->ExportAs(MPM_TYPE_ID, path.c_str()), 1);
  Container c = Parse(ReadBytes(path));
  EXPECT_TRUE(c.ok);
  return c;
}

// Replays the coded frames from the reconstruction words before them: every code must land on the next word.
void ExpectCodedFramesMatchReconstruction(const Container& c) {
  bool ended = false;
  const std::vector<Frame> frames = WalkMpmStream(c.stream, &ended);
  // The walker returns no frames for a malformed stream, and the loop would then check nothing.
  // The flag is true only when the zero end byte is the last byte of the stream.
  ASSERT_TRUE(ended);
  // Index of the reconstruction word that the next frame starts at. Each kind of frame has to
  // advance it, or later coded frames would be compared with the wrong words.
  size_t t = 0;
  for (const Frame& f : frames) {
    if (f.kind >= 5) {
      const int index = f.index == 14 ? 0 : f.index;  // the zero-header guard of the MPM codec
      const int step = mdpcm_tables::kMdpcm[static_cast<size_t>(index)].step;
      // Coding is differential: a frame goes on from the last reconstructed word, whatever kind of
      // frame produced it, and the first frame goes on from the start value. The frame's second
      // byte repeats the top 8 of these 12 bits.
      int value = t == 0 ? MPM_START_VALUE : c.recon[t - 1];
      EXPECT_EQ(c.stream[f.offset + 1], static_cast<BYTE>(value >> 4));
      const int groups = f.kind >= 7 ? 8 : 2;
      for (int g = 0; g < groups; ++g) {
        // Each group of five bytes holds eight samples: a sign byte, lowest bit first, then four
        // bytes with two magnitudes each, low nibble first. With a step of 16, sign byte 0x02 and
        // code byte 0x31, the first two changes are +16 and -48.
        const BYTE* p = &c.stream[f.offset + 2 + 5 * g];
        for (int i = 0; i < 8; ++i) {
          const int m = (i & 1) ? (p[1 + i / 2] >> 4) : (p[1 + i / 2] & 15);
          value += ((p[0] >> i) & 1) ? -m * step : m * step;
          // The limit must be applied after each sample, not once per frame, because the next
          // difference builds on the limited value. From 4090 a change of +16 gives 4095, and a
          // following -16 gives 4079.
          value = std::clamp(value, 0, 4095);
          ASSERT_LT(t, c.recon.size());
          EXPECT_EQ(value, c.recon[t]) << "frame at " << f.offset << " sample " << g * 8 + i;
          ++t;
        }
      }
    } else {
      // Silence and raw frames are not replayed, but their samples are skipped so that the next
      // coded frame picks up the word before it.
      t += f.samples;
    }
  }
  // A stream that covers too few samples passes the comparisons above, so the total must match as
  // well.
  EXPECT_EQ(t, c.recon.size());
}

// The samples split as 64 + 16 + 16 + 4: long blocks first, then short ones, and a remainder below
// 16 goes into a raw frame.
TEST(MpmFile, HundredSamplesAreOneLongTwoShortCodedAndOneRawFrame) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(Speechy(100)));
  const Container c = SaveMpm(sound.get(), dir);
  bool ended = false;
  const std::vector<Frame> frames = WalkMpmStream(c.stream, &ended);
  EXPECT_TRUE(ended);
  EXPECT_EQ(Kinds(frames), (std::vector<int>{7, 5, 5, 3}));
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[3].samples, 4u);
  EXPECT_EQ(c.reconCount, 100u);
  // The raw frame keeps the top 8 of the 12 bits; the reconstruction keeps the samples themselves.
  const std::vector<int> s = Speechy(100);
  // In a raw frame the first sample sits in byte 1, ahead of the 16-bit count less one in bytes 2
  // and 3.
  EXPECT_EQ(c.stream[frames[3].offset + 1], static_cast<BYTE>(s[96] >> 4));
  for (int i = 96; i < 100; ++i) EXPECT_EQ(c.recon[static_cast<size_t>(i)], s[static_cast<size_t>(i)]);
  ExpectCodedFramesMatchReconstruction(c);
}

TEST(MpmFile, TenSamplesAreOneShortFrameFilledUpWithTheStartValue) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12({2100, 2200, 2300, 2400, 2500, 2400, 2300, 2200, 2100, 2000}));
  const Container c = SaveMpm(sound.get(), dir);
  const std::vector<Frame> frames = WalkMpmStream(c.stream);
  EXPECT_EQ(Kinds(frames), (std::vector<int>{5}));
  ASSERT_EQ(c.recon.size(), 16u);
  // The six filling samples sit at the start value within one step of the table.
  for (size_t i = 10; i < 16; ++i) EXPECT_NEAR(c.recon[i], MPM_START_VALUE, 128);
  // The filling reaches the stream and the reconstruction, 16 words, but not the sample count or
  // the prepared samples, which stay at 10.
  EXPECT_EQ(c.sampleCount, 10u);
  EXPECT_EQ(c.prepared.size(), 10u);
  ExpectCodedFramesMatchReconstruction(c);
}

// The frame streams' event word: the writers make it and the readers (CP and KLP frames, the MDM and MD4
// decoders) take it apart with the same three functions.
TEST(MpmEventWord, PutsTheFirstNumberHighAndTheSecondRotatedLow) {
  struct Case {
    BYTE first, second;
    WORD word;
  };
  // The rotation carries the top two bits round to the bottom: 0x80 becomes 0x02 and 0xC0 becomes
  // 0x03, while 0x3F just moves up to 0xFC. The two reading functions must undo this exactly.
  const Case cases[] = {{0x00, 0x00, 0x0000}, {0x12, 0x41, 0x1205}, {0xFF, 0xFF, 0xFFFF},
                        {0x01, 0x80, 0x0102}, {0x80, 0x3F, 0x80FC}, {0xCF, 0xC0, 0xCF03}};
  for (const Case& c : cases) {
    EXPECT_EQ(MpmEventWord(c.first, c.second), c.word) << int{c.first} << "," << int{c.second};
    EXPECT_EQ(EventWordFirst(c.word), c.first);
    EXPECT_EQ(EventWordSecond(c.word), c.second);
  }
}

// A frame with samples in it carries its event on its last sample. Position 63 ends the first
// block of 64, so the block can stay coded and become kind 8, the long kind with an event word.
TEST(MpmFile, EventOnTheLastOfSixtyFourSamplesRidesOnTheLongFrame) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(Speechy(64)));
  sound->GetEventMgr()->AddEventAtSample(0x12, 63, "", 0x41);
  const Container c = SaveMpm(sound.get(), dir);
  const std::vector<Frame> frames = WalkMpmStream(c.stream);
  EXPECT_EQ(Kinds(frames), (std::vector<int>{8, 5}));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].eventWord, MpmEventWord(0x12, 0x41));
  EXPECT_EQ(frames[0].eventWord, 0x1205);  // 0x41 rotated left by two bits
  // The short frame after the event holds filling, so the reconstruction has 64 + 16 = 80 words.
  EXPECT_EQ(c.reconCount, 80u);
  ASSERT_EQ(c.events.size(), 1u);
  EXPECT_EQ(uint32_t{c.events[0].position}, 63u);
  EXPECT_EQ(c.events[0].first, 0x12);
  EXPECT_EQ(c.events[0].second, 0x41);
  ExpectCodedFramesMatchReconstruction(c);
}

// Position 5 does not end a coded block, so samples 0 to 5 go out raw as kind 4, with the event on
// the last of them. Block division then starts afresh at sample 6.
TEST(MpmFile, EventFiveSamplesIntoARangeMakesASixSampleRawFrame) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(Speechy(200)));
  sound->GetEventMgr()->AddEventAtSample(3, 5, "", 1);
  const Container c = SaveMpm(sound.get(), dir);
  const std::vector<Frame> frames = WalkMpmStream(c.stream);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].kind, 4);
  EXPECT_EQ(frames[0].samples, 6u);
  EXPECT_EQ(frames[0].eventWord, MpmEventWord(3, 1));
  // The rest: 194 samples = 3 long + 0 short blocks + 2 raw samples.
  EXPECT_EQ(Kinds(frames), (std::vector<int>{4, 7, 7, 7, 3}));
  EXPECT_EQ(c.reconCount, 200u);
  ExpectCodedFramesMatchReconstruction(c);
}

// In silence the event belongs to the first sample of its command, unlike in raw and coded frames.
// The run 64 to 127 is cut into 64 to 99, 36 samples, and 100 to 127, 28 samples with the event
// word.
TEST(MpmFile, EventInsideSilenceSplitsTheSilenceCommand) {
  ScratchDir dir;
  std::vector<int> s = Speechy(160);
  for (int i = 64; i < 128; ++i) s[static_cast<size_t>(i)] = 2048;
  SoundPtr sound(MakeSound12(s));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(64, 127));
  sound->GetEventMgr()->AddEventAtSample(7, 100, "", 2);
  const Container c = SaveMpm(sound.get(), dir);
  const std::vector<Frame> frames = WalkMpmStream(c.stream);
  EXPECT_EQ(Kinds(frames), (std::vector<int>{7, 1, 2, 5, 5}));
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[1].samples, 36u);
  EXPECT_EQ(frames[2].samples, 28u);
  EXPECT_EQ(frames[2].eventWord, MpmEventWord(7, 2));
  EXPECT_EQ(c.reconCount, 160u);
  // The silent run repeats the value before it in the reconstruction.
  for (size_t i = 64; i < 128; ++i) EXPECT_EQ(c.recon[i], c.recon[63]);
  ExpectCodedFramesMatchReconstruction(c);
}

TEST(MpmFile, EventOnTheLastSilentSampleShortensTheWrittenSegmentOnly) {
  ScratchDir dir;
  std::vector<int> s = Speechy(200);
  SoundPtr sound(MakeSound12(s));
  // The samples under this segment are ordinary signal, so the written silence comes from the
  // segment list and not from the sample values.
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(64, 127));
  sound->GetEventMgr()->AddEventAtSample(9, 127, "", 9);
  const Container c = SaveMpm(sound.get(), dir);
  ASSERT_EQ(c.silences.size(), 1u);
  // The event sits on sample 127, so the segment in the file ends one sample earlier, at 126.
  EXPECT_EQ(c.silences[0], (std::pair<DWORD, DWORD>(64, 126)));
  // The sound keeps its own segment.
  ASSERT_EQ(sound->GetSilenceSegments()->GetCount(), 1);
  EXPECT_EQ(sound->GetSilenceSegments()->At(0)->GetEnd(), 127u);
  // Saving twice gives the same file.
  const Container again = SaveMpm(sound.get(), dir, "b.mpm");
  EXPECT_EQ(again.bytes, c.bytes);
}

TEST(MpmFile, HeaderCarriesTheFormatAndTheWriteParameters) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(Speechy(300), 16000));
  // The length in milliseconds comes first and the threshold second. The file stores the length in
  // samples: 20 * 16000 / 1000 = 320.
  sound->GetWriteParam()->SetSilenceSetting(20, 35);
  const Container c = SaveMpm(sound.get(), dir);
  EXPECT_EQ(c.magic, "KMPM");
  EXPECT_EQ(LeReader::U16At(&c.bytes[4]), 0x110);
  // The header size, which is also the offset where Parse expects the frame block to begin.
  EXPECT_EQ(LeReader::U16At(&c.bytes[6]), 62);
  EXPECT_EQ(c.channels, 1);
  EXPECT_EQ(c.codingWidth, 5);
  EXPECT_EQ(c.rate, 16000);
  EXPECT_EQ(c.cutOff, 6800);
  EXPECT_EQ(c.reconBits, 12);
  EXPECT_EQ(c.preparedBits, 12);
  EXPECT_EQ(c.silenceThreshold, 35);
  EXPECT_EQ(c.silenceLength, 320);  // 20 ms at 16 kHz
  // The value for coded frames; the uncompressed save in the next test writes 5.
  EXPECT_EQ(c.variant, 4);
  const std::vector<int> s = Speechy(300);
  EXPECT_EQ(c.prepared, std::vector<WORD>(s.begin(), s.end()));
}

TEST(MpmFile, UncompressedFramesAreRawAndFadeOutAtTheEnd) {
  ScratchDir dir;
  const std::vector<int> s = Speechy(301);
  SoundPtr sound(MakeSound12(s));
  sound->GetWriteParam()->SetAdpcmFlags(1);
  const Container c = SaveMpm(sound.get(), dir);
  EXPECT_EQ(c.variant, 5);
  const std::vector<Frame> frames = WalkMpmStream(c.stream);
  EXPECT_EQ(Kinds(frames), (std::vector<int>{3}));
  ASSERT_EQ(frames.size(), 1u);
  // All 301 samples go into one raw frame, together with two closing samples that lead down to
  // 2047.
  EXPECT_EQ(frames[0].samples, 303u);
  ASSERT_EQ(c.recon.size(), 303u);
  // The first closing sample is halfway between the last sample and 2047, rounded down: a last
  // sample of 2147 would give 2097, then 2047.
  EXPECT_EQ(c.recon[301], (s[300] + 2047) / 2);
  EXPECT_EQ(c.recon[302], 2047);
}

TEST(MpmFile, UnknownEventMethodFailsEverySaveAndShowsTheBoxOnce) {
  uihost::ScopedScript script;
  // The answer has to be set before the first save, which raises the message box. The second save
  // must fail in the same way but without another box.
  uihost::answer_message_box(IDOK);
  ScratchDir dir;
  SoundPtr sound(MakeSound12(Speechy(100)));
  sound->GetEventMgr()->AddEventAtSample(1, 10, "", 1);
  sound->GetWriteParam()->SetEventMethod(3);
  const std::string path = dir.File("m.mpm");
  EXPECT_EQ(sound->ExportAs(MPM_TYPE_ID, path.c_str()), 0);
  EXPECT_EQ(sound->ExportAs(MPM_TYPE_ID, path.c_str()), 0);
  EXPECT_FALSE(pfs::FileExists(path));
  const std::vector<uihost::Record> shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_EQ(shown[0].text, "Wrong Converting Method:3(MpmFile:1615)");
  EXPECT_EQ(shown[0].icon, MB_ICONERROR);
  // With a known method the same sound saves at once, so the failed attempts have left nothing
  // behind that blocks it.
  sound->GetWriteParam()->SetEventMethod(1);
  EXPECT_EQ(sound->ExportAs(MPM_TYPE_ID, path.c_str()), 1);
  EXPECT_EQ(Parse(ReadBytes(path)).events.size(), 1u);
}

TEST(MpmFile, PwmMethodStoresTheConvertedRecords) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(Speechy(100)));
  sound->GetEventMgr()->AddEventAtSample(5, 10, "", 6);
  sound->GetEventMgr()->AddEventAtSample(247, 40, "", 0x0F);
  sound->GetWriteParam()->SetEventMethod(2);
  const Container c = SaveMpm(sound.get(), dir);
  // Two events give four records: two extra ones come first, starting at position 0, and the
  // sound's own events follow at 10 and 40.
  ASSERT_EQ(c.events.size(), 4u);
  EXPECT_EQ(uint32_t{c.events[0].position}, 0u);
  EXPECT_EQ(uint32_t{c.events[2].position}, 10u);
  EXPECT_EQ(c.events[2].first, 5);
  EXPECT_EQ(c.events[2].second, 6);
  EXPECT_EQ(uint32_t{c.events[3].position}, 40u);
  EXPECT_EQ(c.events[3].second, 0x0F);
}

TEST(MpmFile, ReservedPwmCodeFailsTheSaveAndKeepsAnOldFile) {
  ScratchDir dir;
  const std::string path = dir.File("keep.mpm");
  // The old content lets the test see whether the target was touched. A save that emptied the file
  // before it had checked the events would lose these three bytes.
  ASSERT_TRUE(WriteBytes(path, {1, 2, 3}));
  SoundPtr sound(MakeSound12(Speechy(100)));
  sound->GetEventMgr()->AddEventAtSample(252, 10, "", 6);
  sound->GetWriteParam()->SetEventMethod(2);
  EXPECT_EQ(sound->ExportAs(MPM_TYPE_ID, path.c_str()), 0);
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(MpmFile, LoadGivesThePreparedSamplesOrTheReconstruction) {
  ScratchDir dir;
  const std::vector<int> s = Speechy(100);
  SoundPtr sound(MakeSound12(s));
  const Container c = SaveMpm(sound.get(), dir);
  const std::string path = dir.File("a.mpm");

  C_MpmFile prepared;
  // The second argument selects the samples: 1 loads the prepared ones, equal to the source, and 0
  // loads the reconstruction, which differs by the coding error.
  ASSERT_TRUE(prepared.OpenAndLoad(path.c_str(), 1));
  EXPECT_EQ(prepared.GetTypeId(), MPM_TYPE_ID);
  EXPECT_EQ(prepared.GetCodecKind(), WAV_CODEC_MDPCM);
  EXPECT_EQ(prepared.GetWavInfo()->GetBits(), 12);
  EXPECT_FALSE(prepared.GetWavInfo()->IsSigned());
  const auto got = format_test::AsInt16(prepared.GetData()->GetData(), prepared.GetData()->GetDataSize());
  EXPECT_EQ(std::vector<int>(got.begin(), got.end()), s);

  C_MpmFile chip;
  ASSERT_TRUE(chip.OpenAndLoad(path.c_str(), 0));
  const auto recon = format_test::AsInt16(chip.GetData()->GetData(), chip.GetData()->GetDataSize());
  EXPECT_EQ(std::vector<WORD>(recon.begin(), recon.end()), c.recon);
}

TEST(MpmFile, StereoSoundsAreMixedDown) {
  ScratchDir dir;
  std::vector<int> frames;
  for (int i = 0; i < 50; ++i) {
    // The two channels cancel out, so each mixed frame is 0, which is 2048 on the 12-bit scale.
    // Taking one channel alone would move most frames away from it, for example 1000 / 16 = 62
    // steps up.
    frames.push_back(1000 * (i % 7));
    frames.push_back(-1000 * (i % 7));
  }
  SoundPtr sound(MakeSound16(frames, 2));
  const Container c = SaveMpm(sound.get(), dir);
  EXPECT_EQ(c.sampleCount, 50u);
  ASSERT_EQ(c.prepared.size(), 50u);
  for (WORD w : c.prepared) EXPECT_EQ(w, 2048);
}

// The damage works in place on a copy of a good file. It is a plain function pointer, so the
// lambdas in the table cannot capture anything.
struct BadFile {
  const char* name;
  void (*damage)(std::vector<BYTE>& bytes);
  // The expected result of loading the reconstruction instead of the prepared samples. It is false
  // in each row, even where the damage concerns the prepared part.
  bool reconstructionLoads;
};

TEST(MpmFile, MalformedFilesAreRefusedWithoutACrash) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(Speechy(100)));
  // The good file needs an event and a silence, so that the rows which damage those blocks have a
  // record to work on.
  sound->GetEventMgr()->AddEventAtSample(1, 10, "", 1);
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(40, 59));
  const Container good = SaveMpm(sound.get(), dir);
  // The rows find the blocks through the header: silences at offset 16, events at 20, prepared
  // samples at 38. The silence block comes last, so cutting three bytes leaves its record
  // incomplete.
  const std::vector<BadFile> rows = {
      {"lower-case magic", [](std::vector<BYTE>& b) { b[1] = 'm'; }, false},
      {"truncated header", [](std::vector<BYTE>& b) { b.resize(40); }, false},
      {"event block beyond the end", [](std::vector<BYTE>& b) { LeWriter::U32To(&b[20], 0x7FFFFFF0u); }, false},
      {"no MCMD block", [](std::vector<BYTE>& b) { b[LeReader::U32At(&b[20])] = 'X'; }, false},
      {"prepared samples beyond the end", [](std::vector<BYTE>& b) { LeWriter::U32To(&b[38], 0x7FFFFFF0u); }, false},
      {"sample count too large", [](std::vector<BYTE>& b) { LeWriter::U32To(&b[42], 0x40000000u); }, false},
      {"event count too large",
       [](std::vector<BYTE>& b) { LeWriter::U32To(&b[LeReader::U32At(&b[20]) + 10], 0x10000000u); }, false},
      {"silence count too large", [](std::vector<BYTE>& b) { LeWriter::U32To(&b[LeReader::U32At(&b[16]) + 12], 999); }, false},
      {"cut inside the silence records", [](std::vector<BYTE>& b) { b.resize(b.size() - 3); }, false},
      {"no channels", [](std::vector<BYTE>& b) { b[8] = 0; }, false},
  };
  for (const BadFile& row : rows) {
    // Each row starts from the good bytes again, so damage does not add up and a refusal can be
    // put down to that row alone.
    std::vector<BYTE> bytes = good.bytes;
    row.damage(bytes);
    const std::string path = dir.File("bad.mpm");
    ASSERT_TRUE(WriteBytes(path, bytes));
    C_MpmFile file;
    EXPECT_FALSE(file.OpenAndLoad(path.c_str(), 1)) << row.name;
    // A new object is used for the second mode, so nothing kept from the first attempt can affect
    // the result.
    C_MpmFile chip;
    EXPECT_EQ(chip.OpenAndLoad(path.c_str(), 0), row.reconstructionLoads) << row.name;
  }
}

}  // namespace
