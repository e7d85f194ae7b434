// C_PrjStatInfoReport: the plain-text build report (".rpt") written from the hub's statistics.
#pragma once

#include <cstdio>
#include <string>

#include "platform/core/wintypes.h"
#include "project/index_res_file.h"
#include "project/module_stat_info_interfaces.h"

class C_PrjStatInfoReport {
 public:
  explicit C_PrjStatInfoReport(int linearAddresses) : m_bLinear(linearAddresses) {}
  virtual ~C_PrjStatInfoReport() = default;

  // flags bit 0: resource allocation, bit 1: section allocation. 1 on success.
  int WriteReport(HWND window, const char* chip, const char* projectPath, const char* reportPath,
                  I_ModuleStatInfoMgr* mgr, int flags);

  // The time printed in the header (the local time when not set).
  void SetBuiltTime(const SYSTEMTIME& time) {
    m_time = time;
    m_bTimeSet = true;
  }

  static bool IsPinChip(const char* chip);

 protected:
  virtual void WriteHeaderExtra(FILE* file) { (void)file; }
  virtual void WriteAudioFiles(I_CUElementList<I_PrjStatResInfo*>* resList, FILE* file);
  virtual void WriteAudioEquations(const char* sourceName, I_CUElementList<I_PrjStatAudioEquInfo*>* equList,
                                   FILE* file);
  virtual void WriteSourceFileSection(I_ModuleStatInfoMgr* mgr, FILE* file);
  virtual void WriteResourceAllocation(I_ModuleStatInfoMgr* mgr, FILE* file);
  virtual void WriteSectionAllocation(I_ModuleStatInfoMgr* mgr, FILE* file);
  virtual void WriteAllocationEntry(I_PrjStatResUIDInfo* info, const char* name, const char* replaceName, FILE* file);

 private:
  struct Indexes {
    C_IndexResFileList events, instruments, drums, pins;
  };
  void WriteHeader(FILE* f, const char* chip, const char* projectPath);
  void WriteResourceBlock(FILE* f, I_PrjStatResInfo* r, Indexes& idx);
  // These add their lines to the block's text.
  void WriteFileEvents(std::string& out, I_PrjStatResInfo* r, const char* name, Indexes& idx);
  void WriteFileInstruments(std::string& out, I_PrjStatResInfo* r, const char* name, Indexes& idx);
  void WriteFilePins(std::string& out, I_PrjStatResInfo* r, const char* name, Indexes& idx);
  void WritePowerSavingRatio(FILE* f, const char* chip, I_ModuleStatInfoMgr* mgr);
  void WriteIndexSection(FILE* f, C_IndexResFileList& list, const char* kind, bool events);
  // ROM sizes by category of the resource records.
  struct RomTotals {
    int speech = 0, midi = 0, ins = 0;
    bool known = false;
    DWORD lastType = 0, lastCat = 0;
  };
  // Stores the record's ROM size (the sum of its placements) and counts it in its category.
  void AddRomSize(I_PrjStatResInfo* r, RomTotals& totals);
  void WriteRomTotals(FILE* f, const RomTotals& totals);

  int m_bLinear;
  SYSTEMTIME m_time{};
  bool m_bTimeSet = false;
  // Per report run.
  HWND m_window = nullptr;
  I_SrcEventIndexInfo* m_pUserCmd = nullptr;
  bool m_bPinChip = false;
  bool m_bListEvents = true;
  int m_nEventLimit = 255;
};
