// The action events and silence regions of a sound, kept sorted, with the sound's sample rate.
#pragma once

#include "audio/action_event.h"

// Callers get interface pointers and list pointers from here but never own them; objects go away
// only through the remove and clear calls or the destructor. The find methods of one kind share a
// single result list, while the two list getters expose the live main lists, so changes made
// through them bypass the sorting and the query cleanup.
class C_ActionEventMgr {
 public:
  C_ActionEventMgr() = default;
  // Copies every event of another list (same order, new list ids); no regions, rate 0.
  explicit C_ActionEventMgr(I_CUList<I_ActionEvent>* events);
  // A copy would hold the same pointers, and both managers would delete them.
  C_ActionEventMgr(const C_ActionEventMgr&) = delete;
  C_ActionEventMgr& operator=(const C_ActionEventMgr&) = delete;

  virtual I_ActionEvent* AddEvent(int mainIndex, DWORD ms, const char* name, int subIndex);
  virtual bool RemoveEventById(int id);
  virtual void ClearEvents();
  virtual I_ActionEvent* GetEventById(int id);
  virtual C_ActionEventList* FindEventsAtTime(DWORD ms);
  virtual C_ActionEventList* FindEventsByMainIndex(int mainIndex);
  virtual C_ActionEventList* GetEventList() { return &m_events; }
  virtual bool AddEvents(I_CUList<I_ActionEvent>* events);
  virtual I_ActionEvent* AddEventAtSample(int mainIndex, DWORD position, const char* name, int subIndex);
  virtual C_ActionEventList* FindEventsAtSample(DWORD position);
  virtual void SetSampleRate(DWORD rate);
  virtual DWORD GetSampleRate() const { return m_rate; }
  virtual I_ActionSilenceRegion* AddRegion(DWORD start, DWORD length);
  virtual bool RemoveRegionById(int id);
  virtual void ClearRegions();
  virtual I_ActionSilenceRegion* GetRegionById(int id);
  virtual C_ActionSilenceRegionList* FindRegionsAt(DWORD start);
  virtual C_ActionSilenceRegionList* GetRegionList() { return &m_regions; }
  virtual bool AddRegions(I_CUList<I_ActionSilenceRegion>* regions);
  virtual ~C_ActionEventMgr();

 private:
  template <class List, class Key>
  static int FindPlace(List& list, DWORD key, Key keyOf);

  C_ActionEventList m_events;
  C_ActionEventList m_query;
  C_ActionSilenceRegionList m_regions;
  // Handed to each event at its creation; while it is 0, the derived unit of such events reads 0.
  DWORD m_rate = 0;
  C_ActionSilenceRegionList m_regionQuery;
};
