// C_LMTZeroBlock: an owned block that starts zeroed; large blocks are fresh pages that take no memory until written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

class C_LMTZeroBlock {
 public:
  C_LMTZeroBlock() = default;
  C_LMTZeroBlock(const C_LMTZeroBlock&) = delete;
  C_LMTZeroBlock& operator=(const C_LMTZeroBlock&) = delete;
  ~C_LMTZeroBlock() { Free(); }

  // Replaces the block by a zeroed one of `bytes` (at least 1); false when memory runs out (no block then).
  bool Allocate(size_t bytes);
  // Makes the block `bytes` long, keeping its contents; the new bytes are zero. False when memory runs out
  // (the block then stays as it was).
  bool Grow(size_t bytes);
  void Free();
  void Swap(C_LMTZeroBlock& other) {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_mapped, other.m_mapped);
  }

  uint8_t* Data() const { return m_data; }
  size_t Size() const { return m_size; }

 private:
  uint8_t* m_data = nullptr;
  size_t m_size = 0;
  bool m_mapped = false;
};
