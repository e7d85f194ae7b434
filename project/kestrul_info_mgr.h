// I_KestrulInfoMgr2 and C_KestrulInfoMgr: the description of a script project ("KestrulInfo").
#pragma once

#include "base/cu_element_list.h"
#include "base/cu_ini_file.h"
#include "base/cu_list.h"
#include "base/cu_string_list.h"
#include "project/sv_ir_options_ex_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"

// Keeps the settings of one script project in memory: pin and event counts, name lists, named
// debounce and conversion values, random ranges, pin assignments and a voltage bit mask. Callers
// work through two layered interfaces, the second extending the first, while one concrete class
// stores the data and exchanges it with an ini store through Save and Load. Most accessors read or
// write a single member, and a setter for a count does not resize the matching name list. The SIM
// switch and the chip-select pin number are kept in a synthesis-library configuration object that
// the manager borrows.
class I_KeyEntryMapAction {
 public:
  virtual const char* GetKeyEntry() = 0;
  virtual const char* GetAction() = 0;
  virtual void SetKeyEntry(const char* text) = 0;
  virtual void SetAction(const char* text) = 0;
  virtual ~I_KeyEntryMapAction() = default;
};

// Derives from C_CUItem like the other records here that are held in a C_CUList. m_keyActions
// stores these objects and shows them to callers as I_KeyEntryMapAction.
class C_KeyEntryMapAction final : public C_CUItem, public I_KeyEntryMapAction {
 public:
  const char* GetKeyEntry() override { return m_keyEntry.GetString(); }
  const char* GetAction() override { return m_action.GetString(); }
  void SetKeyEntry(const char* text) override { m_keyEntry.Assign(text); }
  void SetAction(const char* text) override { m_action.Assign(text); }

 private:
  C_CUString m_keyEntry;
  C_CUString m_action;
};

using ULongList = I_CUElementList<unsigned long>;

// The position of each virtual function sets its slot in the vtable, and I_KestrulInfoMgr2
// continues the same table. Inserting or moving a function here shifts the later slots, so code
// calling through either interface has to be rebuilt together.
class I_KestrulInfoMgr {
 public:
  virtual int GetKeyMatrixInputPinNum() = 0;
  virtual int GetKeyMatrixOutputPinNum() = 0;
  virtual void SetKeyMatrixInputPinNum(int v) = 0;
  virtual void SetKeyMatrixOutputPinNum(int v) = 0;
  virtual int GetDirectTriggerNum() = 0;
  virtual void SetDirectTriggerNum(int v) = 0;
  virtual int GetOutputPinNum() = 0;
  virtual void SetOutputPinNum(int v) = 0;
  virtual int GetRandomRangeCount() = 0;
  virtual void RemoveAllRandomRanges() = 0;
  virtual int GetRandomRange(int index, int* lower, int* upper) = 0;
  virtual int AddRandomRange(int lower, int upper) = 0;
  virtual int GetEventNum() = 0;
  virtual void SetEventNum(int v) = 0;
  virtual int GetInstrumentNum() = 0;
  virtual void SetInstrumentNum(int v) = 0;
  virtual int GetDefaultSampleRate() = 0;
  virtual void SetDefaultSampleRate(int v) = 0;
  virtual void GetDefaultVolume(int* left, int* right) = 0;
  virtual void SetDefaultVolume(int left, int right) = 0;
  virtual I_CUStringList* GetKeyMatrixNames() = 0;
  virtual void SetKeyMatrixNames(I_CUStringList* list) = 0;
  virtual I_CUStringList* GetDirectTriggerNames() = 0;
  virtual void SetDirectTriggerNames(I_CUStringList* list) = 0;
  virtual I_CUStringList* GetOutputPinNames() = 0;
  virtual void SetOutputPinNames(I_CUStringList* list) = 0;
  virtual const char* GetSynthesisLibrary() = 0;
  virtual void SetSynthesisLibrary(const char* text) = 0;
  virtual const char* GetKeyMatrixDebounceTime(int index, int* value) = 0;
  virtual void SetKeyMatrixDebounceTimes(I_CUStringList* names, ULongList* values) = 0;
  virtual const char* GetDirectTriggerDebounceTime(int index, int* value) = 0;
  virtual void SetDirectTriggerDebounceTimes(I_CUStringList* names, ULongList* values) = 0;
  virtual int GetSystemClockFrequency() = 0;
  virtual void SetSystemClockFrequency(int v) = 0;
  virtual void SetSpareValue1(int v) = 0;
  virtual int GetSpareValue1() = 0;
  virtual void SetSpareValue2(int v) = 0;
  virtual int GetSpareValue2() = 0;
  virtual int GetSpeakerTypeValue() = 0;
  virtual void SetSpeakerTypeValue(int v) = 0;
  virtual void SetModePinNum(int v) = 0;
  virtual int GetModePinNum() = 0;
  virtual const char* GetModePinDebounceTime(int* value) = 0;
  virtual void SetModePinDebounceTime(const char* name, const int* value) = 0;
  virtual void SetExtIndirectJumpTableSize(int v) = 0;
  virtual int GetExtIndirectJumpTableSize() = 0;
  virtual void SetOptionalFunctionFlag(int v) = 0;
  virtual int GetOptionalFunctionFlag() = 0;
  virtual void SetADCPinNum(int v) = 0;
  virtual int GetADCPinNum() = 0;
  virtual bool Save(I_CUIniFile* store) = 0;
  virtual bool Load(I_CUIniFile* store) = 0;
  virtual ~I_KestrulInfoMgr() = default;
};

