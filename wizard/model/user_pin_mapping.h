// C_KSUserDefPinMapping: the project's own pin assignment (user-defined pin lists), sorted into the
// tables the pin model answers from when the mapping is on, and the key-scan tables of generated code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/cu_string.h"
#include "interfaces/partlore.h"
#include "platform/core/wintypes.h"

class I_KestrulInfoMgr2;

// The port name of a port number: the first register-map entry (map order) whose high 16 bits are it.
bool PortNameOfNumber(const std::map<std::string, int>& map, int portNumber, std::string& name);

class C_KSUserDefPinMapping {
 public:
  struct Pin {
    int port = 0;
    int pin = 0;
  };
  struct Key {
    int key = 0;    // 1-based key number
    int ports = 0;  // output port << 16 | input port
    int pins = 0;   // output pin << 16 | input pin
  };

  C_KSUserDefPinMapping() = default;
  virtual ~C_KSUserDefPinMapping() = default;

  int Load(I_KestrulInfoMgr2* info, I_ChipObject* chip, const std::map<std::string, int>* registerMap,
           const char* chipName, int hasOwnIoMap);

  // Lookups (port names from the register map).
  int GetTriggerPinName(int n, C_CUString& name, int* bit);
  int GetModePinNameEx(int n, C_CUString& name, int* bit);
  int GetOutputOrMeterPinName(int n, C_CUString& name, int* bit);
  int GetModePinName(int n, C_CUString& text);
  int GetTriggerPinNameEx(int n, C_CUString& text, int* groupHasMode);
  int GetVolumeMeterPin(int i, C_CUString& name, int* bit);
  int CountUsageInPortRange(I_ChipPortList* list, int from, int to, int mask);
  int CountUsageInPorts(I_ChipPortList* list, int port, int mask);

  // Patterns.
  void BuildBitPattern(I_ChipPortList* list, int port, BYTE* byte, C_CUString& text, int perGroup, int step,
                       int mask, int variant);
  void BuildPortPattern(const int marks[8], BYTE* byte, C_CUString& text, int port, int step, int value, int invert);
  int BuildKeyInputPinPattern(int n, BYTE* byte, C_CUString& text);
  int BuildKeyOutputPinPattern(int n, BYTE* byte, C_CUString& text);
  void BuildKeyOutputPortPattern(int j, BYTE* byte, C_CUString& text, int invert);

  // Key-scan tables.
  void WriteKeyOutputRegisterTable(C_CUString& text);
  void WriteKeyOutputPatternTable(C_CUString& text, int invert);
  void WriteKeyInputRegisterTable(C_CUString& text);
  void WriteKeyInputPatternTable(C_CUString& text, int invert);
  void WriteKeyInputStartIndexTable(C_CUString& text);
  void WriteKeyInputEndIndexTable(C_CUString& text);
  void WriteKeyInputColumnPortTable(C_CUString& text);
  void WriteKeyInputColumnIndexTable(C_CUString& text);
  int GetKeyOutputRegister(int j);
  int CountKeyOutputPorts();
  int CountKeyInputPorts();
  int GetKeyNumberAt(int position, int* portAndPin);
  int GetTriggerOrModeNumber(int position, int* portAndPin);
  int GetUserKeyPins(int k, C_CUString& inName, C_CUString& outName, int* position, int* column, int* group);

  const std::vector<int>& KeyOutputs() const { return m_keyOutputs; }
  const std::vector<int>& KeyColumns() const { return m_keyColumns; }
  const std::vector<int>& TriggersAndModes() const { return m_triggersModes; }

 private:
  bool PinText(const Pin& p, C_CUString& text, bool withPin);
  int RegisterOf(int portNumber, int previous);
  int PortNumberOf(I_ChipPortList* list, int index);  // -1 when the port is not in the map
  void RunTable(const std::vector<int>& values, size_t count, C_CUString& text, bool patterns, int invert);
  bool KeyAt(int index, Key& k) const;

  I_ChipObject* m_pChip = nullptr;
  I_ChipPortInfo* m_pPorts = nullptr;
  I_ChipFeatureInfo* m_pIo = nullptr;
  I_KestrulInfoMgr2* m_pInfo = nullptr;
  const std::map<std::string, int>* m_pRegisterMap = nullptr;
  std::map<int, int> m_keyTable;
  std::vector<int> m_keyOutputs;
  std::vector<int> m_keyColumns;
  std::vector<int> m_triggersModes;
  std::vector<Key> m_keys;
  std::vector<Pin> m_triggers, m_modes, m_outputs, m_adcs;
  int m_inputs = 0, m_outputCount = 0, m_adcCount = 0, m_modeCount = 0, m_triggerCount = 0, m_outputPins = 0,
      m_meters = 0;
  int m_hasOwnIoMap = 0;
  std::string m_chipName;
};
