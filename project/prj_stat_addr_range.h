// C_PrjStatAddrRange: a named address range of a statistics record (bank and address at each end).
#pragma once

#include "base/cu_string.h"
#include "project/prj_stat_interfaces.h"
#include "project/stat_block_pool.h"

class C_PrjStatAddrRange : public C_CUItem, public I_PrjStatAddrRange {
 public:
  C_PrjStatAddrRange(const char* name, int startBank, int startAddr, int endBank, int endAddr)
      : m_name(name), m_startBank(startBank), m_startAddr(startAddr), m_endBank(endBank), m_endAddr(endAddr) {}
  // The copy takes the name and the four numbers; its section name is empty.
  C_PrjStatAddrRange(const C_PrjStatAddrRange& o)
      : C_CUItem(), I_PrjStatAddrRange(), m_name(o.m_name), m_startBank(o.m_startBank), m_startAddr(o.m_startAddr),
        m_endBank(o.m_endBank), m_endAddr(o.m_endAddr) {}
  C_PrjStatAddrRange& operator=(const C_PrjStatAddrRange&) = delete;

  const char* GetName() override { return m_name.GetString(); }
  void GetStart(int* bank, int* address) override {
    if (bank) *bank = m_startBank;
    if (address) *address = m_startAddr;
  }
  void GetEnd(int* bank, int* address) override {
    if (bank) *bank = m_endBank;
    if (address) *address = m_endAddr;
  }
  void SetSectionName(const char* text) override { m_sectionName.Assign(text); }
  const char* GetSectionName() override { return m_sectionName.GetString(); }
  // The banks do not enter the size.
  int GetSize() const { return m_endAddr - m_startAddr + 1; }

  // Every resource of a model has one, so they live in a block pool like the source references.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

 private:
  C_CUString m_name;
  C_CUString m_sectionName;
  int m_startBank, m_startAddr, m_endBank, m_endAddr;
};

inline void* C_PrjStatAddrRange::operator new(size_t size) {
  return size == sizeof(C_PrjStatAddrRange) ? C_StatBlockPool<sizeof(C_PrjStatAddrRange)>::Take() : ::operator new(size);
}

inline void C_PrjStatAddrRange::operator delete(void* p, size_t size) {
  if (size == sizeof(C_PrjStatAddrRange))
    C_StatBlockPool<sizeof(C_PrjStatAddrRange)>::Give(p);
  else
    ::operator delete(p);
}

using C_PrjStatAddrRangeList = C_CUList<C_PrjStatAddrRange, I_PrjStatAddrRange, 1>;
