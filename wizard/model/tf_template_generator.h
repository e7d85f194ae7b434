// C_TFTemplateGenerator: the template value provider. It answers the markers of the wizard's
// templates from the chip description, the pin model, the project information and the list block
// it runs; the chip-family class derives from it and creates its sub-generators.
#pragma once

#include "base/chip_info_loader.h"
#include "base/cu_string.h"
#include "interfaces/partlore.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/template_generator.h"

class I_ModuleStatInfoMgr;
class I_KestrulInfoMgr2;
class I_IRProtocolInfoMgr;
class I_IRProtocol;

// Ids of the base list table.
enum : int {
  kListRandom = 1,
  kListKeyMatrix = 2,
  kListDirectTrigger = 3,
  kListEvent = 4,
  kListInstrument = 5,
  kListTriggerWithModeX = 6,
  kListTriggerWithModeY = 7,
  kListKeyInputSinglePin = 8,
  kListKeyOutputSinglePin = 9,
  kListKeyCount = 10,
  kListAvailableRam = 11,
  kListTriggerWithMode = 12,
  kListModePin = 13,
  kListVolumeMeter = 14,
  kListVolumeMeterLevel = 15,
};

class C_TFTemplateGenerator : public C_TemplateGenerator {
 public:
  C_TFTemplateGenerator(const char* chipName, I_ModuleStatInfoMgr* project, int listKind, int listArgument);
  ~C_TFTemplateGenerator() override;

  bool GetValue(const char* name, C_CUString& value) override;
  bool GetConditionalValue(const char* marker, C_CUString& value) override;
  bool OnListMarker(const char* name, int* kind, int* count, int* listId) override;
  bool IsListEnd(const char* name) override;

  // Expands one template into one file; with key actions, adds the key-entry lines afterwards.
  int GenerateFile(const char* templatePath, const char* outputPath, bool withKeyActions);
  // Key-entry post-processing of a generated file (0 when its files cannot be opened or an
  // action file could not be copied beside it).
  int ApplyKeyEntryActions(const char* outputPath);

  C_TFPinMapping& PinMapping() { return m_pins; }
  int GetListKind() const { return m_listKind; }
  int GetListArgument() const { return m_listArgument; }

  // The smallest debounce time of the process (seconds), shared by every generator.
  static double& SmallestDebounceTime();

 protected:
  // Each answers 1 (answered), 0 (a known name not answered: the run fails) or -1 (not its name).
  int GetPinValue(const char* name, C_CUString& value);     // counts, names, patterns, RAM tables
  int GetTimingValue(const char* name, C_CUString& value);  // debounce, modes, options, IR, blocks
  int CommentBlock(const char* name, C_CUString& value);
  bool IsK745Group() const;
  bool SecondBankTest();
  bool IsMelodyGroup() const;
  bool InList(int id) const { return m_listKind == id; }
  bool SinglePinOrdinal(int& n);
  C_CUString UserPinName(int port, int pin);
  I_KestrulInfoMgr2* Info() { return m_pInfo3; }

  C_ChipInfoLoader m_loader;
  C_TFPinMapping m_pins;
  I_ChipObject* m_pChip = nullptr;
  I_ChipPortInfo* m_pPorts = nullptr;
  I_ChipFeatureInfo* m_pIo = nullptr;
  I_ModuleStatInfoMgr* m_pProject = nullptr;
  I_KestrulInfoMgr2* m_pInfo3 = nullptr;
  I_KestrulInfoMgr2* m_pInfo6 = nullptr;
  C_CUString m_chipName;
  int m_openList = 0;
  int m_listKind = 0;
  int m_listArgument = -1;
  I_IRProtocolInfoMgr* m_pProtocols = nullptr;
  I_IRProtocol* m_pProtocol = nullptr;
};
