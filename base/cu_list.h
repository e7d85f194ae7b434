// List templates: C_CUItem, I_CUList, C_CUCustomList and C_CUList (object lists with element IDs).
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "base/unique_id_generator.h"

// The ID and reference count that lists and list elements carry.
class C_CUItem {
 public:
  C_CUItem() = default;
  int GetID() const { return m_nID; }
  void SetID(int id) { m_nID = id; }

  int m_nID = 0;
  int m_nRefCount = 1;
};

// Where a list finds the ID of an element: the C_CUItem part, a member named ID, or the
// first int field of a plain record. Specialise for element types that keep it elsewhere.
template <class T>
struct CU_ListIDTraits {
  static int Get(const T* t) {
    if constexpr (std::is_base_of_v<C_CUItem, T>) {
      return static_cast<const C_CUItem*>(t)->m_nID;
    } else if constexpr (requires { t->ID; }) {
      return t->ID;
    } else {
      static_assert(std::is_standard_layout_v<T>, "element type needs an ID");
      // A standard-layout object shares its address with its first member, so this cast reads that
      // member. The record must therefore begin with its int ID.
      return *reinterpret_cast<const int*>(t);
    }
  }
  static void Set(T* t, int id) {
    if constexpr (std::is_base_of_v<C_CUItem, T>) {
      static_cast<C_CUItem*>(t)->m_nID = id;
    } else if constexpr (requires { t->ID; }) {
      t->ID = id;
    } else {
      static_assert(std::is_standard_layout_v<T>, "element type needs an ID");
      *reinterpret_cast<int*>(t) = id;
    }
  }
};

// Cursor interface over elements seen as I. MoveFirst or MoveLast parks the cursor outside the
// elements, then GetNext or GetPrev steps first and returns what it lands on, or null at the end.
template <class I>
class I_CUList {
 public:
  virtual int GetCount() = 0;
  virtual void MoveFirst() = 0;
  virtual int MoveLast() = 0;
  virtual I* GetNext() = 0;
  virtual I* GetPrev() = 0;
  virtual I* GetAt(int index) = 0;
  virtual I* GetByID(int id) = 0;
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual ~I_CUList() = default;
};

// A nonzero flag makes the list own its elements, so DeleteAll deletes them; with 0 the caller
// must free them. The C_CUItem part holds the list's own reference count, which starts at 1 for
// the creator.
template <class IList, class T, class I, int flag>
class C_CUCustomList : public IList, public C_CUItem {
 public:
  C_CUCustomList() : m_bOwning(flag) {}
  ~C_CUCustomList() override { DeleteAll(); }
  C_CUCustomList(const C_CUCustomList&) = delete;
  C_CUCustomList& operator=(const C_CUCustomList&) = delete;

  int GetCount() override { return static_cast<int>(m_elements.size()); }
  // GetNext advances before it reads, so -1 makes element 0 come next. Call this before a walk: a
  // new or emptied list has its cursor at 0, and GetNext would begin with the second element.
  void MoveFirst() override { m_nIndex = -1; }
  int MoveLast() override {
    m_nIndex = GetCount();
    return m_nIndex;
  }
  I* GetNext() override {
    // At the end the cursor stays on the last element: with 3 elements and index 2, 3 >= 3 gives
    // null, and a GetPrev after that returns element 1.
    if (m_nIndex + 1 >= GetCount()) return nullptr;
    ++m_nIndex;
    return m_elements[static_cast<size_t>(m_nIndex)];
  }
  I* GetPrev() override {
    if (m_nIndex <= 0) return nullptr;
    if (m_nIndex > GetCount()) m_nIndex = GetCount();
    --m_nIndex;
    return m_elements[static_cast<size_t>(m_nIndex)];
  }
  I* GetAt(int index) override { return At(index); }
  I* GetByID(int id) override {
    for (T* e : m_elements)
      if (CU_ListIDTraits<T>::Get(e) == id) return e;
    return nullptr;
  }
  int AddRef() override { return ++m_nRefCount; }
  int Release() override {
    // The count is copied because the member is gone after "delete this". Release therefore suits
    // only lists made with new.
    int n = --m_nRefCount;
    if (n <= 0) delete this;
    return n;
  }

  // The element itself (not through its interface).
  T* At(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_elements[static_cast<size_t>(index)];
  }
  T* FindByID(int id) {
    for (T* e : m_elements)
      if (CU_ListIDTraits<T>::Get(e) == id) return e;
    return nullptr;
  }

  // Overwrites whatever ID the element had with a new one; element must not be null.
  bool Add(T* element) {
    m_elements.push_back(element);
    CU_ListIDTraits<T>::Set(element, m_ids.NewID());
    return true;
  }
  bool InsertAt(int index, T* element) {
    if (m_elements.empty()) {
      if (index != 0) return false;
      return Add(element);
    }
    // Only an existing position is accepted: with 3 elements 0 to 2 work and 3 is refused, so use
    // Add to append.
    if (index < 0 || index >= GetCount()) return false;
    m_elements.insert(m_elements.begin() + index, element);
    CU_ListIDTraits<T>::Set(element, m_ids.NewID());
    // Keeps the cursor on the same element, which has just moved up by one.
    if (index <= m_nIndex) ++m_nIndex;
    return true;
  }
  // Unlinks the element without deleting it, even in an owning list, so the caller takes it over.
  T* RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    T* e = m_elements[static_cast<size_t>(index)];
    m_elements.erase(m_elements.begin() + index);
    m_ids.ReleaseID(CU_ListIDTraits<T>::Get(e));
    if (m_nIndex >= GetCount()) m_nIndex = GetCount();
    return e;
  }
  T* RemoveById(int id) {
    for (int i = 0; i < GetCount(); ++i)
      if (CU_ListIDTraits<T>::Get(m_elements[static_cast<size_t>(i)]) == id) return RemoveAt(i);
    return nullptr;
  }
  void DeleteAll() {
    if (m_bOwning)
      for (T* e : m_elements) delete e;
    m_elements.clear();
    m_ids.Reset();
    m_nIndex = 0;
  }
  // Deletes the elements too when the list owns them; use RemoveAt for those that must survive.
  void RemoveAll() { DeleteAll(); }

  int GetIterationIndex() const { return m_nIndex; }
  // Direct access for sorting or clearing. Changes made here bypass the ID generator and the
  // cursor.
  std::vector<T*>& Elements() { return m_elements; }

 protected:
  int m_bOwning;
  std::vector<T*> m_elements;
  int m_nIndex = 0;  // element last returned; -1 before the first
  C_UniqueIDGenerator m_ids;
};

template <class T, class I, int flag>
class C_CUList : public C_CUCustomList<I_CUList<I>, T, I, flag> {};
