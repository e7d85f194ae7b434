// The LPC vocoder encoder: 16-bit samples to VCD frames (8 + 6 x mode bytes per 192 samples).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Writes the VCD file of a sound; mode 1..3 (pulse stages). True on success; on failure the file is removed
// (a mode outside 1..3 creates no file). Samples after the last complete block of 192 are not coded.
bool VcdEncodeFile(const int16_t* samples, uint32_t count, int mode, const char* path);

namespace vocoder {

constexpr int kVcdFrameSamples = 192;
inline int VcdFrameSize(int mode) { return 8 + 6 * mode; }

// Optional observations of one encoding (tests and the codebook trainer).
struct S_VcdEncodeTrace {
  std::vector<int16_t>* synthesis = nullptr;                 // the excitation through the subframe filters
  std::vector<std::array<int16_t, 10>>* unquantisedLsf = nullptr;  // per frame, before quantisation
};

// The encoder loop behind VcdEncodeFile: each frame goes to sink, which answers false on a short write.
bool VcdEncode(const int16_t* samples, uint32_t count, int mode,
               const std::function<bool(const uint8_t*, size_t)>& sink, S_VcdEncodeTrace* trace = nullptr);

// The vocoder keeps per-process state (encoder, decoder, the fixed-point flags): one coding at a time.
std::mutex& VocoderLock();

}  // namespace vocoder
