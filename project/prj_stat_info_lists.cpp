// Statistics lists: clones, title and replacement lookups, equation order, label-call groups, RAM layout.
#include "base/path_text.h"
#include "project/prj_stat_info_lists.h"

#include <cstring>

#include "base/cu_path.h"

namespace {

}  // namespace

// ---- resources ------------------------------------------------------------------------------
I_PrjStatResInfoList* C_PrjStatResInfoList::Clone() { return CloneInto(new C_PrjStatResInfoList(GetOwner(), GetListName())); }

// Appends the names in list order to whatever the caller's list already holds.
int C_PrjStatResInfoList::CollectNames(C_CUStringList* list) {
  if (!list) return 0;
  for (C_PrjStatResInfo* e : Ordered()) list->Add(e->GetName());
  return 1;
}

// Compares only the file name part of each record's name. The name table is keyed by the whole
// name and cannot answer this, hence the scan; if two paths end in the same file name, the first
// in list order wins.
C_PrjStatResInfo* C_PrjStatResInfoList::FindByTitle(const char* text) {
  if (!text) return nullptr;
  for (C_PrjStatResInfo* e : Ordered()) {
    C_CUPath p(e->GetName());
    if (prj_stat::NamesEqual(p.GetFileName().GetString(), text)) return e;
  }
  return nullptr;
}

// Replacement names are not in the name table either, so this scans and returns the first match.
C_PrjStatResInfo* C_PrjStatResInfoList::FindByReplaceName(const char* text) {
  if (!text) return nullptr;
  for (C_PrjStatResInfo* e : Ordered())
    if (prj_stat::NamesEqual(e->GetReplaceName(), text)) return e;
  return nullptr;
}

void C_PrjStatResInfoList::ClearAllReplaceNames() {
  for (C_PrjStatResInfo* e : Ordered()) e->ClearReplaceName();
}

// ---- audio equations ------------------------------------------------------------------------
I_PrjStatAudioEquInfoList* C_PrjStatAudioEquInfoList::Clone() {
  // Copies are appended in their present order, without comparing, so the equation order carries
  // over.
  return CloneInto(new C_PrjStatAudioEquInfoList(GetOwner(), GetListName()));
}

// Orders by equation where the base orders by name. It must not use the base's waiting batch,
// because that is merged by name and would break this order. A record with a blank equation goes
// to the end; one equal to the first goes in front of it.
void C_PrjStatAudioEquInfoList::InsertSortedRecord(C_PrjStatAudioEquInfo* r) {
  std::string key = cu_text::Trimmed(r->GetEquation());
  int n = GetCount();
  // The empty list has to be handled first, as the next tests read elements 0 and n - 1.
  if (n == 0 || key.empty()) {
    Append(r);
  } else if (prj_stat::NameAfter(key.c_str(), Ordered()[0]->GetEquation())) {
    // With a single record the first and last are the same, so this test fails and the search
    // never gets the range 0 to 0.
    if (!prj_stat::NameAfter(key.c_str(), Ordered()[static_cast<size_t>(n - 1)]->GetEquation()))
      InsertBetweenRecord(r, 0, n - 1);
    else
      Append(r);
  } else {
    InsertAtIndex(0, r);
  }
}

// Needs low < high, with the record sorting after low and not after high; with low equal to high
// the loop would not end.
void C_PrjStatAudioEquInfoList::InsertBetweenRecord(C_PrjStatAudioEquInfo* r, int low, int high) {
  if (!r) return;
  // For A, C, E, G and a new D, the range 0 to 3 tries C (low = 1), then E (high = 2), and D goes
  // in at index 2.
  while (high != low + 1) {
    int mid = (low + high) / 2;
    if (prj_stat::NameAfter(r->GetEquation(), Ordered()[static_cast<size_t>(mid)]->GetEquation()))
      low = mid;
    else
      high = mid;
  }
  InsertAtIndex(high, r);
}

C_PrjStatAudioEquInfo* C_PrjStatAudioEquInfoList::FindByEquation(const char* text) {
  if (!text) return nullptr;
  for (C_PrjStatAudioEquInfo* e : Ordered())
    if (prj_stat::NamesEqual(e->GetEquation(), text)) return e;
  return nullptr;
}

C_PrjStatAudioEquInfo* C_PrjStatAudioEquInfoList::FindByReplaceName(const char* text) {
  if (!text) return nullptr;
  for (C_PrjStatAudioEquInfo* e : Ordered())
    if (prj_stat::NamesEqual(e->GetReplaceName(), text)) return e;
  return nullptr;
}

// Records may share a name and differ in equation, so the base's Find by name is not enough. The
// index is written only on a match.
C_PrjStatAudioEquInfo* C_PrjStatAudioEquInfoList::FindByNameAndEquation(const char* name, const char* equation,
                                                                        int* index) {
  if (!name || !equation) return nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    C_PrjStatAudioEquInfo* e = Ordered()[static_cast<size_t>(i)];
    if (prj_stat::NamesEqual(e->GetName(), name) && prj_stat::NamesEqual(e->GetEquation(), equation)) {
      if (index) *index = i;
      return e;
    }
  }
  return nullptr;
}

// A name found with a different equation gets a record of its own instead of having its equation
// overwritten.
C_PrjStatAudioEquInfo* C_PrjStatAudioEquInfoList::AddWithEquation(const char* name, const char* equation,
                                                                  const char* file, int line) {
  if (!name) return nullptr;
  C_PrjStatAudioEquInfo* r = Find(name);
  if (!r || !prj_stat::NamesEqual(r->GetEquation(), equation)) {
    r = new C_PrjStatAudioEquInfo(name, GetOwner());
    // Must come before the insertion, which reads the equation to find the place.
    r->SetEquation(equation);
    InsertSortedRecord(r);
  }
  if (file) r->AddSrcLine(file, line);
  return r;
}

