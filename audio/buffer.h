// Nibble, byte and 16-bit word reader and writer over a caller's byte buffer.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"

class C_Buffer {
 public:
  C_Buffer(BYTE* data, DWORD size) : m_data(data), m_size(data ? size : 0) {}
  virtual ~C_Buffer() = default;

  int GetNibble();
  int GetNibbleLowFirst();
  void PutNibble(int value);
  BYTE GetByte();
  void PutByte(BYTE value);
  WORD GetWord();
  void PutWord(WORD value);
  void Skip(DWORD count) { m_pos += count; }
  void Seek(DWORD position) {
    m_pos = position;
    m_atBoundary = true;
  }

  DWORD GetSize() const { return m_size; }
  DWORD GetPosition() const { return m_pos; }
  bool IsAtBoundary() const { return m_atBoundary; }

 private:
  // Accesses outside the buffer read 0 and write nothing, so a damaged stream cannot
  // reach past the caller's block; the position still moves as if they had happened.
  BYTE At() const { return m_pos < m_size ? m_data[m_pos] : 0; }
  void SetAt(BYTE b) {
    if (m_pos < m_size) m_data[m_pos] = b;
  }

  BYTE* m_data;
  DWORD m_size;
  DWORD m_pos = 0;
  bool m_atBoundary = true;
};
