// C_StatNameTable: records by case-blind name in one flat open-addressed array (linear probing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "project/stat_names.h"

// T has GetName(). A slot counts the records of one name and keeps one of them, so a lookup
// needs no key of its own: the kept record's name is the key. The table owns no record.
template <class T>
class C_StatNameTable {
 public:
  struct Slot {
    uint64_t hash = 0;
    T* rep = nullptr;  // null: the slot is free
    // The kept record's name: a lookup compares it without a visit to the record.
    const char* name = nullptr;
    int count = 0;
  };

  Slot* Find(const char* name) {
    if (!name || m_used == 0) return nullptr;
    uint64_t h = prj_stat::FoldedHash64(name);
    for (size_t i = Home(h);; i = (i + 1) & m_mask) {
      Slot& s = m_slots[i];
      if (!s.rep) return nullptr;
      if (s.hash == h && prj_stat::NamesEqual(s.name, name)) return &s;
    }
  }

  // Counts the record under its name.
  void Add(T* r) {
    if (!r) return;
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    const char* name = r->GetName();
    uint64_t h = prj_stat::FoldedHash64(name);
    size_t i = Home(h);
    for (;; i = (i + 1) & m_mask) {
      Slot& s = m_slots[i];
      if (!s.rep) break;
      if (s.hash == h && prj_stat::NamesEqual(s.name, name)) {
        ++s.count;
        return;
      }
    }
    m_slots[i] = Slot{h, r, name, 1};
    ++m_used;
  }

  // Takes one count of the record's name away. When the slot kept r itself, another() gives a
  // record still listed under the name (or null when none is left).
  template <class F>
  void Remove(T* r, F another) {
    if (!r) return;
    Slot* s = Find(r->GetName());
    if (!s) return;
    if (--s->count > 0 && s->rep == r) {
      s->rep = another();
      if (s->rep) s->name = s->rep->GetName();
    }
    if (s->count <= 0 || !s->rep) Erase(static_cast<size_t>(s - m_slots.data()));
  }

  void Clear() {
    m_slots.clear();
    m_mask = 0;
    m_used = 0;
  }

 private:
  size_t Home(uint64_t h) const { return static_cast<size_t>((h * 0x9E3779B97F4A7C15ull) >> 32) & m_mask; }

  void Grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    size_t n = old.empty() ? 16 : old.size() * 2;
    m_slots.assign(n, Slot{});
    m_mask = n - 1;
    for (const Slot& s : old) {
      if (!s.rep) continue;
      size_t i = Home(s.hash);
      while (m_slots[i].rep) i = (i + 1) & m_mask;
      m_slots[i] = s;
    }
  }

  // Backward-shift deletion: later slots of the run move up, so lookups never meet a hole early.
  void Erase(size_t i) {
    size_t j = i;
    for (;;) {
      j = (j + 1) & m_mask;
      if (!m_slots[j].rep) break;
      size_t home = Home(m_slots[j].hash);
      // The entry at j may fill the hole at i when its home is not cyclically within (i, j].
      bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (!between) {
        m_slots[i] = m_slots[j];
        i = j;
      }
    }
    m_slots[i] = Slot{};
    --m_used;
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  size_t m_used = 0;
};
