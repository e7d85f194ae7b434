// The frame-coder half of the LPC frame formats: padding, the coding pipeline and its temporary files,
// silence words, the outside MCLP modules and their failures.
#include "audio/formats/cp_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/tests/test_helpers.h"
#include "audio/vocoder/vcd_decoder.h"
#include "audio/vocoder/vcd_encoder.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

using audio_test::ScopedTempFolder;

// Joins bytes into little-endian words, so 0x00 0x80 reads as 0x8000. An odd last byte is dropped,
// so tests that care about it check Size as well.
std::vector<uint16_t> Words(const LeWriter& w) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i + 1 < w.Size(); i += 2) out.push_back(static_cast<uint16_t>(w.Data()[i] | (w.Data()[i + 1] << 8)));
  return out;
}

std::vector<short> Voice(size_t count) {
  std::vector<short> out(count);
  double y1 = 0, y2 = 0;
  for (size_t n = 0; n < count; ++n) {
    // A pulse every 70 samples drives a two-pole filter that rings and decays, which gives the
    // coders a voice-like signal. The first outputs are 4000, 6000 and 1.5 * 6000 - 0.85 * 4000 =
    // 5600.
    double x = (n % 70 == 0) ? 4000.0 : 0.0;
    double y = x + 1.5 * y1 - 0.85 * y2;
    y2 = y1;
    y1 = y;
    // The value is limited before the cast, because converting a double outside the range of short
    // is undefined. The filter state above keeps the unlimited value.
    out[n] = static_cast<short>(std::max(-32768.0, std::min(32767.0, y)));
  }
  return out;
}

// Temporary files with the pipeline's prefixes in the temp folder.
size_t TempFiles() {
  // Tests take this count before and after a call, so only the difference matters and files
  // already present do no harm.
  size_t n = 0;
  for (const char* pattern : {"vcd*", "clp*", "raw*"}) n += pfs::ListFolder(pfs::TempFolder(), pattern).size();
  return n;
}

}  // namespace

TEST(ClpFrameCoder, FormatTable) {
  struct Row {
    DWORD type;
    const char* magic;
    int mode;
  };
  const Row rows[] = {{22, "KCP1", 1}, {23, "KCP2", 2}, {16, "KCP3", 3}, {27, "KMCP", 3}, {46, "KMVP", 3}};
  for (const Row& r : rows) {
    std::unique_ptr<C_ClpFrameCoder> coder(CreateClpFrameCoder(r.type));
    ASSERT_TRUE(coder) << r.type;
    EXPECT_EQ(coder->GetTypeId(), r.type);
    EXPECT_STREQ(coder->GetMagic(), r.magic);
    EXPECT_EQ(coder->GetMode(), r.mode);
    // The last field read below is the word at 60, so 62 bytes are just enough. The array starts
    // zeroed, so a field the coder leaves out reads as 0.
    BYTE header[62] = {};
    coder->BuildHeaderFields(header);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 4), r.magic);
    EXPECT_EQ(LeReader::U16At(header + 10), r.mode);
    EXPECT_EQ(LeReader::U16At(header + 36), 16);
    EXPECT_EQ(LeReader::U16At(header + 46), 16);
    EXPECT_EQ(LeReader::U16At(header + 60), 6);
  }
  EXPECT_EQ(CreateClpFrameCoder(6), nullptr);
  EXPECT_EQ(C_ClpFrameCoder(22, "KCP1", 7).GetMode(), 3);  // any other mode counts as 3
}

