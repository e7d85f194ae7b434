// C_PrjStatLabelCallInfo: the statistics record of one called label with its call class.
#pragma once

#include "project/prj_stat_info_base.h"

// Keeps one called label together with the symbol derived from it, a call class and a referenced
// flag. The constructor builds the symbol and then turns the call kind into class or flag, while
// source lines and QueryInfo are left to the base template.
class C_PrjStatLabelCallInfo
    : public C_PrjStatInfoBase<I_PrjStatLabelCallInfo, I_PrjStatResUIDInfoEx, kStatLabelCall> {
  using Base = C_PrjStatInfoBase<I_PrjStatLabelCallInfo, I_PrjStatResUIDInfoEx, kStatLabelCall>;

 public:
  // Without a kind the label counts as kind 1, which gives call class 1 and leaves the flag at 0.
  C_PrjStatLabelCallInfo(const char* label, C_PrjStatSrcFileInfoList* owner) : C_PrjStatLabelCallInfo(label, 1, owner) {}
  C_PrjStatLabelCallInfo(const char* label, int kind, C_PrjStatSrcFileInfoList* owner) : Base(owner), m_name(label) {
    // A label "Start" gives "_$$_TableIndex_$$_Start".
    m_symbol.Format("_$$_TableIndex_$$_%s", m_name.GetString());
    ApplyCallKind(kind);
  }
  C_PrjStatLabelCallInfo(const C_PrjStatLabelCallInfo& o)
      : Base(o), m_name(o.m_name), m_symbol(o.m_symbol), m_nReferenced(o.m_nReferenced), m_nCallClass(o.m_nCallClass) {}

  // Results build up over repeated calls: kind 0 followed by kind 2 leaves the flag at 1 and the
  // class at 2. No kind lowers the flag, and an unknown kind changes nothing.
  void ApplyCallKind(int kind) {
    switch (kind) {
      case 0: m_nReferenced = 1; break;
      case 1:
      case 3: m_nCallClass = 1; break;
      case 2: m_nCallClass = 2; break;
      case 4: m_nCallClass = 3; break;
      default: break;
    }
  }

  int QueryInfo(int type, void** out) { return Base::QueryInfo(type, out); }
  const char* GetName() { return m_name.GetString(); }
  int AddSrcLine(const char* file, int line) { return Base::AddSrcLine(file, line); }
  int RemoveSrcLine(const char* file, int line) { return Base::RemoveSrcLine(file, line); }
  int RemoveAllSrcLines() { return Base::RemoveAllSrcLines(); }
  const char* GetName2() { return GetName(); }
  const char* GetTableIndexSymbol() { return m_symbol.GetString(); }
  int GetCallClass() { return m_nCallClass; }
  int GetReferencedFlag() { return m_nReferenced; }

 private:
  C_CUString m_name;
  C_CUString m_symbol;
  int m_nReferenced = 0;
  int m_nCallClass = 0;
};
