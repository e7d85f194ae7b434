// The CLP and MCLP frame converters: field repacking, event placement and limits, failures.
#include "audio/vocoder/vcd_to_clp_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/tests/test_helpers.h"

using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

namespace {

// Runs two frame converters end to end: coder frames are built as bytes in memory, written to a
// scratch folder, converted from file to file, and the output is compared as 16-bit words or as
// raw bytes. Convert takes a C_VcdToClpFrame reference, and the MCLP converter goes through the
// same helper. The CLP tests find frame borders from the event count in each output header, while
// the MCLP tests check byte offsets directly. Words are little-endian, so PutWord and Words must
// stay inverse to each other.
void PutWord(std::vector<uint8_t>& out, uint16_t w) {
  out.push_back(static_cast<uint8_t>(w & 0xFF));
  out.push_back(static_cast<uint8_t>(w >> 8));
}

// Joins byte pairs low byte first. Testing i + 1 against the size drops an odd last byte and also
// copes with an empty vector, where size() - 1 would wrap.
std::vector<uint16_t> Words(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return out;
}

// A VCD frame with recognisable fields: pitch codes p0 (9 bits), p1, p2 (5 bits), LSF bytes, gains, stage words.
std::vector<uint8_t> VcdFrame(int mode, uint16_t p0, uint16_t p1, uint16_t p2, uint8_t l0, uint8_t l1, uint8_t l2,
                              uint16_t gains, uint16_t stageBase) {
  std::vector<uint8_t> out;
  // Bit 0 is set, p0 takes bits 1..9 and p1 bits 10..14. Nothing is masked, so p0 must stay below
  // 512 and p1 below 32. With p0 = 0x1A5 and p1 = 0x13 the word is 0x4F4B.
  PutWord(out, static_cast<uint16_t>(1 | (p0 << 1) | (p1 << 10)));
  PutWord(out, static_cast<uint16_t>(l0 | (l1 << 8)));
  PutWord(out, static_cast<uint16_t>(l2 | (p2 << 8)));
  PutWord(out, gains);
  // Stage words count up from stageBase, so a swapped or lost word shows. The frame comes to 4 + 3
  // * mode words: 14 bytes for mode 1, 20 for mode 2.
  for (int i = 0; i < 3 * mode; ++i) PutWord(out, static_cast<uint16_t>(stageBase + i));
  return out;
}

struct Converted {
  bool ok;
  std::vector<uint8_t> bytes;
};

Converted Convert(C_VcdToClpFrame& converter, const std::vector<uint8_t>& input, int mode, uint32_t start,
                  const std::vector<S_FrameEvent>& events) {
  ScratchDir dir;
  std::string in = dir.File("in.vcd"), out = dir.File("out.clp");
  WriteBytes(in, input);
  bool ok = converter.ConvertFile(in.c_str(), out.c_str(), mode, start, events.data(), static_cast<int>(events.size()));
  // The output is read back even when the conversion failed, so callers check ok before they trust
  // the bytes.
  return {ok, ReadBytes(out)};
}

// The frames of a CLP stream: header word 0 gives the event count.
std::vector<std::vector<uint16_t>> ClpFrames(const std::vector<uint8_t>& bytes, int mode) {
  std::vector<uint16_t> w = Words(bytes);
  std::vector<std::vector<uint16_t>> frames;
  size_t i = 0;
  while (i < w.size()) {
    // Bits 10..12 hold the number of event words that follow the 4 + 3 * mode fixed words. The
    // frame length depends on them, so a wrong count would shift the frames after it.
    size_t n = (w[i] >> 10) & 7;
    size_t size = 4 + 3 * mode + n;
    // The end is held to the stream, so a truncated last frame comes out short instead of being
    // read past the end. Each pass advances by at least 4 words, which ends the loop.
    frames.emplace_back(w.begin() + i, w.begin() + std::min(w.size(), i + size));
    i += size;
  }
  return frames;
}

}  // namespace