TEST(ClpFrameCoder, SilenceWords) {
  C_ClpFrameCoder coder(CP1_TYPE_ID, "KCP1", 1);
  struct Row {
    const char* name;
    int kind;
    DWORD run;
    WORD event;
    std::vector<uint16_t> words;
  };
  const WORD event = MpmEventWord(0x12, 0x45);
  // The low ten bits hold the run, and a full 1024 is written as 0. So 3000 = 1024 + 1024 + 952
  // gives two words 0x8000 and then 0x8000 | 0x3B8 = 0x83B8. Bit 0x400 is set only on the last
  // word and announces the event word after it, where 0x45 is cut to six bits: 0x05.
  const Row rows[] = {
      {"3000 samples", CLP_SILENCE_PLAIN, 3000, 0, {0x8000, 0x8000, 0x83B8}},
      {"one word of 1024", CLP_SILENCE_PLAIN, 1024, 0, {0x8000}},
      {"short", CLP_SILENCE_PLAIN, 5, 0, {0x8005}},
      {"event on the last word", CLP_SILENCE_EVENT, 1500, event, {0x8000, 0x8400 | 476, 0x12 | (0x05 << 8)}},
      {"event with an exact multiple", CLP_SILENCE_EVENT, 2048, event, {0x8000, 0x8400, 0x0512}},
  };
  for (const Row& r : rows) {
    LeWriter out;
    ASSERT_TRUE(coder.WriteSilenceCommand(r.kind, r.run, r.event, &out));
    EXPECT_EQ(Words(out), r.words) << r.name;
  }
}

TEST(ClpFrameCoder, ThousandSampleSegmentIsPaddedToSixFrames) {
  ScopedTempFolder temp;
  C_ClpFrameCoder coder(CP1_TYPE_ID, "KCP1", 1);
  std::vector<short> samples = Voice(1000);
  size_t before = TempFiles();
  LeWriter out, scratch;
  // With frames of 192 samples, position 100 falls in frame 0 and position 900 in frame 4, so two
  // different frames each carry one event word.
  std::vector<S_FrameEvent> events = {{100, 7, 9}, {900, 8, 10}};
  ASSERT_TRUE(coder.EncodeRange(samples.data(), 0, 1000, events.data(), 2, &out, &scratch));
  // Six frames hold 6 * 192 = 1152 samples, so 1152 - 1000 = 152 samples are padding.
  EXPECT_EQ(coder.GetOverhang(), 152u);
  EXPECT_EQ(TempFiles(), before) << "temporary files are deleted";
  // Six CLP frames of 14 bytes, two of them with one event word.
  EXPECT_EQ(out.Size(), 6u * 14 + 2 * 2);
  // For this coder the reconstruction includes the padding, so it is longer than the segment by
  // the overhang.
  EXPECT_EQ(scratch.Size(), 1152u * 2);

  // The same as coding the ramp-padded buffer directly.
  std::vector<short> padded(samples);
  // The padding falls in a straight line from the last sample to zero. With a last sample of 1520
  // the steps are 10 and the padding runs 1510, 1500 and so on to 0. Truncation toward zero is
  // part of the expected result, as the decoded samples must match exactly.
  for (int j = 1; j <= 152; ++j) padded.push_back(static_cast<short>(std::trunc(samples[999] - j * (samples[999] / 152.0))));
  EXPECT_EQ(padded.back(), 0);
  std::vector<uint8_t> frames;
  // The encoder hands its output over in pieces and the callback returns true to keep it going.
  // This direct run has no events, so only the decoded samples are compared, not the frame bytes.
  vocoder::VcdEncode(reinterpret_cast<const int16_t*>(padded.data()), 1152, 1, [&](const uint8_t* b, size_t n) {
    frames.insert(frames.end(), b, b + n);
    return true;
  });
  std::vector<int16_t> decoded = vocoder::VcdDecode(frames.data(), frames.size(), 1);
  ASSERT_EQ(decoded.size(), 1152u);
  for (size_t i = 0; i < 1152; ++i)
    ASSERT_EQ(static_cast<int16_t>(scratch.Data()[2 * i] | (scratch.Data()[2 * i + 1] << 8)), decoded[i]) << i;
  // The first frame's header: mode 1 and one event word.
  std::vector<uint16_t> w = Words(out);
  // Bits 13 and 14 of the first word hold the mode and bits 10 to 12 the number of event words.
  // These follow the frame's seven words of code, so the first event is in w[7] with its first
  // index in the low byte.
  EXPECT_EQ((w[0] >> 13) & 3, 1);
  EXPECT_EQ((w[0] >> 10) & 7, 1);
  EXPECT_EQ(w[7] & 0xFF, 7);
}

