// Resource statistics record: events, instruments (ascending, unique), type change flag, power block.
#include "project/prj_stat_res_info.h"

#include <cstring>

#include "project/stat_block_pool.h"

using ResInfoPool = C_StatBlockPool<sizeof(C_PrjStatResInfo)>;

void* C_PrjStatResInfo::operator new(size_t size) {
  // Pool blocks are exactly as large as this class, so a request of another size goes to the
  // global heap.
  return size == sizeof(C_PrjStatResInfo) ? ResInfoPool::Take() : ::operator new(size);
}

void C_PrjStatResInfo::operator delete(void* p, size_t size) {
  // This must be the same size test as in operator new, so that a block returns to the allocator
  // it came from.
  if (size == sizeof(C_PrjStatResInfo))
    ResInfoPool::Give(p);
  else
    ::operator delete(p);
}

C_PrjStatResInfo::C_PrjStatResInfo(const char* name, C_PrjStatSrcFileInfoList* owner) : Base(owner), m_name(name) {
  ClearPower(m_power);
}

C_PrjStatResInfo::C_PrjStatResInfo(const C_PrjStatResInfo& o)
    : Base(o),
      m_name(o.m_name),
      m_text(o.m_text),
      m_nRomSize(o.m_nRomSize),
      m_nType(o.m_nType),
      m_events(const_cast<C_ActionEventMgr&>(o.m_events).GetEventList()),
      m_instruments(o.m_instruments) {
  // The power values of the source are not carried over: the copy starts with the defaults, and
  // its replacement name and modified flag start fresh too.
  ClearPower(m_power);
}

C_PrjStatResInfo::~C_PrjStatResInfo() = default;

void C_PrjStatResInfo::ClearPower(tagPrjStatPowerInfo& p) {
  std::memset(&p, 0, sizeof p);
  p.powerRatio = 100;
}

void C_PrjStatResInfo::AddInstrument(unsigned long value) {
  int n = m_instruments.GetCount();
  for (int i = 0; i < n; ++i) {
    unsigned long v = 0;
    m_instruments.GetAt(i, &v);
    if (v == value) return;
    // With 3 and 7 stored, adding 5 stops at 7 and inserts at index 1, while 9 passes both and is
    // appended.
    if (v > value) {
      m_instruments.InsertAt(i, value);
      return;
    }
  }
  m_instruments.Add(value);
}

void C_PrjStatResInfo::ClearEventsAndInstruments() {
  m_events.ClearEvents();
  m_instruments.RemoveAll();
}
