// The LPC vocoder decoder: VCD frames back to 16-bit samples, 192 per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Decodes a VCD file coded with the given mode (1..3) into output (capacity samples). False for a bad mode,
// an unopenable file or an output array that is too small (filled as far as it goes).
bool VcdDecodeFile(const char* path, int mode, int16_t* output, uint32_t capacity);

namespace vocoder {

// Lag and fraction (-1, 0, +1) of a 5-bit subframe pitch code relative to the previous subframe's lag.
void DecodeSubframeLag(int code, int previousLag, int* lag, int* fraction);

// The frame loop (the caller holds VocoderLock): read answers the number of bytes it got; put takes each
// decoded sample and answers false when the output is full. False when some sample did not fit.
bool DecodeFrames(int mode, const std::function<size_t(uint8_t*, size_t)>& read,
                  const std::function<bool(int16_t)>& put);

// Decodes VCD frames held in memory; a trailing partial frame is ignored.
std::vector<int16_t> VcdDecode(const uint8_t* frames, size_t size, int mode);

}  // namespace vocoder
