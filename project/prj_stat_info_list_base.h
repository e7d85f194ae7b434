// C_PrjStatInfoListBase: the owning, name-ordered list behind every statistics record kind.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>

#include "project/prj_stat_src_file_info.h"
#include "project/stat_names.h"

// The element operations come from the base library's list; the list's own interface (which
// repeats them) is a second base whose element operations forward to the first.
template <class IList, class T, class I>
class C_PrjStatInfoListBase : public C_CUCustomList<I_CUList<I>, T, I, 1>, public IList {
  using ListBase = C_CUCustomList<I_CUList<I>, T, I, 1>;

 public:
  int GetCount() override { return ListBase::GetCount(); }
  void MoveFirst() override { ListBase::MoveFirst(); }
  int MoveLast() override { return ListBase::MoveLast(); }
  I* GetNext() override { return ListBase::GetNext(); }
  I* GetPrev() override { return ListBase::GetPrev(); }
  I* GetAt(int index) override { return ListBase::GetAt(index); }
  I* GetByID(int id) override { return ListBase::GetByID(id); }
  int AddRef() override { return ListBase::AddRef(); }
  int Release() override { return ListBase::Release(); }

  // indexed: names never change after creation, so a lookup table may answer Find.
  C_PrjStatInfoListBase(C_PrjStatSrcFileInfoList* owner, const char* name, bool indexed = true)
      : m_pOwner(owner), m_listName(name), m_bIndexed(indexed) {}

  C_PrjStatSrcFileInfoList* GetOwner() const { return m_pOwner; }
  const char* GetListName() const { return m_listName.GetString(); }

  // First record from index 0 whose name equals the text (case-blind).
  T* Find(const char* name, int* index = nullptr) {
    if (!name || this->m_elements.empty()) return nullptr;
    T* found = nullptr;
    if (m_bIndexed) {
      auto it = m_names.find(prj_stat::RawName{name});
      if (it == m_names.end() || it->second.count == 0) return nullptr;
      if (it->second.count == 1) found = it->second.only;
    }
    if (!found) {
      for (T* e : this->m_elements)
        if (prj_stat::NamesEqual(e->GetName(), name)) {
          found = e;
          break;
        }
      if (!found) return nullptr;
    }
    if (index) *index = IndexOf(found);
    return found;
  }

  I* Add(const char* name, const char* file, int line) override {
    T* r = AddRecord(name, file, line);
    return r ? static_cast<I*>(r) : nullptr;
  }
  T* AddRecord(const char* name, const char* file, int line) {
    if (!name) return nullptr;
    T* r = Find(name);
    if (!r) {
      r = new T(name, m_pOwner);
      InsertSortedRecord(r);
    }
    if (file) r->AddSrcLine(file, line);
    return r;
  }
  int Remove(const char* name) override {
    int index = -1;
    T* r = Find(name, &index);
    return r ? RemoveAndDelete(r, index) : 0;
  }
  int RemoveSrcLine(const char* name, const char* file, int line) override {
    if (!name || !file) return 0;
    int index = -1;
    T* r = Find(name, &index);
    if (!r || !r->RemoveSrcLine(file, line)) return 0;
    if (r->GetSrcLineList()->GetCount() > 0) return 1;
    if (!RemoveAt(index)) return 0;
    delete r;
    return 1;
  }
  void InsertSorted(I* record) override {
    if (record) InsertSortedRecord(static_cast<T*>(record));
  }
  void InsertBetween(I* record, int low, int high) override {
    if (record) InsertBetweenRecord(static_cast<T*>(record), low, high);
  }

