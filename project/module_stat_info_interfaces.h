// Interfaces of the module statistics and information hub and of its small statistics parts.
#pragma once

#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "project/extend_interface.h"
#include "project/prj_stat_interfaces.h"
#include "project/res_info.h"

// Part numbers of QueryPart.
enum : int {
  // Parts 1 and 4 are two interface views of the same hub object. With two base classes their
  // addresses differ, so a pointer got under one number must not be cast to the type of the other.
  kPartHub = 1,
  kPartResInfoManipulator = 2,
  // The hub answers 3 and 6 with the same object and the same interface type, so either number
  // will do.
  kPartKestrulInfo = 3,
  kPartHub2 = 4,
  kPartInstrumentIndex = 5,
  kPartKestrulInfo2 = 6,
  kPartSynthLibConfig = 7,
  kPartLumetraPinMap = 8,
  kPartExtStorage = 9,
  // Parts 10 and 11 are untyped pointers attached from outside. The hub reports success for them
  // even while nothing is attached, so the pointer itself has to be tested.
  kPartAttached10 = 10,
  kPartAttached11 = 11,
  kPartIRProtocols = 12,
  // The hub has no case of its own for 256 and 257. It passes them to the extend-info agent, and
  // without an agent the query fails.
  kPartKestrulExtendInfo = 256,
  kPartSvExtendInfoAgent = 257,
};

// Read-only view of a recorded source position and the highest index that goes with it. The values
// are changed through the hub's Set and Reset methods, not through this interface.
class I_SrcEventIndexInfo {
 public:
  virtual const char* GetSrcFile() = 0;
  virtual int GetSrcLineNo() = 0;
  virtual int GetMaxIndexNo() = 0;
  virtual ~I_SrcEventIndexInfo() = default;
};

class I_ModuleStatInfoMgr {
 public:
  virtual I_PrjStatResInfo* AddResInfo(const char* name, const char* file, int line) = 0;
  virtual I_PrjStatAudioEquInfo* AddAudioEquInfo(const char* name, const char* file, int line) = 0;
  virtual void SetUserText1(const char* text) = 0;
  virtual const char* GetUserText1() = 0;
  virtual void SetUserText2(const char* text) = 0;
  virtual const char* GetUserText2() = 0;
  virtual I_PrjStatResInfo* FindResInfo(const char* name) = 0;
  virtual I_PrjStatResInfoList* GetResInfoList() = 0;
  virtual I_PrjStatAudioEquInfoList* GetAudioEquInfoList() = 0;
  virtual void SetUserValue(int value) = 0;
  virtual int GetUserValue() = 0;
  // Returns 1 when the file entry was removed and 0 when it was not. A successful removal also
  // purges statistics lists, so entry pointers fetched earlier should be looked up again.
  virtual int RemoveSrcFileInfo(const char* name) = 0;
  virtual I_PrjStatSrcFileInfo* FindSrcFileInfo(const char* name) = 0;
  virtual I_CUList<I_PrjStatSrcFileInfo>* GetSrcFileInfoList() = 0;
  virtual I_PrjStatAudioEquInfo* FindAudioEquInfo(const char* name) = 0;
  virtual I_PrjStatAudioEquInfo* FindAudioEquInfoByEquation(const char* text) = 0;
  virtual void ResetUserCmdIndex() = 0;
  virtual void SetUserCmdIndex(const char* file, int line, int maxIndex) = 0;
  virtual I_SrcEventIndexInfo* GetUserCmdIndex() = 0;
  virtual int SaveUserCmdIndex(I_CUIniFile* store) = 0;
  // Matches against the title, whereas FindResInfo matches against the entry's name; the two
  // lookups can give different results for the same text.
  virtual I_PrjStatResInfo* FindResInfoByName(const char* title) = 0;
  virtual void ClearReplaceNames() = 0;
  virtual int QueryPart(int number, void** out) = 0;
  virtual I_PrjStatResInfo* FindResInfoByReplaceName(const char* name) = 0;
  virtual I_PrjStatAudioEquInfo* FindAudioEquInfoByReplaceName(const char* name) = 0;
  // Adds to the caller's list without emptying it first, so several calls with one list build a
  // union of file names.
  virtual int CollectSrcFileNames(const char* file, C_CUStringList* list) = 0;
  virtual int RemoveResInfo(const char* name) = 0;
  virtual int RemoveResInfoSrcLine(const char* name, const char* file, int line) = 0;
  virtual int RemoveAudioEquInfo(const char* name) = 0;
  virtual int RemoveAudioEquInfoSrcLine(const char* name, const char* file, int line) = 0;
  // Clears the recorded source position and the instrument index data together, whereas
  // SetInstrumentIndex changes just the position.
  virtual void ResetInstrumentIndex() = 0;
  virtual void SetInstrumentIndex(const char* file, int line, int maxIndex) = 0;
  virtual I_SrcEventIndexInfo* GetInstrumentIndex() = 0;
  virtual int SaveInstrumentIndex(I_CUIniFile* store) = 0;
  virtual int GetSysClockFreq() = 0;
  virtual void SetSysClockFreq(int hz) = 0;
  virtual ~I_ModuleStatInfoMgr() = default;
};

