// Reading the PCM wave files of the preview stand-in.
#include "outside/qualmor/pcm_wave.h"

#include <cstdint>

namespace qualmor {
namespace {

// Turns the bytes of a RIFF WAVE file into a Pcm by walking its chunks. Le assembles little-endian
// numbers without a bounds check, so ParsePcm makes sure the bytes exist before each read.
uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

bool ParsePcm(const std::string& b, Pcm& out) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
  bool haveFormat = false, haveData = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    size_t size = Le(b, at + 4, 4);
    size_t body = at + 8;
    // The loop condition keeps body within b, so this subtraction cannot wrap.
    if (size > b.size() - body) size = b.size() - body;
    if (b.compare(at, 4, "fmt ") == 0 && size >= 16) {
      if (Le(b, body, 2) != 1) return false;  // PCM only
      out.channels = static_cast<int>(Le(b, body + 2, 2));
      out.rate = static_cast<int>(Le(b, body + 4, 4));
      out.bits = static_cast<int>(Le(b, body + 14, 2));
      haveFormat = true;
    } else if (b.compare(at, 4, "data") == 0) {
      out.samples = b.substr(body, size);
      haveData = true;
    }
    // Chunks are padded to even length: a size of 5 moves on by 6.
    at = body + size + (size & 1);
  }
  // Tested after the walk, so format and data may come in either order.
  return haveFormat && haveData && (out.bits == 8 || out.bits == 16) && out.channels >= 1 && out.channels <= 2 &&
         out.rate > 0;
}

}  // namespace qualmor
