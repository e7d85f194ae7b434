// The table of logic breakpoints that owns its entries: deep copies, deletion that releases.
#pragma once

#include "bpctrl/dbg_info_logic_break_point.h"
#include "bpctrl/dbg_info_table.h"

class C_DBGInfoLogicBreakPointTable final : public C_DBGInfoTable<I_DBGInfoLogicBreakPoint*>,
                                            public I_DBGInfoLogicBreakPointTable {
 public:
  C_DBGInfoLogicBreakPointTable() = default;
  C_DBGInfoLogicBreakPointTable(const C_DBGInfoLogicBreakPointTable&) = delete;
  C_DBGInfoLogicBreakPointTable& operator=(const C_DBGInfoLogicBreakPointTable&) = delete;
  ~C_DBGInfoLogicBreakPointTable() override;

  // The table seen as the host sees every table.
  I_DBGInfoBreakPointTable* AsTable() { return static_cast<I_DBGInfoLogicBreakPointTable*>(this); }
  C_DBGInfoLogicBreakPoint* Entry(int index);  // this module's entry at index, null when out of range

  void Release() override { delete this; }
  bool GetInterface(int id, void** out) override;

  // Deep: DeleteAll, then a copy of every source entry; a table copied onto itself stays as it is.
  HRESULT CopyFrom(I_DBGInfoBreakPointTable* source) override;
  HRESULT GetAt(int index, I_DBGInfoLogicBreakPoint** out) override { return Base::GetAt(index, out); }
  HRESULT GetCount(int* out) override { return Base::GetCount(out); }
  HRESULT Add(I_DBGInfoLogicBreakPoint** item) override { return Base::Add(item); }
  HRESULT InsertAt(int index, I_DBGInfoLogicBreakPoint** item) override { return Base::InsertAt(index, item); }
  HRESULT RemoveAt(int index) override { return Base::RemoveAt(index); }
  HRESULT RemoveAll() override { return Base::RemoveAll(); }
  void GetCurrent(I_DBGInfoLogicBreakPoint** out) override { Base::GetCurrent(out); }
  void MoveNext(I_DBGInfoLogicBreakPoint** out) override { Base::MoveNext(out); }
  void Sort() override { Base::Sort(); }

  I_DBGInfoLogicBreakPoint* AddAddressBreakPoint(int bank, int offset) override;
  I_DBGInfoLogicBreakPoint* AddSourceBreakPoint(const char* file, int line) override;
  I_DBGInfoLogicBreakPoint* AddCopy(I_DBGInfoLogicBreakPoint* source) override;
  I_DBGInfoLogicBreakPoint* AddEmpty() override;
  I_DBGInfoLogicBreakPoint* InsertCopyAt(int index, I_DBGInfoLogicBreakPoint* source) override;
  HRESULT Delete(int index) override;
  HRESULT DeleteLast() override;
  HRESULT DeleteAll() override;
  void Reserved22(int) override {}
  void Reserved23(int) override {}

  HRESULT FillErrorInfo(tagDBGInfoErrorRecord** record) override;

 private:
  using Base = C_DBGInfoTable<I_DBGInfoLogicBreakPoint*>;
  I_DBGInfoLogicBreakPoint* Append(C_DBGInfoLogicBreakPoint* made);
};
