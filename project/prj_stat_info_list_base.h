// C_PrjStatInfoListBase: the owning, name-ordered list behind every statistics record kind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "project/prj_stat_src_file_info.h"
#include "project/stat_name_table.h"
#include "project/stat_names.h"

template <class IList, class T, class I>
class C_PrjStatInfoListBase : public C_CUCustomList<I_CUList<I>, T, I, 1>, public IList {
  using ListBase = C_CUCustomList<I_CUList<I>, T, I, 1>;

 public:
  // Records placed in name order wait in a batch and are merged into the list when it is next
  // looked at, in the order, IDs and iteration position that placing them one by one gives; so
  // every reader of the elements below goes through Ordered().
  int GetCount() override { return static_cast<int>(this->m_elements.size() + m_pending.size()); }
  void MoveFirst() override { ListBase::MoveFirst(); }
  int MoveLast() override {
    Flush();
    return ListBase::MoveLast();
  }
  I* GetNext() override {
    Flush();
    return ListBase::GetNext();
  }
  I* GetPrev() override {
    Flush();
    return ListBase::GetPrev();
  }
  I* GetAt(int index) override { return At(index); }
  I* GetByID(int id) override { return FindByID(id); }
  int AddRef() override { return ListBase::AddRef(); }
  int Release() override { return ListBase::Release(); }

  T* At(int index) {
    Flush();
    return ListBase::At(index);
  }
  T* FindByID(int id) {
    Flush();
    return ListBase::FindByID(id);
  }
  std::vector<T*>& Elements() { return Ordered(); }
  int GetIterationIndex() {
    Flush();
    return ListBase::GetIterationIndex();
  }

  // indexed: names never change after creation, so a lookup table may answer Find.
  C_PrjStatInfoListBase(C_PrjStatSrcFileInfoList* owner, const char* name, bool indexed = true)
      : m_pOwner(owner), m_listName(name), m_bIndexed(indexed) {}

  C_PrjStatSrcFileInfoList* GetOwner() const { return m_pOwner; }
  const char* GetListName() const { return m_listName.GetString(); }

