// Runs a chip-format decoder into memory for the decoder tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/codecs/rbf_decoder_base.h"

namespace rbf_test {

// Lets decoders that write to a FILE be tested without touching the disk. DecodeAll hands the
// decoder an in-memory stream and reads the bytes back as 16-bit words, low byte first, while ok
// keeps the decoder's own verdict.
struct Decoded {
  bool ok = false;
  std::vector<WORD> samples;
};

inline Decoded DecodeAll(C_RBFDecoderBase& decoder, const std::vector<BYTE>& data) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  Decoded d;
  d.ok = decoder.Decode(data.data(), static_cast<DWORD>(data.size()), f);
  // Closing comes before reading, because buffer and size are only valid after a flush or close.
  // The buffer then belongs to the caller, hence the free below.
  std::fclose(f);
  for (size_t i = 0; i + 1 < size; i += 2)
    d.samples.push_back(static_cast<WORD>(static_cast<BYTE>(buffer[i]) | (static_cast<BYTE>(buffer[i + 1]) << 8)));
  std::free(buffer);
  return d;
}

inline std::vector<WORD> Concat(std::initializer_list<std::vector<WORD>> parts) {
  std::vector<WORD> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace rbf_test
