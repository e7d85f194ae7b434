// C_PrjStatSectionInfo: the statistics record of one section.
#pragma once

#include "project/prj_stat_info_base.h"

// Records one named section; the name is its only data of its own, and source lines, identity and
// QueryInfo come from the base template.
class C_PrjStatSectionInfo : public C_PrjStatInfoBase<I_PrjStatSectionInfo, I_PrjStatResUIDInfoEx, kStatSection> {
  using Base = C_PrjStatInfoBase<I_PrjStatSectionInfo, I_PrjStatResUIDInfoEx, kStatSection>;

 public:
  C_PrjStatSectionInfo(const char* name, C_PrjStatSrcFileInfoList* owner) : Base(owner), m_name(name) {}
  // Only the name is copied here; whatever else the new record takes over is decided by the base
  // copy constructor.
  C_PrjStatSectionInfo(const C_PrjStatSectionInfo& o) : Base(o), m_name(o.m_name) {}

  int QueryInfo(int type, void** out) { return Base::QueryInfo(type, out); }
  const char* GetName() { return m_name.GetString(); }
  int AddSrcLine(const char* file, int line) { return Base::AddSrcLine(file, line); }
  int RemoveSrcLine(const char* file, int line) { return Base::RemoveSrcLine(file, line); }
  int RemoveAllSrcLines() { return Base::RemoveAllSrcLines(); }
  // A section has no second name, so both getters give the same text.
  const char* GetName2() { return GetName(); }

 private:
  C_CUString m_name;
};