// Adds to the base interface without changing it, so an object of this type can be passed wherever
// I_KestrulInfoMgr is expected. The functions added here cannot be reached through a base pointer.
class I_KestrulInfoMgr2 : public I_KestrulInfoMgr {
 public:
  virtual const char* GetADCConversionRate(int index, int* value) = 0;
  virtual void SetADCConversionRates(I_CUStringList* names, ULongList* values) = 0;
  virtual unsigned GetVolumeMeterPinNum() = 0;
  virtual void SetVolumeMeterPinNum(unsigned v) = 0;
  virtual unsigned long GetVolumeMeterVolumeLevel(int index) = 0;
  virtual void SetVolumeMeterVolumeLevels(ULongList* list) = 0;
  virtual int GetVolumeMeterLEDOnValue() = 0;
  virtual void SetVolumeMeterLEDOnValue(int v) = 0;
  virtual void SetEnableSIM(int v) = 0;
  virtual int GetEnableSIM() = 0;
  virtual void SetUserTimerType(int v) = 0;
  virtual int GetUserTimerType() = 0;
  virtual void SetMaskFlag(int v) = 0;
  virtual int GetMaskFlag() = 0;
  virtual void SetKSUsedRamSize(int v) = 0;
  virtual int GetKSUsedRamSize() = 0;
  virtual void SetKSUsedStackSize(int v) = 0;
  virtual int GetKSUsedStackSize() = 0;
  virtual void SetUserFunctionCallLevel(int v) = 0;
  virtual int GetUserFunctionCallLevel() = 0;
  virtual void SetUserDefinedPinInfo(int v) = 0;
  virtual int GetUserDefinedPinInfo() = 0;
  // Key-matrix pins carry a key order beside port and pin. Direct-trigger, mode and ADC pins have
  // no such argument, and output pins can be handled in either form.
  virtual int SetUserDefinedKeyMatrixInfo(ULongList* keyOrders, ULongList* ports, ULongList* pins) = 0;
  virtual int GetUserDefinedKeyMatrixInfo(int index, int* keyOrder, int* port, int* pin) = 0;
  virtual int SetUserDefinedDirectTriggerInfo(ULongList* ports, ULongList* pins) = 0;
  virtual int GetUserDefinedDirectTriggerInfo(int index, int* port, int* pin) = 0;
  virtual int SetUserDefinedModePinInfo(ULongList* ports, ULongList* pins) = 0;
  virtual int GetUserDefinedModePinInfo(int index, int* port, int* pin) = 0;
  virtual int SetUserDefinedOutputPinInfo(ULongList* ports, ULongList* pins) = 0;
  virtual int GetUserDefinedOutputPinInfo(int index, int* port, int* pin) = 0;
  virtual int SetUserDefinedADCPinInfo(ULongList* ports, ULongList* pins) = 0;
  virtual int GetUserDefinedADCPinInfo(int index, int* port, int* pin) = 0;
  virtual void SetExtMemoryChipSelectPinNum(WORD v) = 0;
  virtual WORD GetExtMemoryChipSelectPinNum() = 0;
  virtual int SetUserDefinedOutputPinInfoWithKeyOrder(ULongList* keyOrders, ULongList* ports, ULongList* pins) = 0;
  virtual int GetUserDefinedOutputPinInfoWithKeyOrder(int index, int* keyOrder, int* port, int* pin) = 0;
  virtual I_CUList<I_KeyEntryMapAction>* GetKeyEntryMapActionList() = 0;
  virtual I_KeyEntryMapAction* FindKeyEntryMapAction(const char* keyEntry) = 0;
  virtual int AddKeyEntryMapAction(I_KeyEntryMapAction* action) = 0;
  virtual I_SvIROptionsExInfoMgr* GetIROptionsExInfo() = 0;
  virtual int GetKeyPadDetectDelay() = 0;
  virtual void SetKeyPadDetectDelay(int v) = 0;
  virtual int GetScanDelayCount() = 0;
  virtual void SetScanDelayCount(int v) = 0;
  virtual const char* GetNextVoltageText(unsigned char* cursor) = 0;
  virtual DWORD GetVoltageMask() = 0;
  virtual void SetVoltageMask(DWORD mask) = 0;
  virtual DWORD AddVoltageMask(DWORD bits) = 0;
  virtual void ClearVoltageMask() = 0;
  // A value that lives only while the project is open; the wizard pages keep the IR-pin
  // reservation in it.
  virtual int GetUnsavedValue() = 0;
  virtual void SetUnsavedValue(int v) = 0;
};

