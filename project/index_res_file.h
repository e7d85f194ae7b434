// C_IndexResFile and C_IndexResFileList: the audio files that define each index value, in key order.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "base/cu_list.h"
#include "base/cu_string_list.h"
#include "project/stat_names.h"

class C_IndexResFile : public C_CUStringList, public C_CUItem {
 public:
  explicit C_IndexResFile(uint32_t key) : m_key(key) {}
  uint32_t GetKey() const { return m_key; }
  // Adds the text unless the list holds it already (without regard to case).
  void AddUnique(const char* text) {
    if (m_seen.find(prj_stat::RawName{text}) != m_seen.end()) return;
    m_seen.insert(prj_stat::FoldName(text));
    Add(text);
  }

 private:
  uint32_t m_key;
  // The folded forms of the texts, so a long list is not compared name by name.
  std::unordered_set<std::string, prj_stat::FoldedHash, prj_stat::FoldedEqual> m_seen;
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
