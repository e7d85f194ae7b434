// Stand-in of the KLP codec module CorminthCodecDll.dll. Coded file: a 7-byte head (unused byte, full frame
// size F, short frame size G, samples per frame S), then frames: G bytes (tag, shift, 16-bit offset, flags,
// 0), and unless flag bit 3 (a quiet frame) is set, S more bytes of 8-bit steps. Every call is logged to
// $CORMINTHCODEC_LOG when it is set.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "outside/vashelcodec/mclp_standin_codec.h"
#include "platform/core/wintypes.h"

namespace {

constexpr unsigned kSamplesPerFrame = 200;
constexpr unsigned kShortFrame = 6;
constexpr unsigned kFullFrame = kShortFrame + kSamplesPerFrame;
constexpr uint8_t kQuietFlag = 0x08;

// Codes each frame as its mean plus scaled differences from it. A count of 0 gives a file with
// just the head.
bool EncodeFile(const int16_t* samples, int count, const char* path) {
  if (!samples || count < 0 || !path) return false;
  std::vector<uint8_t> out = {1};
  mclp_standin::PutWord(out, kFullFrame);
  mclp_standin::PutWord(out, kShortFrame);
  mclp_standin::PutWord(out, kSamplesPerFrame);
  for (int start = 0; start < count; start += kSamplesPerFrame) {
    int n = std::min<int>(kSamplesPerFrame, count - start);
    long sum = 0;
    for (int i = 0; i < n; ++i) sum += samples[start + i];
    // n is at least 1 because start is below count.
    int offset = static_cast<int>(sum / n);
    int peak = 0;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(samples[start + i] - offset));
    // Finds the smallest shift that brings the peak down to 127: a peak of 1000 needs 3, as 1000
    // >> 3 = 125. Nine is enough even for the largest possible difference, 65535.
    int shift = 0;
    while (shift < 9 && (peak >> shift) > 127) ++shift;
    // Such a frame decodes to its mean throughout, at most 3 away from any sample.
    bool quiet = peak < 4;
    out.push_back(0x30);
    out.push_back(static_cast<uint8_t>(shift));
    mclp_standin::PutWord(out, static_cast<unsigned>(offset) & 0xFFFF);
    out.push_back(quiet ? kQuietFlag : 0);
    out.push_back(0);
    if (quiet) continue;
    for (unsigned i = 0; i < kSamplesPerFrame; ++i) {
      // A short last frame is filled up with zero steps, so a frame that is not quiet has the full
      // size.
      int v = static_cast<int>(i) < n ? samples[start + i] - offset : 0;
      // Adding half a step rounds to nearest. This can pass the range: 1023 with shift 3 gives
      // 128, which the clamp brings to 127.
      int q = shift ? (v + (1 << (shift - 1))) >> shift : v;
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(std::clamp(q, -128, 127))));
    }
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose comes first in the condition so that it runs even after a failed write, and its own
  // failure counts too.
  return std::fclose(f) == 0 && ok;
}

// Takes the sizes from the head rather than the constants. The output may already be partly filled
// when it returns false.
bool DecodeFile(const char* path, int16_t* out, int count) {
  if (!path || !out || count < 0) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(f);
  if (bytes.size() < 7) return false;
  unsigned F = bytes[1] | (bytes[2] << 8), G = bytes[3] | (bytes[4] << 8), S = bytes[5] | (bytes[6] << 8);
  // A short frame of at least 6 bytes keeps the frame head reads in bounds and makes the loop
  // advance.
  if (G < 6 || F < G || S == 0) return false;
  size_t p = 7;
  int written = 0;
  while (p + G <= bytes.size()) {
    int shift = bytes[p + 1];
    int offset = static_cast<int16_t>(bytes[p + 2] | (bytes[p + 3] << 8));
    bool quiet = (bytes[p + 4] & kQuietFlag) != 0;
    size_t size = quiet ? G : F;
    if (p + size > bytes.size()) return false;
    for (unsigned i = 0; i < S && written < count; ++i) {
      // Samples without a step byte take the offset. Otherwise, step 125 with shift 3 and offset
      // 10 gives 1010.
      int v = quiet || i >= F - G ? offset : static_cast<int8_t>(bytes[p + G + i]) * (1 << shift) + offset;
      out[written++] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
    p += size;
  }
  for (int i = written; i < count; ++i) out[i] = 0;
  // Frames are walked even after count is reached, so leftover bytes at the end still mean
  // failure.
  return p == bytes.size();
}

}  // namespace

TOOLSET_EXPORT int GetFrameSize(int zero, int* outFullFrame, int* outShortFrame, int* outSamplesPerFrame) {
  mclp_standin::Log("CORMINTHCODEC_LOG", "GetFrameSize %d", zero);
  if (outFullFrame) *outFullFrame = kFullFrame;
  if (outShortFrame) *outShortFrame = kShortFrame;
  if (outSamplesPerFrame) *outSamplesPerFrame = kSamplesPerFrame;
  return kSamplesPerFrame;
}

// mode and codecByte are only logged. Exceptions, such as failed allocations, become 0 instead of
// reaching the caller.
TOOLSET_EXPORT int Encode(const short* samples, int count, int mode, const char* codedPath, int codecByte) {
  mclp_standin::Log("CORMINTHCODEC_LOG", "Encode %d %d %s %d", count, mode, codedPath ? codedPath : "(null)",
                    codecByte);
  try {
    return EncodeFile(samples, count, codedPath) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

TOOLSET_EXPORT int Decode(const char* codedPath, int mode, short* output, int count) {
  mclp_standin::Log("CORMINTHCODEC_LOG", "Decode %s %d %d", codedPath ? codedPath : "(null)", mode, count);
  try {
    return DecodeFile(codedPath, output, count) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
