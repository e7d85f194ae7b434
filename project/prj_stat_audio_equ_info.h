// C_PrjStatAudioEquInfo: the statistics record of one audio equation.
#pragma once

#include "project/prj_stat_info_base.h"

// Adds a name, a replacement name and an equation to the common record state, and passes source
// lines, ID and value 7 on to the base. The three texts are plain storage: changing one neither
// moves the record in a list nor updates a lookup table.
class C_PrjStatAudioEquInfo : public C_PrjStatInfoBase<I_PrjStatAudioEquInfo, I_PrjStatResUIDInfo, kStatAudioEqu> {
  using Base = C_PrjStatInfoBase<I_PrjStatAudioEquInfo, I_PrjStatResUIDInfo, kStatAudioEqu>;

 public:
  // The equation starts empty, so it has to be set before the record is placed in a list ordered
  // by equation.
  C_PrjStatAudioEquInfo(const char* name, C_PrjStatSrcFileInfoList* owner) : Base(owner), m_name(name) {}
  C_PrjStatAudioEquInfo(const C_PrjStatAudioEquInfo& o)
      : Base(o), m_name(o.m_name), m_replaceName(o.m_replaceName), m_equation(o.m_equation) {}

  const char* GetName() { return m_name.GetString(); }
  C_SrcFileLineList* GetSrcLineList() { return Base::GetSrcLineList(); }
  int AddSrcLine(const char* file, int line) { return Base::AddSrcLine(file, line); }
  int QueryInfo(int type, void** out) { return Base::QueryInfo(type, out); }
  const char* GetEquation() { return m_equation.GetString(); }
  void SetEquation(const char* text) { m_equation.Assign(text); }
  const char* GetName2() { return GetName(); }
  void SetReplaceName(const char* text) { m_replaceName.Assign(text); }
  const char* GetReplaceName() { return m_replaceName.GetString(); }
  void ClearReplaceName() { m_replaceName.Clear(); }
  int GetID() { return Base::GetID(); }
  int RemoveSrcLine(const char* file, int line) { return Base::RemoveSrcLine(file, line); }
  int RemoveAllSrcLines() { return Base::RemoveAllSrcLines(); }
  void SetName(const char* text) { m_name.Assign(text); }
  // Counts the entries of the owner's whole file list, not the files of this record.
  int GetSrcFileCount() { return Base::GetSrcFileCount(); }
  void SetValue7(int v) { Base::SetValue7(v); }
  int GetValue7() { return Base::GetValue7(); }

 private:
  C_CUString m_name;
  C_CUString m_replaceName;
  C_CUString m_equation;
};