  virtual void InsertSortedRecord(T* r) {
    int n = this->GetCount();
    if (n == 0) {
      Append(r);
    } else if (prj_stat::NameAfter(r->GetName(), this->m_elements[0]->GetName())) {
      if (!prj_stat::NameAfter(r->GetName(), this->m_elements[static_cast<size_t>(n - 1)]->GetName()))
        InsertBetweenRecord(r, 0, n - 1);
      else
        Append(r);
    } else {
      InsertAtIndex(0, r);
    }
  }
  virtual void InsertBetweenRecord(T* r, int low, int high) {
    while (high != low + 1) {
      int mid = (low + high) / 2;
      if (prj_stat::NameAfter(r->GetName(), this->m_elements[static_cast<size_t>(mid)]->GetName()))
        low = mid;
      else
        high = mid;
    }
    InsertAtIndex(high, r);
  }

  // Takes the element out without deleting it; its ID goes back to the generator. The list's
  // element changes all go through these, so the name table never misses one.
  T* RemoveAt(int index) {
    T* r = ListBase::RemoveAt(index);
    if (r) Forget(r);
    return r;
  }
  T* RemoveById(int id) {
    for (int i = 0; i < GetCount(); ++i)
      if (this->m_elements[static_cast<size_t>(i)]->GetID() == id) return RemoveAt(i);
    return nullptr;
  }
  bool Add(T* r) {
    Append(r);
    return true;
  }
  bool InsertAt(int index, T* r) {
    if (index < 0 || index > GetCount()) return false;
    InsertAtIndex(index, r);
    return true;
  }
  int RemoveRecord(T* r) {
    int i = IndexOf(r);
    return i >= 0 && RemoveAt(i) ? 1 : 0;
  }
  void Purge() {
    for (int i = this->GetCount() - 1; i >= 0; --i) {
      T* r = this->m_elements[static_cast<size_t>(i)];
      if (r->GetSrcLineList()->GetCount() == 0) delete RemoveAt(i);
    }
  }
  void DeleteAll() {
    ListBase::DeleteAll();
    m_names.clear();
  }
  ~C_PrjStatInfoListBase() override { m_names.clear(); }

  int IndexOf(T* r) {
    auto it = std::find(this->m_elements.begin(), this->m_elements.end(), r);
    return it == this->m_elements.end() ? -1 : static_cast<int>(it - this->m_elements.begin());
  }
  void Append(T* r) {
    ListBase::Add(r);
    Remember(r);
  }
  void InsertAtIndex(int index, T* r) {
    if (index >= this->GetCount()) {
      Append(r);
      return;
    }
    ListBase::InsertAt(index, r);
    Remember(r);
  }

 protected:
  int RemoveAndDelete(T* r, int index) {
    if (!r->RemoveAllSrcLines()) return 0;
    if (!RemoveAt(index)) return 0;
    delete r;
    return 1;
  }
  // Copies of every record, in order, into another list of the same class.
  template <class L>
  L* CloneInto(L* copy) {
    for (T* e : this->m_elements) copy->Append(new T(*e));
    return copy;
  }

 private:
  struct NameSlot {
    int count = 0;
    T* only = nullptr;
  };
  void Remember(T* r) {
    if (!m_bIndexed) return;
    auto it = m_names.find(prj_stat::RawName{r->GetName()});
    if (it == m_names.end()) it = m_names.emplace(prj_stat::FoldName(r->GetName()), NameSlot{}).first;
    NameSlot& s = it->second;
    s.only = ++s.count == 1 ? r : nullptr;
  }
  void Forget(T* r) {
    if (!m_bIndexed) return;
    auto it = m_names.find(prj_stat::RawName{r->GetName()});
    if (it == m_names.end()) return;
    if (--it->second.count <= 0) {
      m_names.erase(it);
    } else if (it->second.count == 1) {
      it->second.only = nullptr;
      for (T* e : this->m_elements)
        if (prj_stat::NamesEqual(e->GetName(), r->GetName())) it->second.only = e;
    }
  }

  C_PrjStatSrcFileInfoList* m_pOwner;
  C_CUString m_listName;
  bool m_bIndexed;
  std::unordered_map<std::string, NameSlot, prj_stat::FoldedHash, prj_stat::FoldedEqual> m_names;
};
