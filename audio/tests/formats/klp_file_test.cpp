// The frame-coder half of KLP, SBD and ESB: silence words with pending events and the overhang carry,
// event blocks between the modules' frames, the SBD stream header, ESB's swapped byte pairs, bit-rate warning.
#include "audio/formats/klp_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/tests/test_helpers.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

using audio_test::ScratchDir;
using audio_test::WriteBytes;

namespace {

using audio_test::ScopedTempFolder;

// Joins the written bytes into little-endian words. An odd last byte is dropped, because the loop
// needs i + 1 to be inside the buffer; tests that care about odd lengths compare Data() directly.
std::vector<uint16_t> Words(const LeWriter& w) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i + 1 < w.Size(); i += 2) out.push_back(static_cast<uint16_t>(w.Data()[i] | (w.Data()[i + 1] << 8)));
  return out;
}

std::vector<short> Tone(size_t count) {
  std::vector<short> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<short>(6000 * std::sin(2 * M_PI * 300.0 * i / 8000.0));
  return out;
}

// Temporary files with the pipeline's prefixes in the temp folder.
size_t TempFiles() {
  size_t n = 0;
  // Callers compare the count from before and after encoding, so files that were already there do
  // not disturb the result.
  for (const char* pattern : {"vcd*", "clp*", "raw*"}) n += pfs::ListFolder(pfs::TempFolder(), pattern).size();
  return n;
}

// Copies a hand-made coded file (and frame table) through the coder's frame copy.
std::vector<uint8_t> Copy(C_KlpcFrameCoder& coder, const std::vector<uint8_t>& coded, const std::vector<uint8_t>* table,
                          DWORD start, DWORD count, const std::vector<S_FrameEvent>& events, bool* ok) {
  ScratchDir dir;
  std::string codedPath = dir.File("x.cod"), framePath = dir.File("x.frm");
  WriteBytes(codedPath, coded);
  // The frame table is passed beside the coded file, under the same name plus ".fpt". With a null
  // table no such file is written, which is how the missing-table case is made.
  if (table) WriteBytes(codedPath + ".fpt", *table);
  *ok = coder.ConvertToFrames(codedPath.c_str(), framePath.c_str(), 3, start, count, events.data(),
                              static_cast<DWORD>(events.size()));
  // The deletion is checked whatever ok says, so a copy that fails on a table that is too short
  // must remove it too. Coders that are not a C_SbdFrameCoder are left out of this check.
  if (table && dynamic_cast<C_SbdFrameCoder*>(&coder)) {
    EXPECT_FALSE(pfs::FileExists(codedPath + ".fpt")) << "the frame table is deleted after the copy";
  }
  return audio_test::ReadBytes(framePath);
}

}  // namespace

TEST(KlpcFrameCoder, FrameSizeComesFromTheModule) {
  C_KlpcFrameCoder coder;
  EXPECT_EQ(coder.GetFrameSize(), 200u);
  EXPECT_EQ(coder.GetTypeId(), 29u);
  EXPECT_STREQ(coder.GetMagic(), "KLPC");
  // The factory hands over raw pointers, and the unique_ptrs take ownership of them.
  std::unique_ptr<C_ClpFrameCoder> sbd(CreateTableFrameCoder(28)), esb(CreateTableFrameCoder(37));
  EXPECT_EQ(sbd->GetFrameSize(), 1024u);
  EXPECT_STREQ(sbd->GetMagic(), "KSBD");
  EXPECT_EQ(esb->GetFrameSize(), 128u);
  EXPECT_STREQ(esb->GetMagic(), "KESB");
}

