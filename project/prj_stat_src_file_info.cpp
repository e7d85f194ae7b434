// Source-file index: sorted per-kind record lists, registration, unlinking and file removal.
#include "project/prj_stat_src_file_info.h"

#include <type_traits>

#include "project/stat_names.h"

namespace {

C_SrcFileLineList* LinesOf(I_PrjStatResInfo* r) { return r->GetSrcLineList(); }
C_SrcFileLineList* LinesOf(I_PrjStatAudioEquInfo* r) { return r->GetSrcLineList(); }
template <class I>
C_SrcFileLineList* LinesOf(I* r) {
  void* info = nullptr;
  if (!r->QueryInfo(kStatInfo, &info) || !info) return nullptr;
  return static_cast<I_PrjStatResUIDInfoEx*>(static_cast<I_PrjStatResUIDInfo*>(info))->GetSrcLineList();
}

template <class I>
void StripLines(C_CUElementList<I*>& list, const char* file) {
  for (int i = 0; i < list.GetCount(); ++i) {
    I* r = nullptr;
    if (!list.GetAt(i, &r) || !r) continue;
    C_SrcFileLineList* lines = LinesOf(r);
    if (!lines) continue;
    for (int k = lines->GetCount() - 1; k >= 0; --k) {
      C_SrcFileLine* l = lines->At(k);
      if (l && prj_stat::NamesEqual(l->GetFileName(), file)) delete lines->RemoveAt(k);
    }
  }
}

}  // namespace

template <class I>
void C_PrjStatSrcFileInfo::Place(C_CUElementList<I*>& list, I* r) {
  if (!r) return;
  int n = list.GetCount();
  if (n == 0) {
    list.Add(r);
    return;
  }
  auto nameAt = [&](int i) {
    I* e = nullptr;
    list.GetAt(i, &e);
    return e ? e->GetName() : "";
  };
  const char* name = r->GetName();
  // The list is in name order, so a record already there sits among the names equal to its own.
  int lo = 0, hi = n;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (prj_stat::CompareNames(nameAt(mid), name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (int i = lo; i < n && prj_stat::NamesEqual(nameAt(i), name); ++i) {
    I* e = nullptr;
    if (list.GetAt(i, &e) && e == r) return;
  }
  // Equations may be renamed after they were placed, so their lists are also searched in full.
  if constexpr (std::is_same_v<I, I_PrjStatAudioEquInfo>) {
    for (int i = 0; i < n; ++i) {
      I* e = nullptr;
      if (list.GetAt(i, &e) && e == r) return;
    }
  }
  // The halving search of the stored order ends at the same place as this lower bound: in
  // front of the first name that the new one does not come after.
  if (lo >= n)
    list.Add(r);
  else
    list.InsertAt(lo, r);
}

template <class I>
int C_PrjStatSrcFileInfo::Take(C_CUElementList<I*>& list, I* r) {
  for (int i = 0; i < list.GetCount(); ++i) {
    I* e = nullptr;
    if (list.GetAt(i, &e) && e == r) {
      list.RemoveAt(i);
      break;
    }
  }
  return 1;
}

int C_PrjStatSrcFileInfo::DetachAll() {
  const char* file = m_name.GetString();
  StripLines(m_res, file);
  StripLines(m_equ, file);
  StripLines(m_label, file);
  StripLines(m_section, file);
  return 1;
}

C_PrjStatSrcFileInfo* C_PrjStatSrcFileInfoList::FindFile(const char* name) {
  if (!name) return nullptr;
  auto* slot = m_byName.Find(name);
  return slot ? slot->rep : nullptr;
}

C_PrjStatSrcFileInfo* C_PrjStatSrcFileInfoList::FindOrMake(const char* file) {
  if (!file) return nullptr;
  C_PrjStatSrcFileInfo* e = FindFile(file);
  if (e) return e;
  e = new C_PrjStatSrcFileInfo(file);
  Add(e);
  m_byName.Add(e);
  return e;
}

int C_PrjStatSrcFileInfoList::DropIfUnreferenced(C_PrjStatSrcFileInfo* entry) {
  // An entry stays while any record of any kind still refers to the file, so the index never
  // loses a file that label-call, section or RAM records name.
  if (!entry->IsUnreferenced()) return 1;
  if (!RemoveById(entry->GetID())) return 0;
  m_byName.Remove(entry, [] { return static_cast<C_PrjStatSrcFileInfo*>(nullptr); });
  delete entry;
  return 1;
}

#define STAT_INDEX_KIND(I, AddFn, RemoveFn)                                \
  int C_PrjStatSrcFileInfoList::Register(const char* file, I* r) {       \
    C_PrjStatSrcFileInfo* e = FindOrMake(file);                          \
    if (!e) return 0;                                                    \
    e->AddFn(r);                                                         \
    return 1;                                                            \
  }                                                                      \
  int C_PrjStatSrcFileInfoList::Unlink(const char* file, I* r) {         \
    C_PrjStatSrcFileInfo* e = FindFile(file);                            \
    if (!e) return 1;                                                    \
    e->RemoveFn(r);                                                      \
    return DropIfUnreferenced(e);                                        \
  }

STAT_INDEX_KIND(I_PrjStatResInfo, AddResRef, RemoveResRef)
STAT_INDEX_KIND(I_PrjStatAudioEquInfo, AddAudioEquRef, RemoveAudioEquRef)
STAT_INDEX_KIND(I_PrjStatLabelCallInfo, AddLabelCallRef, RemoveLabelCallRef)
STAT_INDEX_KIND(I_PrjStatSectionInfo, AddSectionRef, RemoveSectionRef)
STAT_INDEX_KIND(I_PrjStatRamAllocateInfo, AddRamAllocateRef, RemoveRamAllocateRef)
#undef STAT_INDEX_KIND

int C_PrjStatSrcFileInfoList::RemoveFile(const char* name) {
  C_PrjStatSrcFileInfo* e = FindFile(name);
  if (!e) return 1;
  e->DetachAll();
  m_byName.Remove(e, [] { return static_cast<C_PrjStatSrcFileInfo*>(nullptr); });
  RemoveById(e->GetID());
  delete e;
  return 1;
}