// Writes an overriding setter and getter for one int member: KI_PAIR(EventNum, m_eventNum) gives
// SetEventNum(int) and GetEventNum(). The setter stores the value without a range check. Since
// both are marked override, Name must match functions of the interface exactly or the class does
// not compile.
#define KI_PAIR(Name, field)                      \
  void Set##Name(int v) override { field = v; }   \
  int Get##Name() override { return field; }

// Holds its data by value except for the synthesis-library object, and leaves cleanup to the
// members' own destructors. Several getters hand out addresses of members, which stay valid only
// as long as this manager lives.
class C_KestrulInfoMgr final : public I_KestrulInfoMgr2 {
 public:
  struct C_RandomRange : C_CUItem {
    int lower = 0, upper = 0;
  };
  // A label with its number, used for the debounce and ADC rate entries. The mode-pin getter shows
  // the pattern: the label is returned and the number goes out through a pointer.
  struct C_ValueName : C_CUItem {
    C_CUString name;
    int value = 0;
  };
  // One pin assignment. keyOrder is supplied by the key-matrix setter and the keyed output-pin
  // setter; the other setters pass a null list for it.
  struct C_UserDefinedPinInfo : C_CUItem {
    int keyOrder = 0, port = 0, pin = 0;
  };
  using C_RandomRangeList = C_CUList<C_RandomRange, C_RandomRange, 1>;
  using C_ValueNameList = C_CUList<C_ValueName, C_ValueName, 1>;
  using C_UserDefinedPinInfoList = C_CUList<C_UserDefinedPinInfo, C_UserDefinedPinInfo, 1>;

  // The pointer is kept but not owned, so the object must outlive this manager. Null is accepted
  // by the inline methods that use it, which check before each call.
  explicit C_KestrulInfoMgr(C_SynthLibConfigInfoMgr* synthLib) : m_pSynthLib(synthLib) {}
  ~C_KestrulInfoMgr() override = default;
  C_KestrulInfoMgr(const C_KestrulInfoMgr&) = delete;
  C_KestrulInfoMgr& operator=(const C_KestrulInfoMgr&) = delete;

  // Where Save reads the development-system version ("Qide.cfg" beside the module by default).
  void SetIdeConfigPath(const char* path) { m_ideConfigPath.Assign(path); }