TEST(VcdToClpFrame, RepacksTheFieldsOfEachFrame) {
  C_VcdToClpFrame converter;
  // The gains must fit in 15 bits, because the output word moves them up by one to make room for
  // the top bit of p0.
  std::vector<uint8_t> vcd = VcdFrame(2, 0x1A5, 0x13, 0x0B, 0x12, 0x34, 0x56, 0x6ABC & 0x7FFF, 0x100);
  Converted c = Convert(converter, vcd, 2, 0, {});
  ASSERT_TRUE(c.ok);
  std::vector<uint16_t> w = Words(c.bytes);
  ASSERT_EQ(w.size(), 4u + 6u);
  // Low to high: p2, p1, the event count (0 here) and the mode, which gives 0x426B.
  EXPECT_EQ(w[0], 0x0B | (0x13 << 5) | (0 << 10) | (2 << 13));
  EXPECT_EQ(w[1], 0x3412);
  // The 9-bit p0 is split over two words: its low byte 0xA5 sits above l2, giving 0xA556, and its
  // ninth bit becomes bit 0 of the next word, 0xD579.
  EXPECT_EQ(w[2], 0x56 | ((0x1A5 & 0xFF) << 8));
  EXPECT_EQ(w[3], (0x1A5 >> 8) | ((0x6ABC & 0x7FFF) << 1));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w[4 + i], 0x100 + i);
}

TEST(VcdToClpFrame, EventsGoIntoTheFrameDuringWhichTheyFall) {
  C_VcdToClpFrame converter;
  std::vector<uint8_t> vcd;
  for (int f = 0; f < 3; ++f) {
    std::vector<uint8_t> frame = VcdFrame(1, 10, 16, 16, 1, 2, 3, 0, 0);
    vcd.insert(vcd.end(), frame.begin(), frame.end());
  }
  // Frame 0: 0..159; frame 1: 160..351; frame 2 (last): 352..575.
  std::vector<S_FrameEvent> events = {{0, 1, 65}, {150, 2, 2}, {159, 3, 3}, {160, 4, 4}, {351, 5, 5},
                                      {352, 6, 6}, {384 + 180, 7, 7}, {576, 8, 8}};
  Converted c = Convert(converter, vcd, 1, 0, events);
  ASSERT_TRUE(c.ok);
  auto frames = ClpFrames(c.bytes, 1);
  ASSERT_EQ(frames.size(), 3u);
  // Mode 1 has 4 + 3 = 7 fixed words, so the event words start at index 7.
  auto eventWords = [](const std::vector<uint16_t>& f) { return std::vector<uint16_t>(f.begin() + 7, f.end()); };
  // event byte 1 keeps its low 6 bits; slot = min((position - start + 32) / 64, 2).
  EXPECT_EQ(eventWords(frames[0]), (std::vector<uint16_t>{0x0001 | (1 << 8) | (0 << 14), 0x0002 | (2 << 8) | (2 << 14),
                                                           0x0003 | (3 << 8) | (2 << 14)}));
  // Frame 1 starts at 192: position 160 gives (160 - 192 + 32) / 64 = 0, and 351 gives 191 / 64 =
  // 2.
  EXPECT_EQ(eventWords(frames[1]), (std::vector<uint16_t>{0x0004 | (4 << 8) | (0 << 14), 0x0005 | (5 << 8) | (2 << 14)}));
  // Position 564 lies 180 samples into frame 2, so (180 + 32) / 64 = 3 is held to slot 2.
  EXPECT_EQ(eventWords(frames[2]), (std::vector<uint16_t>{0x0006 | (6 << 8) | (0 << 14), 0x0007 | (7 << 8) | (2 << 14)}));
}

