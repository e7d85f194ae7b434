// Resource locator: places resources and equation tables in ROM from a top address downwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/cu_string.h"
#include "platform/core/wintypes.h"
#include "project/module_stat_info_interfaces.h"

// Hands out ROM address ranges to resources and equation tables. A locator obtains its memory
// agents from two factory methods, and each agent keeps the current position in its own area.
// Placing a resource asks an agent for space, gathers the pieces as C_ResLocAddrRange values in a
// vector, and passes that vector on to be recorded in the project. A failure is kept in the
// locator as a code and a text, so callers read the reason from the same object after the call.
struct C_ResLocAddrRange {
  int id = 0;
  int startBank = 0, startAddress = 0, endBank = 0, endAddress = 0;
};

// The locator sees memory only through this interface, so banked and linear areas can share the
// placing code. CheckFit and CanTake accept everything by default; an agent with extra limits has
// to override them.
class C_ResLocMemoryAgent {
 public:
  // The virtual destructor lets a backup of a derived type be deleted through the base pointer
  // that NewBackup returns.
  struct C_BackupBankAddrInfo {
    virtual ~C_BackupBankAddrInfo() = default;
    int bank = 0, next = 0;
  };
  virtual ~C_ResLocMemoryAgent() = default;
  virtual int GetDirection() = 0;
  // 1 taken, 0 no space, -1 start again in the next bank.
  virtual int Allocate(int size, bool splittable, int* got, C_ResLocAddrRange* range, bool check, int v1, int v2);
  virtual void GetAgentState(int* bank, int* next, int* lowerBank, int* top) = 0;
  virtual void SetAgentState(int bank, int next, int lowerBank, int top) = 0;
  virtual int GetBank() = 0;
  virtual int GetFreeSpace() = 0;
  virtual bool Take(int size, C_ResLocAddrRange* range) = 0;
  virtual void NextBank() = 0;
  virtual bool CheckFit(int, int, int) { return true; }
  // The agent picks the concrete backup type, so give SaveState and RestoreState a backup made by
  // the same kind of agent.
  virtual C_BackupBankAddrInfo* NewBackup() = 0;
  virtual void SaveState(C_BackupBankAddrInfo* backup) = 0;
  virtual void RestoreState(C_BackupBankAddrInfo* backup) = 0;
  virtual bool CanTake(int) { return true; }
};

class C_ResLocBtUpMemoryAgent : public C_ResLocMemoryAgent {
 public:
  struct C_BackupBtUpBankAddrInfo : C_BackupBankAddrInfo {};
  int GetDirection() override { return 0; }
};

// One area from the top down to 2048; no banks.
class C_ResLocLinearBtUpMemoryAgent final : public C_ResLocBtUpMemoryAgent {
 public:
  // The position starts one above the top because it is an exclusive end: a top of 32767 gives
  // m_next 32768, and the byte at 32767 is still free.
  explicit C_ResLocLinearBtUpMemoryAgent(int top) : m_next(top + 1), m_top(top) {}
  void GetAgentState(int* bank, int* next, int* lowerBank, int* top) override;
  void SetAgentState(int bank, int next, int lowerBank, int top) override;
  int GetBank() override { return 0; }
  // Address 2048 itself is usable. With m_next 32768 this gives 30720 bytes, and with m_next 2048
  // it gives 0.
  int GetFreeSpace() override { return m_next - kLowerLimit; }
  bool Take(int size, C_ResLocAddrRange* range) override;
  // There is a single area, so moving on leaves the position alone and gains no space.
  void NextBank() override {}
  C_BackupBankAddrInfo* NewBackup() override { return new C_BackupBtUpBankAddrInfo; }
  // The position is the whole of what a backup carries here; a changed m_top is not brought back
  // by RestoreState.
  void SaveState(C_BackupBankAddrInfo* backup) override { backup->next = m_next; }
  void RestoreState(C_BackupBankAddrInfo* backup) override { m_next = backup->next; }

  static constexpr int kLowerLimit = 2048;

 private:
  int m_next;
  int m_top;
};

