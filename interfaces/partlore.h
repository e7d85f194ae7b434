// Interfaces of the outside chip-information module (Partlore.dll): the service, chip objects and
// the chip interfaces 3 (ports and pins), 4 (features, sound, equations, RAM) and 7 (event channels).
// Operations sit at fixed slots because callers reach some of them by position; slots nobody
// uses yet are reserved and answer 0.
#pragma once

#include "interfaces/reserved_slot.h"
#include "platform/core/wintypes.h"

class I_CUStringList;

// A range of port bits and the chip pins they drive.
class I_ChipPortRange {
 public:
  virtual const char* GetName() = 0;   // 0, e.g. "BP0"
  virtual BYTE GetFirstBit() = 0;      // 1
  virtual BYTE GetLastBit() = 0;       // 2
  virtual WORD GetFirstPin() = 0;      // 3
  virtual WORD GetLastPin() = 0;       // 4
  virtual int IsPreferred() = 0;       // 5: preferred for mode pins and triggers
 protected:
  virtual ~I_ChipPortRange() = default;
};

class I_ChipPortList {
 public:
  virtual int GetCount() = 0;  // 0
  CU_RESERVED_SLOT(01)
  CU_RESERVED_SLOT(02)
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  virtual I_ChipPortRange* GetAt(int index) = 0;  // 5: null beyond the list
 protected:
  virtual ~I_ChipPortList() = default;
};

// Interface 3 of a chip object.
class I_ChipPortInfo {
 public:
  virtual int GetPortPinCount0() = 0;     // 0..2: the three port-pin counts, summing to the pin count
  virtual int GetPortPinCount1() = 0;
  virtual int GetPortPinCount2() = 0;     // decides the receiver pin of the IR defaults
  virtual int GetGroupSize() = 0;         // 3
  virtual int GetOutputGroupSize() = 0;   // 4
  virtual int GetIoPinCount() = 0;        // 5
  virtual int GetMaxKeyInputs() = 0;      // 6
  virtual int GetMaxKeyOutputs() = 0;     // 7
  virtual int HasKeypadSizeList() = 0;    // 8
  virtual int GetKeypadSizeCount() = 0;   // 9
  virtual int GetKeypadSize(int index, int* inputs, int* outputs) = 0;  // 10
  virtual int GetKeyDebounceCount() = 0;  // 11
  virtual int GetKeyDebounce(int index, const char** text) = 0;         // 12
  virtual int GetDebounceCount() = 0;     // 13
  virtual int GetDebounce(int index, const char** text) = 0;            // 14
 protected:
  virtual ~I_ChipPortInfo() = default;
};

// The per-item view of interface 4: the resource extensions of one chip item.
class I_ChipItemView {
 public:
  virtual void Release() = 0;
  virtual I_CUStringList* GetSoundExtensions() = 0;
  virtual I_CUStringList* GetMelodyExtensions() = 0;
  virtual I_CUStringList* GetPictureExtensions() = 0;
 protected:
  virtual ~I_ChipItemView() = default;
};

// An optional function of the chip (interface 4).
class I_ChipOptionalFunction {
 public:
  virtual const char* GetName() = 0;
  virtual DWORD GetMask() = 0;
  virtual int GetRamSize() = 0;
  virtual int GetKind() = 0;  // 1: full mode only; 2: always declared
 protected:
  virtual ~I_ChipOptionalFunction() = default;
};

// A synthesis library object; released after use.
class I_ChipSynthesisLibrary {
 public:
  virtual void Release() = 0;
  virtual const char* GetName() = 0;
  virtual I_CUStringList* GetAudioOutputs() = 0;
 protected:
  virtual ~I_ChipSynthesisLibrary() = default;
};

