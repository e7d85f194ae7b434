// The five statistics lists: resources, audio equations, label calls, sections and RAM allocations.
#pragma once

#include "project/prj_stat_audio_equ_info.h"
#include "project/prj_stat_info_list_base.h"
#include "project/prj_stat_label_call_info.h"
#include "project/prj_stat_ram_allocate_info.h"
#include "project/prj_stat_res_info.h"
#include "project/prj_stat_section_info.h"

class C_PrjStatResInfoList
    : public C_PrjStatInfoListBase<I_PrjStatResInfoList, C_PrjStatResInfo, I_PrjStatResInfo> {
 public:
  C_PrjStatResInfoList(C_PrjStatSrcFileInfoList* owner, const char* name) : C_PrjStatInfoListBase(owner, name) {}

  I_PrjStatResInfoList* Clone() override;
  int CollectNames(C_CUStringList* list) override;
  // First record whose name without folder and extension equals the text.
  C_PrjStatResInfo* FindByTitle(const char* text);
  C_PrjStatResInfo* FindByReplaceName(const char* text);
  void ClearAllReplaceNames();
};

class C_PrjStatAudioEquInfoList
    : public C_PrjStatInfoListBase<I_PrjStatAudioEquInfoList, C_PrjStatAudioEquInfo, I_PrjStatAudioEquInfo> {
 public:
  // Equation records may be renamed, so names are always looked up in the list itself.
  C_PrjStatAudioEquInfoList(C_PrjStatSrcFileInfoList* owner, const char* name)
      : C_PrjStatInfoListBase(owner, name, false) {}

  I_PrjStatAudioEquInfoList* Clone() override;
  // Ordered by the equation text, not the name.
  void InsertSortedRecord(C_PrjStatAudioEquInfo* r) override;
  void InsertBetweenRecord(C_PrjStatAudioEquInfo* r, int low, int high) override;

  C_PrjStatAudioEquInfo* FindByEquation(const char* text);
  C_PrjStatAudioEquInfo* FindByReplaceName(const char* text);
  C_PrjStatAudioEquInfo* FindByNameAndEquation(const char* name, const char* equation, int* index = nullptr);
  C_PrjStatAudioEquInfo* AddWithEquation(const char* name, const char* equation, const char* file, int line);
  int RemoveWithEquation(const char* name, const char* equation);
  void ClearAllReplaceNames();
};

class C_PrjStatLabelCallInfoList
    : public C_PrjStatInfoListBase<I_PrjStatLabelCallInfoList, C_PrjStatLabelCallInfo, I_PrjStatLabelCallInfo> {
 public:
  explicit C_PrjStatLabelCallInfoList(C_PrjStatSrcFileInfoList* owner)
      : C_PrjStatInfoListBase(owner, "Label Call Info") {}

  I_PrjStatLabelCallInfoList* Clone() override;
  C_PrjStatLabelCallInfo* AddCall(const char* label, int kind, const char* file, int line);
  // Places a record in the group of its call class; the groups stay in the order 0, 1, 2, 3.
  void InsertByClass(C_PrjStatLabelCallInfo* r);
};

class C_PrjStatSectionInfoList
    : public C_PrjStatInfoListBase<I_PrjStatSectionInfoList, C_PrjStatSectionInfo, I_PrjStatSectionInfo> {
 public:
  explicit C_PrjStatSectionInfoList(C_PrjStatSrcFileInfoList* owner) : C_PrjStatInfoListBase(owner, "Section Info") {}
  I_PrjStatSectionInfoList* Clone() override;
};

class C_PrjStatRamAllocateInfoList
    : public C_PrjStatInfoListBase<I_PrjStatRamAllocateInfoList, C_PrjStatRamAllocateInfo, I_PrjStatRamAllocateInfo> {
  using ListBase = C_PrjStatInfoListBase<I_PrjStatRamAllocateInfoList, C_PrjStatRamAllocateInfo, I_PrjStatRamAllocateInfo>;

 public:
  explicit C_PrjStatRamAllocateInfoList(C_PrjStatSrcFileInfoList* owner)
      : C_PrjStatInfoListBase(owner, "RAM Allocate Info") {}

  I_PrjStatRamAllocateInfoList* Clone() override;
  int GetTotalSize() override;
  I_PrjStatRamAllocateInfo* Add(const char* name, const char* file, int line) override;
  int Remove(const char* name) override;
  int RemoveSrcLine(const char* name, const char* file, int line) override;
  C_PrjStatRamAllocateInfo* AddSized(const char* name, int size, const char* file, int line);
  // Lays the allocations back to back from address 0 in list order.
  void Readdress();
};
