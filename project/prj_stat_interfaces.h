// Interfaces of the statistics records, their lists and the source-file index entries.
#pragma once

#include <cstdint>

#include "base/cu_element_list.h"
#include "base/cu_list.h"
#include "base/cu_string_list.h"
#include "project/src_file_line.h"

// Declares the abstract face of the project statistics: five kinds of record, a list interface for
// each kind, and the index entry for one source file. A record is used through the interface of
// its own kind, and QueryInfo leads from there to its info interface, which carries the numbered
// values and the address ranges. QueryInfo writes its answer through a void**, so the caller must
// cast it back to the very interface that the type code stands for. The power block is the one
// plain data layout here, and its size is fixed at 32 bytes.
class C_ActionEventMgr;

// Type codes of QueryInfo.
enum : int {
  kStatResource = 1,
  kStatAudioEqu = 2,
  // Asks for the info interface. Cast the result to I_PrjStatResUIDInfo first and only then down
  // to I_PrjStatResUIDInfoEx, as LinesOf in the source-file index does; a direct cast from void*
  // to the derived type would skip the base-to-derived step.
  kStatInfo = 3,
  kStatLabelCall = 4,
  kStatSection = 5,
  kStatRamAllocate = 6,
};

class I_PrjStatAddrRange {
 public:
  virtual const char* GetName() = 0;
  // Each end of a range is a bank and address pair, so both parts are returned together through
  // pointers.
  virtual void GetStart(int* bank, int* address) = 0;
  virtual void GetEnd(int* bank, int* address) = 0;
  virtual void SetSectionName(const char* text) = 0;
  virtual const char* GetSectionName() = 0;
  virtual ~I_PrjStatAddrRange() = default;
};

// The info interface: the first interface of every record.
class I_PrjStatResUIDInfo {
 public:
  // LinesOf in the index accepts the answer only if the return value is nonzero and the pointer is
  // not null, so an implementation must return zero for a type it does not serve.
  virtual int QueryInfo(int type, void** out) = 0;
  virtual int GetValue6() = 0;
  virtual void SetValue6(int v) = 0;
  virtual int GetValue1() = 0;
  virtual void SetValue1(int v) = 0;
  virtual int GetValue2() = 0;
  virtual void SetValue2(int v) = 0;
  virtual int GetValue3() = 0;
  virtual void SetValue3(int v) = 0;
  virtual int GetValue4() = 0;
  virtual void SetValue4(int v) = 0;
  virtual int GetValue5() = 0;
  virtual void SetValue5(int v) = 0;
  virtual void RemoveAllAddrRanges() = 0;
  // Start and end each carry their own bank, so the two ends need not lie in the same one.
  virtual int AddAddrRange(const char* name, int startBank, int startAddr, int endBank, int endAddr) = 0;
  virtual I_CUList<I_PrjStatAddrRange>* GetAddrRangeList() = 0;
  virtual const char* GetBaseName() = 0;
  virtual void SetBaseName(const char* text) = 0;
  virtual ~I_PrjStatResUIDInfo() = default;
};

// The info interface of label-call, section and RAM-allocation records (five more operations).
class I_PrjStatResUIDInfoEx : public I_PrjStatResUIDInfo {
 public:
  virtual int GetSrcFileCount() = 0;
  virtual int GetID() = 0;
  virtual void SetValue7(int v) = 0;
  virtual int GetValue7() = 0;
  // The label-call, section and RAM interfaces have no getter for their source lines, so the index
  // goes through QueryInfo to this one when it strips a file's lines.
  virtual C_SrcFileLineList* GetSrcLineList() = 0;
};

#pragma pack(push, 1)
// Power-saving values of a resource, read and written field by field by the builder.
struct tagPrjStatPowerInfo {
  int32_t nscSwitch;
  int16_t nscLevel;
  uint8_t velLevel;
  // A new record starts with 100 here and 0 in the other fields. Byte packing puts this field at
  // the odd offset 7, so read it through the struct and not through a uint16_t pointer.
  uint16_t powerRatio;  // percent
  uint16_t spcEfficiency;
  uint16_t spcThird;
  // Fills the block up to 32 bytes. A new field has to take its bytes from here, or the assertion
  // below fails.
  uint8_t reserved[19];
};
#pragma pack(pop)
// The sum is 4 + 2 + 1 + 2 + 2 + 2 + 19 = 32. It depends on the packing of 1: with natural
// alignment powerRatio would move from offset 7 to 8 and the struct would grow to 36 bytes.
static_assert(sizeof(tagPrjStatPowerInfo) == 32, "power block layout");

