// I_SynthLibConfigInfoMgr and C_SynthLibConfigInfoMgr: the synthesis-library configuration of a project.
#pragma once

#include "base/cu_element_list.h"
#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "project/res_types.h"
#include "platform/core/wintypes.h"

// Keeps the library settings in memory behind an abstract interface, so callers work with the
// interface while the concrete class owns the storage. Plain values pass through set/get pairs
// that store what they are given without checking or converting it. Formats are kept per channel,
// touch keys per group and key, and several names or texts in string lists. Lists are handed out
// as pointers into the object, so a change made through such a pointer changes the configuration
// at once, and the pointer must not outlive the object. Save and Load take the ini store that the
// state is exchanged with, and touch keys have private helpers for that work.
class I_SynthLibConfigInfoMgr {
 public:
  virtual int Save(I_CUIniFile* store) = 0;
  virtual int Load(I_CUIniFile* store) = 0;
  virtual void SetChannelNum(WORD n) = 0;
  virtual WORD GetChannelNum() = 0;
  virtual void ClearSpeechFormats(int channel) = 0;
  virtual int AddSpeechFormat(int channel, E_ResType format) = 0;
  virtual I_CUElementList<E_ResType>* GetSpeechFormats(int channel) = 0;
  virtual void SetNeedAdjustSpeechVolume(int v) = 0;
  virtual int GetNeedAdjustSpeechVolume() = 0;
  virtual void SetNeedReduceSpeechVolume(int v) = 0;
  virtual int GetNeedReduceSpeechVolume() = 0;
  virtual void SetPolyphonyNum(WORD n) = 0;
  virtual WORD GetPolyphonyNum() = 0;
  virtual void ClearMelodyFormats(int channel) = 0;
  virtual int AddMelodyFormat(int channel, E_InstrumentType format) = 0;
  virtual I_CUElementList<E_InstrumentType>* GetMelodyFormats(int channel) = 0;
  virtual void SetNeedAdjustMelodyVolume(int v) = 0;
  virtual int GetNeedAdjustMelodyVolume() = 0;
  virtual void SetOptionFunctionFlag(int v) = 0;
  virtual int GetOptionFunctionFlag() = 0;
  virtual void SetEnableSIM(int v) = 0;
  virtual int GetEnableSIM() = 0;
  virtual void SetSIMType(int v) = 0;
  virtual int GetSIMType() = 0;
  virtual void SetExtMemoryChipSelectPinNum(WORD v) = 0;
  virtual WORD GetExtMemoryChipSelectPinNum() = 0;
  virtual void SetLibUsedRAM(WORD before, WORD after) = 0;
  // Both results come back through pointers. The implementation skips a null one, so a caller that
  // needs a single figure can pass nullptr for the other.
  virtual void GetLibUsedRAM(WORD* before, WORD* after) = 0;
  virtual void SetStackUsedRAM(WORD v) = 0;
  virtual WORD GetStackUsedRAM() = 0;
  virtual void SetCapability(int v) = 0;
  virtual int GetCapability() = 0;
  virtual void SetToneMelodyNums(int v) = 0;
  virtual int GetToneMelodyNums() = 0;
  virtual void SetOltMelodyNums(int v) = 0;
  virtual int GetOltMelodyNums() = 0;
  virtual void SetVoiceMelodyNums(int v) = 0;
  virtual int GetVoiceMelodyNums() = 0;
  virtual void SetMultiMidiNums(int v) = 0;
  virtual int GetMultiMidiNums() = 0;
  virtual void SetMidiFormat(int v) = 0;
  virtual int GetMidiFormat() = 0;
  virtual void SetEnvelopeReleaseType(int v) = 0;
  virtual int GetEnvelopeReleaseType() = 0;
  virtual void SetDefaultWaveTable(int v) = 0;
  virtual int GetDefaultWaveTable() = 0;
  virtual void SetLevelVelocity(int index, int v) = 0;
  virtual int GetLevelVelocity(int index) = 0;
  virtual void SetMidiChannelNum(int index, int v) = 0;
  virtual int GetMidiChannelNum(int index) = 0;
  virtual void SetSpeakerTypeValue(int v) = 0;
  virtual int GetSpeakerTypeValue() = 0;
  virtual void SetSpeakerSwitch(int v) = 0;
  virtual int GetSpeakerSwitch() = 0;
  virtual void SetSpeechPanEnable(int v) = 0;
  virtual int GetSpeechPanEnable() = 0;
  virtual void SetEVONums(WORD v) = 0;
  virtual WORD GetEVONums() = 0;
  virtual void SetEnablePLAYE(int v) = 0;
  virtual int GetEnablePLAYE() = 0;
  virtual void SetRuntimeFlagA(int v) = 0;
  virtual int GetRuntimeFlagA() = 0;
  virtual void SetEnableLCD(int v) = 0;
  virtual int GetEnableLCD() = 0;
  virtual void SetEnableLCDGray(int v) = 0;
  virtual int GetEnableLCDGray() = 0;
  virtual void SetSilenceConditionFlag(int v) = 0;
  virtual int GetSilenceConditionFlag() = 0;
  virtual void SetSilencePCMRange(int v) = 0;
  virtual int GetSilencePCMRange() = 0;
  virtual void SetSilenceLimitLength(int v) = 0;
  virtual int GetSilenceLimitLength() = 0;
  virtual void SetMultiChannelControl(int v) = 0;
  virtual int GetMultiChannelControl() = 0;
  virtual void SetCH10UsedChannel(int v) = 0;
  virtual int GetCH10UsedChannel() = 0;
  virtual void SetLouderSpeechEnable(int v) = 0;
  virtual int GetLouderSpeechEnable() = 0;
  virtual void SetRuntimeValueB(int v) = 0;
  virtual int GetRuntimeValueB() = 0;
  virtual void SetRuntimeValueC(int v) = 0;
  virtual int GetRuntimeValueC() = 0;
  virtual I_CUStringList* GetResourceIndexList() = 0;
  virtual void ClearResourceIndexList() = 0;
  virtual I_CUStringList* GetResourceFormatList() = 0;
  virtual void ClearResourceFormatList() = 0;
  virtual I_CUStringList* GetResourceNameList() = 0;
  virtual void ClearResourceNameList() = 0;
  virtual void SetLCDLibType(int v) = 0;
  virtual int GetLCDLibType() = 0;
  virtual void SetLCDComSeg(int v) = 0;
  virtual int GetLCDComSeg() = 0;
  virtual void SetLCDFunctions(int v) = 0;
  virtual int GetLCDFunctions() = 0;
  virtual void SetLCDSize(int width, int height) = 0;
  virtual void GetLCDSize(int* width, int* height) = 0;
  virtual void SetUseSpecialLCDLib(int v) = 0;
  virtual int GetUseSpecialLCDLib() = 0;
  virtual int GetUseLCDKeyScan() = 0;
  virtual void SetUseLCDKeyScan(int v) = 0;
  virtual void SetLCDKeyScanType(int v) = 0;
  virtual int GetLCDKeyScanType() = 0;
  virtual int GetDynamicChannel() = 0;
  virtual void SetDynamicChannel(int v) = 0;
  virtual void SetFWLibUsedPage0RamSize(int v) = 0;
  virtual int GetFWLibUsedPage0RamSize() = 0;
  virtual void SetFWLibUsedNonPage0RamSize(int v) = 0;
  virtual int GetFWLibUsedNonPage0RamSize() = 0;
  virtual void SetRuntimeValueD(int v) = 0;
  virtual int GetRuntimeValueD() = 0;
  virtual void SetRuntimeValueE(int v) = 0;
  virtual int GetRuntimeValueE() = 0;
  virtual int GetFWLibUsePage0Ram() = 0;
  virtual void SetFWLibUsePage0Ram(int v) = 0;
  virtual void SetEnable64MBitSPI(int v) = 0;
  virtual int GetEnable64MBitSPI() = 0;
  virtual void SetMidiFixCHEnable(int v) = 0;
  virtual int GetMidiFixCHEnable() = 0;
  virtual void SetMidiFixCHPolyphonyNum(int index, int v) = 0;
  virtual int GetMidiFixCHPolyphonyNum(int index) = 0;
  virtual void SetEnvSharpDecayAmount(int v) = 0;
  virtual int GetEnvSharpDecayAmount() = 0;
  virtual void SetEnableStdSPI(int v) = 0;
  virtual int GetEnableStdSPI() = 0;
  virtual void SetCH10FixedToMidi1(int v) = 0;
  virtual int GetCH10FixedToMidi1() = 0;
  virtual void SetSPIROMSelectPin(const char* text) = 0;
  virtual const char* GetSPIROMSelectPin() = 0;
  virtual void SetSPIFlashSelectPin(const char* text) = 0;
  virtual const char* GetSPIFlashSelectPin() = 0;
  virtual void SetSwitchBankFlag(int v) = 0;
  virtual int GetSwitchBankFlag() = 0;
  virtual void SetSIMChip(const char* text) = 0;
  virtual const char* GetSIMChip() = 0;
  virtual void SetSIMClock(int v) = 0;
  virtual int GetSIMClock() = 0;
  virtual void SetMixPlaySpeechMidi(int v) = 0;
  virtual int GetMixPlaySpeechMidi() = 0;
  virtual void SetSupportSkipSegment(int v) = 0;
  virtual int GetSupportSkipSegment() = 0;
  virtual void SetSupportGPIO_SPI(int v) = 0;
  virtual int GetSupportGPIO_SPI() = 0;
  virtual int CountTouchKeys(int group) = 0;
  // The argument order here is key, value, group, while the index methods take key, group, port,
  // pin. All are plain ints, so the compiler cannot catch a swap: SetTouchKeyThreshold(3, 50, 1)
  // means value 50 for key 3 of group 1.
  virtual int SetTouchKeyThreshold(int key, int value, int group) = 0;
  virtual int GetTouchKeyThreshold(int key, int group) = 0;
  virtual int SetTouchKeyIndex(int key, int group, int port, int pin) = 0;
  virtual int GetTouchKeyIndex(int key, int group, int* port, int* pin) = 0;
  // The mode takes no key argument: one port and pin pair is kept for a whole group, apart from
  // the port and pin of each single key.
  virtual int SetTouchKeyMode(int group, int port, int pin) = 0;
  virtual int GetTouchKeyMode(int group, int* port, int* pin) = 0;
  virtual void SetUserDefinedStackSize(int v) = 0;
  virtual int GetUserDefinedStackSize() = 0;
  virtual void SetUserDefinedStackEnable(int v) = 0;
  virtual int GetUserDefinedStackEnable() = 0;
  virtual void SetEnableSpeechDBAdjustment(int v) = 0;
  virtual int GetEnableSpeechDBAdjustment() = 0;
  virtual void SetSpeechDBAdjustmentValue(double v) = 0;
  virtual double GetSpeechDBAdjustmentValue() = 0;
  virtual int GetPauseResumeEnable() = 0;
  virtual void SetPauseResumeEnable(int v) = 0;
  virtual WORD GetEVOSR() = 0;
  virtual void SetEVOSR(WORD v) = 0;
  // Virtual so that deleting an object through an interface pointer also destroys the lists and
  // strings of the derived class.
  virtual ~I_SynthLibConfigInfoMgr() = default;
  // The MIDI dual-tone switch (nonzero: dual tone off) and the formats and sample rates the library was
  // configured with, as texts for the request forms.
  virtual void SetDualToneDisabled(int v) = 0;
  virtual int GetDualToneDisabled() = 0;
  // Unlike the three resource lists, the two configured lists have no Clear method in the
  // interface. A caller that refills one has to empty it through the returned list first, or the
  // new texts join the old ones.
  virtual I_CUStringList* GetConfiguredFormatList() = 0;
  virtual I_CUStringList* GetConfiguredSampleRateList() = 0;
};

