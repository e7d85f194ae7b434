// Helpers of the MPM-family tests: sounds made in memory and the container's parts cut out of a written file.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "audio/formats/mpm_file.h"
#include "audio/tests/formats/format_test_util.h"

namespace mpm_test {

// A 12-bit unsigned mono sound of the given samples.
inline C_WavData* MakeSound12(const std::vector<int>& samples, DWORD rate = 8000) {
  return format_test::MakeSound(rate, 1, 12, 16, FALSE, format_test::Words(samples));
}

// A 16-bit signed sound (frames interleaved when there are two channels).
inline C_WavData* MakeSound16(const std::vector<int>& samples, WORD channels = 1, DWORD rate = 8000) {
  return format_test::MakeSound(rate, channels, 16, 16, TRUE, format_test::Words(samples));
}

// Speech-like test signal on the 12-bit scale: two partials with a slow swell and a little noise.
inline std::vector<int> Speechy(int n, int seed = 1) {
  std::vector<int> v(static_cast<size_t>(n));
  uint32_t r = static_cast<uint32_t>(seed) * 2654435761u;
  for (int i = 0; i < n; ++i) {
    r = r * 1664525u + 1013904223u;
    const double noise = static_cast<double>((r >> 16) & 0xFF) - 128.0;
    const double env = 0.5 + 0.5 * std::sin(i * 0.0021);
    const double s = env * (900.0 * std::sin(i * 0.071) + 400.0 * std::sin(i * 0.23 + 1.0)) + noise;
    v[static_cast<size_t>(i)] = std::clamp(static_cast<int>(2048 + s), 0, 4095);
  }
  return v;
}

struct Container {
  std::vector<BYTE> bytes;
  std::string magic;
  WORD channels = 0, codingWidth = 0, rate = 0, cutOff = 0, reconBits = 0, preparedBits = 0;
  WORD silenceThreshold = 0, silenceLength = 0, variant = 0;
  DWORD sampleCount = 0, reconCount = 0;
  std::vector<BYTE> stream;
  std::vector<WORD> recon;
  std::vector<WORD> prepared;  // as many words as lie between the prepared offset and the event block
  std::vector<S_MpmEventRecord> events;
  std::vector<std::pair<DWORD, DWORD>> silences;
  bool ok = false;
};

// Cuts a container into its parts, checking every offset and size field against the layout.
inline Container Parse(const std::vector<BYTE>& bytes) {
  Container c;
  c.bytes = bytes;
  if (bytes.size() < MPM_FRAME_STREAM_OFFSET) return c;
  const BYTE* h = bytes.data();
  c.magic.assign(reinterpret_cast<const char*>(h), 4);
  c.channels = LeReader::U16At(h + 8);
  c.codingWidth = LeReader::U16At(h + 10);
  c.rate = LeReader::U16At(h + 12);
  c.cutOff = LeReader::U16At(h + 14);
  c.reconBits = LeReader::U16At(h + 36);
  c.sampleCount = LeReader::U32At(h + 42);
  c.preparedBits = LeReader::U16At(h + 46);
  c.reconCount = LeReader::U32At(h + 52);
  c.silenceThreshold = LeReader::U16At(h + 56);
  c.silenceLength = LeReader::U16At(h + 58);
  c.variant = LeReader::U16At(h + 60);
  const DWORD silenceOffset = LeReader::U32At(h + 16), eventOffset = LeReader::U32At(h + 20);
  const DWORD eventPart = LeReader::U32At(h + 24), framePart = LeReader::U32At(h + 32);
  const DWORD preparedOffset = LeReader::U32At(h + 38), reconOffset = LeReader::U32At(h + 48);
  if (std::string(reinterpret_cast<const char*>(h + 62), 4) != "MFRM" || LeReader::U32At(h + 28) != 62 ||
      LeReader::U32At(h + 68) != 76)
    return c;
  const DWORD streamLength = LeReader::U32At(h + 72);
  if (framePart != 14 + streamLength || 76 + streamLength != reconOffset) return c;
  c.stream.assign(bytes.begin() + 76, bytes.begin() + 76 + streamLength);
  if (reconOffset + 2 * c.reconCount != preparedOffset || preparedOffset > eventOffset) return c;
  for (DWORD i = 0; i < c.reconCount; ++i) c.recon.push_back(LeReader::U16At(h + reconOffset + 2 * i));
  for (DWORD at = preparedOffset; at + 1 < eventOffset; at += 2) c.prepared.push_back(LeReader::U16At(h + at));
  if (eventOffset + 14 > bytes.size() || std::string(reinterpret_cast<const char*>(h + eventOffset), 4) != "MCMD")
    return c;
  const DWORD eventCount = LeReader::U32At(h + eventOffset + 10);
  if (eventPart != 14 + 6 * eventCount || LeReader::U32At(h + eventOffset + 6) != eventOffset + 14) return c;
  for (DWORD i = 0; i < eventCount; ++i) {
    const BYTE* r = h + eventOffset + 14 + 6 * i;
    c.events.push_back({LeReader::U32At(r), r[4], r[5]});
  }
  if (silenceOffset != eventOffset + eventPart || silenceOffset + 16 > bytes.size() ||
      std::string(reinterpret_cast<const char*>(h + silenceOffset), 4) != "KSIL")
    return c;
  const DWORD silenceCount = LeReader::U32At(h + silenceOffset + 12);
  if (silenceOffset + 16 + 8 * silenceCount != bytes.size()) return c;
  for (DWORD i = 0; i < silenceCount; ++i) {
    const BYTE* r = h + silenceOffset + 16 + 8 * i;
    c.silences.push_back({LeReader::U32At(r), LeReader::U32At(r + 4)});
  }
  c.ok = true;
  return c;
}

// One frame of an MPM-kind stream (kinds 1..8 in the low nibble of the first byte, end 0).
struct Frame {
  int kind = 0;
  size_t offset = 0;
  size_t size = 0;
  int index = 0;        // coded frames: the table index
  DWORD samples = 0;    // raw frames: the sample count; silence: the run
  WORD eventWord = 0;
};

// Walks an MPM stream with the given long and short group counts (8 and 2); empty on a malformed stream.
inline std::vector<Frame> WalkMpmStream(const std::vector<BYTE>& s, bool* ended = nullptr) {
  std::vector<Frame> frames;
  size_t at = 0;
  if (ended) *ended = false;
  while (at < s.size()) {
    Frame f;
    f.offset = at;
    const BYTE b = s[at];
    if (b == 0) {
      if (ended) *ended = at + 1 == s.size();
      return frames;
    }
    f.kind = b & 15;
    f.index = b >> 4;
    switch (f.kind) {
      case 1:
      case 2:
        if (at + 3 > s.size()) return {};
        f.samples = LeReader::U16At(&s[at + 1]);
        f.size = f.kind == 2 ? 5 : 3;
        if (f.kind == 2) f.eventWord = LeReader::U16At(&s[at + 3]);
        break;
      case 3:
      case 4:
        if (at + 4 > s.size()) return {};
        f.samples = LeReader::U16At(&s[at + 2]) + 1u;
        f.size = 4 + (f.samples - 1) + (f.kind == 4 ? 2 : 0);
        if (f.kind == 4 && at + f.size <= s.size()) f.eventWord = LeReader::U16At(&s[at + f.size - 2]);
        break;
      default:
        if (f.kind > 8) return {};
        f.samples = f.kind >= 7 ? 64 : 16;
        f.size = 2 + 5 * (f.kind >= 7 ? 8 : 2) + ((f.kind & 1) ? 0 : 2);
        if (!(f.kind & 1) && at + f.size <= s.size()) f.eventWord = LeReader::U16At(&s[at + f.size - 2]);
        break;
    }
    if (at + f.size > s.size()) return {};
    frames.push_back(f);
    at += f.size;
  }
  return {};
}

inline std::vector<int> Kinds(const std::vector<Frame>& frames) {
  std::vector<int> k;
  for (const Frame& f : frames) k.push_back(f.kind);
  return k;
}

}  // namespace mpm_test
