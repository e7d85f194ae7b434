// C_SvOptionProject: the option manager's view of the project it edits, through the builder that
// owns it: the shell's window and project object, the mask-option holder, the builder's
// operations and the settings of the project model (build-option store, script information,
// synthesis-library configuration, light/IO pin map, extended script information).
#pragma once

#include "base/cu_element_list.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

class I_BuildHost;
class I_KestrulExtendInfoMgr;
class I_KestrulInfoMgr2;
class I_LumetraPinMapInfoMgr;
class I_SynthLibConfigInfoMgr;

// Flags of the build-option store that the option pages show.
enum class E_BuildFlag { AsmListFileWithRefTable, LnkMapFile, LnkMapFileWithRefTable, EnableMultiCode };

// A (port, bit) assignment of the script information; keyOrder is the key number of a matrix
// entry, the attribute of an output pin, 0 elsewhere. Matrix entries carry port and bit words.
struct tagSvPinEntry {
  int keyOrder = 0;
  int port = 0;
  int bit = 0;
};

// The pin lists of the script information.
enum class E_PinList { KeyMatrix, DirectTrigger, ModePin, OutputPin };
// Its debounce lists (only entry 0 is used by the option pages).
enum class E_DebounceList { KeyMatrix, DirectTrigger };

class C_SvOptionProject {
 public:
  explicit C_SvOptionProject(I_BuildHost* builder) : m_pBuilder(builder) {}

  // The shell side, through the builder.
  HWND GetHostWindow();  // 0 when there is none
  void GetChipItemName(C_CUString& out);
  void SetChipItemName(const char* name);  // project object and builder's chip name
  int GetProjectType();                     // 2: script project
  int GetMaxErrorCount();
  void SetMaxErrorCount(int count);
  int GetMaxWarningCount();
  void SetMaxWarningCount(int count);
  void GetIncludeFolders(C_CUStringList& out);
  void SetIncludeFolders(I_CUStringList* folders);
  void GetProjectFilePath(C_CUString& out);
  void SetMaskOptionFlag(bool needed);
  void MarkProjectModified();

  // The mask-option holder: null when the chip has no option buffer.
  unsigned char* GetMaskOptionBytes();
  int CommitMaskOption(int keep, const char* chipName);

  // Builder operations.
  bool IsMidiSupported();
  void ReadSynthLibInfo(const char* chipName, C_CUString& path);
  void AddOptionSymbolDefines(C_CUStringList& defines, const unsigned char* maskBytes);
  void SetResourceManagerChip();
  void RunWizardGeneration();
  void GenerateWordColorFile();
  int RegenerateFiles(int code);
  bool IsBuildNeeded();
  void GetTargetFileName(C_CUString& out);
  int WasOptionDialogConfirmed();
  // The hub handed to the RAM-variable generator (an I_ModuleStatInfoMgr); not owned.
  void* GetStatInfoMgr();
  I_KestrulExtendInfoMgr* GetExtendInfo();

  // Build-option store, section "BuildOption".
  int GetBuildFlag(E_BuildFlag flag);
  void SetBuildFlag(E_BuildFlag flag, int value);
  void GetAsmVariables(C_CUStringList& out);
  void SetAsmVariables(I_CUStringList* list);
  void SetPendingDefines(I_CUStringList* list);
  void GetLnkSynthLibFile(C_CUString& out);
  void SetLnkSynthLibFile(const char* path);
  void GetLnkLibraryNames(C_CUStringList& out);
  void SetLnkLibraryNames(I_CUStringList* list);
  int GetSysClockFreq();
  void SetSysClockFreq(int hz);

  // Script information, section "KestrulInfo".
  int GetOptionalFunctionFlag();
  void SetOptionalFunctionFlag(int flags);
  void GetSynthesisLibrary(C_CUString& out);
  void SetSynthesisLibrary(const char* fileName);
  int GetSpeakerTypeValue();
  void SetSpeakerTypeValue(int value);
  int GetSystemClockFrequency();
  void SetSystemClockFrequency(int hz);
  void SetMaskFlag(int flag);
  int GetKeyMatrixInputPinNum();
  int GetKeyMatrixOutputPinNum();
  void SetKeyMatrixInputPinNum(int count);
  void SetKeyMatrixOutputPinNum(int count);
  int GetDirectTriggerNum();
  void SetDirectTriggerNum(int count);
  int GetOutputPinNum();
  void SetOutputPinNum(int count);
  int GetModePinNum();
  // Entry at a zero-based index; false outside the list.
  bool GetPinEntry(E_PinList list, int index, tagSvPinEntry& out);
  // Replaces a whole list.
  void SetPinEntries(E_PinList list, const tagSvPinEntry* entries, int count);
  // Entry 0 of a debounce list: its name (empty when none) and value in nanoseconds.
  void GetDebounceTime(E_DebounceList list, C_CUString& name, long long& value);
  // Makes the list the single entry (name, value).
  void SetDebounceTime(E_DebounceList list, const char* name, long long value);

  // Synthesis-library configuration; false when the builder has none.
  bool HasSynthLibConfig();
  int GetMidiOff();  // its "MultiMidiNums": 1 means no MIDI
  void SetMidiOff(int off);
  void GetSpeechFormats(int channel, C_CUElementList<unsigned long>& out);
  void SetSpeechFormats(int channel, I_CUElementList<unsigned long>* formats);

  // Light/IO pin map (32 pins): whether the light/IO pin is mapped, to which chip pin, its PWM
  // kind (2 firmware, 1 hardware, other none).
  bool GetLightPinMapping(int lightPin, int& port, int& bit, int& pwmKind);
  void ClearLightPinMapping(int lightPin);

 private:
  I_KestrulInfoMgr2* ScriptInfo();
  I_SynthLibConfigInfoMgr* SynthConfig();
  I_LumetraPinMapInfoMgr* PinMap();
  I_BuildHost* m_pBuilder;
};

// The shell's host service attached to the option manager.
class I_SvOptionHostService {
 public:
  // Fills the list with the chip items the shell offers; 0 when it has none.
  virtual int GetChipItems(I_CUStringList* list) = 0;
  // The value of the sub-object that goes with the chip-change notice.
  virtual int GetChipChangeValue() = 0;
  virtual void OnChipItemChanged(const char* previousChip, int value) = 0;

 protected:
  virtual ~I_SvOptionHostService() = default;
};
