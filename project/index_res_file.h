// C_IndexResFile and C_IndexResFileList: the audio files that define each index value, in key order.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cu_list.h"
#include "base/cu_string_list.h"
#include "project/stat_names.h"

class C_IndexResFile : public C_CUStringList, public C_CUItem {
 public:
  explicit C_IndexResFile(uint32_t key) : m_key(key) {}
  uint32_t GetKey() const { return m_key; }
  // Adds the text unless the list holds it already (without regard to case).
  void AddUnique(const char* text) {
    uint64_t h = prj_stat::FoldedHash64(text);
    if (m_slots.empty()) m_slots.assign(8, Slot{});
    size_t mask = m_slots.size() - 1;
    size_t i = static_cast<size_t>(h * 0x9E3779B97F4A7C15ull >> 32) & mask;
    for (; m_slots[i].index >= 0; i = (i + 1) & mask)
      if (m_slots[i].hash == h && prj_stat::NamesEqual(GetAt(m_slots[i].index), text)) return;
    int index = GetCount();
    if (!Add(text) || GetCount() != index + 1) return;
    m_slots[i] = Slot{h, index};
    if (static_cast<size_t>(index + 1) * 2 > m_slots.size()) Grow();
  }

 private:
  // The texts by folded hash, each slot the index of a text in the list: a long list is not
  // compared name by name.
  struct Slot {
    uint64_t hash = 0;
    int index = -1;
  };
  void Grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(old.size() * 2, Slot{});
    size_t mask = m_slots.size() - 1;
    for (const Slot& s : old) {
      if (s.index < 0) continue;
      size_t i = static_cast<size_t>(s.hash * 0x9E3779B97F4A7C15ull >> 32) & mask;
      while (m_slots[i].index >= 0) i = (i + 1) & mask;
      m_slots[i] = s;
    }
  }

  uint32_t m_key;
  std::vector<Slot> m_slots;
};

class C_IndexResFileList : public C_CUList<C_IndexResFile, C_IndexResFile, 1> {
 public:
  // The list is in key order.
  C_IndexResFile* GetOrInsert(uint32_t key) {
    int lo = 0, hi = GetCount();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (At(mid)->GetKey() < key)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < GetCount() && At(lo)->GetKey() == key) return At(lo);
    auto* n = new C_IndexResFile(key);
    if (lo < GetCount())
      InsertAt(lo, n);
    else
      Add(n);
    return n;
  }
};