class I_PrjStatResInfo {
 public:
  virtual const char* GetName() = 0;
  virtual C_ActionEventMgr* GetEventMgr() = 0;
  // C_PrjStatResInfo keeps these values ascending and drops a value it already holds.
  virtual void AddInstrument(unsigned long value) = 0;
  virtual int GetRomSize() = 0;
  virtual void SetRomSize(int n) = 0;
  virtual const char* GetText() = 0;
  virtual void SetText(const char* text) = 0;
  virtual C_SrcFileLineList* GetSrcLineList() = 0;
  virtual int AddSrcLine(const char* file, int line) = 0;
  // C_PrjStatResInfo returns its own list, not a copy. Values added directly to it bypass the
  // order and uniqueness that AddInstrument maintains.
  virtual I_CUElementList<unsigned long>* GetInstrumentList() = 0;
  virtual int GetValue6() = 0;
  virtual void SetValue6(int v) = 0;
  virtual int QueryInfo(int type, void** out) = 0;
  virtual const char* GetName2() = 0;  // the same result as GetName
  virtual int GetType() = 0;
  virtual void SetType(int t) = 0;
  // The replacement is stored beside the name and GetName does not change, so the name order of
  // the index stays valid.
  virtual void SetReplaceName(const char* text) = 0;
  virtual const char* GetReplaceName() = 0;
  virtual void ClearReplaceName() = 0;
  virtual void ClearEventsAndInstruments() = 0;
  virtual int GetID() = 0;
  virtual int RemoveSrcLine(const char* file, int line) = 0;
  virtual int RemoveAllSrcLines() = 0;
  virtual int GetSrcFileCount() = 0;
  virtual void SetValue7(int v) = 0;
  virtual int GetValue7() = 0;
  // In C_PrjStatResInfo a change of type raises this flag, and it stays up until SetModified
  // lowers it.
  virtual int IsModified() = 0;
  virtual void SetModified(int flag) = 0;
  // Points into the record itself, so the pointer must not outlive the record.
  virtual tagPrjStatPowerInfo* GetPowerInfo() = 0;
  virtual ~I_PrjStatResInfo() = default;
};

class I_PrjStatAudioEquInfo {
 public:
  virtual const char* GetName() = 0;
  virtual C_SrcFileLineList* GetSrcLineList() = 0;
  virtual int AddSrcLine(const char* file, int line) = 0;
  virtual int QueryInfo(int type, void** out) = 0;
  virtual const char* GetEquation() = 0;
  virtual void SetEquation(const char* text) = 0;
  virtual const char* GetName2() = 0;
  virtual void SetReplaceName(const char* text) = 0;
  virtual const char* GetReplaceName() = 0;
  virtual void ClearReplaceName() = 0;
  virtual int GetID() = 0;
  virtual int RemoveSrcLine(const char* file, int line) = 0;
  virtual int RemoveAllSrcLines() = 0;
  // A rename does not move the equation within the index. That is why Place searches equation
  // lists in full before it inserts, instead of relying on the name order alone.
  virtual void SetName(const char* text) = 0;
  virtual int GetSrcFileCount() = 0;
  virtual void SetValue7(int v) = 0;
  virtual int GetValue7() = 0;
  virtual ~I_PrjStatAudioEquInfo() = default;
};

class I_PrjStatLabelCallInfo {
 public:
  virtual int QueryInfo(int type, void** out) = 0;
  virtual const char* GetName() = 0;
  virtual int AddSrcLine(const char* file, int line) = 0;
  virtual int RemoveSrcLine(const char* file, int line) = 0;
  virtual int RemoveAllSrcLines() = 0;
  virtual const char* GetName2() = 0;
  virtual const char* GetTableIndexSymbol() = 0;
  // Separate from the referenced flag: one call kind sets the flag and leaves the class alone, the
  // others set the class.
  virtual int GetCallClass() = 0;
  virtual int GetReferencedFlag() = 0;
  virtual ~I_PrjStatLabelCallInfo() = default;
};

class I_PrjStatSectionInfo {
 public:
  virtual int QueryInfo(int type, void** out) = 0;
  virtual const char* GetName() = 0;
  virtual int AddSrcLine(const char* file, int line) = 0;
  virtual int RemoveSrcLine(const char* file, int line) = 0;
  virtual int RemoveAllSrcLines() = 0;
  virtual const char* GetName2() = 0;
  virtual ~I_PrjStatSectionInfo() = default;
};