TEST(VcdToClpFrame, AStartPositionShiftsTheRanges) {
  C_VcdToClpFrame converter;
  std::vector<uint8_t> vcd = VcdFrame(1, 0, 16, 16, 0, 0, 0, 0, 0);
  std::vector<uint8_t> second = VcdFrame(1, 0, 16, 16, 0, 0, 0, 0, 0);
  vcd.insert(vcd.end(), second.begin(), second.end());
  // start 1000: frame 0 takes 968..1159, frame 1 1160..1383.
  Converted c = Convert(converter, vcd, 1, 1000, {{967, 1, 1}, {968, 2, 2}, {1160, 3, 3}, {1384, 4, 4}});
  ASSERT_TRUE(c.ok);
  auto frames = ClpFrames(c.bytes, 1);
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_EQ(frames[0].size(), 8u);
  EXPECT_EQ(frames[0][7], 0x0002 | (2 << 8) | (0 << 14));
  ASSERT_EQ(frames[1].size(), 8u);
  EXPECT_EQ(frames[1][7] & 0xFF, 3);
}

TEST(VcdToClpFrame, AtMostSevenEventWordsPerFrame) {
  C_VcdToClpFrame converter;
  std::vector<uint8_t> vcd = VcdFrame(3, 0, 16, 16, 0, 0, 0, 0, 0);
  std::vector<S_FrameEvent> events;
  // All eight positions, 0 to 70, fall into the single frame. The count field has three bits, so
  // seven is the most it can state.
  for (int i = 0; i < 8; ++i) events.push_back({static_cast<uint32_t>(10 * i), static_cast<uint8_t>(i + 1), 0});
  Converted c = Convert(converter, vcd, 3, 0, events);
  ASSERT_TRUE(c.ok);
  std::vector<uint16_t> w = Words(c.bytes);
  ASSERT_EQ(w.size(), 4u + 9u + 7u);
  EXPECT_EQ((w[0] >> 10) & 7, 7);
  EXPECT_EQ(w.back() & 0xFF, 7);  // the first seven records
}

TEST(VcdToClpFrame, EmptyInputAndFailures) {
  C_VcdToClpFrame converter;
  Converted empty = Convert(converter, {}, 2, 0, {});
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.bytes.empty());
  // A partial frame alone is the end of the file.
  Converted partial = Convert(converter, std::vector<uint8_t>(13, 1), 1, 0, {});
  // The 13 bytes are one short of the 14 that a mode 1 frame needs, so nothing is written, yet the
  // call succeeds.
  EXPECT_TRUE(partial.ok);
  EXPECT_TRUE(partial.bytes.empty());

  ScratchDir dir;
  std::string out = dir.File("out.clp");
  // A null event pointer is accepted together with a count of 0.
  EXPECT_FALSE(converter.ConvertFile(dir.File("missing.vcd").c_str(), out.c_str(), 1, 0, nullptr, 0));
  EXPECT_TRUE(ReadBytes(out).empty());  // the created output stays, empty
  std::string in = dir.File("in.vcd");
  WriteBytes(in, VcdFrame(1, 0, 16, 16, 0, 0, 0, 0, 0));
  // The input is a valid frame here, so the output path is what makes the call fail.
  EXPECT_FALSE(converter.ConvertFile(in.c_str(), "/nonexistent-folder/out.clp", 1, 0, nullptr, 0));
}

namespace {

// An MCLP coder file: head (F, S), then frames of F bytes (F + 2 when the first byte's low nibble is 5).
std::vector<uint8_t> McpFile(uint16_t F, uint16_t S, const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> out;
  PutWord(out, F);
  PutWord(out, S);
  // Frame lengths are not checked against F, which lets the failure tests pass in frames that are
  // too short.
  for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
  return out;
}

}  // namespace

