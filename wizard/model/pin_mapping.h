// C_TFPinMapping: the wizard's picture of one chip's IO pins for one project (usage per pin, the
// allocation of the project's pin functions, pin queries and patterns, RAM figures).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/chip_info_loader.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "interfaces/partlore.h"
#include "wizard/model/user_pin_mapping.h"

class I_ModuleStatInfoMgr;
class I_KestrulInfoMgr2;
class I_SynthLibConfigInfoMgr;
class I_LumetraPinMapInfoMgr;

// Usage values of a pin; single bits, so a query may ask for several at once.
enum : int {
  kUseFree = 0,
  kUseKeyInput = 1,
  kUseKeyOutput = 2,
  kUseMode = 4,
  kUseTrigger = 8,
  kUseOutput = 16,
  kUseAdc = 32,
  kUseVolumeMeter = 64,
  kUseReserved = 128,
  kUseFixed = 256,
};
// Classes that must not share a pin group, and the mask of a mode pin's group partners.
enum : int { kInputClass = 45, kOutputClass = 210, kModeGroupMask = 41 };

class C_TFPinMapping {
 public:
  C_TFPinMapping();
  virtual ~C_TFPinMapping();
  C_TFPinMapping(const C_TFPinMapping&) = delete;
  C_TFPinMapping& operator=(const C_TFPinMapping&) = delete;

  // 1 when the model is ready; 0 for an unknown chip, a chip without interface 3 or 4, or a
  // description the model cannot hold (no pins, a group size below 1, a range past the last pin).
  int Load(const char* chipName, I_ModuleStatInfoMgr* project);
  int IsInNameList(const char* name);
  int HasOwnIoMap();
  int GetPinCount() const { return static_cast<int>(m_usage.size()); }
  int GetUsage(int pin) const { return pin >= 0 && pin < GetPinCount() ? m_usage[static_cast<size_t>(pin)] : 0; }
  int GetLock(int pin) const { return pin >= 0 && pin < GetPinCount() ? m_lock[static_cast<size_t>(pin)] : 0; }
  C_CUStringList& NameList() { return m_names; }
  const char* GetChipName() const { return m_chipName.GetString(); }
  I_ChipFeatureInfo* GetIoDescription() { return m_pIo; }
  I_ChipPortInfo* GetPortCounts() { return m_pPorts; }
  int IsUserMapped() const { return m_userMapped; }
  int IsStrict() const { return m_strict; }

  // Register map ("IOMap.ini").
  void ReadRegisterMapping(const char* path);
  std::map<std::string, int>& RegisterMap() { return m_registerMap; }
  int GetFirstRegister() const { return m_firstRegister; }
  int GetPortNumber(const char* portName);  // 0 when the name is not in the map

  // Allocation.
  int AllocatePins(int ignored1, int ignored2, int strict, int keysFirst);
  int AllocatePinsCompact(int ignored1, int ignored2, int strict, int keysFirst);
  int Prepare();
  int AllocateAdcPins();
  int AllocateModePins(int preferredFirst);
  int AllocateKeyInputs();
  int AllocateKeyOutputs();
  int AllocateTriggers(int ignored, int preferredFirst);
  int AllocateOutputPins();
  int AllocateCompactKeyInputs();
  int AllocateCompactKeyOutputs();
  int IsFixedPort(I_ChipPortRange* range);
  int AdjustGroupSize(int groupSize, int firstPin, int lastPin);
  int IsGroupCompatible(int pin, int groupSize, int mask);
  int IsGroupEmpty(int pin, int groupSize);

  // Pin lookups.
  int FindNthPin(I_ChipPortList* list, int n, int mask, C_CUString& name, int* bit, int* usage = nullptr,
                 int* pinIndex = nullptr);
  int FindNthKeyPinByPortSize(I_ChipPortList* list, int n, int mask, C_CUString& name, int* bit, int* usage = nullptr,
                              int* pinIndex = nullptr);
  int GetNthPinName(I_ChipPortList* list, int n, int mask, C_CUString& text);
  int GetAdcPin(int n, C_CUString& name, int* bit);
  int GetModePin(int n, C_CUString& name, int* bit);
  int GetVolumeMeterPin(int n, C_CUString& name, int* bit);
  int GetOutputOrMeterPin(int n, C_CUString& name, int* bit);
  int GetKeyInputPinName(int n, C_CUString& text);
  int GetKeyOutputPinName(int n, C_CUString& text);
  int GetKeyMatrixPins(int key, C_CUString& inName, int* inBit, C_CUString& outName, int* outBit);
  int FindTriggerPin(int n, C_CUString& name, int* bit, int withModes, int* isMode, int* triggerNo, int* modeNo);
  int GetModePinName(int n, C_CUString& text);
  int GetModePinNameEx(int n, C_CUString& name, int* bit);
  // The n-th trigger pin of the allocation itself (usage 8), whether or not the user-defined mapping is on.
  int GetDirectTriggerPinAt(int n, C_CUString& name, int* bit);
  // Through the user-defined mapping when it is on.
  int GetTriggerPinName(int n, C_CUString& name, int* bit);
  int GetTriggerPinNameEx(int n, C_CUString& text, int* groupHasMode);
  int GetOutputOrMeterPinName(int n, C_CUString& name, int* bit);
  int GetPortName(int portNumber, int pin, C_CUString& text);

