// C_PrjStatRamAllocateInfo: the statistics record of one RAM allocation (size and laid-out addresses).
#pragma once

#include "project/prj_stat_info_base.h"

// Records the name, size and address range of one RAM allocation. The size is fixed at
// construction and the addresses are filled in afterwards through SetAddress, while source lines
// and QueryInfo are handled by the base template.
class C_PrjStatRamAllocateInfo
    : public C_PrjStatInfoBase<I_PrjStatRamAllocateInfo, I_PrjStatResUIDInfoEx, kStatRamAllocate> {
  using Base = C_PrjStatInfoBase<I_PrjStatRamAllocateInfo, I_PrjStatResUIDInfoEx, kStatRamAllocate>;

 public:
  // An allocation given without a size counts as size 1.
  C_PrjStatRamAllocateInfo(const char* name, C_PrjStatSrcFileInfoList* owner) : C_PrjStatRamAllocateInfo(name, 1, owner) {}
  C_PrjStatRamAllocateInfo(const char* name, int size, C_PrjStatSrcFileInfoList* owner)
      : Base(owner), m_name(name), m_nSize(size) {}
  C_PrjStatRamAllocateInfo(const C_PrjStatRamAllocateInfo& o)
      : Base(o), m_name(o.m_name), m_nSize(o.m_nSize), m_nStart(o.m_nStart), m_nEnd(o.m_nEnd) {}

  int QueryInfo(int type, void** out) { return Base::QueryInfo(type, out); }
  const char* GetName() { return m_name.GetString(); }
  int AddSrcLine(const char* file, int line) { return Base::AddSrcLine(file, line); }
  int RemoveSrcLine(const char* file, int line) { return Base::RemoveSrcLine(file, line); }
  int RemoveAllSrcLines() { return Base::RemoveAllSrcLines(); }
  const char* GetName2() { return GetName(); }
  // A null pointer is skipped, so a caller can ask for just one end.
  void GetAddress(int* start, int* end) {
    if (start) *start = m_nStart;
    if (end) *end = m_nEnd;
  }
  int GetSize() const { return m_nSize; }
  void SetAddress(int start, int end) {
    m_nStart = start;
    m_nEnd = end;
  }

 private:
  C_CUString m_name;
  int m_nSize;
  // Both ends read 0 until SetAddress has run; a copied record takes over the addresses of its
  // source.
  int m_nStart = 0;
  int m_nEnd = 0;
};