// Synthesis-library limits for a project (interface 4, operation 35).
class I_ChipSynthesisLimits {
 public:
  virtual int GetSpeechChannelCount() = 0;  // 0
  virtual int GetMidiChannelCount() = 0;    // 1
  // 2..5: the library's item information, the extensions it takes. The type ids one speech channel
  // takes (count: in capacity, out used); 0 when the channel has no list of its own.
  virtual int GetChannelTypeIds(int channel, DWORD* ids, int* count) {
    (void)channel, (void)ids, (void)count;
    return 0;
  }
  virtual I_CUStringList* GetSoundExtensions() { return nullptr; }    // 3
  virtual I_CUStringList* GetMelodyExtensions() { return nullptr; }   // 4
  virtual I_CUStringList* GetPictureExtensions() { return nullptr; }  // 5
  CU_RESERVED_SLOT(6)
  CU_RESERVED_SLOT(7)
  CU_RESERVED_SLOT(8)
  CU_RESERVED_SLOT(9)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  virtual int GetEventChannelCount() { return 0; }  // 15
 protected:
  virtual ~I_ChipSynthesisLimits() = default;
};

// The chip's description of a synthesis library (interface 4, operations 36 and 62); it belongs to the chip.
class I_ChipLibraryInfo {
 public:
  virtual const char* GetName() = 0;          // 0
  virtual int GetSpeechChannelNum() = 0;      // 1
  virtual int GetMelodyPolyphonyNum() = 0;    // 2
  virtual const char* GetAliasName() = 0;     // 3
  virtual int GetFlags() = 0;                 // 4: bit 1 no instrument table
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  virtual int GetProjectRam() = 0;            // 7: RAM of the project's use of the library
  virtual int GetRamSize() = 0;               // 8: RAM the library takes
  CU_RESERVED_SLOT(09)
  virtual int GetStackRam() = 0;              // 10
 protected:
  virtual ~I_ChipLibraryInfo() = default;
};

// One bank of the chip's RAM (interface 4, operation 45).
class I_ChipRamBank {
 public:
  virtual int GetId() = 0;     // 0
  virtual int GetFirst() = 0;  // 1: first address
  CU_RESERVED_SLOT(02)
  virtual int GetLast() = 0;   // 3: last address
 protected:
  virtual ~I_ChipRamBank() = default;
};

class I_ChipRamBankList {
 public:
  virtual int GetCount() = 0;  // 0
  CU_RESERVED_SLOT(01)
  CU_RESERVED_SLOT(02)
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  virtual I_ChipRamBank* GetAt(int index) = 0;  // 5: null beyond the list
 protected:
  virtual ~I_ChipRamBankList() = default;
};

