// The coding shared by the SBD and ESB codec stand-ins: WAVE files in and out, frames of S samples packed at
// b bits per sample (b from the bit rate) with a per-frame shift, a codec header and a frame table.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "outside/vashelcodec/mclp_standin_codec.h"

namespace block_standin {

inline bool ReadAll(const char* path, std::vector<uint8_t>& out) {
  if (!path) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buffer[8192];
  size_t got;
  out.clear();
  while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0) out.insert(out.end(), buffer, buffer + got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

inline bool WriteAll(const char* path, const std::vector<uint8_t>& bytes) {
  if (!path) return false;
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// 16-bit PCM WAVE (the first channel when there are more).
inline bool ReadWave(const char* path, std::vector<int16_t>& samples, uint32_t& rate) {
  std::vector<uint8_t> b;
  if (!ReadAll(path, b) || b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
    return false;
  size_t p = 12;
  unsigned channels = 0, bits = 0;
  bool format = false;
  while (p + 8 <= b.size()) {
    uint32_t size = Le32(&b[p + 4]);
    size_t body = p + 8;
    if (size > b.size() - body) size = static_cast<uint32_t>(b.size() - body);
    if (!std::memcmp(&b[p], "fmt ", 4) && size >= 16) {
      if (Le16(&b[body]) != 1) return false;
      channels = Le16(&b[body + 2]);
      rate = Le32(&b[body + 4]);
      bits = Le16(&b[body + 14]);
      format = true;
    } else if (!std::memcmp(&b[p], "data", 4)) {
      if (!format || bits != 16 || channels == 0) return false;
      size_t frames = size / (2 * channels);
      samples.resize(frames);
      for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(Le16(&b[body + 2 * channels * i]));
      return true;
    }
    p = body + size + (size & 1);
  }
  return false;
}

inline bool WriteWave(const char* path, const std::vector<int16_t>& samples, uint32_t rate) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  Put32(b, 36 + data);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 16);
  mclp_standin::PutWord(b, 1);
  mclp_standin::PutWord(b, 1);
  Put32(b, rate);
  Put32(b, rate * 2);
  mclp_standin::PutWord(b, 2);
  mclp_standin::PutWord(b, 16);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, data);
  for (int16_t s : samples) mclp_standin::PutWord(b, static_cast<uint16_t>(s));
  return WriteAll(path, b);
}

inline int BitsPerSample(uint32_t bitRate, uint32_t rate) {
  if (rate == 0) return 8;
  return std::clamp(static_cast<int>(std::lround(double(bitRate) / rate)), 1, 8);
}

// Frame: word (shift | bits << 8), then the steps packed from the top bit down, padded to whole words.
inline std::vector<uint8_t> EncodeFrame(const int16_t* x, unsigned count, unsigned S, int bits) {
  int peak = 0;
  for (unsigned i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(x[i])));
  const int top = (1 << (bits - 1)) - 1;
  int shift = 0;
  while (shift < 16 && (peak >> shift) > std::max(top, 0)) ++shift;
  std::vector<uint8_t> out;
  mclp_standin::PutWord(out, static_cast<unsigned>(shift | (bits << 8)));
  uint32_t acc = 0;
  int filled = 0;
  for (unsigned i = 0; i < S; ++i) {
    int v = i < count ? x[i] : 0;
    int q = shift ? (v + (1 << (shift - 1))) >> shift : v;
    q = std::clamp(q, -top - 1, top);
    acc = (acc << bits) | (static_cast<uint32_t>(q) & ((1u << bits) - 1));
    filled += bits;
    while (filled >= 8) {
      out.push_back(static_cast<uint8_t>(acc >> (filled - 8)));
      filled -= 8;
    }
  }
  if (filled) out.push_back(static_cast<uint8_t>(acc << (8 - filled)));
  if (out.size() & 1) out.push_back(0);
  return out;
}

inline void DecodeFrame(const uint8_t* p, size_t size, unsigned S, std::vector<int16_t>& out) {
  if (size < 2) return;
  int shift = p[0] & 31, bits = std::clamp<int>(p[1], 1, 8);
  size_t bit = 16;
  for (unsigned i = 0; i < S; ++i) {
    uint32_t v = 0;
    for (int k = 0; k < bits; ++k, ++bit) {
      size_t byte = bit / 8;
      uint32_t b = byte < size ? (p[byte] >> (7 - bit % 8)) & 1 : 0;
      v = (v << 1) | b;
    }
    int q = static_cast<int>(v);
    if (q & (1 << (bits - 1))) q -= 1 << bits;
    out.push_back(static_cast<int16_t>(std::clamp(q * (1 << shift), -32768, 32767)));
  }
}

// A coded file back to a WAVE file: the header (magic, rate, sample count, S and bits per sample at
// bytes 0, 4, 8, 12 and 14, headerSize bytes in all), then frames of 2 + S * bits / 8 bytes rounded up
// to whole words. 0, or -1 for a file that is not of the codec.
inline int DecodeToWave(const char* coded, const char* wav, const char magic[4], size_t headerSize) {
  std::vector<uint8_t> b;
  if (!ReadAll(coded, b) || b.size() < headerSize || std::memcmp(b.data(), magic, 4)) return -1;
  uint32_t rate = Le32(&b[4]), count = Le32(&b[8]);
  unsigned S = Le16(&b[12]), bits = Le16(&b[14]);
  if (S == 0 || bits < 1 || bits > 8) return -1;
  size_t frameSize = 2 + (S * bits + 7) / 8;
  frameSize += frameSize & 1;
  std::vector<int16_t> samples;
  for (size_t p = headerSize; p + 2 <= b.size() && samples.size() < count; p += frameSize)
    DecodeFrame(&b[p], std::min(frameSize, b.size() - p), S, samples);
  samples.resize(count, 0);
  return WriteWave(wav, samples, rate) ? 0 : -1;
}

}  // namespace block_standin
