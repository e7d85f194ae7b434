// Instrument index: files by index number, kept as numbered lists in "Instrument Index Info".
#include "project/instrument_index_info.h"

#include <cstdlib>

#include "project/stat_names.h"

// Keeps one entry per file name in m_files and a 256-slot table whose slots point at those
// entries, so a file can hold many index numbers while an index has at most one file, the last one
// set. The setters go through FindOrAdd or FindFile and then fill slots; the getters scan or read
// the table. Save turns the table into one numbered list per file, and Load clears everything and
// rebuilds it. The data pointers are not stored, so they are null after Load until set again.
C_InstrumentIndexInfo::C_InstrumentInfo* C_InstrumentIndexInfo::FindFile(const char* file) {
  if (!file) return nullptr;
  for (C_InstrumentInfo* f : m_files.Elements())
    if (prj_stat::NamesEqual(f->fileName.GetString(), file)) return f;
  return nullptr;
}

C_InstrumentIndexInfo::C_InstrumentInfo* C_InstrumentIndexInfo::FindOrAdd(const char* file) {
  C_InstrumentInfo* f = FindFile(file);
  if (f) return f;
  f = new C_InstrumentInfo;
  f->fileName.Assign(file);
  m_files.Add(f);
  return f;
}

void C_InstrumentIndexInfo::Clear() {
  m_files.DeleteAll();
  // The slots point at entries of m_files, so they must not survive the emptying of that list.
  for (auto& e : m_table) e = nullptr;
}

// Adds to the indexes the file already has. A null list still registers the file and its data.
int C_InstrumentIndexInfo::SetFileIndexes(I_CUElementList<int>* indexList, const char* file, void* data) {
  C_InstrumentInfo* f = FindOrAdd(file);
  f->data = data;
  if (!indexList) return 1;
  for (int i = 0; i < indexList->GetCount(); ++i) {
    int v = 0;
    // Numbers outside 0 to 255 are skipped without failing the call.
    if (indexList->GetAt(i, &v) && v >= 0 && v < kIndexCount) m_table[v] = f;
  }
  return 1;
}

int C_InstrumentIndexInfo::SetFileIndex(unsigned index, const char* file, void* data) {
  // Tested before FindOrAdd, so a bad index does not leave a new file entry behind.
  if (index >= kIndexCount) return 0;
  C_InstrumentInfo* f = FindOrAdd(file);
  f->data = data;
  m_table[index] = f;
  return 1;
}

int C_InstrumentIndexInfo::SetFileData(const char* file, void* data) {
  C_InstrumentInfo* f = FindFile(file);
  if (!f) return 0;
  f->data = data;
  return 1;
}

// Appends the indexes in rising order without emptying outList first. A known file with no index
// still returns 1.
int C_InstrumentIndexInfo::GetFileIndexes(const char* file, I_CUElementList<int>* outList, void** outData) {
  C_InstrumentInfo* f = FindFile(file);
  if (!f) return 0;
  for (int i = 0; i < kIndexCount; ++i)
    if (m_table[i] == f && outList) outList->Add(i);
  if (outData) *outData = f->data;
  return 1;
}

// The text belongs to the file entry and is valid only until Clear or Load. For an empty slot
// outData is left alone.
const char* C_InstrumentIndexInfo::GetFileByIndex(unsigned index, void** outData) {
  if (index >= kIndexCount || !m_table[index]) return nullptr;
  if (outData) *outData = m_table[index]->data;
  return m_table[index]->fileName.GetString();
}

int C_InstrumentIndexInfo::Save(I_CUIniFile* store) {
  if (!store) return 0;
  const char* section = m_sectionName.GetString();
  C_CUStringList names;
  int n = 1;
  for (C_InstrumentInfo* f : m_files.Elements()) {
    names.Add(f->fileName.GetString());
    C_CUStringList indexes;
    for (int i = 0; i < kIndexCount; ++i)
      if (m_table[i] == f) {
        C_CUString t;
        t.Format("%d", i);
        indexes.Add(t.GetString());
      }
    C_CUString prefix;
    // The number is the file's 1-based place in the name list. If the second file holds 5 and 9,
    // "InstrumentFile2_Index" gets those two.
    prefix.Format("InstrumentFile%d_Index", n++);
    if (!store->SetStringList(section, prefix.GetString(), &indexes, 1, 0)) return 0;
  }
  return store->SetStringList(section, "InstrumentFile", &names, 1, 0) ? 1 : 0;
}

int C_InstrumentIndexInfo::Load(I_CUIniFile* store) {
  // Done before the store is checked, so a failed load leaves the index empty.
  Clear();
  if (!store) return 0;
  const char* section = m_sectionName.GetString();
  I_CUStringList* got = store->GetStringList(section, "InstrumentFile", 0, 0);
  if (!got || got->GetCount() == 0) return 0;
  C_CUStringList names(got);  // the store reuses its list on the next read
  for (int n = 1; n <= names.GetCount(); ++n) {
    auto* f = new C_InstrumentInfo;
    f->fileName.Assign(names.GetAt(n - 1));
    m_files.Add(f);
    C_CUString prefix;
    prefix.Format("InstrumentFile%d_Index", n);
    I_CUStringList* idx = store->GetStringList(section, prefix.GetString(), 0, 0);
    for (int i = 0; idx && i < idx->GetCount(); ++i) {
      int v = std::atoi(idx->GetAt(i));
      if (v >= 0 && v < kIndexCount) m_table[v] = f;
    }
  }
  return 1;
}
