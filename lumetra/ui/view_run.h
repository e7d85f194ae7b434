// The view's Run commands (simulation, emulation, the property and library settings, the batch merge
// wizard), the emulator check before them, the optional-pin dialog and the enable rules of the zoom,
// select, snap, file and run commands.
#pragma once

#include "platform/fw/fw.h"

class CLumetraView;

class C_LMTViewRun {
 public:
  explicit C_LMTViewRun(CLumetraView& view) : m_view(view) {}
  C_LMTViewRun(const C_LMTViewRun&) = delete;
  C_LMTViewRun& operator=(const C_LMTViewRun&) = delete;

  // 1 when a run command may go on; *shown tells whether the property dialog was opened on the way.
  int CheckEmulator(int* shown);
  void OnEmulation();
  void OnPropertySetting();
  void OnLibrarySetting();
  void OnSimulation();
  void OnBatchMergeWizard();
  void OnOptionalPins();
  void OnUpdateSelectionCommand(CCmdUI* pCmdUI);
  void OnUpdateSnapByCurve(CCmdUI* pCmdUI);
  void OnUpdateEmulatorCommand(CCmdUI* pCmdUI);
  void OnUpdateEventListEditor(CCmdUI* pCmdUI);
  void OnUpdateOptionalPins(CCmdUI* pCmdUI);
  void OnUpdateAlways(CCmdUI* pCmdUI);

 private:
  CLumetraView& m_view;
};