TEST(ClpFrameCoder, EmptySegmentWritesNothing) {
  C_ClpFrameCoder coder(CP3_TYPE_ID, "KCP3", 3);
  LeWriter out, scratch;
  // The coder gets a valid pointer even though the length is zero, so the test covers an empty
  // segment and not a null buffer.
  short none = 0;
  EXPECT_TRUE(coder.EncodeRange(&none, 0, 0, nullptr, 0, &out, &scratch));
  EXPECT_EQ(out.Size(), 0u);
  EXPECT_EQ(scratch.Size(), 0u);
  EXPECT_TRUE(coder.WriteEnd(&out));
  EXPECT_EQ(out.Size(), 0u) << "CP1-CP3 end with the container's marker";
}

TEST(MclpFrameCoder, SegmentThroughTheModule) {
  ScopedTempFolder temp;
  uihost::ScopedScript script;
  for (DWORD type : {MCP_TYPE_ID, MVC_TYPE_ID}) {
    std::unique_ptr<C_ClpFrameCoder> coder(CreateClpFrameCoder(type));
    DWORD spf = coder->GetFrameSize();
    // The frame length comes from the codec module, and 0 means that it could not be loaded. The
    // sample count below is built from it, so the test can't go on without it.
    ASSERT_GT(spf, 0u) << type;
    // Three full frames and 17 samples need a fourth frame with spf - 17 samples of padding. With
    // a frame of 160 that is 497 samples and an overhang of 143.
    std::vector<short> samples = Voice(spf * 3 + 17);
    LeWriter out, scratch;
    std::vector<S_FrameEvent> events = {{5, 1, 2}};
    size_t before = TempFiles();
    ASSERT_TRUE(coder->EncodeRange(samples.data(), 0, static_cast<DWORD>(samples.size()), events.data(), 1, &out,
                                   &scratch))
        << type;
    EXPECT_EQ(TempFiles(), before);
    EXPECT_EQ(coder->GetOverhang(), spf - 17);
    EXPECT_EQ(scratch.Size(), samples.size() * 2) << "the reconstruction has the segment's own length";
    // An event block of 4 bytes, then four frames of 2 + spf bytes (2 more in frames that carry an offset).
    ASSERT_GE(out.Size(), 4u);
    EXPECT_EQ(out.Data()[0], 0x13);
    EXPECT_EQ(out.Data()[2], 1);
    EXPECT_EQ(out.Data()[3], 2);
    EXPECT_GE(out.Size(), 4u + 4 * (2 + spf));
    EXPECT_LE(out.Size(), 4u + 4 * (4 + spf));
    LeWriter end;
    EXPECT_TRUE(coder->WriteEnd(&end));
    EXPECT_EQ(Words(end), std::vector<uint16_t>{0xFFFF});
  }
  // The module must load without showing a message box, so no record may be left in the script.
  EXPECT_TRUE(uihost::records().empty());
}

TEST(MclpFrameCoder, OptionChoosesTheFrameLength) {
  C_MclpFrameCoder coder;
  coder.SetCodecValue(1);
  EXPECT_EQ(coder.GetFrameSize(), 320u);
  coder.SetCodecValue(7);  // not 0 or 1: option 0
  EXPECT_EQ(coder.GetFrameSize(), 160u);
}