// Generates a setter and a getter over one field: SLC_PAIR(ChannelNum, WORD, m_channelNum) yields
// SetChannelNum(WORD) and GetChannelNum(). Because both are marked override, a name or type that
// differs from the interface stops the build instead of adding an unrelated method. The expansion
// ends with a function body, so uses carry no semicolon.
#define SLC_PAIR(Name, Type, field)                  \
  void Set##Name(Type v) override { field = v; }     \
  Type Get##Name() override { return field; }

// Concrete store for the interface. Its state is held by value, with no owning raw pointers, which
// is why the defaulted destructor is enough. A new simple setting needs the pure virtual pair
// above, an SLC_PAIR line and a field with a starting value.
class C_SynthLibConfigInfoMgr : public I_SynthLibConfigInfoMgr {
 public:
  // Size of both per-channel format tables, so valid channel arguments are 0 to 31. This is the
  // bound that matters for indexing; the stored channel number is a separate setting and does not
  // resize the tables.
  static constexpr int kChannels = 32;
  // Together with kTouchKeys this fixes the touch table at 4 * 24 = 96 records, with groups 0 to 3
  // and keys 0 to 23.
  static constexpr int kTouchGroups = 4;
  static constexpr int kTouchKeys = 24;

  C_SynthLibConfigInfoMgr();
  ~C_SynthLibConfigInfoMgr() override = default;

