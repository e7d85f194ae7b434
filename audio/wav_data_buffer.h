// The sample block of a sound with access by frame and channel, and an iterator over one channel.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/wav_info.h"

class C_WavDataBuffer;

class C_WavDataBufferIterator {
 public:
  C_WavDataBufferIterator(C_WavDataBuffer* buffer, DWORD frame, WORD channel);
  virtual ~C_WavDataBufferIterator() = default;

  virtual void Seek(DWORD frame);
  virtual int Next();
  virtual int Prev();
  virtual LONG Get() const;
  // Clamps to the format's range, stores, and returns the value stored.
  virtual LONG Set(LONG value);

 private:
  C_WavDataBuffer* m_buffer;
  int64_t m_index;  // sample index (frame x channels + channel) of the current sample
  WORD m_channels;
  WORD m_channel;
  WORD m_containerBits;
  WORD m_stride;
  int64_t m_mid, m_negMask, m_fullMask;
  BOOL m_signed;
  uint32_t m_storageMask;
  LONG m_max, m_min;
};

class C_WavDataBuffer {
 public:
  C_WavDataBuffer() = default;
  C_WavDataBuffer(const C_WavDataBuffer&) = delete;
  C_WavDataBuffer& operator=(const C_WavDataBuffer&) = delete;
  virtual ~C_WavDataBuffer();

  // The sample as a signed value; 0 outside the block.
  virtual LONG GetSample(DWORD frame, WORD channel) const;
  // Stores the value's low bits in the format's signedness; nothing outside the block.
  virtual void SetSample(DWORD frame, LONG value, WORD channel);
  virtual LONG GetPeak(DWORD firstFrame, DWORD lastFrame, WORD firstChannel, WORD lastChannel) const;
  virtual C_WavDataBufferIterator* CreateIterator(DWORD frame, WORD channel);

  BYTE* Allocate(DWORD bytes);
  BYTE* CopyIn(const void* source, DWORD bytes);
  // Takes a caller's block as borrowed; bytes is its length (access never goes beyond it).
  void Attach(BYTE* block, DWORD bytes);
  BYTE* Detach();
  // Takes the other buffer's owned block (the other is left without one); false when either block is borrowed.
  bool TakeBlock(C_WavDataBuffer& other);
  void SetFormat(C_WavInfo* format);

  BYTE* GetBlock() const { return m_block; }
  DWORD GetBlockSize() const { return m_blockSize; }
  bool IsBorrowed() const { return m_borrowed != 0; }
  C_WavInfo* GetFormat() const { return m_format; }

  // Raw container value of a sample index, and its store; bounds-checked against the data size.
  bool ReadRaw(int64_t index, uint32_t* raw) const;
  void WriteRaw(int64_t index, uint32_t raw);
  LONG ToSigned(uint32_t raw) const;
  uint32_t FromSigned(LONG value) const;

 private:
  friend class C_WavDataBufferIterator;
  void FreeOwned();

  int64_t m_mid = 0;
  int64_t m_negMask = 0;
  int64_t m_fullMask = 0;
  BYTE* m_block = nullptr;
  DWORD m_blockSize = 0;
  BOOL m_mapped = FALSE;  // an owned block taken from the system rather than the heap
  BOOL m_borrowed = 0;
  C_WavInfo* m_format = nullptr;
  WORD m_containerBits = 0;
  BOOL m_signed = 1;
  std::unique_ptr<C_WavDataBufferIterator> m_iterator;
};