// Second interface of the same hub, adding lookups by name plus equation, statistics for label
// calls, sections and RAM allocations, and the slots for objects attached from outside. Code
// holding the first interface reaches it with QueryPart and kPartHub2.
class I_ModuleStatInfoMgr2 {
 public:
  virtual int QueryPart(int number, void** out) = 0;
  virtual I_PrjStatAudioEquInfo* AddAudioEquInfoWithEquation(const char* name, const char* equation, const char* file,
                                                             int line) = 0;
  virtual I_PrjStatAudioEquInfo* FindAudioEquInfoByNameAndEquation(const char* name, const char* equation) = 0;
  virtual int RemoveAudioEquInfoByNameAndEquation(const char* name, const char* equation) = 0;
  virtual I_PrjStatLabelCallInfo* AddLabelCallInfo(const char* label, int kind, const char* file, int line) = 0;
  virtual int RemoveLabelCallInfo(const char* label) = 0;
  virtual int RemoveLabelCallInfoSrcLine(const char* label, const char* file, int line) = 0;
  virtual I_PrjStatLabelCallInfo* FindLabelCallInfo(const char* label) = 0;
  virtual I_PrjStatLabelCallInfoList* GetLabelCallInfoList() = 0;
  virtual I_PrjStatSectionInfo* AddSectionInfo(const char* name, const char* file, int line) = 0;
  virtual int RemoveSectionInfo(const char* name) = 0;
  virtual int RemoveSectionInfoSrcLine(const char* name, const char* file, int line) = 0;
  virtual I_PrjStatSectionInfo* FindSectionInfo(const char* name) = 0;
  virtual I_PrjStatSectionInfoList* GetSectionInfoList() = 0;
  virtual I_PrjStatRamAllocateInfo* AddRamAllocateInfo(const char* name, int size, const char* file, int line) = 0;
  virtual int RemoveRamAllocateInfo(const char* name) = 0;
  virtual int RemoveRamAllocateInfoSrcLine(const char* name, const char* file, int line) = 0;
  virtual I_PrjStatRamAllocateInfo* FindRamAllocateInfo(const char* name) = 0;
  virtual I_PrjStatRamAllocateInfoList* GetRamAllocateInfoList() = 0;
  virtual void SetExtendInfoAgent(I_ExtendInterface* agent) = 0;
  // Hands back the attached pointer and empties the slot, so a second call returns null. The same
  // holds for the two attached parts below.
  virtual I_ExtendInterface* TakeExtendInfoAgent() = 0;
  virtual void SetAttachedPart10(void* object) = 0;
  virtual void* TakeAttachedPart10() = 0;
  virtual void SetAttachedPart11(void* object) = 0;
  virtual void* TakeAttachedPart11() = 0;
  virtual ~I_ModuleStatInfoMgr2() = default;
};

// Moves data between the statistics and an I_ResInfo object supplied by the caller: filling looks
// the entry up by title, while storing also takes the source file and line to record.
class I_ResInfoManipulator {
 public:
  virtual int FillResInfo(const char* title, I_ResInfo* resInfo) = 0;
  virtual int StoreResInfo(I_ResInfo* resInfo, const char* file, int line) = 0;
  virtual ~I_ResInfoManipulator() = default;
};

// Offers resource and audio-equation operations like those of the hub for external storage. It has
// a QueryPart of the same shape, which lets the Part helper below accept it as a hub.
class I_ExtStorageInfoMgr {
 public:
  virtual int QueryPart(int id, void** out) = 0;
  virtual I_PrjStatResInfo* AddResource(const char* name, const char* file, int line) = 0;
  virtual I_PrjStatAudioEquInfo* AddAudioEqu(const char* name, const char* equation, const char* file, int line) = 0;
  virtual I_PrjStatResInfo* FindResource(const char* name) = 0;
  virtual I_PrjStatResInfo* FindResourceByTitle(const char* text) = 0;
  virtual I_PrjStatResInfoList* GetResourceList() = 0;
  virtual I_PrjStatAudioEquInfoList* GetAudioEquList() = 0;
  virtual I_PrjStatAudioEquInfo* FindAudioEqu(const char* name) = 0;
  virtual I_PrjStatAudioEquInfo* FindAudioEquByEquation(const char* equation) = 0;
  virtual I_PrjStatAudioEquInfo* FindAudioEquByNameAndEquation(const char* name, const char* equation) = 0;
  virtual int RemoveResource(const char* name) = 0;
  virtual int RemoveResourceSrcLine(const char* name, const char* file, int line) = 0;
  virtual int RemoveAudioEqu(const char* name) = 0;
  virtual int RemoveAudioEquWithEquation(const char* name, const char* equation) = 0;
  virtual int RemoveAudioEquSrcLine(const char* name, const char* file, int line) = 0;
  virtual void SetFlag(int flag) = 0;
  virtual int GetFlag() = 0;
  virtual ~I_ExtStorageInfoMgr() = default;
};

// A hub's part `number` as a T; null when there is no hub or it has no such part. Any of the hubs
// above (the statistics managers, the external storage) hands its parts out this way.
template <class T, class Hub>
T* Part(Hub* hub, int number) {
  // Starts as null so that a hub which reports success without writing the pointer still yields
  // null.
  void* p = nullptr;
  // The cast from void* adjusts nothing, so T must be exactly the interface type the hub stored
  // for that number. For kPartHub2 that is I_ModuleStatInfoMgr2; naming the concrete class instead
  // would give a wrong address. A part that is present but null, such as an unset part 10, also
  // comes back as null.
  return hub && hub->QueryPart(number, &p) ? static_cast<T*>(p) : nullptr;
}