TEST(MclpFrameCoder, SilenceWordsAndPendingEvents) {
  C_MclpFrameCoder coder;
  const WORD event = MpmEventWord(0x21, 0x4A);
  LeWriter a;
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 100, 0, &a));
  // The run sits above four low bits that hold 1, so 100 gives (100 << 4) | 1 = 0x641.
  EXPECT_EQ(Words(a), std::vector<uint16_t>{(100 << 4) | 1});

  LeWriter b;
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_EVENT, 50, event, &b));
  // An event belongs to the last sample of the silence, so only 49 of the 50 samples are written.
  // The last one is held back together with the event until the next command.
  EXPECT_EQ(Words(b), std::vector<uint16_t>{(49 << 4) | 1});
  EXPECT_TRUE(coder.HasPendingEvent());
  EXPECT_EQ(coder.GetPendingRun(), 1u);

  LeWriter c;
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 10, 0, &c));
  // The pending event's block (0x13, run - 1, first, second & 63), then the word with its run added.
  EXPECT_EQ(c.Data(), (std::vector<uint8_t>{0x13, 0, 0x21, 0x0A, (11 << 4) | 1, 0}));
  EXPECT_FALSE(coder.HasPendingEvent());

  LeWriter d;
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 5000, 0, &d));
  // The run field has twelve bits, so one word holds 4095 samples at most. The other 5000 - 4095 =
  // 905 wait as the pending run.
  EXPECT_EQ(Words(d), std::vector<uint16_t>{static_cast<uint16_t>((4095 << 4) | 1)});
  EXPECT_EQ(coder.GetPendingRun(), 905u) << "the excess is carried";
  LeWriter e;
  // A run of length zero adds nothing of its own but still writes out the 905 carried samples.
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 0, 0, &e));
  EXPECT_EQ(Words(e), std::vector<uint16_t>{(905 << 4) | 1});
}

TEST(MclpFrameCoder, MissingModuleFailsAfterTheLoadersBox) {
  ScopedTempFolder temp;
  struct C_Missing : C_MclpFrameCoder {
    const char* ModuleName() const override { return "NoSuchCodec.dll"; }
  };
  uihost::ScopedScript script;
  // Two answers are queued because the two calls into the coder below raise two boxes in all, as
  // the record count at the end confirms.
  uihost::answer_message_box(IDOK);
  uihost::answer_message_box(IDOK);
  C_Missing coder;
  EXPECT_EQ(coder.GetFrameSize(), 0u);
  std::vector<short> samples = Voice(400);
  LeWriter out, scratch;
  size_t before = TempFiles();
  EXPECT_FALSE(coder.EncodeRange(samples.data(), 0, 400, nullptr, 0, &out, &scratch));
  EXPECT_EQ(TempFiles(), before);
  // A failed segment must leave the output untouched, or the caller would be left with part of a
  // stream.
  EXPECT_EQ(out.Size(), 0u);
  std::vector<uihost::Record> shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "WaveFileUtil");
  EXPECT_NE(shown[0].text.find("NoSuchCodec"), std::string::npos);
}

TEST(MclpFrameCoder, ConversionStartsEarlierByThePendingRun) {
  C_MclpFrameCoder coder;
  LeWriter silence;
  // 29 of the 30 samples are written and one stays pending, so the next segment has to take it in.
  coder.WriteSilenceCommand(CLP_SILENCE_EVENT, 30, MpmEventWord(3, 4), &silence);
  ASSERT_EQ(coder.GetPendingRun(), 1u);
  DWORD spf = coder.GetFrameSize();
  std::vector<short> samples = Voice(1000);
  LeWriter out, scratch;
  // The event sits on the silence's last sample (position 499); the segment starts at 500.
  std::vector<S_FrameEvent> events = {{499, 3, 4}};
  // The segment is asked for at 500, but the pending run of one moves the start to 499, where the
  // event sits. Its offset in the first frame is therefore 0.
  ASSERT_TRUE(coder.EncodeRange(samples.data(), 500, spf, events.data(), 1, &out, &scratch));
  EXPECT_FALSE(coder.HasPendingEvent());
  ASSERT_GE(out.Size(), 4u);
  EXPECT_EQ(out.Data()[0], 0x13);
  EXPECT_EQ(out.Data()[1], 0) << "the event is the first sample of the shifted frame";
}
