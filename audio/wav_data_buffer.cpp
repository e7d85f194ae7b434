// Sample access by frame and channel over a sound's block.
#include "audio/wav_data_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "audio/byte_order.h"

namespace {
int64_t Bit(int n) { return int64_t{1} << n; }

// New blocks of half a megabyte and more (a decoder's output) come straight from the system, zeroed
// and in whole huge pages: a long sound's block is then written once, without a fill first and without
// a fault every 4 KB (on a virtual machine 256 such faults cost more than decoding a minute of sound).
// The last huge page may be mostly unused; below half a megabyte that waste would outweigh the faults.
const DWORD kMapThreshold = 1u << 19;
const size_t kHugePage = size_t{2} << 20;

size_t MappedLength(DWORD bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// Mapped a huge page longer than asked and trimmed, so that the block starts on a huge-page boundary.
BYTE* MapBlock(DWORD bytes) {
  const size_t length = MappedLength(bytes);
  void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = (at + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  if (start > at) munmap(raw, start - at);
  if (start + length < at + length + kHugePage)
    munmap(reinterpret_cast<void*>(start + length), at + length + kHugePage - (start + length));
  madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
  return reinterpret_cast<BYTE*>(start);
}

BYTE* NewBlock(DWORD bytes, BOOL* mapped) {
  *mapped = FALSE;
  if (bytes >= kMapThreshold) {
    if (BYTE* p = MapBlock(bytes)) {
      *mapped = TRUE;
      return p;
    }
  }
  // Zero-filled: a short read into the block must never leave stray memory as samples.
  return new (std::nothrow) BYTE[bytes ? bytes : 1]();
}

void DeleteBlock(BYTE* block, DWORD bytes, BOOL mapped) {
  if (mapped)
    munmap(block, MappedLength(bytes));
  else
    delete[] block;
}
}  // namespace

// ---------------------------------------------------------------------------
// C_WavDataBuffer

C_WavDataBuffer::~C_WavDataBuffer() {
  m_iterator.reset();
  FreeOwned();
}

void C_WavDataBuffer::FreeOwned() {
  if (m_block && !m_borrowed) DeleteBlock(m_block, m_blockSize, m_mapped);
  m_block = nullptr;
  m_blockSize = 0;
  m_mapped = FALSE;
  m_borrowed = 0;
}

BYTE* C_WavDataBuffer::Allocate(DWORD bytes) {
  FreeOwned();
  m_block = NewBlock(bytes, &m_mapped);
  m_blockSize = m_block ? bytes : 0;
  return m_block;
}

BYTE* C_WavDataBuffer::CopyIn(const void* source, DWORD bytes) {
  // From the heap, which hands back the memory of the blocks freed before (undo snapshots come and
  // go at the same size), and filled once: by the copy, or with zeros when there is no source.
  BYTE* block = new (std::nothrow) BYTE[bytes ? bytes : 1];
  if (!block) return nullptr;
  if (source && bytes)
    std::memcpy(block, source, bytes);
  else
    std::memset(block, 0, bytes ? bytes : 1);
  FreeOwned();
  m_block = block;
  m_blockSize = bytes;
  return m_block;
}

void C_WavDataBuffer::Attach(BYTE* block, DWORD bytes) {
  FreeOwned();
  m_block = block;
  m_blockSize = block ? bytes : 0;
  m_borrowed = 1;
}

BYTE* C_WavDataBuffer::Detach() {
  if (!m_borrowed) return nullptr;
  BYTE* b = m_block;
  m_block = nullptr;
  m_blockSize = 0;
  m_borrowed = 0;
  return b;
}

bool C_WavDataBuffer::TakeBlock(C_WavDataBuffer& other) {
  if (&other == this || m_borrowed || other.m_borrowed) return false;
  FreeOwned();
  m_block = other.m_block;
  m_blockSize = other.m_blockSize;
  m_mapped = other.m_mapped;
  other.m_block = nullptr;
  other.m_blockSize = 0;
  other.m_mapped = FALSE;
  return true;
}

void C_WavDataBuffer::SetFormat(C_WavInfo* format) {
  m_format = format;
  if (!format) return;
  m_containerBits = format->GetContainerBits();
  m_signed = format->IsSigned();
  int bits = format->GetBits();
  if (bits < 1) bits = 1;
  if (bits > 32) bits = 32;
  m_mid = Bit(bits - 1);
  m_negMask = -m_mid;
  m_fullMask = Bit(bits) - 1;
}

bool C_WavDataBuffer::ReadRaw(int64_t index, uint32_t* raw) const {
  if (!m_block || !m_format || index < 0) return false;
  int bytes = m_containerBits / 8;
  if (m_containerBits != 8 && m_containerBits != 16 && m_containerBits != 32) {
    *raw = 0;
    return true;
  }
  int64_t limit = m_blockSize < m_format->GetDataSize() ? m_blockSize : m_format->GetDataSize();
  if ((index + 1) * bytes > limit) return false;
  const BYTE* p = m_block + index * bytes;
  *raw = bytes == 1 ? p[0] : bytes == 2 ? LeReader::U16At(p) : LeReader::U32At(p);
  return true;
}

void C_WavDataBuffer::WriteRaw(int64_t index, uint32_t raw) {
  if (!m_block || !m_format || index < 0) return;
  int bytes = m_containerBits / 8;
  if (m_containerBits != 8 && m_containerBits != 16 && m_containerBits != 32) return;
  int64_t limit = m_blockSize < m_format->GetDataSize() ? m_blockSize : m_format->GetDataSize();
  if ((index + 1) * bytes > limit) return;
  BYTE* p = m_block + index * bytes;
  if (bytes == 1)
    p[0] = static_cast<BYTE>(raw);
  else if (bytes == 2)
    LeWriter::U16To(p, static_cast<uint16_t>(raw));
  else
    LeWriter::U32To(p, raw);
}

// High bits above the significant width are ignored, then the value is sign-extended from it.
LONG C_WavDataBuffer::ToSigned(uint32_t raw) const {
  int64_t v = static_cast<int64_t>(raw) & m_fullMask;
  if (!m_signed) return static_cast<LONG>(v - m_mid);
  if (v & m_mid) v |= m_negMask;
  return static_cast<LONG>(v);
}

uint32_t C_WavDataBuffer::FromSigned(LONG value) const {
  if (m_signed) return static_cast<uint32_t>(static_cast<int64_t>(value) & m_fullMask);
  return static_cast<uint32_t>(static_cast<int64_t>(value) + m_mid);
}

LONG C_WavDataBuffer::GetSample(DWORD frame, WORD channel) const {
  if (!m_format) return 0;
  uint32_t raw = 0;
  int64_t index = static_cast<int64_t>(frame) * m_format->GetChannels() + channel;
  if (!ReadRaw(index, &raw)) return 0;
  return ToSigned(raw);
}

void C_WavDataBuffer::SetSample(DWORD frame, LONG value, WORD channel) {
  if (!m_format) return;
  int64_t index = static_cast<int64_t>(frame) * m_format->GetChannels() + channel;
  WriteRaw(index, FromSigned(value));
}

LONG C_WavDataBuffer::GetPeak(DWORD firstFrame, DWORD lastFrame, WORD firstChannel, WORD lastChannel) const {
  if (!m_format || lastFrame >= m_format->GetSampleCount() || lastChannel >= m_format->GetChannels()) return -1;
  int64_t peak = 0;
  for (DWORD f = firstFrame; f <= lastFrame; ++f) {
    for (WORD c = firstChannel; c <= lastChannel; ++c) {
      int64_t v = GetSample(f, c);
      if (v < 0) v = -v;
      if (v > peak) peak = v;
    }
    if (f == lastFrame) break;
  }
  return peak > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(peak);
}

C_WavDataBufferIterator* C_WavDataBuffer::CreateIterator(DWORD frame, WORD channel) {
  m_iterator = std::make_unique<C_WavDataBufferIterator>(this, frame, channel);
  return m_iterator.get();
}

// ---------------------------------------------------------------------------
// C_WavDataBufferIterator

C_WavDataBufferIterator::C_WavDataBufferIterator(C_WavDataBuffer* buffer, DWORD frame, WORD channel)
    : m_buffer(buffer),
      m_index(0),
      m_channels(buffer && buffer->m_format ? buffer->m_format->GetChannels() : 0),
      m_channel(channel),
      m_containerBits(buffer ? buffer->m_containerBits : 0),
      m_stride(static_cast<WORD>((m_containerBits / 8) * m_channels)),
      m_mid(buffer ? buffer->m_mid : 0),
      m_negMask(buffer ? buffer->m_negMask : 0),
      m_fullMask(buffer ? buffer->m_fullMask : 0),
      m_signed(buffer ? buffer->m_signed : 1),
      m_storageMask(m_containerBits == 8 ? 0xFFu : m_containerBits == 16 ? 0xFFFFu : 0xFFFFFFFFu),
      m_max(static_cast<LONG>(m_mid - 1)),
      m_min(static_cast<LONG>(-m_mid)) {
  Seek(frame);
}

void C_WavDataBufferIterator::Seek(DWORD frame) {
  m_index = static_cast<int64_t>(frame) * m_channels + m_channel;
}

int C_WavDataBufferIterator::Next() {
  m_index += m_channels;
  return m_stride;
}

int C_WavDataBufferIterator::Prev() {
  m_index -= m_channels;
  return m_stride;
}

LONG C_WavDataBufferIterator::Get() const {
  uint32_t raw = 0;
  if (!m_buffer || !m_buffer->ReadRaw(m_index, &raw)) return 0;
  int64_t v = static_cast<int64_t>(raw) & m_fullMask;
  if (!m_signed) return static_cast<LONG>(v - m_mid);
  if (v & m_mid) v |= m_negMask;
  return static_cast<LONG>(v);
}

LONG C_WavDataBufferIterator::Set(LONG value) {
  if (value > m_max) value = m_max;
  if (value < m_min) value = m_min;
  uint32_t raw = m_signed ? static_cast<uint32_t>(static_cast<int64_t>(value) & m_fullMask)
                          : static_cast<uint32_t>(static_cast<int64_t>(value) + m_mid);
  raw &= m_storageMask;
  if (m_buffer) m_buffer->WriteRaw(m_index, raw);
  return value;
}