// Interface 4 of a chip object.
class I_ChipFeatureInfo {
 public:
  virtual int GetRamSize() = 0;                 // 0: total RAM bytes including the 32 working bytes
  virtual int GetDefaultEventCount() = 0;       // 1
  virtual int GetMaxEventCount() = 0;           // 2
  virtual int GetDefaultInstrumentCount() = 0;  // 3: -1 when the chip has no instrument setting
  virtual int GetMaxInstrumentCount() = 0;      // 4
  virtual const char* GetModePinText() = 0;     // 5: null or empty: no mode pins
  virtual I_CUStringList* GetSoundExtensions() = 0;    // 6
  virtual I_CUStringList* GetMelodyExtensions() = 0;   // 7
  virtual I_CUStringList* GetPictureExtensions() = 0;  // 8
  // 9: the lists of the synthesis library that the item information names (its file name as text);
  // null when refused.
  virtual I_ChipItemView* GetItemView(void* itemInformation) = 0;
  virtual int GetEquationValue() = 0;           // 10
  virtual int GetVolumeRange(int* minimum, int* maximum) = 0;  // 11
  virtual I_ChipPortList* GetKeyMatrixPorts() = 0;  // 12
  virtual I_ChipPortList* GetInputPorts() = 0;      // 13
  virtual I_ChipPortRange* GetIrTxPort() = 0;       // 14
  virtual I_ChipPortList* GetKeyInputPorts() = 0;   // 15
  virtual I_ChipPortList* GetKeyOutputPorts() = 0;  // 16
  virtual I_ChipPortList* GetAdcPorts() = 0;        // 17
  virtual I_ChipPortList* GetTriggerPorts() = 0;    // 18
  virtual I_ChipPortList* GetOutputPorts() = 0;     // 19
  virtual I_ChipPortList* GetIoPortRanges() = 0;    // 20
  virtual I_CUStringList* GetSynthesisLibraries() = 0;                  // 21
  virtual I_ChipSynthesisLibrary* GetSynthesisLibrary(const char* name) = 0;  // 22
  virtual I_CUStringList* GetAudioOutputs() = 0;                        // 23
  virtual int GetAudioOutputValue(const char* name, int* value) = 0;    // 24
  virtual int GetOptionalFunctionCount() = 0;                           // 25
  virtual I_ChipOptionalFunction* GetOptionalFunction(int index) = 0;   // 26
  virtual I_CUStringList* GetResourceFileTypes() = 0;                   // 27
  virtual DWORD GetBankSwitchValue() = 0;                               // 28
  virtual int GetRandomRangeRam() { return 0; }  // 29: RAM per random range
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  virtual I_CUStringList* GetSpeechChannels() = 0;  // 33
  virtual I_CUStringList* GetMidiChannels() = 0;    // 34
  virtual I_ChipSynthesisLimits* GetSynthesisLimits(void* projectStatistics) = 0;  // 35: null when unsuited
  virtual I_ChipLibraryInfo* FindLibrary(const char* name) { (void)name; return nullptr; }  // 36
  virtual const char* GetDefaultSpeechChannel() = 0;  // 37
  virtual const char* GetDefaultMidiChannel() = 0;    // 38
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  CU_RESERVED_SLOT(42)
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  virtual I_ChipRamBankList* GetRamLocationTable() { return nullptr; }  // 45: the RAM banks
  CU_RESERVED_SLOT(46)
  CU_RESERVED_SLOT(47)
  virtual int GetStackLocation(int* bank, int* address) { (void)bank; (void)address; return 0; }  // 48
  virtual const char* GetEquationParserFile() { return nullptr; }  // 49: file name of the chip's parser module
  CU_RESERVED_SLOT(50)
  CU_RESERVED_SLOT(51)
  virtual I_ChipPortList* GetLibraryPinRanges() = 0;  // 52: null when none
  virtual I_ChipPortList* GetFixedPinRanges() = 0;    // 53
  virtual I_ChipPortList* GetProjectPinRanges() = 0;  // 54
  // RAM figures and texts of the wizard's pin model and template values; their usual slots hold
  // older operations here, so they follow the last one.
  virtual int GetTotalRam() { return 0; }                    // 55: RAM bytes of the chip
  virtual int GetPinBaseRam() { return 0; }                  // 56
  virtual int GetPinTriggerRam() { return 0; }               // 57
  virtual int GetKeyInputPortTriggerRam() { return 0; }      // 58
  virtual int GetKeyOutputPortTriggerRam() { return 0; }     // 59
  virtual int GetKeyMatrixRam() { return 0; }                // 60
  virtual int GetKeyOutputRam() { return 0; }                // 61: per key-matrix output
  virtual I_ChipLibraryInfo* GetProjectLibrary(void* projectInformation) {  // 62: null when none
    (void)projectInformation;
    return nullptr;
  }
  virtual const char* GetKeyNamePrefix() { return ""; }      // 63
  virtual const char* GetTriggerNamePrefix() { return ""; }  // 64
  virtual const char* GetModeNamePrefix() { return ""; }     // 65
  virtual const char* GetOutputNamePrefix() { return ""; }   // 66
  virtual const char* GetSpeakerTypeName(int type) { (void)type; return ""; }  // 67
  virtual int GetVolumeLevelRange(int* first, int* last) {   // 68
    (void)first;
    (void)last;
    return 0;
  }
 protected:
  virtual ~I_ChipFeatureInfo() = default;
};