class I_PrjStatRamAllocateInfo {
 public:
  virtual int QueryInfo(int type, void** out) = 0;
  virtual const char* GetName() = 0;
  virtual int AddSrcLine(const char* file, int line) = 0;
  virtual int RemoveSrcLine(const char* file, int line) = 0;
  virtual int RemoveAllSrcLines() = 0;
  virtual const char* GetName2() = 0;
  // C_PrjStatRamAllocateInfo accepts null for either pointer. The size is not part of this
  // interface; it is read with GetSize on the concrete class.
  virtual void GetAddress(int* start, int* end) = 0;
  virtual ~I_PrjStatRamAllocateInfo() = default;
};

// List interfaces: the element operations of I_CUList, then the list's own.
class I_PrjStatResInfoList : public I_CUList<I_PrjStatResInfo> {
 public:
  virtual I_PrjStatResInfoList* Clone() = 0;
  virtual int CollectNames(C_CUStringList* list) = 0;
  virtual I_PrjStatResInfo* Add(const char* name, const char* file, int line) = 0;
  virtual int Remove(const char* name) = 0;
  virtual int RemoveSrcLine(const char* name, const char* file, int line) = 0;
  virtual void InsertSorted(I_PrjStatResInfo* record) = 0;
  virtual void InsertBetween(I_PrjStatResInfo* record, int low, int high) = 0;
};

// The five list interfaces repeat the same add, remove and insert operations with their own record
// type and share no base beyond I_CUList, so a changed signature must be carried through each of
// them by hand.
class I_PrjStatAudioEquInfoList : public I_CUList<I_PrjStatAudioEquInfo> {
 public:
  virtual I_PrjStatAudioEquInfoList* Clone() = 0;
  virtual I_PrjStatAudioEquInfo* Add(const char* name, const char* file, int line) = 0;
  virtual int Remove(const char* name) = 0;
  virtual int RemoveSrcLine(const char* name, const char* file, int line) = 0;
  virtual void InsertSorted(I_PrjStatAudioEquInfo* record) = 0;
  virtual void InsertBetween(I_PrjStatAudioEquInfo* record, int low, int high) = 0;
};

class I_PrjStatLabelCallInfoList : public I_CUList<I_PrjStatLabelCallInfo> {
 public:
  virtual I_PrjStatLabelCallInfoList* Clone() = 0;
  virtual I_PrjStatLabelCallInfo* Add(const char* name, const char* file, int line) = 0;
  virtual int Remove(const char* name) = 0;
  virtual int RemoveSrcLine(const char* name, const char* file, int line) = 0;
  virtual void InsertSorted(I_PrjStatLabelCallInfo* record) = 0;
  virtual void InsertBetween(I_PrjStatLabelCallInfo* record, int low, int high) = 0;
};

class I_PrjStatSectionInfoList : public I_CUList<I_PrjStatSectionInfo> {
 public:
  virtual I_PrjStatSectionInfoList* Clone() = 0;
  virtual I_PrjStatSectionInfo* Add(const char* name, const char* file, int line) = 0;
  virtual int Remove(const char* name) = 0;
  virtual int RemoveSrcLine(const char* name, const char* file, int line) = 0;
  virtual void InsertSorted(I_PrjStatSectionInfo* record) = 0;
  virtual void InsertBetween(I_PrjStatSectionInfo* record, int low, int high) = 0;
};

class I_PrjStatRamAllocateInfoList : public I_CUList<I_PrjStatRamAllocateInfo> {
 public:
  virtual I_PrjStatRamAllocateInfoList* Clone() = 0;
  virtual int GetTotalSize() = 0;
  virtual I_PrjStatRamAllocateInfo* Add(const char* name, const char* file, int line) = 0;
  virtual int Remove(const char* name) = 0;
  virtual int RemoveSrcLine(const char* name, const char* file, int line) = 0;
  virtual void InsertSorted(I_PrjStatRamAllocateInfo* record) = 0;
  virtual void InsertBetween(I_PrjStatRamAllocateInfo* record, int low, int high) = 0;
};

// One source file of the index and the records it mentions.
class I_PrjStatSrcFileInfo {
 public:
  virtual const char* GetName() = 0;
  // Only resources and equations can be reached through this interface. The label-call, section
  // and RAM lists have getters on C_PrjStatSrcFileInfo alone.
  virtual I_CUElementList<I_PrjStatResInfo*>* GetResInfoList() = 0;
  virtual I_CUElementList<I_PrjStatAudioEquInfo*>* GetAudioEquInfoList() = 0;
  virtual ~I_PrjStatSrcFileInfo() = default;
};
