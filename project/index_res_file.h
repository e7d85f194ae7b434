// C_IndexResFile and C_IndexResFileList: the audio files that define each index value, in key order.
#pragma once

#include <cstdint>

#include "base/cu_list.h"
#include "base/cu_string_list.h"
#include "project/stat_names.h"

class C_IndexResFile : public C_CUStringList, public C_CUItem {
 public:
  explicit C_IndexResFile(uint32_t key) : m_key(key) {}
  uint32_t GetKey() const { return m_key; }
  // Adds the text unless the list holds it already (without regard to case).
  void AddUnique(const char* text) {
    for (int i = 0; i < GetCount(); ++i)
      if (prj_stat::NamesEqual(GetAt(i), text)) return;
    Add(text);
  }

 private:
  uint32_t m_key;
};

class C_IndexResFileList : public C_CUList<C_IndexResFile, C_IndexResFile, 1> {
 public:
  C_IndexResFile* GetOrInsert(uint32_t key) {
    for (int i = 0; i < GetCount(); ++i) {
      C_IndexResFile* e = At(i);
      if (e->GetKey() == key) return e;
      if (e->GetKey() > key) {
        auto* n = new C_IndexResFile(key);
        InsertAt(i, n);
        return n;
      }
    }
    auto* n = new C_IndexResFile(key);
    Add(n);
    return n;
  }
};
