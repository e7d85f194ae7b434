// MDM binaries of raw blocks: each block holds a first sample and up to 255 more, every sample the
// top 8 bits of the coding's 12-bit offset-binary word; 255 ends the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

inline uint8_t Coded(int16_t s) { return static_cast<uint8_t>((s >> 8) + 128); }

// False for a rate the header's 16 bits cannot hold.
inline bool EncodeMdmRaw(const int16_t* samples, size_t count, uint32_t rate, std::vector<uint8_t>& out) {
  constexpr uint8_t kRawBlock = 6, kEnd = 255;
  constexpr size_t kRawRun = 255;
  if (rate == 0 || rate > 0xFFFF) return false;
  out = {'K', 'M', 'd', 'M', static_cast<uint8_t>(rate & 0xFF), static_cast<uint8_t>(rate >> 8)};
  for (size_t at = 0; at < count;) {
    const size_t run = count - at - 1 < kRawRun ? count - at - 1 : kRawRun;
    out.push_back(kRawBlock);
    out.push_back(Coded(samples[at]));
    out.push_back(static_cast<uint8_t>(run));
    for (size_t i = 1; i <= run; ++i) out.push_back(Coded(samples[at + i]));
    at += run + 1;
  }
  out.push_back(kEnd);
  return true;
}

}  // namespace orvane
