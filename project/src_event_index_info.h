// C_SrcEventIndexInfo: where the source events of one kind ("UserCmd", "Instrument") are indexed.
#pragma once

#include "base/cu_ini_file.h"
#include "project/module_stat_info_interfaces.h"

class C_SrcEventIndexInfo final : public I_SrcEventIndexInfo {
 public:
  explicit C_SrcEventIndexInfo(const char* name) : m_name(name) {}

  const char* GetSrcFile() override { return m_srcFile.GetString(); }
  int GetSrcLineNo() override { return m_lineNo; }
  int GetMaxIndexNo() override { return m_maxIndex; }

  void Reset() { Set("", 0, -1); }
  void Set(const char* file, int line, int maxIndex) {
    m_srcFile.Assign(file);
    m_lineNo = line;
    m_maxIndex = maxIndex;
  }
  // "%sSrcFile", "%sSrcLineNo" and "%sMaxIndexNo" of section "BuildOption"; false at the first refused write.
  bool Save(I_CUIniFile* store);

 private:
  C_CUString m_name;
  C_CUString m_srcFile;
  int m_lineNo = 0;
  int m_maxIndex = -1;
};