class C_ResourceLocator {
 public:
  explicit C_ResourceLocator(HWND host) : m_host(host) {}
  virtual ~C_ResourceLocator();
  virtual int LocateWithTwoAgents(I_ModuleStatInfoMgr* mgr, int internalTop, int externalTop, DWORD filter,
                                  bool withEquations);
  virtual int GetErrorCode() { return m_errorCode; }
  // The text belongs to m_errorText, so copy it if it must outlive the locator or a later error.
  virtual const char* GetErrorText() { return m_errorText.GetString(); }
  virtual void GetMemoryState(int* bank, int* next, int* lowerBank, int* top);
  virtual void GetExternalMemoryState(int* bank, int* next, int* lowerBank, int* top);
  virtual void SetVerifyMode(bool flag) { m_checkOnly = flag; }
  virtual C_ResLocMemoryAgent* CreateInternalAgent(int first, int top) = 0;
  virtual C_ResLocMemoryAgent* CreateExternalAgent(int first, int top) = 0;
  virtual void GetEquationGeometry(int* base, int* extra, int* entrySize, int* qm4EntrySize) = 0;
  virtual int PlaceResource(I_PrjStatResUIDInfo* common, int size, bool splittable, C_ResLocMemoryAgent* internal,
                            C_ResLocMemoryAgent* external, const char* name);
  // The two Accept hooks let everything through with 1 unless a derived locator overrides them.
  virtual int AcceptEquation(I_PrjStatAudioEquInfo*) { return 1; }
  virtual int AcceptResource(I_PrjStatResInfo*) { return 1; }
  virtual int PlaceAllResources(C_ResLocMemoryAgent* internal, C_ResLocMemoryAgent* external, int selector,
                                DWORD filter);

  // Stores code and text; 1 for code 0, else 0.
  int SetError(int code, const char* name = nullptr, int number = 0);

 protected:
  int PlaceEquations(C_ResLocMemoryAgent* internal, C_ResLocMemoryAgent* external, int selector);
  int PlaceResources(C_ResLocMemoryAgent* internal, C_ResLocMemoryAgent* external, int selector, DWORD filter,
                     int excludedKind, bool wholeFilter);
  int AllocateRanges(int size, bool splittable, C_ResLocMemoryAgent* agent, std::vector<C_ResLocAddrRange>& list);
  int RecordRanges(I_PrjStatResUIDInfo* common, const char* name, const std::vector<C_ResLocAddrRange>& list,
                   bool backwards);
  void DeleteAgents();

  HWND m_host;
  int m_errorCode = 0;
  C_CUString m_errorText;
  bool m_checkOnly = false;
  C_ResLocMemoryAgent* m_internal = nullptr;
  C_ResLocMemoryAgent* m_external = nullptr;
  I_ModuleStatInfoMgr* m_mgr = nullptr;
};

class C_ResourceLocatorK720 final : public C_ResourceLocator {
 public:
  using C_ResourceLocator::C_ResourceLocator;
  // 1 success, 0 failure with the reason in GetErrorText.
  int LocateResources(I_ModuleStatInfoMgr* mgr, int top, DWORD filter, bool withEquations, int excludedKind);
  C_ResLocMemoryAgent* CreateInternalAgent(int first, int top) override;
  // This chip has no external memory, so code that is handed the external agent must cope with a
  // null pointer.
  C_ResLocMemoryAgent* CreateExternalAgent(int, int) override { return nullptr; }
  void GetEquationGeometry(int* base, int* extra, int* entrySize, int* qm4EntrySize) override;
  int PlaceResource(I_PrjStatResUIDInfo* common, int size, bool splittable, C_ResLocMemoryAgent* internal,
                    C_ResLocMemoryAgent* external, const char* name) override;
  bool HasLongEquationEntries() const { return m_longEntries; }

 private:
  void DetectLongEquationEntries();
  bool m_longEntries = false;
};

// Codes of SetError.
enum : int {
  // Zero has to stay the success code: m_errorCode starts at 0, and SetError returns 1 for code 0
  // alone.
  kLocNoError = 0,
  kLocNoMemory = 1,
  kLocInternalOverflow = 2,
  kLocExternalOverflow = 3,
  kLocOverflow = 4,
  kLocInconsistent = 5,
  kLocTooShort = 9,
  kLocBadSize = 10,
};