// The index stays valid only while the list is unchanged, so the removal follows the lookup
// directly.
int C_PrjStatAudioEquInfoList::RemoveWithEquation(const char* name, const char* equation) {
  int index = -1;
  C_PrjStatAudioEquInfo* r = FindByNameAndEquation(name, equation, &index);
  return r ? RemoveAndDelete(r, index) : 0;
}

// Neither the equation order nor the name table depends on replacement names, so nothing needs
// re-sorting.
void C_PrjStatAudioEquInfoList::ClearAllReplaceNames() {
  for (C_PrjStatAudioEquInfo* e : Ordered()) e->ClearReplaceName();
}

// ---- label calls ----------------------------------------------------------------------------
I_PrjStatLabelCallInfoList* C_PrjStatLabelCallInfoList::Clone() {
  return CloneInto(new C_PrjStatLabelCallInfoList(GetOwner()));
}

// A new label is placed by its call class. For a known one the kind decides: 0 is applied in
// place, while a class 0 record, or a class 3 record given a kind other than 4, is placed anew.
// Otherwise the record just gains the source line.
C_PrjStatLabelCallInfo* C_PrjStatLabelCallInfoList::AddCall(const char* label, int kind, const char* file, int line) {
  if (!label) return nullptr;
  int index = -1;
  C_PrjStatLabelCallInfo* r = Find(label, &index);
  if (!r) {
    r = new C_PrjStatLabelCallInfo(label, kind, GetOwner());
    InsertByClass(r);
  } else if (kind == 0) {
    r->ApplyCallKind(0);
  } else if (r->GetCallClass() == 0 || (r->GetCallClass() == 3 && kind != 4)) {
    // The class decides the position, so the record leaves the list before its class can change.
    // RemoveAt does not delete it, and its source lines stay.
    RemoveAt(index);
    r->ApplyCallKind(kind);
    InsertByClass(r);
  }
  if (file) r->AddSrcLine(file, line);
  return r;
}

void C_PrjStatLabelCallInfoList::InsertByClass(C_PrjStatLabelCallInfo* r) {
  // The group of a record is its call class. Groups are kept ascending even when earlier or
  // later groups are missing, so a class-1 record never ends up behind a class-2 one.
  int wanted = r->GetCallClass();
  int n = GetCount();
  int start = 0;
  while (start < n && Ordered()[static_cast<size_t>(start)]->GetCallClass() < wanted) ++start;
  // One past the group's last record. For classes 1, 1, 2, 2 and a new class 1 record, start is 0
  // and end is 2, so it lands at index 1 or 2, still ahead of class 2.
  int end = start;
  while (end < n && Ordered()[static_cast<size_t>(end)]->GetCallClass() == wanted) ++end;
  if (end == start)
    InsertAtIndex(start, r);  // an empty group goes where it belongs
  else if (end < n)
    InsertBetweenRecord(r, start, end);  // never before the first record of the group
  else
    Append(r);
}

// ---- sections -------------------------------------------------------------------------------
I_PrjStatSectionInfoList* C_PrjStatSectionInfoList::Clone() { return CloneInto(new C_PrjStatSectionInfoList(GetOwner())); }

// ---- RAM allocations ------------------------------------------------------------------------
I_PrjStatRamAllocateInfoList* C_PrjStatRamAllocateInfoList::Clone() {
  return CloneInto(new C_PrjStatRamAllocateInfoList(GetOwner()));
}

int C_PrjStatRamAllocateInfoList::GetTotalSize() {
  int sum = 0;
  for (C_PrjStatRamAllocateInfo* e : Ordered()) sum += e->GetSize();
  return sum;
}

// Addresses follow from list order, so a record placed in the middle shifts those behind it; hence
// the new layout after a successful change.
I_PrjStatRamAllocateInfo* C_PrjStatRamAllocateInfoList::Add(const char* name, const char* file, int line) {
  I_PrjStatRamAllocateInfo* r = ListBase::Add(name, file, line);
  if (r) Readdress();
  return r;
}

int C_PrjStatRamAllocateInfoList::Remove(const char* name) {
  int r = ListBase::Remove(name);
  if (r) Readdress();
  return r;
}

// Success can mean that the record lost its last line and was deleted, so the layout is redone
// here too.
int C_PrjStatRamAllocateInfoList::RemoveSrcLine(const char* name, const char* file, int line) {
  int r = ListBase::RemoveSrcLine(name, file, line);
  if (r) Readdress();
  return r;
}

// The size counts only when the record is created; an existing record keeps the size it has.
C_PrjStatRamAllocateInfo* C_PrjStatRamAllocateInfoList::AddSized(const char* name, int size, const char* file,
                                                                int line) {
  if (!name) return nullptr;
  C_PrjStatRamAllocateInfo* r = Find(name);
  if (!r) {
    r = new C_PrjStatRamAllocateInfo(name, size, GetOwner());
    InsertSortedRecord(r);
  }
  if (file) r->AddSrcLine(file, line);
  // Needed here because InsertSortedRecord is called directly, not through the Add that lays out
  // the addresses.
  Readdress();
  return r;
}

// Packs the records from address 0 without gaps, with inclusive ends: sizes 2, 1 and 4 give 0 to
// 1, 2 to 2 and 3 to 6. A record of size 0 gets an end one below its start.
void C_PrjStatRamAllocateInfoList::Readdress() {
  int sum = 0;
  for (C_PrjStatRamAllocateInfo* e : Ordered()) {
    e->SetAddress(sum, sum + e->GetSize() - 1);
    sum += e->GetSize();
  }
}
