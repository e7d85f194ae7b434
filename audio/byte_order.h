// Little-endian reading and writing over byte buffers, and the four-character code type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A four-character chunk or file id, kept as the 32-bit little-endian value of its bytes.
struct FourCC {
  uint32_t value = 0;

  constexpr FourCC() = default;
  constexpr explicit FourCC(uint32_t v) : value(v) {}
  constexpr FourCC(char a, char b, char c, char d)
      : value(static_cast<uint32_t>(static_cast<unsigned char>(a)) |
              (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8) |
              (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16) |
              (static_cast<uint32_t>(static_cast<unsigned char>(d)) << 24)) {}

  // The first four bytes of text; shorter texts are filled with zero bytes.
  static FourCC FromText(const char* text) {
    char b[4] = {0, 0, 0, 0};
    if (text)
      for (int i = 0; i < 4 && text[i]; ++i) b[i] = text[i];
    return FourCC(b[0], b[1], b[2], b[3]);
  }
  static FourCC FromBytes(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return FourCC(static_cast<char>(b[0]), static_cast<char>(b[1]), static_cast<char>(b[2]),
                  static_cast<char>(b[3]));
  }

  constexpr char At(int i) const { return static_cast<char>((value >> (8 * i)) & 0xFF); }
  void ToBytes(void* p) const {
    unsigned char* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(At(i));
  }
  // The four characters as text (stops at a zero byte).
  std::string Text() const {
    std::string s;
    for (int i = 0; i < 4 && At(i); ++i) s += At(i);
    return s;
  }
  // Compares without regard to ASCII letter case.
  bool EqualsNoCase(FourCC other) const {
    for (int i = 0; i < 4; ++i) {
      char a = At(i), b = other.At(i);
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
      if (a != b) return false;
    }
    return true;
  }

  constexpr bool operator==(const FourCC& o) const { return value == o.value; }
  constexpr bool operator!=(const FourCC& o) const { return value != o.value; }
};

// Bounds-checked little-endian reader: every read past the end fails and leaves the output alone.
class LeReader {
 public:
  LeReader(const void* data, size_t size) : m_p(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {}

  size_t Size() const { return m_size; }
  size_t Pos() const { return m_pos; }
  size_t Remaining() const { return m_pos <= m_size ? m_size - m_pos : 0; }
  bool Seek(size_t pos) {
    if (pos > m_size) return false;
    m_pos = pos;
    return true;
  }
  bool Skip(size_t n) {
    if (n > Remaining()) return false;
    m_pos += n;
    return true;
  }

  bool U8(uint8_t& v) { return Get(&v, 1); }
  bool U16(uint16_t& v) {
    uint8_t b[2];
    if (!Get(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(uint32_t& v) {
    uint8_t b[4];
    if (!Get(b, 4)) return false;
    v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
        (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool I16(int16_t& v) {
    uint16_t u;
    if (!U16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool Tag(FourCC& v) {
    uint8_t b[4];
    if (!Get(b, 4)) return false;
    v = FourCC::FromBytes(b);
    return true;
  }
  bool Bytes(void* dst, size_t n) { return Get(dst, n); }
  // The next value, or 0 past the end: for the fields of packed header structs, which cannot be bound
  // to the references above.
  uint16_t NextU16() {
    uint16_t v = 0;
    U16(v);
    return v;
  }
  uint32_t NextU32() {
    uint32_t v = 0;
    U32(v);
    return v;
  }

  // Static helpers for fixed offsets in a block already known to be large enough.
  static uint16_t U16At(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  static int16_t I16At(const void* p) { return static_cast<int16_t>(U16At(p)); }
  static uint32_t U32At(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
  }

 private:
  bool Get(void* dst, size_t n) {
    if (n > Remaining()) return false;
    if (n) std::memcpy(dst, m_p + m_pos, n);
    m_pos += n;
    return true;
  }
  const uint8_t* m_p;
  size_t m_size;
  size_t m_pos = 0;
};

// Little-endian writer appending to a growing byte vector.
class LeWriter {
 public:
  LeWriter() = default;
  explicit LeWriter(size_t reserve) { m_bytes.reserve(reserve); }

  void U8(uint8_t v) { m_bytes.push_back(v); }
  void U16(uint16_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Tag(FourCC v) { U32(v.value); }
  void Bytes(const void* src, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(src);
    if (n) m_bytes.insert(m_bytes.end(), p, p + n);
  }
  void Zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
  // Overwrites a 32-bit value at an offset already written.
  void PatchU32(size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  size_t Size() const { return m_bytes.size(); }
  const std::vector<uint8_t>& Data() const { return m_bytes; }
  std::vector<uint8_t>& Data() { return m_bytes; }

  static void U16To(void* p, uint16_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
  }
  static void U32To(void* p, uint32_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  // Appends a 16-bit value to a byte vector that is not a writer's own.
  static void U16Onto(std::vector<uint8_t>& bytes, uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }

 private:
  std::vector<uint8_t> m_bytes;
};