  int GetKeyMatrixInputPinNum() override { return m_keyMatrixIn; }
  int GetKeyMatrixOutputPinNum() override { return m_keyMatrixOut; }
  void SetKeyMatrixInputPinNum(int v) override { m_keyMatrixIn = v; }
  void SetKeyMatrixOutputPinNum(int v) override { m_keyMatrixOut = v; }
  KI_PAIR(DirectTriggerNum, m_directTriggerNum)
  KI_PAIR(OutputPinNum, m_outputPinNum)
  int GetRandomRangeCount() override { return m_randomRanges.GetCount(); }
  void RemoveAllRandomRanges() override { m_randomRanges.DeleteAll(); }
  int GetRandomRange(int index, int* lower, int* upper) override;
  int AddRandomRange(int lower, int upper) override;
  KI_PAIR(EventNum, m_eventNum)
  KI_PAIR(InstrumentNum, m_instrumentNum)
  KI_PAIR(DefaultSampleRate, m_defaultSampleRate)
  void GetDefaultVolume(int* left, int* right) override {
    // Either pointer may be null, so a caller can ask for one side alone.
    if (left) *left = m_leftVolume;
    if (right) *right = m_rightVolume;
  }
  void SetDefaultVolume(int left, int right) override {
    m_leftVolume = left;
    m_rightVolume = right;
  }
  // Gives the member list itself, not a copy: edits through the pointer change the project at
  // once, and m_keyMatrixIn and m_keyMatrixOut do not follow them.
  I_CUStringList* GetKeyMatrixNames() override { return &m_keyMatrixNames; }
  void SetKeyMatrixNames(I_CUStringList* list) override { ReplaceNames(m_keyMatrixNames, list); }
  I_CUStringList* GetDirectTriggerNames() override { return &m_directTriggerNames; }
  void SetDirectTriggerNames(I_CUStringList* list) override { ReplaceNames(m_directTriggerNames, list); }
  I_CUStringList* GetOutputPinNames() override { return &m_outputPinNames; }
  void SetOutputPinNames(I_CUStringList* list) override { ReplaceNames(m_outputPinNames, list); }
  const char* GetSynthesisLibrary() override { return m_synthesisLibrary.GetString(); }
  void SetSynthesisLibrary(const char* text) override { m_synthesisLibrary.Assign(text); }
  // The key-matrix, direct-trigger and ADC rate tables all go through ValueNameAt and
  // SetValueNames, so a change in either helper reaches all three. The mode pin has a single
  // record and is handled without them.
  const char* GetKeyMatrixDebounceTime(int index, int* value) override { return ValueNameAt(m_keyDebounce, index, value); }
  void SetKeyMatrixDebounceTimes(I_CUStringList* names, ULongList* values) override {
    SetValueNames(m_keyDebounce, names, values);
  }
  const char* GetDirectTriggerDebounceTime(int index, int* value) override {
    return ValueNameAt(m_triggerDebounce, index, value);
  }
  void SetDirectTriggerDebounceTimes(I_CUStringList* names, ULongList* values) override {
    SetValueNames(m_triggerDebounce, names, values);
  }
  KI_PAIR(SystemClockFrequency, m_systemClock)
  KI_PAIR(SpareValue1, m_spare1)
  KI_PAIR(SpareValue2, m_spare2)
  KI_PAIR(SpeakerTypeValue, m_speakerType)
  KI_PAIR(ModePinNum, m_modePinNum)
  const char* GetModePinDebounceTime(int* value) override {
    if (value) *value = m_modeDebounce.value;
    return m_modeDebounce.name.GetString();
  }
  void SetModePinDebounceTime(const char* name, const int* value) override {
    m_modeDebounce.name.Assign(name);
    // A null value replaces the name but keeps the stored number: from ("a", 5), a call with ("b",
    // null) leaves ("b", 5).
    if (value) m_modeDebounce.value = *value;
  }
  KI_PAIR(ExtIndirectJumpTableSize, m_extJumpTableSize)
  KI_PAIR(OptionalFunctionFlag, m_optionalFunctionFlag)
  KI_PAIR(ADCPinNum, m_adcPinNum)
  bool Save(I_CUIniFile* store) override;
  bool Load(I_CUIniFile* store) override;