TEST(KlpcFrameCoder, LongSilenceCarriesItsExcess) {
  C_KlpcFrameCoder coder;
  LeWriter a;
  // A silence word holds the run in units of four samples in its upper 12 bits, so its limit is
  // 0xFFF. The longest run that rounds to it is 16381, as (16381 + 2) >> 2 = 4095, and 20000 -
  // 16381 = 3619 samples stay pending.
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 20000, 0, &a));
  EXPECT_EQ(Words(a), std::vector<uint16_t>{0xFFF1});
  EXPECT_EQ(coder.GetPendingRun(), 3619u);
  LeWriter b;
  // The new sample joins the pending 3619, and the sum 3620 is written as one word: 3622 >> 2 =
  // 905, which gives 0x3891.
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 1, 0, &b));
  EXPECT_EQ(Words(b), std::vector<uint16_t>{static_cast<uint16_t>((((3620 + 2) >> 2) << 4) | 1)});
}

TEST(KlpcFrameCoder, PendingEventAtASilence) {
  C_KlpcFrameCoder coder;
  LeWriter a;
  // An event at the end of a silence is held back with the last sample: 40 of the 41 samples are
  // written now, as 42 >> 2 = 10 and the word 0xA1, while one sample and the event wait for the
  // next call.
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_EVENT, 41, MpmEventWord(9, 0x47), &a));
  EXPECT_EQ(Words(a), std::vector<uint16_t>{static_cast<uint16_t>((((40 + 2) >> 2) << 4) | 1)});
  LeWriter b;
  // Even a silence of length zero flushes the waiting event and its sample. The second number is
  // 0x47 & 63 = 7, and the run of one rounds down to zero units, which leaves the word 0x0001.
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 0, 0, &b));
  // 0x03, pending run - 1, first number, second & 63, then the word of the pending run.
  EXPECT_EQ(b.Data(), (std::vector<uint8_t>{0x03, 0, 9, 0x07, static_cast<uint8_t>((((1 + 2) >> 2) << 4) | 1), 0}));
}

TEST(KlpcFrameCoder, OverhangOfTheLastSegmentIsTakenFromTheNextSilence) {
  C_KlpcFrameCoder coder;
  std::vector<short> samples = Tone(450);  // padded to 600: overhang 150
  LeWriter out, scratch;
  // Frames have 200 samples, so 450 samples need three frames and 150 samples of padding. That
  // padding already fills time belonging to whatever follows, and the coder remembers it as the
  // carry.
  ASSERT_TRUE(coder.EncodeRange(samples.data(), 0, 450, nullptr, 0, &out, &scratch));
  EXPECT_EQ(coder.GetOverhangCarry(), 150u);
  EXPECT_EQ(scratch.Size(), 600u * 2);
  LeWriter shortSilence;
  // These calls depend on their order, since they share the carry: 150 - 100 leaves 50 and no
  // output, then 450 - 50 leaves 400 samples to write.
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 100, 0, &shortSilence));
  EXPECT_EQ(shortSilence.Size(), 0u) << "a silence shorter than the carry is used up";
  EXPECT_EQ(coder.GetOverhangCarry(), 50u);
  LeWriter longer;
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 450, 0, &longer));
  EXPECT_EQ(Words(longer), std::vector<uint16_t>{static_cast<uint16_t>((((400 + 2) >> 2) << 4) | 1)});
  EXPECT_EQ(coder.GetOverhangCarry(), 0u);
}

