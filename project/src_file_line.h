// Source-file line references of statistics records: C_SrcFileLine and its sorted list.
#pragma once

#include "base/cu_list.h"
#include "base/cu_string.h"

class I_SrcFileLine {
 public:
  virtual const char* GetFileName() = 0;
  virtual int GetLineNo() = 0;
  virtual ~I_SrcFileLine() = default;
};

class C_SrcFileLine final : public C_CUItem, public I_SrcFileLine {
 public:
  C_SrcFileLine(const char* file, int line) : m_fileName(file), m_lineNo(line) {}
  C_SrcFileLine(const C_SrcFileLine& other) : C_CUItem(), I_SrcFileLine(), m_fileName(other.m_fileName), m_lineNo(other.m_lineNo) {}
  C_SrcFileLine& operator=(const C_SrcFileLine&) = delete;

  const char* GetFileName() override { return m_fileName.GetString(); }
  int GetLineNo() override { return m_lineNo; }

  // Reference order: file name without regard to case, then line number as unsigned.
  static int Compare(const char* fileA, int lineA, const char* fileB, int lineB);

  // References come and go by the ten thousand with their model, so they live in a block pool.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

 private:
  C_CUString m_fileName;
  int m_lineNo;
};

class C_SrcFileLineList : public C_CUList<C_SrcFileLine, I_SrcFileLine, 1> {
 public:
  C_SrcFileLineList() = default;
  C_SrcFileLineList(const C_SrcFileLineList& other);
  C_SrcFileLineList& operator=(const C_SrcFileLineList&) = delete;

  // fileKnown (may be null) tells whether a line of the same file was listed before the call.
  int AddLine(const char* file, int line, int sorted, bool* fileKnown = nullptr);
  int RemoveLine(const char* file, int line);
  // True when some reference names the file (without regard to case).
  bool HasFile(const char* file);
};
