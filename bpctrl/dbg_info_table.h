// An ordered table of interface pointers with a cursor, and its error texts.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "bpctrl/dbg_info_interfaces.h"
#include "bpctrl/sentrel_resources.h"

// Stores entries in order in a vector and reaches them by index or through a forward cursor.
// Entries are copied as plain values and nothing here releases them, so ownership of pointed-to
// objects is left to a derived class. An index outside the table gives DBGINFO_E_OUT_OF_RANGE, the
// one code that FillErrorInfo turns into text ids.
template <class T>
class C_DBGInfoTable : public I_DBGInfoTable<T>, public I_ErrorInformation {
 public:
  ~C_DBGInfoTable() override = default;

  // Shallow: the entries of the source, unchanged; nothing is released.
  HRESULT CopyFrom(I_DBGInfoTable<T>* source) override {
    // Copying a table onto itself must stop here, since the clear below would empty the source
    // too.
    if (source == this) return 0;
    m_items.clear();
    int count = 0;
    if (source && source->GetCount(&count) >= 0) {
      for (int i = 0; i < count; ++i) {
        T item{};
        if (source->GetAt(i, &item) >= 0) m_items.push_back(item);
      }
    }
    return 0;
  }
  HRESULT GetAt(int index, T* out) override {
    if (static_cast<unsigned>(index) >= m_items.size()) return DBGINFO_E_OUT_OF_RANGE;
    if (out) *out = m_items[static_cast<size_t>(index)];
    return 0;
  }
  HRESULT GetCount(int* out) override {
    if (out) *out = static_cast<int>(m_items.size());
    return 0;
  }
  HRESULT Add(T* item) override {
    if (item) m_items.push_back(*item);
    return 0;
  }
  HRESULT InsertAt(int index, T* item) override {
    // An index equal to the size is accepted and appends: with 3 entries, 3 is valid and 4 is not.
    if (index < 0 || static_cast<size_t>(index) > m_items.size()) return DBGINFO_E_OUT_OF_RANGE;
    if (item) m_items.insert(m_items.begin() + index, *item);
    return 0;
  }
  HRESULT RemoveAt(int index) override {
    if (static_cast<unsigned>(index) >= m_items.size()) return DBGINFO_E_OUT_OF_RANGE;
    m_items.erase(m_items.begin() + index);
    return 0;
  }
  HRESULT RemoveAll() override {
    m_items.clear();
    return 0;
  }
  void GetCurrent(T* out) override {
    if (out && m_cursor < m_items.size()) *out = m_items[m_cursor];
  }
  void MoveNext(T* out) override {
    // The cursor stops at the size. With 2 entries it goes from 0 to 1 and writes the second, then
    // to 2 and writes nothing, so the caller's value stays as it was.
    if (m_cursor >= m_items.size()) return;
    ++m_cursor;
    if (out && m_cursor < m_items.size()) *out = m_items[m_cursor];
  }
  // For pointer entries std::less gives a total order by address, which a plain < does not promise
  // for unrelated objects; the order says nothing about their contents.
  void Sort() override { std::sort(m_items.begin(), m_items.end(), std::less<T>()); }

  HRESULT FillErrorInfo(tagDBGInfoErrorRecord** record) override {
    if (!record || !*record || static_cast<HRESULT>((*record)->code) != DBGINFO_E_OUT_OF_RANGE) return DBGINFO_E_FAIL;
    (*record)->module = SentrelModuleHandle();
    (*record)->messageId = IDS_OUT_OF_RANGE;
    (*record)->sourceId = IDS_TEMPLATE_TABLE;
    return 0;
  }

 protected:
  std::vector<T> m_items;
  size_t m_cursor = 0;
};
