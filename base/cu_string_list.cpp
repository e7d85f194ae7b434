// C_CUStringList: an owning list of narrow texts with element IDs.
#include "base/cu_string_list.h"

#include <algorithm>

#include "base/mb_text.h"

// Keeps each text in a heap record that this class creates and frees itself. m_list only links the
// records, so removal takes two steps: unlink there, delete here. CopyFrom is RemoveAll followed
// by Append, and Append goes through Add, so copied texts get records and IDs of their own.
bool C_CUStringList::Add(const char* text) {
  _String* s = new _String;
  s->text = text ? text : "";
  s->owner = this;
  return m_list.Add(s);
}

// Moves the cursor of other. It must not be this list, as each Add would give the walk one more
// text to reach.
void C_CUStringList::Append(I_CUStringList* other) {
  if (!other) return;
  other->MoveFirst();
  while (const char* t = other->GetNext()) Add(t);
}

void C_CUStringList::RemoveAll() {
  for (_String* s : m_list.Elements()) delete s;
  m_list.Elements().clear();
  // The records are gone by now; this call resets the ID generator and the cursor.
  m_list.DeleteAll();
}

C_CUStringList& C_CUStringList::CopyFrom(I_CUStringList* other) {
  // Copying from itself would empty the list before it is read.
  if (other == this) return *this;
  RemoveAll();
  Append(other);
  return *this;
}

bool C_CUStringList::InsertAt(int index, const char* text) {
  _String* s = new _String;
  s->text = text ? text : "";
  s->owner = this;
  if (!m_list.InsertAt(index, s)) {
    delete s;
    return false;
  }
  return true;
}

bool C_CUStringList::RemoveAt(int index) {
  _String* s = m_list.RemoveAt(index);
  if (!s) return false;
  delete s;
  return true;
}

int C_CUStringList::GetIDAt(int index) {
  _String* s = m_list.At(index);
  return s ? s->ID : 0;
}

void C_CUStringList::Sort(bool ascending, bool removeDuplicates) {
  auto& v = m_list.Elements();
  // Only pointers are moved, so each text keeps its ID. Equal texts must compare false both ways,
  // as std::sort requires.
  std::sort(v.begin(), v.end(), [ascending](const _String* a, const _String* b) {
    int c = cu_mb::Compare(a->text.c_str(), b->text.c_str());
    return ascending ? c < 0 : c > 0;
  });
  if (removeDuplicates) RemoveDuplicates();
}

void C_CUStringList::RemoveDuplicates() {
  for (int i = 0; i < GetCount(); ++i) {
    const std::string first = m_list.At(i)->text;
    // Runs backwards so that a removal doesn't shift entries still to be checked. Case is ignored
    // and the first copy stays: "A", "b", "a" becomes "A", "b".
    for (int j = GetCount() - 1; j > i; --j) {
      if (cu_mb::CompareNoCase(first.c_str(), m_list.At(j)->text.c_str()) == 0) RemoveAt(j);
    }
  }
}
