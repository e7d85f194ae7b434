// C_LMTZeroBlock: zeroed blocks without a first-touch fill; pages never written are never made resident.
#include "lumetra/model/curves/lmt_zero_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace {
// Below this a block comes from the heap; above it straight from the system, so that reused heap
// memory never needs clearing and unwritten pages stay the system's shared zero page.
const size_t kMapThreshold = 256 * 1024;
}  // namespace

bool C_LMTZeroBlock::Allocate(size_t bytes) {
  Free();
  if (bytes == 0) bytes = 1;
  if (bytes >= kMapThreshold) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    m_data = static_cast<uint8_t*>(p);
    m_mapped = true;
  } else {
    m_data = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!m_data) return false;
    m_mapped = false;
  }
  m_size = bytes;
  return true;
}

bool C_LMTZeroBlock::Grow(size_t bytes) {
  if (!m_data) return Allocate(bytes);
  if (bytes <= m_size) return true;
  if (m_mapped) {
    // The pages move without being copied or touched.
    void* p = mremap(m_data, m_size, bytes, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) return false;
    m_data = static_cast<uint8_t*>(p);
    m_size = bytes;
    return true;
  }
  C_LMTZeroBlock bigger;
  if (!bigger.Allocate(bytes)) return false;
  std::memcpy(bigger.m_data, m_data, m_size);
  Swap(bigger);
  return true;
}

void C_LMTZeroBlock::Free() {
  if (m_data) {
    if (m_mapped)
      munmap(m_data, m_size);
    else
      std::free(m_data);
  }
  m_data = nullptr;
  m_size = 0;
  m_mapped = false;
}
