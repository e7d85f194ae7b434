// Value lists: I_CUElementList and C_CUElementList, (ID, value) pairs with IDs from a generator.
#pragma once

#include <cstddef>
#include <vector>

#include "base/unique_id_generator.h"

// Keeps values in order, gives each an ID and lets a caller walk them in both directions or read
// them by index. The interface lets lists of one value type be appended to each other whatever
// their class. The walk has a single position per list, shared by its users: call MoveFirst before
// a GetNext loop and MoveLast before a GetPrev loop. Reading by index leaves that position alone.
template <class T>
class I_CUElementList {
 public:
  virtual int GetCount() = 0;
  virtual void MoveFirst() = 0;
  virtual int MoveLast() = 0;
  virtual bool GetNext(T* value, int* id = nullptr) = 0;
  virtual bool GetPrev(T* value, int* id = nullptr) = 0;
  virtual bool GetAt(int index, T* value, int* id = nullptr) = 0;
  virtual bool Add(T value, int* id = nullptr) = 0;
  virtual int Append(I_CUElementList<T>* other) = 0;
  virtual ~I_CUElementList() = default;
};

template <class T>
class C_CUElementList : public I_CUElementList<T> {
 public:
  struct Pair {
    int ID;
    T value;
  };

  C_CUElementList() = default;
  // The copy gets new IDs and its own position. The const_cast is needed because the interface has
  // no const methods; Append only reads the source through GetCount and GetAt.
  C_CUElementList(const C_CUElementList& other) : I_CUElementList<T>() { Append(const_cast<C_CUElementList*>(&other)); }
  C_CUElementList& operator=(const C_CUElementList& other) {
    if (this != &other) {
      RemoveAll();
      Append(const_cast<C_CUElementList*>(&other));
    }
    return *this;
  }
  ~C_CUElementList() override {
    m_pairs.clear();
    m_ids.Reset();
  }

  int GetCount() override { return static_cast<int>(m_pairs.size()); }
  // The position is the index delivered last, so -1 makes GetNext start at 0. With three pairs it
  // gives 0, 1 and 2, then false, and the position stays at 2.
  void MoveFirst() override { m_nIndex = -1; }
  int MoveLast() override {
    // One past the end, so GetPrev starts at the last pair: with three pairs it gives 2, 1 and 0,
    // then false.
    m_nIndex = GetCount();
    return m_nIndex;
  }
  bool GetNext(T* value, int* id = nullptr) override {
    if (!value || m_nIndex + 1 >= GetCount()) return false;
    ++m_nIndex;
    Out(m_nIndex, value, id);
    return true;
  }
  bool GetPrev(T* value, int* id = nullptr) override {
    if (!value || m_nIndex <= 0) return false;
    if (m_nIndex > GetCount()) m_nIndex = GetCount();
    --m_nIndex;
    Out(m_nIndex, value, id);
    return true;
  }
  bool GetAt(int index, T* value, int* id = nullptr) override {
    if (!value || index < 0 || index >= GetCount()) return false;
    Out(index, value, id);
    return true;
  }
  bool Add(T value, int* id = nullptr) override {
    int nid = m_ids.NewID();
    m_pairs.push_back(Pair{nid, value});
    if (id) *id = nid;
    return true;
  }
  int Append(I_CUElementList<T>* other) override {
    if (!other) return 0;
    // The count is read once, so a list appended to itself doubles and the loop still ends.
    int n = other->GetCount();
    for (int i = 0; i < n; ++i) {
      T v{};
      if (other->GetAt(i, &v)) Add(v);
    }
    return n;
  }

  // Inserts before a zero-based index (an empty list takes only index 0); later pairs shift.
  bool InsertAt(int index, T value, int* id = nullptr) {
    if (m_pairs.empty() && index == 0) return Add(value, id);
    // An index equal to the count is refused in a list that has pairs; use Add to put a value at
    // the end.
    if (index < 0 || index >= GetCount()) return false;
    int nid = m_ids.NewID();
    m_pairs.insert(m_pairs.begin() + index, Pair{nid, value});
    // Keeps the position on the same pair: at position 1, an insert at 0 moves it to 2.
    if (index <= m_nIndex) ++m_nIndex;
    if (id) *id = nid;
    return true;
  }
  bool RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    m_ids.ReleaseID(m_pairs[static_cast<size_t>(index)].ID);
    m_pairs.erase(m_pairs.begin() + index);
    // A position past the last pair becomes the count, as after MoveLast, so GetPrev then gives
    // the new last pair.
    if (m_nIndex >= GetCount()) m_nIndex = GetCount();
    return true;
  }
  void RemoveAll() {
    m_pairs.clear();
    m_ids.Reset();
    m_nIndex = 0;
  }

 private:
  // Callers check the index and value first; only id may be null here.
  void Out(int index, T* value, int* id) {
    const Pair& p = m_pairs[static_cast<size_t>(index)];
    *value = p.value;
    if (id) *id = p.ID;
  }

  std::vector<Pair> m_pairs;
  int m_nIndex = 0;
  C_UniqueIDGenerator m_ids;
};
