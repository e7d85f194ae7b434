// Tests of the nibble buffer and the progress agent.
#include "audio/buffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/progress_callback_agent.h"

// Checks a byte buffer that is read and written by nibbles, bytes and words, and an agent that
// turns fractional progress into whole-percent callbacks. The buffer's reads and writes share one
// byte position and a half-byte state, and Seek clears that state. The agent is taken through
// Begin, Advance and Finish, while a recording callback keeps what it hears in order, repeats
// included.
TEST(Buffer, NibblesHighFirstAndLowFirst) {
  BYTE data[] = {0xA5};
  C_Buffer b(data, 1);
  EXPECT_EQ(10, b.GetNibble());
  EXPECT_EQ(5, b.GetNibble());
  EXPECT_EQ(1u, b.GetPosition());
  b.Seek(0);
  EXPECT_TRUE(b.IsAtBoundary());
  EXPECT_EQ(5, b.GetNibbleLowFirst());
  EXPECT_EQ(10, b.GetNibbleLowFirst());
}

TEST(Buffer, SeekAfterHalfByteStartsAtFirstNibble) {
  BYTE data[] = {0x12, 0x34};
  C_Buffer b(data, 2);
  EXPECT_EQ(1, b.GetNibble());
  b.Seek(0);
  EXPECT_EQ(1, b.GetNibble());
}

TEST(Buffer, PutNibbleKeepsTheOtherHalf) {
  BYTE data[] = {0xFF, 0x00};
  C_Buffer b(data, 2);
  b.PutNibble(0x3);
  EXPECT_EQ(0x3F, data[0]);
  b.PutNibble(0x4);
  EXPECT_EQ(0x34, data[0]);
  EXPECT_EQ(1u, b.GetPosition());
}

TEST(Buffer, BytesAndWordsOffBoundarySplitIntoNibbles) {
  BYTE data[4] = {};
  C_Buffer w(data, 4);
  w.PutNibble(0xE);
  w.PutByte(0xAB);  // low four bits first: B goes to the low nibble of byte 0, A to byte 1's high
  EXPECT_EQ(0xEB, data[0]);
  EXPECT_EQ(0xA0, data[1]);
  C_Buffer r(data, 4);
  EXPECT_EQ(0xE, r.GetNibble());
  // Reading mirrors the write: off the boundary, GetByte takes B from the low nibble of byte 0 and
  // then A from the high nibble of byte 1.
  EXPECT_EQ(0xAB, r.GetByte());

  BYTE words[4] = {};
  C_Buffer ww(words, 4);
  ww.PutWord(0x1234);
  EXPECT_EQ(0x34, words[0]);
  EXPECT_EQ(0x12, words[1]);
  C_Buffer rw(words, 4);
  EXPECT_EQ(0x1234, rw.GetWord());
  EXPECT_EQ(2u, rw.GetPosition());
}

TEST(Buffer, AccessBeyondTheSizeNeverTouchesMemory) {
  BYTE data[3] = {0x11, 0x22, 0x33};
  C_Buffer b(data, 2);  // the third byte is not the buffer's
  b.Seek(2);
  EXPECT_EQ(0, b.GetByte());
  // The read above may have moved the position, so it is set again; the two writes then take it to
  // 2 + 1 + 2 = 5.
  b.Seek(2);
  b.PutByte(0x99);
  b.PutWord(0x7777);
  EXPECT_EQ(0x33, data[2]);
  EXPECT_EQ(5u, b.GetPosition());  // the position moves so that readers see the end
}

namespace {
struct RecordingCallback : I_ProgressCallback {
  std::vector<int> reports;
  int begins = 0, ends = 0;
  void OnBegin() override { ++begins; }
  void OnProgress(int p) override { reports.push_back(p); }
  void OnEnd() override { ++ends; }
};
}  // namespace

TEST(ProgressAgent, ThreeThirdsReportEachNewWholePercent) {
  RecordingCallback cb;
  C_ProgressCallbackAgent agent(&cb);
  agent.Begin();
  for (int i = 0; i < 3; ++i) agent.Advance(100.0 / 3);
  // Finish sends its own 100 although the third step has already reached it, hence the repeated
  // last value.
  agent.Finish();
  EXPECT_EQ(1, cb.begins);
  EXPECT_EQ(1, cb.ends);
  EXPECT_EQ((std::vector<int>{33, 66, 100, 100}), cb.reports);
}

TEST(ProgressAgent, SmallStepsReportOnlyWholePercents) {
  RecordingCallback cb;
  C_ProgressCallbackAgent agent(&cb);
  agent.Begin();
  // The sum ends at 2.5, so only the crossings of 1 and 2 are reported.
  for (int i = 0; i < 10; ++i) agent.Advance(0.25);
  EXPECT_EQ((std::vector<int>{1, 2}), cb.reports);
}

TEST(ProgressAgent, NullCallbackDoesNothing) {
  C_ProgressCallbackAgent agent(nullptr);
  agent.Begin();
  agent.Advance(50);
  agent.Finish();
  EXPECT_EQ(0, agent.GetLastReported());
}
