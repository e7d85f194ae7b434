// Frame converters of the CLP and MCLP chip formats.
#include "audio/vocoder/vcd_to_clp_frame.h"

#include <algorithm>
#include <vector>

#include "platform/fs/fs.h"

namespace {

// Rewrites coder frame files as chip frame streams and weaves the action events in by sample
// position. ConvertFile opens both files and calls the virtual ConvertFrames, so the derived class
// brings its own format. The CLP path repacks the bit fields and adds event words to the frame,
// while the MCLP path copies frames unchanged and puts an event block before them. Both rely on
// events sorted by position.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool PutWords(FILE* out, const uint16_t* words, int count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// 1: a whole record read, 0: end of file (also inside the record), -1: read error.
int ReadRecord(FILE* in, uint8_t* buffer, size_t size) {
  size_t got = std::fread(buffer, 1, size, in);
  if (got == size) return 1;
  return std::ferror(in) ? -1 : 0;
}

}  // namespace

// The output is created before the input is opened, so a missing input leaves an empty output file
// behind.
bool C_VcdToClpFrame::ConvertFile(const char* inputPath, const char* outputPath, int mode, uint32_t start,
                                  const S_FrameEvent* events, int eventCount) {
  if (!inputPath || !outputPath) return false;
  FILE* out = pfs::OpenFile(outputPath, "wb");
  if (!out) return false;
  FILE* in = pfs::OpenFile(inputPath, "rb");
  if (!in) {
    std::fclose(out);
    return false;
  }
  bool ok = ConvertFrames(in, out, mode, start, events, eventCount);
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

// Reads one record ahead, because the last frame takes events from a longer range. An input
// without a whole record succeeds with no output, and a cut-off record at the end is dropped.
bool C_VcdToClpFrame::ConvertFrames(FILE* in, FILE* out, int mode, uint32_t start, const S_FrameEvent* events,
                                    int eventCount) {
  if (!in || !out || mode < 1 || mode > 3) return false;
  if (!events) eventCount = 0;
  const size_t frameSize = 8 + 6 * static_cast<size_t>(mode);
  uint8_t current[26], next[26];
  int state = ReadRecord(in, current, frameSize);
  if (state <= 0) return state == 0;
  uint64_t frameStart = start;
  for (;;) {
    int nextState = ReadRecord(in, next, frameSize);
    if (nextState < 0) return false;
    bool last = nextState == 0;

    // A frame's event range starts 32 samples early and ends 32 early, so the ranges join without
    // gaps: from start 0 they are 0 to 159, then 160 to 351. The last frame reaches to its own
    // end, as no later one could take those events.
    uint64_t lo = frameStart > 32 ? frameStart - 32 : frameStart;
    uint64_t hi = frameStart + (last ? 191 : 159);
    int first = -1, n = 0;
    for (int i = 0; i < eventCount; ++i) {
      uint64_t p = events[i].position;
      if (p >= lo && p <= hi) {
        if (first < 0) first = i;
        ++n;
      }
    }
    // The count has three bits in word 0, so events beyond the seventh in a frame are left out.
    n = std::min(n, kMaxEventsPerFrame);

    uint16_t w0 = Le16(current), w1 = Le16(current + 2), w2 = Le16(current + 4), w3 = Le16(current + 6);
    uint16_t words[4 + 9 + kMaxEventsPerFrame];
    // From bit 0 up: lag code of subframe 2, lag code of subframe 1, event count, mode.
    words[0] = static_cast<uint16_t>(((w2 >> 8) & 31) | (((w0 >> 10) & 31) << 5) | (n << 10) | ((mode & 3) << 13));
    words[1] = w1;
    words[2] = static_cast<uint16_t>((w2 & 0xFF) | (((w0 >> 1) & 0xFF) << 8));
    // The nine-bit first lag is split: its low eight bits went into word 2, the ninth lands here
    // below the three gain indices.
    words[3] = static_cast<uint16_t>(((w0 >> 9) & 1) | ((w3 & 0x7FFF) << 1));
    int count = 4;
    for (int i = 0; i < 3 * mode; ++i) words[count++] = Le16(current + 8 + 2 * i);
    for (int i = 0; i < n; ++i) {
      const S_FrameEvent& e = events[first + i];
      int64_t offset = int64_t(e.position) - int64_t(frameStart) + 32;
      // Slot of 64 samples within the range: an event 40 after the frame start has offset 72 and
      // slot 1. In the last frame the offset can reach 223, which would give 3, hence the limit of
      // 2.
      int slot = static_cast<int>(std::min<int64_t>(offset / 64, 2));
      words[count++] = static_cast<uint16_t>(e.byte0 | ((e.byte1 & 63) << 8) | (slot << 14));
    }
    if (!PutWords(out, words, count)) return false;
    if (last) return true;
    std::copy(next, next + frameSize, current);
    frameStart += 192;
  }
}

// Walks frames and events together in one pass; the index i only moves forward.
bool C_VcdToMclpFrame::ConvertFrames(FILE* in, FILE* out, int /*mode*/, uint32_t start, const S_FrameEvent* events,
                                     int eventCount) {
  if (!in || !out) return false;
  if (!events) eventCount = 0;
  uint8_t head[4];
  if (ReadRecord(in, head, 4) != 1) return false;
  const unsigned F = Le16(head);
  const unsigned S = Le16(head + 2);
  // A frame needs its two leading bytes and covers at least one sample.
  if (F < 2 || S == 0) return false;
  // Scales positions so that they fit one byte: S = 300 gives step 2, and the largest offset 299
  // becomes 149.
  const unsigned step = ((S - 1) >> 8) + 1;
  std::vector<uint8_t> frame(F + 2);
  int i = 0;
  uint64_t a = start;
  for (;;) {
    int state = ReadRecord(in, frame.data(), 2);
    if (state <= 0) return state == 0;
    // Frames whose first byte has 5 in its low four bits are two bytes longer than F, which is why
    // the buffer holds F + 2.
    size_t rest = (frame[0] & 0x0F) == 5 ? F : F - 2;
    if (ReadRecord(in, frame.data() + 2, rest) != 1) return false;

    // The frame is read before its event block, so that no block is left without its frame at the end.
    uint64_t hi = a + S - 1;
    while (i < eventCount && events[i].position < a) ++i;
    if (i < eventCount && events[i].position <= hi) {
      std::vector<uint8_t> block(1);
      int n = 0;
      while (i < eventCount && events[i].position <= hi) {
        // Events beyond 15 are passed over but still consumed, since the count has only four bits.
        if (n < kMaxEventsPerBlock) {
          block.push_back(static_cast<uint8_t>(((events[i].position - a) / step) & 0xFF));
          block.push_back(events[i].byte0);
          block.push_back(events[i].byte1);
          ++n;
        }
        ++i;
      }
      block[0] = static_cast<uint8_t>((n << 4) | 3);
      // One head byte and three for each event make an odd length when n is even; the padding
      // keeps blocks at an even size, as with n = 2, where 7 becomes 8.
      if (n % 2 == 0) block.push_back(0);
      if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) return false;
    }
    size_t size = 2 + rest;
    if (std::fwrite(frame.data(), 1, size, out) != size) return false;
    a += S;
  }
}