TEST(KlpcFrameCoder, EventBlocksBeforeTheirFrames) {
  C_KlpcFrameCoder coder;
  // Head: unused, F = 8, G = 6, S = 300 (step 2); frames: full, short (bit 3 of byte 4), full.
  std::vector<uint8_t> coded = {0, 8, 0, 6, 0, 44, 1};
  std::vector<uint8_t> full1 = {1, 1, 1, 1, 0, 1, 1, 1}, shortFrame = {2, 2, 2, 2, 8, 2}, full2 = {3, 3, 3, 3, 0, 3, 3, 3};
  for (auto* f : {&full1, &shortFrame, &full2}) coded.insert(coded.end(), f->begin(), f->end());
  bool ok = false;
  // With 300 samples a frame from 1000 on, the frames start at 1000, 1300 and 1600. The event at
  // 10 lies before the range and is dropped, the next four fall into the first frame, and 1899 is
  // the last sample of the third.
  std::vector<S_FrameEvent> events = {{10, 1, 1}, {1000, 5, 6}, {1010, 7, 8}, {1020, 9, 10}, {1030, 11, 12},
                                      {1899, 13, 14}};
  std::vector<uint8_t> got = Copy(coder, coded, nullptr, 1000, 900, events, &ok);
  ASSERT_TRUE(ok);
  // The upper four bits hold the number of events less one, so three events give 0x23. Each event
  // then takes three bytes, its offset in steps of two samples and its two numbers: 1010 is 10
  // samples in and gives 5.
  std::vector<uint8_t> expected = {(2 << 4) | 3, 0, 5, 6, 5, 7, 8, 10, 9, 10};  // first three of four
  expected.insert(expected.end(), full1.begin(), full1.end());
  // The second frame has no events, so no block comes before it.
  expected.insert(expected.end(), shortFrame.begin(), shortFrame.end());
  // The offset is 299 samples into the third frame, and 299 / 2 gives 149.
  expected.insert(expected.end(), {0x03, 149, 13, 14});
  expected.insert(expected.end(), full2.begin(), full2.end());
  EXPECT_EQ(got, expected);
  // Five bytes end just before the two bytes of S, so the frame length cannot be read.
  std::vector<uint8_t> truncated(coded.begin(), coded.begin() + 5);
  Copy(coder, truncated, nullptr, 0, 0, {}, &ok);
  EXPECT_FALSE(ok) << "a short head";
}

TEST(KlpcFrameCoder, SegmentThroughTheModuleLeavesNoTemporaryFiles) {
  ScopedTempFolder temp;
  C_KlpcFrameCoder coder;
  std::vector<short> samples = Tone(1000);
  LeWriter out, scratch;
  size_t before = TempFiles();
  ASSERT_TRUE(coder.EncodeRange(samples.data(), 0, 1000, nullptr, 0, &out, &scratch));
  EXPECT_EQ(TempFiles(), before);
  EXPECT_EQ(out.Size(), 5u * 206) << "five full frames of the stand-in, head not copied";
}

TEST(SbdFrameCoder, StreamHeaderSilenceAndEnd) {
  C_SbdFrameCoder coder;
  // The low 16 bits are the bit rate, 24000 = 0x5DC0, which appears as C0 5D; bit 16 becomes the
  // flag word 1.
  coder.SetCodecValue(0x10000 | 24000);
  coder.BeginSave();
  LeWriter out;
  // BeginSave has no writer to write to, so the stream header goes out ahead of the first record,
  // here a silence.
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 1000, 0, &out));
  // Three words (bit rate, 13, flag), then 0x80 | ((run + 2) >> 10), ((run + 2) >> 2) & 0xFF.
  EXPECT_EQ(out.Data(), (std::vector<uint8_t>{0xC0, 0x5D, 13, 0, 1, 0, 0x80, 250}));
  LeWriter more;
  ASSERT_TRUE(coder.WriteSilenceCommand(CLP_SILENCE_PLAIN, 5000, 0, &more));
  // 5002 >> 10 = 4 goes into the low bits of 0x84, and the low byte of 5002 >> 2 = 1250 is 226.
  EXPECT_EQ(more.Data(), (std::vector<uint8_t>{0x84, (5002 >> 2) & 0xFF})) << "the header only once";
  LeWriter end;
  ASSERT_TRUE(coder.WriteEnd(&end));
  EXPECT_EQ(Words(end), std::vector<uint16_t>{0xFFFF});
}

