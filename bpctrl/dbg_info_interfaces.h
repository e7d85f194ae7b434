// The debugger's breakpoint objects as the host shell and this module share them: plain virtual
// interfaces (no reference count; Release destroys), the error record and the host's evaluator.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"

// Ids asked through GetInterface.
constexpr int DBGINFO_ID_LOGIC_BREAK_POINT = 22;
constexpr int DBGINFO_ID_CONDITION = 25;
constexpr int DBGINFO_ID_CONDITION2 = 26;
constexpr int DBGINFO_ID_LOGIC_BREAK_POINT_TABLE = 31;
constexpr int DBGINFO_ID_ERROR_INFORMATION = 500;

// An index outside a table.
constexpr HRESULT DBGINFO_E_OUT_OF_RANGE = static_cast<HRESULT>(0x80043000u);
constexpr HRESULT DBGINFO_E_FAIL = static_cast<HRESULT>(0x80004005u);

// Breakpoint kinds.
constexpr int DBGINFO_KIND_SOURCE = 1;
constexpr int DBGINFO_KIND_ADDRESS = 2;

// The host's error record: seven 32-bit words. The module handle is a pointer handle
// (platform/com/pointer_handles.h) of the module whose string table holds the two texts.
struct tagDBGInfoErrorRecord {
  uint32_t code;       // read
  uint32_t reserved1;
  uint32_t reserved2;
  uint32_t module;     // written
  uint32_t reserved4;
  uint32_t messageId;  // written
  uint32_t sourceId;   // written
};
static_assert(sizeof(tagDBGInfoErrorRecord) == 28, "seven words");

struct I_KComBase {
  virtual void Release() = 0;
  // True with the interface of that id in *out; false with null when the object lacks it.
  virtual bool GetInterface(int id, void** out) = 0;

 protected:
  ~I_KComBase() = default;
};

struct I_ErrorInformation : I_KComBase {
  virtual HRESULT FillErrorInfo(tagDBGInfoErrorRecord** record) = 0;

 protected:
  ~I_ErrorInformation() = default;
};

struct I_DBGInfoCondition : I_KComBase {
  virtual HRESULT SetExpression(const char* text) = 0;
  virtual HRESULT GetExpression(char** out) = 0;
  virtual HRESULT SetSkipCount(int count) = 0;
  virtual HRESULT GetSkipCount(int* out) = 0;
  virtual int ShouldBreak() = 0;
  virtual HRESULT Evaluate(int* value) = 0;
  virtual ~I_DBGInfoCondition() = default;
};

struct I_DBGInfoCondition2 : I_KComBase {
  virtual HRESULT SetPassCounter(int counter) = 0;
  virtual HRESULT GetPassCounter(int* out) = 0;

 protected:
  ~I_DBGInfoCondition2() = default;
};

struct I_DBGInfoLogicBreakPoint : I_KComBase {
  virtual HRESULT GetFileName(char** out) = 0;
  virtual HRESULT GetLine(int* out) = 0;
  virtual HRESULT GetAddress(int* bank, int* offset) = 0;
  virtual HRESULT SetSourceLocation(const char* file, int line) = 0;
  virtual HRESULT SetAddress(int bank, int offset) = 0;
  virtual HRESULT SetLocation(const char* file, int line, int bank, int offset) = 0;
  virtual HRESULT GetCondition(I_DBGInfoCondition** out) = 0;
  virtual HRESULT GetMark(char* out) = 0;
  virtual HRESULT SetMark(char mark) = 0;
  virtual HRESULT IsEnabled(char* out) = 0;
  virtual HRESULT SetEnabled(char enabled) = 0;
  virtual HRESULT GetKind(int* out) = 0;
  virtual int ShouldBreak() = 0;
  virtual HRESULT SetHostValue(int value) = 0;
  virtual HRESULT GetHostValue(int* out) = 0;
  virtual int HostValueDiffers(int ignored) = 0;
  virtual int IsEmpty() = 0;
  virtual HRESULT GetOwnerTag(int* out) = 0;
  virtual HRESULT SetOwnerTag(int tag) = 0;

 protected:
  ~I_DBGInfoLogicBreakPoint() = default;
};

template <class T>
struct I_DBGInfoTable : I_KComBase {
  virtual HRESULT CopyFrom(I_DBGInfoTable<T>* source) = 0;
  virtual HRESULT GetAt(int index, T* out) = 0;
  virtual HRESULT GetCount(int* out) = 0;
  virtual HRESULT Add(T* item) = 0;
  virtual HRESULT InsertAt(int index, T* item) = 0;
  virtual HRESULT RemoveAt(int index) = 0;
  virtual HRESULT RemoveAll() = 0;
  virtual ~I_DBGInfoTable() = default;
  virtual void GetCurrent(T* out) = 0;
  virtual void MoveNext(T* out) = 0;
  virtual void Sort() = 0;
};

using I_DBGInfoBreakPointTable = I_DBGInfoTable<I_DBGInfoLogicBreakPoint*>;

struct I_DBGInfoLogicBreakPointTable : I_DBGInfoBreakPointTable {
  virtual I_DBGInfoLogicBreakPoint* AddAddressBreakPoint(int bank, int offset) = 0;
  virtual I_DBGInfoLogicBreakPoint* AddSourceBreakPoint(const char* file, int line) = 0;
  virtual I_DBGInfoLogicBreakPoint* AddCopy(I_DBGInfoLogicBreakPoint* source) = 0;
  virtual I_DBGInfoLogicBreakPoint* AddEmpty() = 0;
  virtual I_DBGInfoLogicBreakPoint* InsertCopyAt(int index, I_DBGInfoLogicBreakPoint* source) = 0;
  virtual HRESULT Delete(int index) = 0;
  virtual HRESULT DeleteLast() = 0;
  virtual HRESULT DeleteAll() = 0;
  virtual void Reserved22(int) = 0;
  virtual void Reserved23(int) = 0;
};

// The host's expression evaluator; this module calls GetInterface (for id 500 only), Evaluate
// and CheckSyntax.
struct I_DBGInfoEvaluator {
  virtual void Release() = 0;
  virtual bool GetInterface(int id, void** out) = 0;
  // Negative: failure; a nonzero value means that the expression holds.
  virtual HRESULT Evaluate(const char* expression, int* value) = 0;
  virtual HRESULT Reserved4() = 0;
  // 0 when the expression is acceptable.
  virtual int CheckSyntax(const char* expression) = 0;

 protected:
  ~I_DBGInfoEvaluator() = default;
};
