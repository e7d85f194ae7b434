// C_TFPinSelectionChecker: how many pins of one function the chip could still give, worked out on a
// pin model over a project-information copy of its own so that trials never touch the edited project.
#pragma once

#include <memory>

#include "base/cu_string.h"
#include "project/extend_interface.h"
#include "wizard/model/pin_mapping.h"

class C_ModuleStatInfoMgr;

class C_TFPinSelectionChecker {
 public:
  C_TFPinSelectionChecker();
  virtual ~C_TFPinSelectionChecker();
  C_TFPinSelectionChecker(const C_TFPinSelectionChecker&) = delete;
  C_TFPinSelectionChecker& operator=(const C_TFPinSelectionChecker&) = delete;

  int Initialize(const char* chipName, I_ModuleStatInfoMgr* host, I_ChipObject* chip);

  int SetKeyInputCount(int n);
  int SetKeyOutputCount(int n);
  int SetModePinCount(int n);
  int SetDirectTriggerCount(int n);
  int SetAdcCount(int n);

  void GetKeyInputRange(int* min, int* max);
  void GetKeyOutputRange(int* min, int* max);
  void GetTriggerRange(int* min, int* max);
  void GetOutputRange(int* min, int* max);
  void GetAdcRange(int* min, int* max);
  int GetRangeLessReserved(int* min, int* max);
  void GetRangePerGroup(int* min, int* max);

  C_TFPinMapping& PinMapping() { return m_pins; }
  C_ModuleStatInfoMgr* ProjectInfo() { return m_pProject; }

 private:
  int ComputeRange(int function, int clearMask, int a, int b);
  void LimitStep(int& max, int limit, int count);
  bool IsK720Family() const;
  int GetCount(int function);
  void SetCount(int function, int value);

  I_ChipPortInfo* m_pPorts = nullptr;
  I_ChipFeatureInfo* m_pIo = nullptr;
  C_ModuleStatInfoMgr* m_pProject = nullptr;
  I_KestrulInfoMgr2* m_pKestrul = nullptr;
  I_SynthLibConfigInfoMgr* m_pSynthLib = nullptr;
  C_TFPinMapping m_pins;
  int m_saved[7] = {0, 0, 0, 0, 0, 0, 0};
  C_CUString m_chipName;
  std::unique_ptr<I_ExtendInterface> m_pAgent;  // answers the host's external-storage settings
};