  int Save(I_CUIniFile* store) override;
  int Load(I_CUIniFile* store) override;
  // Stored as given and not compared with kChannels. Lowering it does not clear the format lists
  // of the channels above it, so a caller that wants them empty has to clear them itself.
  SLC_PAIR(ChannelNum, WORD, m_channelNum)
  void ClearSpeechFormats(int channel) override { m_speech[channel].RemoveAll(); }
  // Turns the result of the list's Add into 1 or 0. The channel indexes the table directly, so the
  // caller must keep it within 0 to 31. Whether a repeated format is accepted is up to the list,
  // as nothing here looks for duplicates.
  int AddSpeechFormat(int channel, E_ResType format) override { return m_speech[channel].Add(format) ? 1 : 0; }
  // Every channel has its list from construction on, so the result is never null, even when no
  // format was added. It is the live list, not a copy.
  I_CUElementList<E_ResType>* GetSpeechFormats(int channel) override { return &m_speech[channel]; }
  SLC_PAIR(NeedAdjustSpeechVolume, int, m_needAdjustSpeechVolume)
  SLC_PAIR(NeedReduceSpeechVolume, int, m_needReduceSpeechVolume)
  SLC_PAIR(PolyphonyNum, WORD, m_polyphonyNum)
  void ClearMelodyFormats(int channel) override { m_melody[channel].RemoveAll(); }
  int AddMelodyFormat(int channel, E_InstrumentType format) override { return m_melody[channel].Add(format) ? 1 : 0; }
  // Follows the same rules as the speech lists: the channel must be 0 to 31 and the caller gets
  // the stored list itself. The two tables are independent, so clearing a channel's speech formats
  // leaves its melody formats alone.
  I_CUElementList<E_InstrumentType>* GetMelodyFormats(int channel) override { return &m_melody[channel]; }
  SLC_PAIR(NeedAdjustMelodyVolume, int, m_needAdjustMelodyVolume)
  SLC_PAIR(OptionFunctionFlag, int, m_optionFunctionFlag)
  SLC_PAIR(EnableSIM, int, m_enableSIM)
  SLC_PAIR(SIMType, int, m_simType)
  SLC_PAIR(ExtMemoryChipSelectPinNum, WORD, m_extMemoryChipSelectPinNum)
  void SetLibUsedRAM(WORD before, WORD after) override {
    m_libUsedRamBefore = before;
    m_libUsedRamAfter = after;
  }
  // Each output is tested on its own, so GetLibUsedRAM(nullptr, &after) fills only the second
  // figure and leaves the first untouched.
  void GetLibUsedRAM(WORD* before, WORD* after) override {
    if (before) *before = m_libUsedRamBefore;
    if (after) *after = m_libUsedRamAfter;
  }
  SLC_PAIR(StackUsedRAM, WORD, m_stackUsedRam)
  SLC_PAIR(Capability, int, m_capability)
  SLC_PAIR(ToneMelodyNums, int, m_toneMelodyNums)
  SLC_PAIR(OltMelodyNums, int, m_oltMelodyNums)
  SLC_PAIR(VoiceMelodyNums, int, m_voiceMelodyNums)
  SLC_PAIR(MultiMidiNums, int, m_multiMidiNums)
  SLC_PAIR(MidiFormat, int, m_midiFormat)
  SLC_PAIR(EnvelopeReleaseType, int, m_envelopeReleaseType)
  SLC_PAIR(DefaultWaveTable, int, m_defaultWaveTable)
  void SetLevelVelocity(int index, int v) override { m_levelVelocity[index] = v; }
  // The index goes straight into a table of 16 entries, so the caller must keep it within 0 to 15,
  // here and in the setter.
  int GetLevelVelocity(int index) override { return m_levelVelocity[index]; }
  // This table has only 4 entries, so the valid index range is 0 to 3, not the 0 to 15 of the
  // velocity table.
  void SetMidiChannelNum(int index, int v) override { m_midiChannelNum[index] = v; }
  int GetMidiChannelNum(int index) override { return m_midiChannelNum[index]; }
  SLC_PAIR(SpeakerTypeValue, int, m_speakerTypeValue)
  SLC_PAIR(SpeakerSwitch, int, m_speakerSwitch)
  SLC_PAIR(SpeechPanEnable, int, m_speechPanEnable)
  SLC_PAIR(EVONums, WORD, m_evoNums)
  SLC_PAIR(EnablePLAYE, int, m_enablePLAYE)
  SLC_PAIR(RuntimeFlagA, int, m_runtimeA)
  SLC_PAIR(EnableLCD, int, m_enableLCD)
  SLC_PAIR(EnableLCDGray, int, m_enableLCDGray)
  SLC_PAIR(SilenceConditionFlag, int, m_setSilenceCondition)
  SLC_PAIR(SilencePCMRange, int, m_silencePCMRange)
  SLC_PAIR(SilenceLimitLength, int, m_silenceLimitLength)
  SLC_PAIR(MultiChannelControl, int, m_multiChannelControl)
  SLC_PAIR(CH10UsedChannel, int, m_ch10UsedChannel)
  SLC_PAIR(LouderSpeechEnable, int, m_louderSpeechEnable)
  SLC_PAIR(RuntimeValueB, int, m_runtimeB)
  SLC_PAIR(RuntimeValueC, int, m_runtimeC)
  I_CUStringList* GetResourceIndexList() override { return &m_resIndexList; }
  // Empties the list in place rather than replacing it, so a pointer obtained earlier from
  // GetResourceIndexList stays valid and sees the empty list.
  void ClearResourceIndexList() override { m_resIndexList.RemoveAll(); }
  I_CUStringList* GetResourceFormatList() override { return &m_resFormatList; }
  void ClearResourceFormatList() override { m_resFormatList.RemoveAll(); }
  I_CUStringList* GetResourceNameList() override { return &m_resNameList; }
  // The index, format and name lists are cleared separately. Code that treats entries at the same
  // position as belonging together has to clear all three, since clearing one leaves the other two
  // as they were.
  void ClearResourceNameList() override { m_resNameList.RemoveAll(); }
  SLC_PAIR(LCDLibType, int, m_lcdLibType)
  SLC_PAIR(LCDComSeg, int, m_lcdComSeg)
  SLC_PAIR(LCDFunctions, int, m_lcdFunctions)
  void SetLCDSize(int width, int height) override {
    m_lcdWidth = width;
    m_lcdHeight = height;
  }
  // Null outputs are skipped as in GetLibUsedRAM. Width and height are otherwise set and read as a
  // pair, with no setter for one alone.
  void GetLCDSize(int* width, int* height) override {
    if (width) *width = m_lcdWidth;
    if (height) *height = m_lcdHeight;
  }
  SLC_PAIR(UseSpecialLCDLib, int, m_useSpecialLCDLib)
  SLC_PAIR(UseLCDKeyScan, int, m_useLCDKeyScan)
  SLC_PAIR(LCDKeyScanType, int, m_lcdKeyScanType)
  SLC_PAIR(DynamicChannel, int, m_dynamicChannel)
  SLC_PAIR(FWLibUsedPage0RamSize, int, m_fwLibUsedPage0RamSize)
  SLC_PAIR(FWLibUsedNonPage0RamSize, int, m_fwLibUsedNonPage0RamSize)
  SLC_PAIR(RuntimeValueD, int, m_runtimeD)
  SLC_PAIR(RuntimeValueE, int, m_runtimeE)
  SLC_PAIR(FWLibUsePage0Ram, int, m_fwLibUsePage0Ram)
  SLC_PAIR(Enable64MBitSPI, int, m_enable64MBitSPI)
  SLC_PAIR(MidiFixCHEnable, int, m_midiFixCHEnable)
  void SetMidiFixCHPolyphonyNum(int index, int v) override { m_midiFixCHPolyphony[index] = v; }
  // Takes an index from 0 to 15. The table is kept apart from the MidiFixCHEnable flag, so the
  // numbers can be read and written whatever that flag holds.
  int GetMidiFixCHPolyphonyNum(int index) override { return m_midiFixCHPolyphony[index]; }
  SLC_PAIR(EnvSharpDecayAmount, int, m_envSharpDecayAmount)
  SLC_PAIR(EnableStdSPI, int, m_enableStdSPI)
  SLC_PAIR(CH10FixedToMidi1, int, m_ch10FixedToMidi1)
  void SetSPIROMSelectPin(const char* text) override { m_spiROMSelectPin.Assign(text); }
  // Returns the text held by the string member. Treat the pointer as good only until the next
  // SetSPIROMSelectPin call, because assigning new text may replace the buffer behind it. The same
  // goes for the other two text getters.
  const char* GetSPIROMSelectPin() override { return m_spiROMSelectPin.GetString(); }
  void SetSPIFlashSelectPin(const char* text) override { m_spiFlashSelectPin.Assign(text); }
  const char* GetSPIFlashSelectPin() override { return m_spiFlashSelectPin.GetString(); }
  SLC_PAIR(SwitchBankFlag, int, m_switchBankFlag)
  void SetSIMChip(const char* text) override { m_simChip.Assign(text); }
  const char* GetSIMChip() override { return m_simChip.GetString(); }
  SLC_PAIR(SIMClock, int, m_simClock)
  SLC_PAIR(MixPlaySpeechMidi, int, m_mixPlaySpeechMidi)
  SLC_PAIR(SupportSkipSegment, int, m_supportSkipSegment)
  SLC_PAIR(SupportGPIO_SPI, int, m_supportGPIO_SPI)
  int CountTouchKeys(int group) override;
  int SetTouchKeyThreshold(int key, int value, int group) override;
  int GetTouchKeyThreshold(int key, int group) override;
  int SetTouchKeyIndex(int key, int group, int port, int pin) override;
  int GetTouchKeyIndex(int key, int group, int* port, int* pin) override;
  int SetTouchKeyMode(int group, int port, int pin) override;
  int GetTouchKeyMode(int group, int* port, int* pin) override;
  SLC_PAIR(UserDefinedStackSize, int, m_userDefinedStackSize)
  SLC_PAIR(UserDefinedStackEnable, int, m_userDefinedStackEnable)
  SLC_PAIR(EnableSpeechDBAdjustment, int, m_enableSpeechDBAdjustment)
  SLC_PAIR(SpeechDBAdjustmentValue, double, m_speechDBAdjustmentValue)
  SLC_PAIR(PauseResumeEnable, int, m_pauseResumeEnable)
  SLC_PAIR(EVOSR, WORD, m_evoSR)
  SLC_PAIR(DualToneDisabled, int, m_dualToneDisabled)
  I_CUStringList* GetConfiguredFormatList() override { return &m_configuredFormats; }
  I_CUStringList* GetConfiguredSampleRateList() override { return &m_configuredSampleRates; }