TEST(SbdFrameCoder, EventBlocksAreEvenInLength) {
  C_SbdFrameCoder coder;
  coder.BeginSave();
  // Coded file: 20 bytes of header, three frames of 4, 2 and 6 bytes; table in words, last 0 = the rest.
  std::vector<uint8_t> coded(20, 0xEE);
  std::vector<uint8_t> f1 = {1, 1, 1, 1}, f2 = {2, 2}, f3 = {3, 3, 3, 3, 3, 3};
  for (auto* f : {&f1, &f2, &f3}) coded.insert(coded.end(), f->begin(), f->end());
  // Read as 16-bit words the entries are 2, 1 and 0: four bytes, two bytes, then everything that
  // remains, here six.
  std::vector<uint8_t> table = {2, 0, 1, 0, 0, 0};
  bool ok = false;
  // Offsets are stored in steps of four samples, which lets a position within 1024 samples fit in
  // one byte: 100 gives 25, and 8 and 16 samples into the second frame give 2 and 4.
  std::vector<S_FrameEvent> events = {{100, 1, 2}, {1024 + 8, 3, 4}, {1024 + 16, 5, 6}};
  std::vector<uint8_t> got = Copy(coder, coded, &table, 0, 3000, events, &ok);
  ASSERT_TRUE(ok);
  std::vector<uint8_t> expected = {0x80, 0x3E, 13, 0, 0, 0};  // stream header, default 16000
  expected.insert(expected.end(), {0x90, 25, 1, 2});             // one event: 4 bytes (step 4)
  expected.insert(expected.end(), f1.begin(), f1.end());
  // Two events need 1 + 2 * 3 = 7 bytes, so a zero is added to reach an even length.
  expected.insert(expected.end(), {0x91, 2, 3, 4, 4, 5, 6, 0});  // two events: 8 bytes
  expected.insert(expected.end(), f2.begin(), f2.end());
  expected.insert(expected.end(), f3.begin(), f3.end());
  EXPECT_EQ(got, expected);
  // The sum of the frames alone, 4 + 2 + 6; the stream header and event blocks are not counted.
  EXPECT_EQ(coder.GetFrameBytes(), 12u);

  std::vector<uint8_t> shortTable = {2, 0};
  C_SbdFrameCoder other;
  Copy(other, coded, &shortTable, 0, 3000, {}, &ok);
  EXPECT_FALSE(ok) << "frames left but no table entry";
  Copy(other, coded, nullptr, 0, 3000, {}, &ok);
  EXPECT_FALSE(ok) << "no frame table";
}