// Interface 7 of a chip object: a text and a string list.
class I_ChipEventInfo {
 public:
  virtual const char* GetText() = 0;                // 0
  CU_RESERVED_SLOT(01)
  virtual I_CUStringList* GetEventChannels() = 0;   // 2
  virtual const char* GetDefaultEventChannel() = 0;  // 3: empty when none
 protected:
  virtual ~I_ChipEventInfo() = default;
};

// Interface ids of QueryInterface.
enum : int { kChipPortInfo = 3, kChipFeatureInfo = 4, kChipEventInfo = 7 };

// A chip object; its interfaces belong to it.
class I_ChipObject {
 public:
  virtual void Release() = 0;                                  // 0
  virtual int QueryInterface(int id, void** out) = 0;          // 1: non-zero with the interface
  virtual const char* GetName() = 0;                           // 2
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  virtual int GetProgramStart(int* bank, int* offset) = 0;     // 8: ROM start bank and offset
  CU_RESERVED_SLOT(09)
  virtual int HasExternalFolder() { return 0; }                // 10: the chip keeps an external folder
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  virtual int GetChipId() = 0;                                 // 19: "ChipItemID"
  virtual int GetRomSize() = 0;                                // 20: words
 protected:
  virtual ~I_ChipObject() = default;
};

// An information object (service operation 8); for a synthesis library its description.
class I_ChipInfoObject {
 public:
  virtual int GetCount() = 0;  // 0: for a library, its channel number
  virtual void Release() = 0;  // 1
  // 2: the library's speech format names (null when none); the object keeps the list.
  virtual I_CUStringList* GetFormatNames() { return nullptr; }
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  virtual int GetRamBeforeUser() { return 0; }  // 7: library RAM before the user RAM
  virtual int GetRamAfterUser() { return 0; }   // 8: and after it
  CU_RESERVED_SLOT(09)
  virtual int GetStackRam() { return 0; }       // 10
  virtual int GetCapability() { return 0; }     // 11
  // 12: the polyphony number (slot 1 is the release of this interface).
  virtual int GetPolyphony() { return 0; }
 protected:
  virtual ~I_ChipInfoObject() = default;
};

// The chip-information service.
class I_ChipInfoService {
 public:
  virtual int GetVersion() = 0;                                   // 0
  virtual void Release() = 0;                                     // 1: for a service from CreateServiceInstance
  virtual int Initialize(const char* configPath) = 0;             // 2
  virtual I_ChipObject* GetChip(const char* chipName) = 0;        // 3: the caller releases it; null when unknown
  CU_RESERVED_SLOT(04)
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  // 7: appends the chips of a kind (1, 2) that can take the chip's place; 0 when the chip is unknown.
  virtual int GetCompatibleChips(const char* chipName, int kind, I_CUStringList* out) {
    (void)chipName, (void)kind, (void)out;
    return 0;
  }
  virtual I_ChipInfoObject* GetInfoObject(const char* name) = 0;  // 8
 protected:
  virtual ~I_ChipInfoService() = default;
};

// The chip-selection service (GetServiceInstance kind 10): part numbers by chip group, the chip body
// of a part and the part of a chip body. Its objects belong to the module.
class I_ChipSelectService {
 public:
  virtual const char** GetPartNumbers(const char* groupName, int* count) = 0;  // 0: null and 0 when none
  virtual const char* GetBodyName(const char* partNumber) = 0;                 // 1: null when unknown
  // 2: the part number whose chip body is the chip text (case-blind); null when none.
  virtual const char* GetPartName(const char* chipText) { return (void)chipText, nullptr; }
 protected:
  virtual ~I_ChipSelectService() = default;
};

// Exports of Partlore.dll.
typedef int (*PFN_GetServiceInstance)(int kind, const char* configPath, const char* name, void** out);
typedef int (*PFN_CreateServiceInstance)(int kind, void** out);
enum : int { kServiceChipInfo = 8, kServiceItemProperty = 9, kServiceChipSelect = 10, kCreateChipInfoService = 1 };
