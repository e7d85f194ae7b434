// C_GenRamVarQ720H: the RAM-variable generator of one export call: the RAM layout of a project on its chip
// and the files written from it (RAM include, ICE IO map, keyword colours).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "backend/ramvars/ram_alloc.h"
#include "base/chip_info_loader.h"
#include "base/cu_string.h"
#include "interfaces/partlore.h"
#include "wizard/model/pin_mapping.h"

class I_ModuleStatInfoMgr;
class I_KestrulInfoMgr2;
class I_SynthLibConfigInfoMgr;
class I_LumetraPinMapInfoMgr;
class I_KestrulExtendInfoMgr;
class I_AppWizard;
class I_SvLog;

class C_GenRamVarQ720H : public C_TFPinMapping {
 public:
  C_GenRamVarQ720H(const char* chipName, I_ModuleStatInfoMgr* host, int scriptProject);
  ~C_GenRamVarQ720H() override;

  // The layout; 1 when it ran (refusals included), 0 when an input was missing or the allocator failed.
  int AllocateRam(I_ModuleStatInfoMgr* host, const char* chipName, int* freeWorking, int* freeNormal,
                  int includeLightIo);
  int GenerateFile(I_ModuleStatInfoMgr* host, const char* chipName, const char* path);
  int GenerateWordColorFile(I_ModuleStatInfoMgr* host, const char* chipName, const char* path);
  int GenerateIceIOFile(I_ModuleStatInfoMgr* host, const char* chipName, const char* path);
  int GetAvailableRam(I_ModuleStatInfoMgr* host, const char* chipName, int* freeWorking, int* freeNormal,
                      int includeLightIo);
  void GetBankFigures(int* bank0, int* bank1, int* shortfall);

  int WriteRamFile(const char* path);
  int WriteIceIoFile(const char* path);
  int WriteWordColorXml(const char* path);
  int WriteKeywordIni(const char* path);

  // The text of the include and its companions as WriteRamFile builds them (main, public, declarations,
  // optional functions).
  struct RamTexts {
    std::string main, pub, declarations, options;
  };
  void BuildRamTexts(RamTexts& texts);
  std::string BuildIceIoText();

  // A chip pin "port.bit": the port's number and the bit; false when the text has no '.'.
  bool ParsePinName(const char* pin, int* port, int* bit);
  int PortNumberOf(const char* portName);

  C_RAMAlloc& WorkingRam() { return m_workingRam; }
  C_RAMAlloc& NormalRam() { return m_normalRam; }
  int GetTriggerPortCount() const { return m_nTriggerPorts; }
  int GetKeyCount() const { return m_nKeys; }
  int GetKeyGroupCount() const { return m_nKeyGroups; }

  // Where "Develop.ini" is looked for (this library's folder) and where the log goes; tests move them.
  void SetModuleFolder(const std::string& folder) { m_moduleFolder = folder; }
  void SetLogger(I_SvLog* log) { m_pLog = log; }

 private:
  void ReleaseChipObject();
  int RunLayout(int includeLightIo);
  void MirrorPublicLine(const std::string& line, std::string& main, std::string& pub);
  bool FreeFigures(int* freeWorking, int* freeNormal);

  I_ChipFeatureInfo* m_pChip4 = nullptr;
  C_ChipInfoLoader m_chipLoader;
  I_ChipObject* m_pChipObject = nullptr;
  I_KestrulInfoMgr2* m_pScript = nullptr;
  I_SynthLibConfigInfoMgr* m_pSynth = nullptr;
  I_LumetraPinMapInfoMgr* m_pLightIo = nullptr;
  I_ChipPortInfo* m_pChip3 = nullptr;
  I_KestrulExtendInfoMgr* m_pExtend = nullptr;
  I_AppWizard* m_pAppWizard = nullptr;
  unsigned char m_scriptProject = 0;
  int m_nTriggerPorts = 0;
  int m_nKeys = 0;
  int m_nOptionalFunctions = 0;
  C_CUString m_chipName;
  C_RAMAlloc m_normalRam;
  C_RAMAlloc m_workingRam;

  // The registers the layout gave the application wizard's variables: (variable, register name).
  std::vector<std::pair<std::string, std::string>> m_wizardWorking, m_wizardNormal;
  int m_nKeyGroups = 0;
  int m_bLaidOut = 0;
  std::string m_moduleFolder;
  I_SvLog* m_pLog = nullptr;
};