TEST(EsbFrameCoder, RecordsAreSbdsWithSwappedPairsFramesUnchanged) {
  C_SbdFrameCoder sbd;
  C_EsbFrameCoder esb;
  sbd.BeginSave();
  esb.BeginSave();
  LeWriter s1, e1;
  ASSERT_TRUE(sbd.WriteSilenceCommand(CLP_SILENCE_EVENT, 700, MpmEventWord(4, 0x43), &s1));
  ASSERT_TRUE(esb.WriteSilenceCommand(CLP_SILENCE_EVENT, 700, MpmEventWord(4, 0x43), &e1));
  LeWriter s2, e2;
  ASSERT_TRUE(sbd.WriteSilenceCommand(CLP_SILENCE_PLAIN, 20, 0, &s2));
  ASSERT_TRUE(esb.WriteSilenceCommand(CLP_SILENCE_PLAIN, 20, 0, &e2));
  // After the six header bytes are dropped the two streams must be equally long, which shows that
  // ESB writes no stream header of its own.
  std::vector<uint8_t> sbdBytes(s1.Data().begin() + 6, s1.Data().end());  // without the SBD stream header
  sbdBytes.insert(sbdBytes.end(), s2.Data().begin(), s2.Data().end());
  std::vector<uint8_t> esbBytes = e1.Data();
  esbBytes.insert(esbBytes.end(), e2.Data().begin(), e2.Data().end());
  ASSERT_EQ(sbdBytes.size(), esbBytes.size());
  ASSERT_EQ(sbdBytes.size() % 2, 0u);
  for (size_t i = 0; i < sbdBytes.size(); i += 2) {
    EXPECT_EQ(esbBytes[i], sbdBytes[i + 1]) << i;
    EXPECT_EQ(esbBytes[i + 1], sbdBytes[i]) << i;
  }
  // Index 2 puts the block directly after the two-byte silence record of the first call.
  EXPECT_EQ(sbdBytes[2], 0x90) << "the pending event block";

  // Frames: table from byte 1, 8-bit entries; event block swapped, frame bytes as the module wrote them.
  std::vector<uint8_t> coded(44, 0);
  coded.insert(coded.end(), {1, 2, 3, 4});
  std::vector<uint8_t> table = {1, 2};
  bool ok = false;
  // The entry 2 means two words, so four frame bytes are copied from behind the 44 header bytes.
  // Frames of 128 samples need no coarser step, so the event offset stays 3.
  std::vector<uint8_t> got = Copy(esb, coded, &table, 0, 128, {{3, 7, 8}}, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(got, (std::vector<uint8_t>{3, 0x90, 8, 7, 1, 2, 3, 4}));
}

TEST(SbdFrameCoder, SegmentsThroughTheModulesAndTheBitRateWarning) {
  ScopedTempFolder temp;
  uihost::ScopedScript script;
  for (DWORD type : {SBD_TYPE_ID, ESB_TYPE_ID}) {
    // Records from the previous type are cleared, so the count of one warning holds for each pass
    // by itself.
    uihost::reset();
    std::unique_ptr<C_ClpFrameCoder> coder(CreateTableFrameCoder(type));
    coder->SetContext(1);
    coder->SetSoundInfo(8000, 1, "/out/sound.sbd");
    // SBD takes the rate in bit/s and ESB in units of 100 bit/s, so both values must show up as
    // 16.000000 Kbps in the warning.
    coder->SetCodecValue(type == SBD_TYPE_ID ? 16000 : 160);  // 16 kbit/s: 2 bits per sample in the stand-ins
    coder->BeginSave();
    std::vector<short> samples = Tone(3000);
    LeWriter out, scratch;
    size_t before = TempFiles();
    ASSERT_TRUE(coder->EncodeRange(samples.data(), 0, 3000, nullptr, 0, &out, &scratch)) << type;
    ASSERT_TRUE(coder->EncodeRange(samples.data(), 0, 1000, nullptr, 0, &out, &scratch)) << type;
    EXPECT_EQ(TempFiles(), before);
    // Scratch grows over both calls and holds the 3000 + 1000 samples without padding, unlike the
    // KLP coder, which stores the padded length.
    EXPECT_EQ(scratch.Size(), 4000u * 2);
    // The answer is queued first because WriteEnd opens the message box.
    uihost::answer_message_box(IDOK);
    LeWriter end;
    ASSERT_TRUE(coder->WriteEnd(&end));
    // Swapping the byte pair leaves 0xFFFF unchanged, so one expectation serves both types.
    EXPECT_EQ(Words(end), std::vector<uint16_t>{0xFFFF});
    std::vector<uihost::Record> shown = uihost::records();
    // The stand-ins' frame headers make the achieved rate differ from the requested one: one warning.
    ASSERT_EQ(shown.size(), 1u) << type;
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_NE(shown[0].text.find("Specified bit rate (16.000000 Kbps) could not be achieved while encoding to "
                                 "'/out/sound.sbd'.\nActual bit rate = "),
              std::string::npos)
        << shown[0].text;
  }
}

TEST(SbdFrameCoder, NoWarningWithoutAContext) {
  uihost::ScopedScript script;
  C_SbdFrameCoder coder;
  // SetContext is not called on this coder, so WriteEnd must finish without opening a message box.
  coder.BeginSave();
  std::vector<short> samples = Tone(2048);
  LeWriter out, scratch;
  ASSERT_TRUE(coder.EncodeRange(samples.data(), 0, 2048, nullptr, 0, &out, &scratch));
  LeWriter end;
  coder.WriteEnd(&end);
  EXPECT_TRUE(uihost::records().empty());
}
