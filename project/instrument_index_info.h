// C_InstrumentIndexInfo: the 256 instrument index numbers of a melody project and their files.
#pragma once

#include "base/cu_element_list.h"
#include "base/cu_ini_file.h"
#include "base/cu_list.h"

// Ties instrument files to index numbers through one table, with each file carrying an opaque data
// pointer for the caller. Callers assign indexes by file, look them up in either direction, and
// save or load the whole assignment through an ini store.
class I_InstrumentIndexInfo {
 public:
  virtual int SetFileIndexes(I_CUElementList<int>* indexList, const char* file, void* data) = 0;
  virtual int SetFileIndex(unsigned index, const char* file, void* data) = 0;
  virtual int SetFileData(const char* file, void* data) = 0;
  virtual int GetFileIndexes(const char* file, I_CUElementList<int>* outList, void** outData) = 0;
  virtual const char* GetFileByIndex(unsigned index, void** outData) = 0;
  virtual int IsIndexUsed(unsigned index) = 0;
  virtual ~I_InstrumentIndexInfo() = default;
  virtual int Save(I_CUIniFile* store) = 0;
  virtual int Load(I_CUIniFile* store) = 0;
};

class C_InstrumentIndexInfo final : public I_InstrumentIndexInfo {
 public:
  // One entry per file name, shared by all the table slots that name it, so setting data once is
  // seen from each of its indexes.
  struct C_InstrumentInfo : public C_CUItem {
    C_CUString fileName;
    void* data = nullptr;
  };
  static constexpr int kIndexCount = 256;

  C_InstrumentIndexInfo() : m_sectionName("Instrument Index Info") {}

  int SetFileIndexes(I_CUElementList<int>* indexList, const char* file, void* data) override;
  int SetFileIndex(unsigned index, const char* file, void* data) override;
  int SetFileData(const char* file, void* data) override;
  int GetFileIndexes(const char* file, I_CUElementList<int>* outList, void** outData) override;
  const char* GetFileByIndex(unsigned index, void** outData) override;
  // The range test comes first, so an index of 256 or more answers 0 without reading the table.
  int IsIndexUsed(unsigned index) override { return index < kIndexCount && m_table[index] ? 1 : 0; }
  int Save(I_CUIniFile* store) override;
  int Load(I_CUIniFile* store) override;

  // No files, every table entry empty.
  void Clear();
  int GetFileCount() { return m_files.GetCount(); }

 private:
  C_InstrumentInfo* FindFile(const char* file);
  C_InstrumentInfo* FindOrAdd(const char* file);

  C_CUList<C_InstrumentInfo, C_InstrumentInfo, 1> m_files;
  // Points into m_files; null marks an unused index. Removing an entry there requires clearing its
  // slots here.
  C_InstrumentInfo* m_table[kIndexCount] = {};
  C_CUString m_sectionName;
};
