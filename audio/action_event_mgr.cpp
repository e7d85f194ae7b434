// Sorted insertion of action events and silence regions.
#include "audio/action_event_mgr.h"

// Creates, sorts and deletes the events and regions of a sound; the two query lists only point at
// objects that the main lists hold. An add builds the object, sets its key, looks up its place and
// inserts it, deleting it again if the list refuses. Each find call empties and refills the query
// list of its kind, so a result lasts only until the next find. Removal takes an object out of
// both lists before deleting it. This constructor does not sort: it clones entries in source
// order, skips those that are not C_ActionEvent and accepts a null list.
C_ActionEventMgr::C_ActionEventMgr(I_CUList<I_ActionEvent>* events) {
  if (!events) return;
  for (int i = 0; i < events->GetCount(); ++i) {
    auto* src = dynamic_cast<C_ActionEvent*>(events->GetAt(i));
    if (src) m_events.Add(new C_ActionEvent(*src));
  }
}

// The lists do not delete their contents, so the objects are freed here; calls from a destructor
// reach this class's versions even when a derived class overrides them.
C_ActionEventMgr::~C_ActionEventMgr() {
  ClearEvents();
  ClearRegions();
}

// The place for a new key: -1 to append (empty list, or not below the last key), otherwise
// the binary search's stop at an equal key or the first larger one.
template <class List, class Key>
int C_ActionEventMgr::FindPlace(List& list, DWORD key, Key keyOf) {
  int count = list.GetCount();
  // Needs a list already sorted by the same key. Adding in rising order ends here without a
  // search, and past this line a larger key is known to exist, so the search always has an answer.
  if (count == 0 || !(key < keyOf(list.At(count - 1)))) return -1;
  // Keys 10, 20, 30 and new key 15: mid 1 holds 20, so hi becomes 1; mid 0 holds 10, so lo becomes
  // 1; the new item goes in at 1, before 20.
  int lo = 0, hi = count - 1;
  while (lo != hi) {
    int mid = (lo + hi) / 2;
    DWORD k = keyOf(list.At(mid));
    // With duplicates this may stop at any of them: in 10, 10, 20 a new 10 stops at index 1.
    if (k == key) return mid;
    if (k < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

I_ActionEvent* C_ActionEventMgr::AddEvent(int mainIndex, DWORD ms, const char* name, int subIndex) {
  auto* ev = new C_ActionEvent(mainIndex, subIndex, name, m_rate);
  // The time must be set before the insert, because later searches read the sort key from the
  // event itself.
  ev->SetTime(ms);
  int place = FindPlace(m_events, ms, [](C_ActionEvent* e) { return e->GetTime(); });
  bool ok = place < 0 ? m_events.Add(ev) : m_events.InsertAt(place, ev);
  if (!ok) {
    delete ev;
    return nullptr;
  }
  // The manager still owns the event; the pointer is good until the event is removed or cleared.
  return ev;
}

I_ActionEvent* C_ActionEventMgr::AddEventAtSample(int mainIndex, DWORD position, const char* name, int subIndex) {
  auto* ev = new C_ActionEvent(mainIndex, subIndex, name, m_rate);
  ev->SetPosition(position);
  int place = FindPlace(m_events, position, [](C_ActionEvent* e) { return e->GetPosition(); });
  bool ok;
  if (place < 0) {
    ok = m_events.Add(ev);
  } else {
    // Before every event at the same position.
    while (place > 0 && m_events.At(place - 1)->GetPosition() == position) --place;
    // With positions 200, 200, 200, 300 and a new 200, the search stops at 1 and the walk back
    // ends at 0.
    ok = m_events.InsertAt(place, ev);
  }
  if (!ok) {
    delete ev;
    return nullptr;
  }
  return ev;
}

bool C_ActionEventMgr::RemoveEventById(int id) {
  // This only detaches the event. The query list is then scanned from its end, so that an erase
  // does not shift entries still to be checked.
  C_ActionEvent* ev = m_events.RemoveById(id);
  if (!ev) return false;
  // The query list only refers to events: drop a reference to the deleted one.
  for (int i = m_query.GetCount() - 1; i >= 0; --i)
    if (m_query.At(i) == ev) m_query.Elements().erase(m_query.Elements().begin() + i);
  delete ev;
  return true;
}

void C_ActionEventMgr::ClearEvents() {
  // Emptied first so that no query entry outlives its event.
  m_query.Elements().clear();
  for (C_ActionEvent* e : m_events.Elements()) delete e;
  m_events.DeleteAll();
}

I_ActionEvent* C_ActionEventMgr::GetEventById(int id) { return m_events.FindByID(id); }

// Query lists refer to events without giving them new ids, so they fill the vector directly.
C_ActionEventList* C_ActionEventMgr::FindEventsAtTime(DWORD ms) {
  m_query.Elements().clear();
  // Compares the derived, truncated time: an event at sample 1000 with rate 44100 is found by 22
  // ms.
  for (C_ActionEvent* e : m_events.Elements())
    if (e->GetTime() == ms) m_query.Elements().push_back(e);
  m_query.MoveFirst();
  return &m_query;
}

// The list is not ordered by main index, so every event is checked; matches keep their list order.
C_ActionEventList* C_ActionEventMgr::FindEventsByMainIndex(int mainIndex) {
  m_query.Elements().clear();
  for (C_ActionEvent* e : m_events.Elements())
    if (e->GetMainIndex() == mainIndex) m_query.Elements().push_back(e);
  m_query.MoveFirst();
  return &m_query;
}

C_ActionEventList* C_ActionEventMgr::FindEventsAtSample(DWORD position) {
  m_query.Elements().clear();
  // Events kept in milliseconds match by derived position: 10 ms at rate 44100 is found at 441.
  for (C_ActionEvent* e : m_events.Elements())
    if (e->GetPosition() == position) m_query.Elements().push_back(e);
  m_query.MoveFirst();
  return &m_query;
}

// A null list counts as success. A null entry or a failed add stops the loop, and the events added
// before it stay. The source must not be this manager's own list, since every add would lengthen
// it.
bool C_ActionEventMgr::AddEvents(I_CUList<I_ActionEvent>* events) {
  if (!events) return true;
  for (int i = 0; i < events->GetCount(); ++i) {
    I_ActionEvent* e = events->GetAt(i);
    // The new event keeps milliseconds and this manager's rate, whatever unit the source kept; the
    // tag is not carried over.
    if (!e || !AddEvent(e->GetMainIndex(), e->GetTime(), e->GetName(), e->GetSubIndex())) return false;
  }
  return true;
}

void C_ActionEventMgr::SetSampleRate(DWORD rate) {
  if (rate == m_rate) return;
  m_rate = rate;
  // Every event holds its own copy of the rate, so a change has to be passed on to each.
  for (C_ActionEvent* e : m_events.Elements()) e->SetSampleRate(rate);
}

I_ActionSilenceRegion* C_ActionEventMgr::AddRegion(DWORD start, DWORD length) {
  auto* r = new C_ActionSilenceRegion(start, length);
  // Only the start decides the place; overlapping regions are neither merged nor refused.
  int place = FindPlace(m_regions, start, [](C_ActionSilenceRegion* x) { return x->GetStart(); });
  bool ok = place < 0 ? m_regions.Add(r) : m_regions.InsertAt(place, r);
  if (!ok) {
    delete r;
    return nullptr;
  }
  return r;
}

bool C_ActionEventMgr::RemoveRegionById(int id) {
  C_ActionSilenceRegion* r = m_regions.RemoveById(id);
  if (!r) return false;
  // Same order as for events: references go first, then the region.
  for (int i = m_regionQuery.GetCount() - 1; i >= 0; --i)
    if (m_regionQuery.At(i) == r) m_regionQuery.Elements().erase(m_regionQuery.Elements().begin() + i);
  delete r;
  return true;
}

void C_ActionEventMgr::ClearRegions() {
  m_regionQuery.Elements().clear();
  for (C_ActionSilenceRegion* r : m_regions.Elements()) delete r;
  m_regions.DeleteAll();
}

I_ActionSilenceRegion* C_ActionEventMgr::GetRegionById(int id) { return m_regions.FindByID(id); }

C_ActionSilenceRegionList* C_ActionEventMgr::FindRegionsAt(DWORD start) {
  m_regionQuery.Elements().clear();
  for (C_ActionSilenceRegion* r : m_regions.Elements())
    if (r->GetStart() == start) m_regionQuery.Elements().push_back(r);
  m_regionQuery.MoveFirst();
  return &m_regionQuery;
}

bool C_ActionEventMgr::AddRegions(I_CUList<I_ActionSilenceRegion>* regions) {
  if (!regions) return true;
  for (int i = 0; i < regions->GetCount(); ++i) {
    I_ActionSilenceRegion* r = regions->GetAt(i);
    // Regions added before a failure stay, and tags are not copied.
    if (!r || !AddRegion(r->GetStart(), r->GetLength())) return false;
  }
  return true;
}