  const char* GetADCConversionRate(int index, int* value) override { return ValueNameAt(m_adcRates, index, value); }
  void SetADCConversionRates(I_CUStringList* names, ULongList* values) override {
    SetValueNames(m_adcRates, names, values);
  }
  unsigned GetVolumeMeterPinNum() override { return m_volumeMeterPinNum; }
  void SetVolumeMeterPinNum(unsigned v) override { m_volumeMeterPinNum = v; }
  unsigned long GetVolumeMeterVolumeLevel(int index) override {
    // Zero is also the answer for an index that GetAt rejects, so a caller cannot tell a missing
    // level from a stored level of 0.
    unsigned long v = 0;
    return m_volumeLevels.GetAt(index, &v) ? v : 0;
  }
  void SetVolumeMeterVolumeLevels(ULongList* list) override;
  KI_PAIR(VolumeMeterLEDOnValue, m_volumeMeterLEDOn)
  void SetEnableSIM(int v) override {
    // The value lives in the synthesis-library object, so other users of that object share it.
    // Without the object the call has no effect and GetEnableSIM returns 0.
    if (m_pSynthLib) m_pSynthLib->SetEnableSIM(v);
  }
  int GetEnableSIM() override { return m_pSynthLib ? m_pSynthLib->GetEnableSIM() : 0; }
  KI_PAIR(UserTimerType, m_userTimerType)
  KI_PAIR(MaskFlag, m_maskFlag)
  KI_PAIR(KSUsedRamSize, m_ksRam)
  KI_PAIR(KSUsedStackSize, m_ksStack)
  KI_PAIR(UserFunctionCallLevel, m_userFunctionCallLevel)
  KI_PAIR(UserDefinedPinInfo, m_userDefinedPinInfo)
  int SetUserDefinedKeyMatrixInfo(ULongList* keyOrders, ULongList* ports, ULongList* pins) override {
    return SetPins(m_udKeyMatrix, keyOrders, ports, pins);
  }
  int GetUserDefinedKeyMatrixInfo(int index, int* keyOrder, int* port, int* pin) override {
    return GetPin(m_udKeyMatrix, index, keyOrder, port, pin);
  }
  int SetUserDefinedDirectTriggerInfo(ULongList* ports, ULongList* pins) override {
    // Null takes the place of the key orders, because a direct trigger is described by port and
    // pin alone. Mode and ADC pins do the same.
    return SetPins(m_udTrigger, nullptr, ports, pins);
  }
  int GetUserDefinedDirectTriggerInfo(int index, int* port, int* pin) override {
    return GetPin(m_udTrigger, index, nullptr, port, pin);
  }
  int SetUserDefinedModePinInfo(ULongList* ports, ULongList* pins) override {
    return SetPins(m_udMode, nullptr, ports, pins);
  }
  int GetUserDefinedModePinInfo(int index, int* port, int* pin) override {
    return GetPin(m_udMode, index, nullptr, port, pin);
  }
  // This method and SetUserDefinedOutputPinInfoWithKeyOrder both work on m_udOutput. They are two
  // forms of one table, not two tables, so a call to either affects what both getters read.
  int SetUserDefinedOutputPinInfo(ULongList* ports, ULongList* pins) override {
    return SetPins(m_udOutput, nullptr, ports, pins);
  }
  int GetUserDefinedOutputPinInfo(int index, int* port, int* pin) override {
    return GetPin(m_udOutput, index, nullptr, port, pin);
  }
  int SetUserDefinedADCPinInfo(ULongList* ports, ULongList* pins) override {
    return SetPins(m_udADC, nullptr, ports, pins);
  }
  int GetUserDefinedADCPinInfo(int index, int* port, int* pin) override {
    return GetPin(m_udADC, index, nullptr, port, pin);
  }
  void SetExtMemoryChipSelectPinNum(WORD v) override {
    if (m_pSynthLib) m_pSynthLib->SetExtMemoryChipSelectPinNum(v);
  }
  WORD GetExtMemoryChipSelectPinNum() override {
    return m_pSynthLib ? m_pSynthLib->GetExtMemoryChipSelectPinNum() : 0;
  }
  int SetUserDefinedOutputPinInfoWithKeyOrder(ULongList* keyOrders, ULongList* ports, ULongList* pins) override {
    return SetPins(m_udOutput, keyOrders, ports, pins);
  }
  int GetUserDefinedOutputPinInfoWithKeyOrder(int index, int* keyOrder, int* port, int* pin) override {
    return GetPin(m_udOutput, index, keyOrder, port, pin);
  }
  I_CUList<I_KeyEntryMapAction>* GetKeyEntryMapActionList() override { return &m_keyActions; }
  I_KeyEntryMapAction* FindKeyEntryMapAction(const char* keyEntry) override;
  int AddKeyEntryMapAction(I_KeyEntryMapAction* action) override;
  // Points at a member, so the result is never null and is the same object on each call.
  I_SvIROptionsExInfoMgr* GetIROptionsExInfo() override { return &m_irOptionsEx; }
  KI_PAIR(KeyPadDetectDelay, m_keyPadDetectDelay)
  KI_PAIR(ScanDelayCount, m_scanDelayCount)
  KI_PAIR(UnsavedValue, m_unsavedValue)
  const char* GetNextVoltageText(unsigned char* cursor) override;
  DWORD GetVoltageMask() override { return m_voltageMask; }
  // Replaces the whole mask, dropping bits collected earlier; AddVoltageMask is the call that
  // keeps them.
  void SetVoltageMask(DWORD mask) override { m_voltageMask = mask; }
  DWORD AddVoltageMask(DWORD bits) override {
    // Sets bits without clearing others, and the return value is the argument rather than the
    // merged mask: with 0x1 stored, adding 0x4 leaves 0x5 and returns 0x4. GetVoltageMask gives
    // the total.
    m_voltageMask |= bits;
    return bits;
  }
  void ClearVoltageMask() override { m_voltageMask = 0; }

