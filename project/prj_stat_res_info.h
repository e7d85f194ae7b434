// C_PrjStatResInfo: the statistics record of one resource (audio file).
#pragma once

#include "audio/action_event_mgr.h"
#include "project/prj_stat_info_base.h"
#include "project/stat_names.h"

// Gathers the statistics of one resource: names, text, ROM size, type, action events, instrument
// values and power settings. Identity, source lines and the numbered values live in the base
// template, and many of the short methods only forward there. The event manager, instrument list
// and power block are handed out as pointers to live members, so callers edit the record in place
// and must drop those pointers before it is deleted. The record's memory comes from a block pool.
class C_PrjStatResInfo final : public C_PrjStatInfoBase<I_PrjStatResInfo, I_PrjStatResUIDInfo, kStatResource> {
  using Base = C_PrjStatInfoBase<I_PrjStatResInfo, I_PrjStatResUIDInfo, kStatResource>;

 public:
  C_PrjStatResInfo(const char* name, C_PrjStatSrcFileInfoList* owner);
  C_PrjStatResInfo(const C_PrjStatResInfo& other);
  ~C_PrjStatResInfo();

  const char* GetName() { return m_name.c_str(); }
  C_ActionEventMgr* GetEventMgr() { return &m_events; }
  void AddInstrument(unsigned long value);
  int GetRomSize() { return m_nRomSize; }
  void SetRomSize(int n) { m_nRomSize = n; }
  const char* GetText() { return m_text.GetString(); }
  void SetText(const char* text) { m_text.Assign(text); }
  C_SrcFileLineList* GetSrcLineList() { return Base::GetSrcLineList(); }
  int AddSrcLine(const char* file, int line) { return Base::AddSrcLine(file, line); }
  I_CUElementList<unsigned long>* GetInstrumentList() { return &m_instruments; }
  int GetValue6() { return Base::GetValue6(); }
  void SetValue6(int v) { Base::SetValue6(v); }
  int QueryInfo(int type, void** out) { return Base::QueryInfo(type, out); }
  const char* GetName2() { return GetName(); }
  int GetType() { return m_nType; }
  // The comparison has to come before the assignment. Going from type 0 to 2 raises the modified
  // flag, and setting 2 again leaves the flag as it was.
  void SetType(int t) {
    if (t != m_nType) m_bModified = 1;
    m_nType = t;
  }
  void SetReplaceName(const char* text) { m_replaceName.Assign(text); }
  const char* GetReplaceName() { return m_replaceName.GetString(); }
  void ClearReplaceName() { m_replaceName.Clear(); }
  void ClearEventsAndInstruments();
  int GetID() { return Base::GetID(); }
  int RemoveSrcLine(const char* file, int line) { return Base::RemoveSrcLine(file, line); }
  int RemoveAllSrcLines() { return Base::RemoveAllSrcLines(); }
  int GetSrcFileCount() { return Base::GetSrcFileCount(); }
  void SetValue7(int v) { Base::SetValue7(v); }
  int GetValue7() { return Base::GetValue7(); }
  int IsModified() { return m_bModified; }
  void SetModified(int flag) { m_bModified = flag; }
  tagPrjStatPowerInfo* GetPowerInfo() { return &m_power; }

  // A model holds thousands of records and frees them together: they come from a block pool.
  static void* operator new(size_t size);
  // The size argument tells pool blocks from heap blocks, so this form must stay paired with the
  // operator new above.
  static void operator delete(void* p, size_t size);

 private:
  static void ClearPower(tagPrjStatPowerInfo& p);

  C_StatNameText m_name;
  C_CUString m_replaceName;
  C_CUString m_text;
  int m_nRomSize = 0;
  int m_nType = 0;
  C_ActionEventMgr m_events;
  C_CUElementList<unsigned long> m_instruments;
  int m_bModified = 0;
  // Has no initializer of its own, so each constructor must call ClearPower.
  tagPrjStatPowerInfo m_power;
};
