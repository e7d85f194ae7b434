// The coding shared by the MCLP codec stand-ins: frames of S samples as 8-bit steps of a per-frame shift,
// with a 16-bit offset appended to frames whose first byte has the low nibble 5.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace mclp_standin {

// Appends one line to the file named by the environment variable, when it is set.
inline void Log(const char* variable, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void Log(const char* variable, const char* format, ...) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

inline void PutWord(std::vector<uint8_t>& out, unsigned w) {
  out.push_back(static_cast<uint8_t>(w & 0xFF));
  out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
}

// The coded file: u16 F (= 2 + S), u16 S, then per frame: tag | kind, shift, S signed bytes, and with kind 5
// the 16-bit offset that was taken off every sample.
inline bool Encode(const int16_t* samples, int count, unsigned S, uint8_t tag, const char* path) {
  if (!samples || count < 0 || !path || S == 0) return false;
  std::vector<uint8_t> out;
  const unsigned F = 2 + S;
  PutWord(out, F);
  PutWord(out, S);
  for (int start = 0; start < count; start += static_cast<int>(S)) {
    int n = std::min<int>(static_cast<int>(S), count - start);
    long sum = 0;
    for (int i = 0; i < n; ++i) sum += samples[start + i];
    int offset = static_cast<int>(sum / n);
    bool withOffset = std::abs(offset) >= 64;
    if (!withOffset) offset = 0;
    int peak = 0;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(samples[start + i] - offset));
    int shift = 0;
    while (shift < 9 && (peak >> shift) > 127) ++shift;
    out.push_back(static_cast<uint8_t>(tag | (withOffset ? 5 : 0)));
    out.push_back(static_cast<uint8_t>(shift));
    for (unsigned i = 0; i < S; ++i) {
      int v = static_cast<int>(i) < n ? samples[start + i] - offset : 0;
      int q = shift ? (v + (1 << (shift - 1))) >> shift : v;
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(std::clamp(q, -128, 127))));
    }
    if (withOffset) PutWord(out, static_cast<unsigned>(offset) & 0xFFFF);
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

inline bool Decode(const char* path, int16_t* out, int capacity) {
  if (!path || !out || capacity < 0) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(f);
  if (bytes.size() < 4) return false;
  unsigned F = bytes[0] | (bytes[1] << 8), S = bytes[2] | (bytes[3] << 8);
  if (S == 0 || F != 2 + S) return false;
  size_t p = 4;
  int written = 0;
  while (p + F <= bytes.size()) {
    bool withOffset = (bytes[p] & 0x0F) == 5;
    size_t size = withOffset ? F + 2 : F;
    if (p + size > bytes.size()) return false;
    int shift = bytes[p + 1];
    int offset = withOffset ? static_cast<int16_t>(bytes[p + F] | (bytes[p + F + 1] << 8)) : 0;
    for (unsigned i = 0; i < S && written < capacity; ++i) {
      int v = (static_cast<int8_t>(bytes[p + 2 + i]) * (1 << shift)) + offset;
      out[written++] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
    p += size;
  }
  for (int i = written; i < capacity; ++i) out[i] = 0;
  return p == bytes.size();
}

}  // namespace mclp_standin
