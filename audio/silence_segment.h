// A run of silent frames of a sound (first..last, inclusive).
#pragma once

#include <cstddef>

#include "base/cu_list.h"
#include "platform/core/wintypes.h"

class C_SilenceSegment : public C_CUItem {
 public:
  C_SilenceSegment(DWORD first, DWORD last) : m_first(first), m_last(last) {}
  virtual ~C_SilenceSegment() = default;
  virtual DWORD GetStart() const { return m_first; }
  virtual DWORD GetEnd() const { return m_last; }
  virtual DWORD GetLength() const { return m_last - m_first + 1; }
  virtual void Set(DWORD first, DWORD last) {
    m_first = first;
    m_last = last;
  }

 private:
  DWORD m_first;
  DWORD m_last;
};

// Owning list: segments are deleted when the list is emptied or destroyed.
typedef C_CUList<C_SilenceSegment, C_SilenceSegment, 1> C_SilenceSegmentList;
