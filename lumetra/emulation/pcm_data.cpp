// The editor's PCM data: sample bytes, format, signedness, the linked event list and sample conversion.
#include "lumetra/emulation/pcm_data.h"

#include <cstring>
#include <new>

C_PCMEventList::~C_PCMEventList() { Clear(); }

void C_PCMEventList::Rewind() {
  m_cursor = m_head;
  m_cursorValid = true;
}

tagPCMEvent* C_PCMEventList::Next() {
  // m_cursorValid tells an iteration not yet started from one at its end: both have a null cursor,
  // but the first starts from the head here.
  if (!m_cursorValid) Rewind();
  if (!m_cursor) return nullptr;
  tagPCMEvent* e = &m_cursor->event;
  m_cursor = m_cursor->next;
  return e;
}

tagPCMEvent* C_PCMEventList::GetAt(int index) {
  if (index < 0 || index >= m_count) return nullptr;
  // The links are followed forwards from the last place found. Going from 5 to 6 takes one step,
  // while going back from 5 to 2 starts again at the head.
  if (m_cacheIndex < 0 || m_cacheIndex >= m_count || m_cacheIndex > index || !m_cacheNode) {
    m_cacheIndex = 0;
    m_cacheNode = m_head;
  }
  while (m_cacheNode && m_cacheIndex < index) {
    m_cacheNode = m_cacheNode->next;
    ++m_cacheIndex;
  }
  return m_cacheNode && m_cacheIndex == index ? &m_cacheNode->event : nullptr;
}

tagPCMEvent* C_PCMEventList::Append(int32_t position, int32_t code, int32_t value) {
  // When the allocation fails the list is left as it was and the caller gets null.
  Node* n = new (std::nothrow) Node{{position, code, value}, m_tail, nullptr};
  if (!n) return nullptr;
  if (m_tail)
    m_tail->next = n;
  else
    m_head = n;
  m_tail = n;
  ++m_count;
  m_cacheIndex = -1;
  m_cacheNode = nullptr;
  // An iteration that ran off the end sees the new record next.
  if (m_cursorValid && !m_cursor) m_cursor = n;
  return &n->event;
}

// Pointers handed out earlier by Next, GetAt or Append are dangling after this.
void C_PCMEventList::Clear() {
  for (Node* n = m_head; n;) {
    Node* next = n->next;
    delete n;
    n = next;
  }
  m_head = m_tail = nullptr;
  m_count = 0;
  m_cacheIndex = -1;
  m_cacheNode = nullptr;
  m_cursor = nullptr;
  m_cursorValid = false;
}

C_PCMData::~C_PCMData() { delete[] m_data; }

WAVEFORMATEX* C_PCMData::GetFormat(WAVEFORMATEX* out) {
  if (out) *out = m_format;
  return out;
}

void C_PCMData::SetData(const void* bytes, unsigned size) {
  // The old block goes first, so a refused size or failed allocation leaves no data and size 0.
  // For the same reason bytes must not point into the current block.
  delete[] m_data;
  m_data = nullptr;
  m_size = 0;
  // Sizes past the 32-bit signed count cannot be described to the player.
  if (size > 0x7FFFFFFFu) return;
  // Size 0 still allocates one byte, so a non-null m_data with size 0 means empty data rather than
  // a failure.
  m_data = new (std::nothrow) uint8_t[size ? size : 1];
  if (!m_data) return;
  if (size && bytes) std::memcpy(m_data, bytes, size);
  else if (size) std::memset(m_data, 0, size);
  m_size = static_cast<int32_t>(size);
}

void C_PCMData::SetFormat(const WAVEFORMATEX* format) {
  if (format) m_format = *format;
}

// Each early return leaves samples, format and signedness untouched; they change together at the
// end.
void C_PCMData::ConvertSamples(int bits, int isSigned) {
  const int b = m_format.wBitsPerSample;
  const int signedNow = m_signed ? 1 : 0;
  const int signedTo = isSigned ? 1 : 0;
  if (!m_data || m_size <= 0) return;
  if (bits == b && signedTo == signedNow) return;
  // Widths outside 1..32 bits have no sample layout to convert from or to.
  if (b < 1 || b > 32 || bits < 1 || bits > 32) return;
  // Widths round up to whole bytes, so 12 bits take 2. Bytes after the last whole sample are
  // dropped by the division below.
  const int inBytes = (b + 7) / 8;
  const int outBytes = (bits + 7) / 8;
  const int64_t count = m_size / inBytes;
  const int64_t newSize = count * outBytes;
  if (newSize > 0x7FFFFFFF) return;
  // The two extra bytes stay zero behind the samples and are not counted in m_size.
  uint8_t* out = new (std::nothrow) uint8_t[newSize + 2];
  if (!out) return;
  std::memset(out, 0, static_cast<size_t>(newSize + 2));
  const uint64_t inMask = b == 32 ? 0xFFFFFFFFull : ((1ull << b) - 1);
  const uint64_t outMask = bits == 32 ? 0xFFFFFFFFull : ((1ull << bits) - 1);
  const uint64_t inHalf = 1ull << (b - 1);
  const uint64_t outHalf = 1ull << (bits - 1);
  for (int64_t i = 0; i < count; ++i) {
    uint64_t v = 0;
    const uint8_t* src = m_data + i * inBytes;
    for (int k = 0; k < inBytes; ++k) v |= static_cast<uint64_t>(src[k]) << (8 * k);
    v &= inMask;
    // Signed to offset binary: the half is added to the non-negative values and taken off the others.
    if (signedNow) v = v >= inHalf ? v - inHalf : v + inHalf;
    // Shifting in offset binary keeps the samples in order. Signed 16-bit -200 is 0xFF38, becomes
    // 0x7F38 above, and is 0x7F at 8 bits; for signed output the step below makes it 0xFF, or -1.
    if (bits > b)
      v <<= (bits - b);
    else if (bits < b)
      v >>= (b - bits);
    v &= outMask;
    if (signedTo) v = v >= outHalf ? v - outHalf : v + outHalf;
    uint8_t* dst = out + i * outBytes;
    for (int k = 0; k < outBytes; ++k) dst[k] = static_cast<uint8_t>(v >> (8 * k));
  }
  delete[] m_data;
  m_data = out;
  m_size = static_cast<int32_t>(newSize);
  m_format.wBitsPerSample = static_cast<WORD>(bits);
  m_format.nBlockAlign = static_cast<WORD>(m_format.nChannels * outBytes);
  m_format.nAvgBytesPerSec = static_cast<DWORD>(outBytes) * m_format.nSamplesPerSec;
  m_signed = signedTo;
}
