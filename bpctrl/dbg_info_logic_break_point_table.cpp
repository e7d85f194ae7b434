// The owning breakpoint table.
#include "bpctrl/dbg_info_logic_break_point_table.h"

// Owns heap-made breakpoints and releases them when they are deleted or the table goes away. The
// Add functions that build an entry pass it through Append, which stores it and returns it, so the
// caller gets a pointer the table still owns. The Delete functions release entries, whereas the
// inherited RemoveAt and RemoveAll only drop the pointers.
C_DBGInfoLogicBreakPointTable::~C_DBGInfoLogicBreakPointTable() { DeleteAll(); }

C_DBGInfoLogicBreakPoint* C_DBGInfoLogicBreakPointTable::Entry(int index) {
  // A negative index turns into a huge unsigned number (-1 becomes 4294967295), so one comparison
  // rejects both ends.
  if (static_cast<unsigned>(index) >= m_items.size()) return nullptr;
  // Every entry of this table was made here.
  return static_cast<C_DBGInfoLogicBreakPoint*>(m_items[static_cast<size_t>(index)]);
}

bool C_DBGInfoLogicBreakPointTable::GetInterface(int id, void** out) {
  if (!out) return false;
  if (id == DBGINFO_ID_LOGIC_BREAK_POINT_TABLE) {
    *out = static_cast<I_DBGInfoLogicBreakPointTable*>(this);
    return true;
  }
  if (id == DBGINFO_ID_ERROR_INFORMATION) {
    *out = static_cast<I_ErrorInformation*>(this);
    return true;
  }
  *out = nullptr;
  return false;
}

HRESULT C_DBGInfoLogicBreakPointTable::CopyFrom(I_DBGInfoBreakPointTable* source) {
  // The table interface is inherited twice, so this object has two addresses of that type; both
  // are compared, because DeleteAll would otherwise destroy the source before it is read.
  if (source == AsTable() || source == static_cast<I_DBGInfoBreakPointTable*>(static_cast<Base*>(this))) return 0;
  DeleteAll();
  int count = 0;
  if (!source || source->GetCount(&count) < 0) return 0;
  for (int i = 0; i < count; ++i) {
    I_DBGInfoLogicBreakPoint* entry = nullptr;
    if (source->GetAt(i, &entry) >= 0 && entry) AddCopy(entry);
  }
  return 0;
}

I_DBGInfoLogicBreakPoint* C_DBGInfoLogicBreakPointTable::Append(C_DBGInfoLogicBreakPoint* made) {
  I_DBGInfoLogicBreakPoint* item = made;
  m_items.push_back(item);
  return item;
}

I_DBGInfoLogicBreakPoint* C_DBGInfoLogicBreakPointTable::AddAddressBreakPoint(int bank, int offset) {
  return Append(new C_DBGInfoLogicBreakPoint(bank, offset));
}

I_DBGInfoLogicBreakPoint* C_DBGInfoLogicBreakPointTable::AddSourceBreakPoint(const char* file, int line) {
  return Append(new C_DBGInfoLogicBreakPoint(file, line));
}

I_DBGInfoLogicBreakPoint* C_DBGInfoLogicBreakPointTable::AddCopy(I_DBGInfoLogicBreakPoint* source) {
  return Append(new C_DBGInfoLogicBreakPoint(source));
}

I_DBGInfoLogicBreakPoint* C_DBGInfoLogicBreakPointTable::AddEmpty() { return Append(new C_DBGInfoLogicBreakPoint); }

I_DBGInfoLogicBreakPoint* C_DBGInfoLogicBreakPointTable::InsertCopyAt(int index, I_DBGInfoLogicBreakPoint* source) {
  I_DBGInfoLogicBreakPoint* copy = new C_DBGInfoLogicBreakPoint(source);
  // Beyond the end the copy is not inserted and the caller owns it.
  InsertAt(index, &copy);
  return copy;
}

HRESULT C_DBGInfoLogicBreakPointTable::Delete(int index) {
  I_DBGInfoLogicBreakPoint* entry = nullptr;
  HRESULT hr = GetAt(index, &entry);
  if (hr < 0) return hr;
  // RemoveAt erases only the slot, so the pointer is fetched beforehand and released once the
  // table no longer holds it.
  RemoveAt(index);
  if (entry) entry->Release();
  return 0;
}

HRESULT C_DBGInfoLogicBreakPointTable::DeleteLast() {
  if (m_items.empty()) return DBGINFO_E_OUT_OF_RANGE;
  return Delete(static_cast<int>(m_items.size()) - 1);
}

HRESULT C_DBGInfoLogicBreakPointTable::DeleteAll() {
  for (I_DBGInfoLogicBreakPoint* entry : m_items)
    if (entry) entry->Release();
  // Release has destroyed the objects, so the pointers left in the vector must go before anything
  // reads them.
  m_items.clear();
  return 0;
}

HRESULT C_DBGInfoLogicBreakPointTable::FillErrorInfo(tagDBGInfoErrorRecord** record) {
  HRESULT hr = Base::FillErrorInfo(record);
  // The base succeeds only for a usable record with the out-of-range code, so the dereference
  // needs no further check; only the source text is replaced.
  if (hr >= 0) (*record)->sourceId = IDS_LOGIC_BREAKPOINT_TABLE;
  return hr;
}
