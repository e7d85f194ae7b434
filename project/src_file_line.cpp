// Source-file line references: sorted placement by file (case-blind) and unsigned line number.
#include "project/src_file_line.h"

#include <cstring>

#include "project/stat_block_pool.h"
#include "project/stat_names.h"

using LinePool = C_StatBlockPool<sizeof(C_SrcFileLine)>;

void* C_SrcFileLine::operator new(size_t size) {
  return size == sizeof(C_SrcFileLine) ? LinePool::Take() : ::operator new(size);
}

void C_SrcFileLine::operator delete(void* p, size_t size) {
  if (size == sizeof(C_SrcFileLine))
    LinePool::Give(p);
  else
    ::operator delete(p);
}

int C_SrcFileLine::Compare(const char* fileA, int lineA, const char* fileB, int lineB) {
  // The lines of a record mostly name one file, spelt alike.
  int c = fileA && fileB && std::strcmp(fileA, fileB) == 0 ? 0 : prj_stat::CompareNames(fileA, fileB);
  if (c != 0) return c;
  unsigned a = static_cast<unsigned>(lineA), b = static_cast<unsigned>(lineB);
  return a < b ? -1 : (a > b ? 1 : 0);
}

C_SrcFileLineList::C_SrcFileLineList(const C_SrcFileLineList& other) : C_CUList<C_SrcFileLine, I_SrcFileLine, 1>() {
  auto& src = const_cast<C_SrcFileLineList&>(other).Elements();
  for (C_SrcFileLine* e : src) Add(new C_SrcFileLine(*e));
}

int C_SrcFileLineList::AddLine(const char* file, int line, int sorted, bool* fileKnown) {
  if (fileKnown) *fileKnown = false;
  if (!file) return 0;
  int n = GetCount();
  auto cmp = [&](int i) {
    C_SrcFileLine* e = m_elements[static_cast<size_t>(i)];
    return C_SrcFileLine::Compare(file, line, e->GetFileName(), e->GetLineNo());
  };
  int place = n;
  if (sorted) {
    // In a sorted list the same reference can only sit where the new one would go: the first
    // element the new one does not come after, which the halving placement also chooses.
    int lo = 0, hi = n;
    // References mostly come in file and line order: one after the last goes at the end, where
    // the search would also end.
    if (n > 0 && cmp(n - 1) > 0) lo = hi;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (cmp(mid) > 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (fileKnown) {
      auto sameFile = [&](int i) { return prj_stat::NamesEqual(m_elements[static_cast<size_t>(i)]->GetFileName(), file); };
      *fileKnown = (lo < n && sameFile(lo)) || (lo > 0 && sameFile(lo - 1));
    }
    if (lo < n && cmp(lo) == 0) return 1;
    place = lo;
  } else {
    if (fileKnown) *fileKnown = HasFile(file);
    for (int i = 0; i < n; ++i)
      if (cmp(i) == 0) return 1;
  }
  // Three pointers fit the smallest block the allocator hands out anyway.
  if (m_elements.capacity() == 0) m_elements.reserve(3);
  auto* r = new C_SrcFileLine(file, line);
  bool ok = place >= n ? Add(r) : InsertAt(place, r);
  if (!ok) {
    delete r;
    return 0;
  }
  return 1;
}

int C_SrcFileLineList::RemoveLine(const char* file, int line) {
  if (!file) return 0;
  for (int i = 0; i < GetCount(); ++i) {
    C_SrcFileLine* e = m_elements[static_cast<size_t>(i)];
    if (C_SrcFileLine::Compare(e->GetFileName(), e->GetLineNo(), file, line) == 0) {
      delete RemoveAt(i);
      return 1;
    }
  }
  return 0;
}

bool C_SrcFileLineList::HasFile(const char* file) {
  for (C_SrcFileLine* e : m_elements)
    if (prj_stat::NamesEqual(e->GetFileName(), file)) return true;
  return false;
}