 private:
  // These helpers are static and receive their list as an argument, so they cannot reach the other
  // members, and one body serves several tables.
  static void ReplaceNames(C_CUStringList& target, I_CUStringList* list);
  static const char* ValueNameAt(C_ValueNameList& list, int index, int* value);
  static void SetValueNames(C_ValueNameList& list, I_CUStringList* names, ULongList* values);
  // keyOrders is null for tables without a key order, so the body has to accept that.
  static int SetPins(C_UserDefinedPinInfoList& list, ULongList* keyOrders, ULongList* ports, ULongList* pins);
  static int GetPin(C_UserDefinedPinInfoList& list, int index, int* keyOrder, int* port, int* pin);

  C_SynthLibConfigInfoMgr* m_pSynthLib;
  // Plain numbers starting at 0. The inline setters store them independently: setting
  // m_outputPinNum to 8 adds nothing to m_outputPinNames, so the caller has to set both.
  int m_keyMatrixIn = 0, m_keyMatrixOut = 0, m_adcPinNum = 0, m_modePinNum = 0, m_directTriggerNum = 0,
      m_outputPinNum = 0, m_eventNum = 0, m_instrumentNum = 0, m_defaultSampleRate = 0, m_leftVolume = 0,
      m_rightVolume = 0, m_systemClock = 0, m_spare1 = 0, m_spare2 = 0, m_speakerType = 0, m_extJumpTableSize = 0,
      m_optionalFunctionFlag = 0;
  // Starts at 1, unlike the numbers above, so a new manager reports 1 until another value is set.
  int m_volumeMeterLEDOn = 1;
  int m_userTimerType = 0;
  int m_unsavedValue = 0;  // never saved
  C_RandomRangeList m_randomRanges;
  // The setters pass these same objects to ReplaceNames by reference, so an address handed out
  // earlier by a getter still points to the current list.
  C_CUStringList m_keyMatrixNames, m_directTriggerNames, m_outputPinNames;
  C_ValueNameList m_keyDebounce, m_triggerDebounce;
  C_ValueName m_modeDebounce;
  C_ValueNameList m_adcRates;
  C_CUString m_synthesisLibrary;
  unsigned m_volumeMeterPinNum = 0;
  // Separate from m_volumeMeterPinNum: SetVolumeMeterPinNum leaves the levels as they are, so the
  // caller has to keep the two in agreement.
  C_CUElementList<unsigned long> m_volumeLevels;
  int m_userFunctionCallLevel = 2;
  // Only stored by its accessors: setting it to 0 does not empty the pin lists below, and filling
  // those lists does not change it.
  int m_userDefinedPinInfo = 0;
  // One list for each kind of pin. The static helpers see just the list they are given, so setting
  // one kind cannot disturb another.
  C_UserDefinedPinInfoList m_udKeyMatrix, m_udTrigger, m_udMode, m_udOutput, m_udADC;
  int m_maskFlag = 0;
  int m_ksRam = 0, m_ksStack = 0;
  C_CUList<C_KeyEntryMapAction, I_KeyEntryMapAction, 1> m_keyActions;
  C_SvIROptionsExInfoMgr m_irOptionsEx;
  int m_keyPadDetectDelay = 0;
  // Defaults to 1, whereas the detect delay beside it defaults to 0.
  int m_scanDelayCount = 1;
  DWORD m_voltageMask = 0;
  C_CUString m_ideConfigPath;
};

#undef KI_PAIR