  // Bit patterns.
  static void BuildBitPatternText(const int marks[8], BYTE* byte, C_CUString& text, int step, int value, int invert);
  void BuildPortBitPattern(I_ChipPortList* list, int port, BYTE* byte, C_CUString& text, int ignored, int step,
                           int mask);
  void BuildKeyInputBitPattern(int port, BYTE* byte, C_CUString& text, int perGroup);
  void BuildKeyOutputBitPattern(int port, BYTE* byte, C_CUString& text, int invert, int perGroup, int variant);
  void BuildTriggerBitPattern(int port, BYTE* byte, C_CUString& text, int perGroup, int withModes);
  void BuildModeBitPattern(int port, BYTE* byte, C_CUString& text, int perGroup);
  void BuildModeBitPatternOfKeyInputPort(BYTE* byte, C_CUString& text, int perGroup);
  void BuildTriggerBitPatternOfKeyInputPort(BYTE* byte, C_CUString& text, int perGroup, int withModes);
  void BuildModeBitPatternOfKeyOutputPort(BYTE* byte, C_CUString& text, int perGroup);
  void BuildTriggerBitPatternOfKeyOutputPort(BYTE* byte, C_CUString& text, int perGroup, int withModes);
  void BuildOutputBitPattern(int port, BYTE* byte, C_CUString& text, int invert, int perGroup, int variant);
  void BuildVolumeMeterBitPattern(int port, BYTE* byte, C_CUString& text, int invert, int perGroup, int variant);
  void BuildSingleTriggerPattern(int n, BYTE* byte, C_CUString& text, int perGroup, int invert, int withModes);
  int BuildKeyInputPinPattern(int n, BYTE* byte, C_CUString& text);
  int BuildKeyOutputPinPattern(int n, BYTE* byte, C_CUString& text);
  void BuildVolumeMeterLevelPattern(int port, int level, BYTE* byte, C_CUString& text);

  // Counts.
  int CountUsageInPorts(I_ChipPortList* list, int port, int mask);
  int CountUsageInPortRange(I_ChipPortList* list, int from, int to, int mask);
  int CountTriggerPinsOfPort(int port, int withModes);
  int CountTriggerPinsInKeyInputPorts(int withModes);
  int CountTriggerPinsInKeyOutputPorts(int withModes);
  int CountVolumeMeterPinsOfPort(int port);
  int CountAvailableOfKind(int kind);

  // Key-scan tables of the user-defined mapping.
  void WriteKeyOutputRegisterTable(C_CUString& text) { m_user.WriteKeyOutputRegisterTable(text); }
  void WriteKeyOutputPatternTable(C_CUString& text, int invert) { m_user.WriteKeyOutputPatternTable(text, invert); }
  void WriteKeyInputRegisterTable(C_CUString& text) { m_user.WriteKeyInputRegisterTable(text); }
  void WriteKeyInputPatternTable(C_CUString& text, int invert) { m_user.WriteKeyInputPatternTable(text, invert); }
  void WriteKeyInputStartIndexTable(C_CUString& text) { m_user.WriteKeyInputStartIndexTable(text); }
  void WriteKeyInputEndIndexTable(C_CUString& text) { m_user.WriteKeyInputEndIndexTable(text); }
  void WriteKeyInputColumnPortTable(C_CUString& text) { m_user.WriteKeyInputColumnPortTable(text); }
  void WriteKeyInputColumnIndexTable(C_CUString& text) { m_user.WriteKeyInputColumnIndexTable(text); }
  int GetKeyOutputRegister(int j) { return m_user.GetKeyOutputRegister(j); }
  int CountKeyOutputPorts() { return m_userMapped ? m_user.CountKeyOutputPorts() : 1; }
  int CountKeyInputPorts() { return m_userMapped ? m_user.CountKeyInputPorts() : 1; }
  int GetKeyNumber(int position, int* portAndPin);
  int GetTriggerOrModeNumber(int position, int* portAndPin) { return m_user.GetTriggerOrModeNumber(position, portAndPin); }
  void BuildKeyOutputPortPattern(int j, BYTE* byte, C_CUString& text, int invert) {
    m_user.BuildKeyOutputPortPattern(j, byte, text, invert);
  }
  int GetUserKeyPins(int k, C_CUString& inName, C_CUString& outName, int* position, int* column, int* group) {
    return m_user.GetUserKeyPins(k, inName, outName, position, column, group);
  }
  C_KSUserDefPinMapping& UserMapping() { return m_user; }

