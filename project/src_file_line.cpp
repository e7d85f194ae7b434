// Source-file line references: sorted placement by file (case-blind) and unsigned line number.
#include "project/src_file_line.h"

#include "project/stat_names.h"

int C_SrcFileLine::Compare(const char* fileA, int lineA, const char* fileB, int lineB) {
  int c = prj_stat::CompareNames(fileA, fileB);
  if (c != 0) return c;
  unsigned a = static_cast<unsigned>(lineA), b = static_cast<unsigned>(lineB);
  return a < b ? -1 : (a > b ? 1 : 0);
}

C_SrcFileLineList::C_SrcFileLineList(const C_SrcFileLineList& other) : C_CUList<C_SrcFileLine, I_SrcFileLine, 1>() {
  auto& src = const_cast<C_SrcFileLineList&>(other).Elements();
  for (C_SrcFileLine* e : src) Add(new C_SrcFileLine(*e));
}

int C_SrcFileLineList::AddLine(const char* file, int line, int sorted) {
  if (!file) return 0;
  for (C_SrcFileLine* e : m_elements)
    if (C_SrcFileLine::Compare(e->GetFileName(), e->GetLineNo(), file, line) == 0) return 1;
  auto* r = new C_SrcFileLine(file, line);
  bool ok;
  int n = GetCount();
  auto after = [&](int i) {
    C_SrcFileLine* e = m_elements[static_cast<size_t>(i)];
    return C_SrcFileLine::Compare(file, line, e->GetFileName(), e->GetLineNo()) > 0;
  };
  if (!sorted || n == 0) {
    ok = Add(r);
  } else if (after(0)) {
    if (!after(n - 1)) {
      int low = 0, high = n - 1;
      while (high != low + 1) {
        int mid = (low + high) / 2;
        if (after(mid))
          low = mid;
        else
          high = mid;
      }
      ok = InsertAt(high, r);
    } else {
      ok = Add(r);
    }
  } else {
    ok = InsertAt(0, r);
  }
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