 private:
  // Port and pin start at -1, so a key that was never assigned can be told from one assigned to
  // port 0, pin 0. The threshold has no such marker: its starting 0 looks the same as a 0 set on
  // purpose.
  struct TouchKey {
    int threshold = 0;
    int port = -1;
    int pin = -1;
  };
  // Lower bounds are included and upper bounds are not: key 23 with group 3 passes, while key 24,
  // group 4 or any negative number fails. The test must come before an access to m_touch, because
  // the array itself does no checking. It is static since it uses constants only.
  static bool TouchInRange(int key, int group) {
    return key >= 0 && key < kTouchKeys && group >= 0 && group < kTouchGroups;
  }
  // The caller supplies the section name, so this helper and LoadTouchKeys have to be given the
  // same one for saved keys to be found again.
  void SaveTouchKeys(I_CUIniFile* store, const char* section);
  void LoadTouchKeys(I_CUIniFile* store, const char* section);

  WORD m_channelNum = 0;
  // One list per channel, held by value, so the pointers from GetSpeechFormats point into this
  // array and end with the object.
  C_CUElementList<E_ResType> m_speech[kChannels];
  int m_speechPanEnable = 0, m_needAdjustSpeechVolume = 0, m_needReduceSpeechVolume = 0;
  WORD m_polyphonyNum = 0;
  C_CUElementList<E_InstrumentType> m_melody[kChannels];
  int m_needAdjustMelodyVolume = 0, m_optionFunctionFlag = 0;
  WORD m_evoNums = 0, m_evoSR = 0;
  int m_enablePLAYE = 0, m_enableLCD = 0, m_enableLCDGray = 0, m_setSilenceCondition = 0, m_silencePCMRange = 0,
      m_silenceLimitLength = 0, m_multiChannelControl = 0, m_enableStdSPI = 0, m_enableSIM = 0, m_simType = 0;
  WORD m_extMemoryChipSelectPinNum = 0, m_libUsedRamBefore = 0, m_libUsedRamAfter = 0, m_stackUsedRam = 0;
  int m_capability = 0, m_toneMelodyNums = 0, m_oltMelodyNums = 0, m_voiceMelodyNums = 0, m_multiMidiNums = 0,
      m_midiFormat = 0, m_envelopeReleaseType = 0, m_defaultWaveTable = 0;
  // This table and the next one have no initializer, unlike their scalar neighbours, so their
  // starting values have to come from the constructor.
  int m_levelVelocity[16];
  int m_midiChannelNum[4];
  // Not everything in this group starts at zero: louder speech and page 0 RAM use start at 1, the
  // LCD library type and com/seg setting at -1, and the LCD size at 64 by 32. A reset that simply
  // wrote zeros would therefore not restore these defaults.
  int m_ch10FixedToMidi1 = 0, m_speakerTypeValue = 0, m_speakerSwitch = 0, m_ch10UsedChannel = 0,
      m_louderSpeechEnable = 1, m_lcdLibType = -1, m_lcdComSeg = -1, m_lcdFunctions = 0, m_lcdWidth = 64,
      m_lcdHeight = 32, m_useSpecialLCDLib = 0, m_useLCDKeyScan = 0, m_lcdKeyScanType = 0, m_dynamicChannel = 0,
      m_fwLibUsedPage0RamSize = 0, m_fwLibUsedNonPage0RamSize = 0, m_fwLibUsePage0Ram = 1, m_enable64MBitSPI = 0,
      m_midiFixCHEnable = 0;
  // The empty braces set all 16 entries to zero, so unset channels read as 0.
  int m_midiFixCHPolyphony[16] = {};
  int m_envSharpDecayAmount = 0;
  C_CUString m_spiROMSelectPin, m_spiFlashSelectPin;
  // Starts at 192 rather than 0, so a caller must not take a nonzero value as proof that the
  // setter was used.
  int m_switchBankFlag = 192;
  C_CUString m_simChip;
  int m_simClock = 0, m_mixPlaySpeechMidi = 1, m_supportSkipSegment = 0, m_supportGPIO_SPI = 0;
  // The group is the first subscript, although the public methods name the key first: key 5 of
  // group 2 is m_touch[2][5]. With 4 groups and 24 keys, swapped subscripts would go out of range
  // from key 4 on.
  TouchKey m_touch[kTouchGroups][kTouchKeys];
  // One entry per group, in two parallel arrays where the same subscript gives the port and its
  // pin. They have no initializer here, so the constructor has to supply the starting values.
  int m_touchModePort[kTouchGroups], m_touchModePin[kTouchGroups];
  int m_userDefinedStackSize = 0, m_userDefinedStackEnable = 0, m_enableSpeechDBAdjustment = 0;
  // The one floating-point setting in the class. Passing it through an int would drop the
  // fraction, turning 1.5 into 1, so saving and loading need a form that keeps it.
  double m_speechDBAdjustmentValue = 0.0;
  int m_pauseResumeEnable = 0;
  int m_runtimeA = 0, m_runtimeB = 0, m_runtimeC = 0, m_runtimeD = 0, m_runtimeE = 0;
  C_CUStringList m_resIndexList, m_resFormatList, m_resNameList;
  int m_dualToneDisabled = 0;
  C_CUStringList m_configuredFormats, m_configuredSampleRates;
};

#undef SLC_PAIR