  // RAM figures.
  int GetBaseRam();
  int GetTriggerRam();
  int GetPinRam(int keyGroups);
  int GetLibraryOptionRam();
  int GetLibraryRam();
  int GetStackRam(int withLightIo);
  int GetPinAndProjectRam(int keyGroups);
  int GetUsedRam(int keyGroups, int* pinAndOptionRam, int* lightIoRam);
  int GetFreeRam(int keyGroups, int withLightIo);
  int GetRamRange(int k, int* bankId, int* first, int* last, int* freeFirstIndex, int* freeLastIndex);
  int GetSecondRamRangeSize();
  int HasSecondRamRange();

  // The automatic allocation written into the project's user-defined pin lists.
  void WriteDefaultUserPinInfo();

  // Project counts, 0 without the script-project information.
  int Inputs();
  int Outputs();
  int Modes();
  int Triggers();
  int OutputPins();
  int Adcs();
  int Meters();
  I_KestrulInfoMgr2* Kestrul() { return m_pKestrul; }
  I_KestrulInfoMgr2* Kestrul6() { return m_pKestrul6; }
  I_SynthLibConfigInfoMgr* SynthLib() { return m_pSynthLib; }
  I_LumetraPinMapInfoMgr* LightIo() { return m_pLightIo; }
  I_ModuleStatInfoMgr* Project() { return m_pProject; }

 private:
  friend class C_TFPinRangeWalk;
  bool IsK720Family(bool caseSensitive) const;
  bool IsListedFamily() const;
  bool IsPositionRuleFamily() const;  // case-sensitive
  bool IsK786P() const;
  bool PrefixIs(const char* prefix, bool caseSensitive = false) const;
  bool DescriptionFits();
  void SetUsage(int pin, int usage);
  void ReserveRange(I_ChipPortRange* range);
  void ReservePin(int pin, const char* name);
  void MarkFixedPins();
  void ReserveLibraryPins();
  void ReserveProjectPins();
  void ReserveIrPins();
  void PrepareK786P();
  int PositionAllows(int pin, int nextMask, int prevMask, bool pos2Free);
  // The n key pins of a use the ports could not take, placed on the chip's fixed pins: all of them
  // where no position rule holds, else at most 4 beside pins of the near kinds; 1 when all fit.
  int PlaceKeysOnFixedPins(int n, int usage, int near);
  int ModeOrTriggerPass(bool preferredOnly, int usage, int& n);
  int RamBankForm(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast);
  int RamSharedForm(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast);
  int RamSecondBankForm(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast);
  int RamK786PForm(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast);
  void ReleaseChip();

  int m_strict = 0;
  C_CUString m_chipName;
  I_ChipFeatureInfo* m_pIo = nullptr;
  I_ModuleStatInfoMgr* m_pProject = nullptr;
  int m_userMapped = 0;
  C_ChipInfoLoader m_loader;
  C_KSUserDefPinMapping m_user;
  I_ChipObject* m_pChip = nullptr;
  I_ChipPortInfo* m_pPorts = nullptr;
  I_SynthLibConfigInfoMgr* m_pSynthLib = nullptr;
  I_KestrulInfoMgr2* m_pKestrul = nullptr;
  I_KestrulInfoMgr2* m_pKestrul6 = nullptr;
  I_LumetraPinMapInfoMgr* m_pLightIo = nullptr;
  std::map<std::string, int> m_registerMap;
  std::vector<int> m_usage;
  std::vector<int> m_lock;
  int m_firstRegister = 0;
  C_CUStringList m_names;
};

// The pins of a port range in order, with their bit numbers: from the first pin index to the last
// one step at a time in whichever direction leads there, the bit stepping the same way.
class C_TFPinRangeWalk {
 public:
  explicit C_TFPinRangeWalk(I_ChipPortRange* r);
  int Count() const { return m_count; }
  int Pin(int i) const { return m_firstPin + i * m_pinStep; }
  int Bit(int i) const { return m_firstBit + i * m_bitStep; }

 private:
  int m_firstPin = 0, m_pinStep = 1, m_firstBit = 0, m_bitStep = 1, m_count = 0;
};
