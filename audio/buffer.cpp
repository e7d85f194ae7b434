// Nibble, byte and word access over a byte buffer.
#include "audio/buffer.h"

// Reads and writes move one position plus a flag telling whether the next nibble starts a byte.
// GetNibble and PutNibble take the high half first, GetNibbleLowFirst the low half, and the
// position advances only after the second half. Bytes and words work from either state and leave
// the flag as they found it.
int C_Buffer::GetNibble() {
  if (m_atBoundary) {
    m_atBoundary = false;
    return (At() >> 4) & 0x0F;
  }
  int v = At() & 0x0F;
  ++m_pos;
  m_atBoundary = true;
  return v;
}

int C_Buffer::GetNibbleLowFirst() {
  if (m_atBoundary) {
    m_atBoundary = false;
    return At() & 0x0F;
  }
  int v = (At() >> 4) & 0x0F;
  ++m_pos;
  m_atBoundary = true;
  return v;
}

void C_Buffer::PutNibble(int value) {
  BYTE v = static_cast<BYTE>(value & 0x0F);
  if (m_atBoundary) {
    SetAt(static_cast<BYTE>((At() & 0x0F) | (v << 4)));
    m_atBoundary = false;
    return;
  }
  SetAt(static_cast<BYTE>((At() & 0xF0) | v));
  ++m_pos;
  m_atBoundary = true;
}

BYTE C_Buffer::GetByte() {
  if (m_atBoundary) {
    BYTE b = At();
    ++m_pos;
    return b;
  }
  // Off a boundary the first nibble is the low half: with bytes 0x12 0x34 and one nibble read,
  // this returns 0x32.
  int low = GetNibble();
  int high = GetNibble();
  return static_cast<BYTE>(low | (high << 4));
}

void C_Buffer::PutByte(BYTE value) {
  if (m_atBoundary) {
    SetAt(value);
    ++m_pos;
    return;
  }
  // Low half first, to mirror GetByte.
  PutNibble(value & 0x0F);
  PutNibble(value >> 4);
}

WORD C_Buffer::GetWord() {
  if (m_atBoundary) {
    WORD lo = At();
    ++m_pos;
    WORD hi = At();
    ++m_pos;
    return static_cast<WORD>(lo | (hi << 8));
  }
  WORD lo = GetByte();
  WORD hi = GetByte();
  return static_cast<WORD>(lo | (hi << 8));
}

void C_Buffer::PutWord(WORD value) {
  if (m_atBoundary) {
    SetAt(static_cast<BYTE>(value));
    ++m_pos;
    SetAt(static_cast<BYTE>(value >> 8));
    ++m_pos;
    return;
  }
  PutByte(static_cast<BYTE>(value));
  PutByte(static_cast<BYTE>(value >> 8));
}