TEST(VcdToMclpFrame, FramesAreCopiedWithEventBlocksBeforeThem) {
  C_VcdToMclpFrame converter;
  // The first byte of b has low nibble 5, so it is 6 bytes long although F is 4. A converter that
  // ignored this would take the start of c from the wrong place.
  std::vector<uint8_t> a = {0x10, 1, 2, 3}, b = {0x25, 4, 5, 6, 7, 8}, c = {0x30, 9, 10, 11};
  std::vector<uint8_t> input = McpFile(4, 160, {a, b, c});
  // frame 0: 100..259, frame 1: 260..419, frame 2: 420..579
  Converted out = Convert(converter, input, 0, 100, {{50, 9, 9}, {110, 1, 2}, {300, 3, 4}, {419, 5, 6}});
  ASSERT_TRUE(out.ok);
  // The first block byte holds the event count in its high nibble and 3 in its low one. Position
  // 110 is stored relative to frame 0 as 110 - 100 = 10, and the event at 50 is dropped because it
  // comes before the start.
  std::vector<uint8_t> expected = {0x13, 10, 1, 2};  // one event: 4 bytes
  expected.insert(expected.end(), a.begin(), a.end());
  // Offsets are 300 - 260 = 40 and 419 - 260 = 159. One head byte and two 3-byte events make 7, so
  // a zero evens the block out.
  std::vector<uint8_t> two = {0x23, 40, 3, 4, 159, 5, 6, 0};  // two events: 8 bytes with the pad
  expected.insert(expected.end(), two.begin(), two.end());
  expected.insert(expected.end(), b.begin(), b.end());
  // No event falls into frame 2, so c follows b without a block.
  expected.insert(expected.end(), c.begin(), c.end());
  EXPECT_EQ(out.bytes, expected);
}

TEST(VcdToMclpFrame, PositionByteUsesTheStepOfTheFrameLength) {
  C_VcdToMclpFrame converter;
  std::vector<uint8_t> input = McpFile(2, 320, {{0x10, 0}});
  Converted out = Convert(converter, input, 0, 0, {{301, 7, 8}});
  ASSERT_TRUE(out.ok);
  // Offsets in a 320-sample frame can exceed a byte, so they are stored in steps of 2: 301 becomes
  // 150, rounded down.
  EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0x13, 150, 7, 8, 0x10, 0}));
}

TEST(VcdToMclpFrame, AtMostFifteenEventsPerBlock) {
  C_VcdToMclpFrame converter;
  std::vector<uint8_t> input = McpFile(2, 256, {{0x10, 0}, {0x10, 1}});
  std::vector<S_FrameEvent> events;
  for (int i = 0; i < 17; ++i) events.push_back({static_cast<uint32_t>(i), static_cast<uint8_t>(i), 0});
  events.push_back({256, 99, 1});
  Converted out = Convert(converter, input, 0, 0, events);
  ASSERT_TRUE(out.ok);
  // A full block is 1 + 15 * 3 = 46 bytes, already even, so it takes no pad. The second frame's
  // block therefore starts at byte 48, after the 2-byte frame.
  ASSERT_EQ(out.bytes.size(), 1u + 45u + 2u + 4u + 2u);
  EXPECT_EQ(out.bytes[0], (15 << 4) | 3);
  EXPECT_EQ(out.bytes[1 + 45 + 2], 0x13);  // the 16th and 17th are dropped; the next frame's event stays
  EXPECT_EQ(out.bytes[1 + 45 + 2 + 2], 99);
}

TEST(VcdToMclpFrame, TruncatedAndMalformedInput) {
  C_VcdToMclpFrame converter;
  EXPECT_FALSE(Convert(converter, {1, 0}, 0, 0, {}).ok);                          // no head
  EXPECT_TRUE(Convert(converter, McpFile(4, 160, {}), 0, 0, {}).ok);             // no frames
  // Unlike the CLP converter, which takes a partial frame as the end of the file, this one reports
  // failure.
  EXPECT_FALSE(Convert(converter, McpFile(4, 160, {{0x10, 1, 2}}), 0, 0, {}).ok);  // short frame
  EXPECT_FALSE(Convert(converter, McpFile(4, 0, {{0x10, 1, 2, 3}}), 0, 0, {}).ok);  // no samples per frame
  EXPECT_FALSE(Convert(converter, McpFile(1, 160, {{0x10}}), 0, 0, {}).ok);        // frame shorter than its head
  // An event after the last frame leaves no block without its frame.
  Converted tail = Convert(converter, McpFile(2, 160, {{0x10, 1}}), 0, 0, {{400, 1, 1}});
  EXPECT_TRUE(tail.ok);
  EXPECT_EQ(tail.bytes, (std::vector<uint8_t>{0x10, 1}));
}