  // First record from index 0 whose name equals the text (case-blind).
  T* Find(const char* name, int* index = nullptr) {
    if (!name || GetCount() == 0) return nullptr;
    T* found = nullptr;
    if (m_bIndexed) {
      auto* slot = m_names.Find(name);
      if (!slot) return nullptr;
      if (slot->count == 1) found = slot->rep;
    }
    if (!found) {
      for (T* e : Ordered())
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

  // Each record goes in front of the first one it does not sort after.
  virtual void InsertSortedRecord(T* r) {
    if (m_bOrdered) {
      // The list is in name order, so the place is known without looking: the batch keeps it.
      CU_ListIDTraits<T>::Set(r, this->m_ids.NewID());
      m_pending.push_back(r);
      Remember(r);
      return;
    }
    int n = this->GetCount();
    std::vector<T*>& e = Ordered();
    if (n == 0) {
      Append(r);
    } else if (prj_stat::NameAfter(r->GetName(), e[0]->GetName())) {
      if (!prj_stat::NameAfter(r->GetName(), e[static_cast<size_t>(n - 1)]->GetName()))
        InsertBetweenRecord(r, 0, n - 1);
      else
        Append(r);
    } else {
      InsertAtIndex(0, r);
    }
  }
  virtual void InsertBetweenRecord(T* r, int low, int high) {
    std::vector<T*>& e = Ordered();
    while (high != low + 1) {
      int mid = (low + high) / 2;
      if (prj_stat::NameAfter(r->GetName(), e[static_cast<size_t>(mid)]->GetName()))
        low = mid;
      else
        high = mid;
    }
    InsertAtIndex(high, r);
  }

  // Takes the element out without deleting it; its ID goes back to the generator. The list's
  // element changes all go through these, so the name table never misses one.
  T* RemoveAt(int index) {
    Flush();
    T* r = ListBase::RemoveAt(index);
    if (r) Forget(r);
    if (this->m_elements.empty()) m_bOrdered = true;
    return r;
  }
  T* RemoveById(int id) {
    std::vector<T*>& e = Ordered();
    for (int i = 0; i < GetCount(); ++i)
      if (e[static_cast<size_t>(i)]->GetID() == id) return RemoveAt(i);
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
    std::vector<T*>& e = Ordered();
    for (int i = this->GetCount() - 1; i >= 0; --i) {
      T* r = e[static_cast<size_t>(i)];
      if (r->GetSrcLineList()->GetCount() == 0) delete RemoveAt(i);
    }
  }
  void DeleteAll() {
    this->m_elements.insert(this->m_elements.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    // The file index outlives the records: it must not keep pointing at them.
    if (m_pOwner)
      for (T* r : this->m_elements) r->RemoveAllSrcLines();
    FreeInMemoryOrder();
    ListBase::DeleteAll();
    m_names.Clear();
    m_bOrdered = true;
  }
  void RemoveAll() { DeleteAll(); }
  ~C_PrjStatInfoListBase() override {
    // A batch not yet merged goes with the rest, unsorted.
    this->m_elements.insert(this->m_elements.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    m_names.Clear();
    FreeInMemoryOrder();
  }

  int IndexOf(T* r) {
    std::vector<T*>& e = Ordered();
    auto it = std::find(e.begin(), e.end(), r);
    return it == e.end() ? -1 : static_cast<int>(it - e.begin());
  }
  void Append(T* r) {
    std::vector<T*>& e = Ordered();
    if (m_bOrdered && !e.empty() && prj_stat::CompareNames(r->GetName(), e.back()->GetName()) < 0) m_bOrdered = false;
    ListBase::Add(r);
    Remember(r);
  }
  void InsertAtIndex(int index, T* r) {
    if (index >= this->GetCount()) {
      Append(r);
      return;
    }
    std::vector<T*>& e = Ordered();
    if (m_bOrdered) {
      size_t i = static_cast<size_t>(std::max(index, 0));
      if ((i > 0 && prj_stat::CompareNames(e[i - 1]->GetName(), r->GetName()) > 0) ||
          prj_stat::CompareNames(r->GetName(), e[i]->GetName()) > 0)
        m_bOrdered = false;
    }
    ListBase::InsertAt(index, r);
    Remember(r);
  }

 protected:
  // The elements with any waiting batch merged in.
  std::vector<T*>& Ordered() {
    Flush();
    return this->m_elements;
  }
  int RemoveAndDelete(T* r, int index) {
    if (!r->RemoveAllSrcLines()) return 0;
    if (!RemoveAt(index)) return 0;
    delete r;
    return 1;
  }
  // Copies of every record, in order, into another list of the same class.
  template <class L>
  L* CloneInto(L* copy) {
    for (T* e : Ordered()) copy->Append(new T(*e));
    return copy;
  }

 private:
  // Readers go through Ordered(), which merges the batch first.
  using ListBase::m_elements;

  // Merges the batch. One by one, each record would go in front of the first element it does
  // not sort after: so among equal names the later record comes first, and a record of the
  // batch before an equal one already listed. The iteration position moves as those single
  // insertions would move it.
  void Flush() {
    if (m_pending.empty()) return;
    std::vector<T*>& e = this->m_elements;
    const size_t n = e.size(), k = m_pending.size();

    // Where the iteration position stands: on an element (kept), before the first, or past the end.
    int& cursor = this->m_nIndex;
    T* tracked = nullptr;
    long beyond = -1;
    if (cursor >= 0 && static_cast<size_t>(cursor) < n) {
      tracked = e[static_cast<size_t>(cursor)];
    } else if (cursor >= 0) {
      // Past the end a single insertion moves the position on, unless it appends; an append at
      // the position itself puts the position on the new record.
      beyond = static_cast<long>(cursor) - static_cast<long>(n);
      T* last = n ? e.back() : nullptr;
      for (T* p : m_pending) {
        if (last && !prj_stat::NameAfter(p->GetName(), last->GetName())) continue;
        if (beyond == 0) {
          tracked = p;
          break;
        }
        --beyond;
        last = p;
      }
    }

    // The batch in name order, the later of equal names first, by their folded forms.
    std::string keys;
    std::vector<uint32_t> start(k + 1);
    for (size_t j = 0; j < k; ++j) {
      start[j] = static_cast<uint32_t>(keys.size());
      prj_stat::AppendFolded(m_pending[j]->GetName(), keys);
    }
    start[k] = static_cast<uint32_t>(keys.size());
    std::vector<uint32_t> order(k);
    std::iota(order.begin(), order.end(), 0u);
    const char* base = keys.data();
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      size_t la = start[a + 1] - start[a], lb = start[b + 1] - start[b];
      int c = std::memcmp(base + start[a], base + start[b], std::min(la, lb));
      if (c != 0) return c < 0;
      if (la != lb) return la < lb;
      return a > b;
    });

    std::vector<T*> merged;
    merged.reserve(n + k);
    size_t from = 0;
    for (uint32_t j : order) {
      T* p = m_pending[j];
      const char* name = p->GetName();
      // First listed element that the record does not sort after.
      size_t lo = from, hi = n;
      while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (prj_stat::CompareNames(e[mid]->GetName(), name) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      merged.insert(merged.end(), e.begin() + static_cast<std::ptrdiff_t>(from), e.begin() + static_cast<std::ptrdiff_t>(lo));
      merged.push_back(p);
      from = lo;
    }
    merged.insert(merged.end(), e.begin() + static_cast<std::ptrdiff_t>(from), e.end());
    e.swap(merged);
    m_pending.clear();

    if (tracked) {
      cursor = static_cast<int>(std::find(e.begin(), e.end(), tracked) - e.begin());
    } else if (beyond >= 0) {
      cursor = static_cast<int>(static_cast<long>(e.size()) + beyond);
    }
  }

  // Frees the records and their source references in one pass each, in the order they lie in
  // memory rather than in name order: the frees walk forward through the blocks, and the blocks
  // come back for the next model in the order they lie, so its records and references are laid
  // out in the order they are made. Destroying a record touches nothing of another one.
  void FreeInMemoryOrder() {
    std::vector<T*>& e = this->m_elements;
    if (!this->m_bOwning || e.empty()) return;
    std::vector<C_SrcFileLine*> lines;
    for (T* r : e) {
      std::vector<C_SrcFileLine*>& own = r->GetSrcLineList()->Elements();
      lines.insert(lines.end(), own.begin(), own.end());
      own.clear();
    }
    SortByAddress(lines);
    for (C_SrcFileLine* l : lines) delete l;
    SortByAddress(e);
    for (T* r : e) delete r;
    e.clear();
  }
  // Ascending addresses: a radix sort over the span the blocks take (they lie in a few chunks),
  // a comparison sort when the span is wide.
  template <class P>
  static void SortByAddress(std::vector<P*>& v) {
    if (v.size() < 2) return;
    auto address = [](P* p) { return reinterpret_cast<uintptr_t>(p); };
    uintptr_t low = address(v[0]), high = low;
    for (P* p : v) {
      low = std::min(low, address(p));
      high = std::max(high, address(p));
    }
    constexpr int kBits = 11;
    const uintptr_t span = (high - low) >> 4;  // blocks are 16-byte aligned at least
    int passes = 0;
    while (passes < 4 && (span >> (kBits * passes)) != 0) ++passes;
    if ((span >> (kBits * passes)) != 0 || v.size() < 256) {
      std::sort(v.begin(), v.end(), std::less<P*>());
      return;
    }
    std::vector<P*> other(v.size());
    for (int pass = 0; pass < passes; ++pass) {
      const int shift = 4 + kBits * pass;
      size_t count[(1u << kBits) + 1] = {};
      for (P* p : v) ++count[((address(p) - low) >> shift & ((1u << kBits) - 1)) + 1];
      for (size_t d = 1; d <= (1u << kBits); ++d) count[d] += count[d - 1];
      for (P* p : v) other[count[(address(p) - low) >> shift & ((1u << kBits) - 1)]++] = p;
      v.swap(other);
    }
  }

  void Remember(T* r) {
    if (m_bIndexed) m_names.Add(r);
  }
  void Forget(T* r) {
    if (!m_bIndexed) return;
    m_names.Remove(r, [&]() -> T* {
      for (T* e : this->m_elements)
        if (prj_stat::NamesEqual(e->GetName(), r->GetName())) return e;
      return nullptr;
    });
  }

  C_PrjStatSrcFileInfoList* m_pOwner;
  C_CUString m_listName;
  bool m_bIndexed;
  bool m_bOrdered = true;    // the elements (and so the batch) are in name order
  std::vector<T*> m_pending;  // placed by name, not merged yet; in the order they came
  C_StatNameTable<T> m_names;
};
