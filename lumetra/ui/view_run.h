// The view's Run commands (simulation, emulation, the property and library settings, the batch merge
// wizard), the emulator check before them, the optional-pin dialog and the enable rules of the zoom,
// select, snap, file and run commands.
#pragma once

#include "base/cu_string.h"
#include "platform/fw/fw.h"

class CLumetraView;
class C_ItemProperty;
class I_EmulatorLoader;
namespace lmtui {
struct ViewInside;
}

class C_LMTViewRun {
 public:
  explicit C_LMTViewRun(CLumetraView& view) : m_view(view) {}
  C_LMTViewRun(const C_LMTViewRun&) = delete;
  C_LMTViewRun& operator=(const C_LMTViewRun&) = delete;

  I_EmulatorLoader* GetEmulatorLoader() { return m_pEmulatorLoader; }
  const char* GetChipItemName() { return m_strChipItem.GetString(); }
  C_ItemProperty* GetChipItemProperties() { return m_pChipProperty; }
  int SegmentEvents() const { return m_bSegmentEvents; }
  // The chip item "Qide.cfg" names beside the program, shown until the emulator names one.
  void ReadDefaultChipItem();
  // On the first update: the main settings, then the emulator module's loader bound to the program's
  // chip item.
  void BindEmulator();
  void ReleaseEmulator();
  void LoadChipProperty(const char* chipItem);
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
  friend struct lmtui::ViewInside;

  CLumetraView& m_view;
  I_EmulatorLoader* m_pEmulatorLoader = nullptr;
  C_CUString m_strChipItem;
  C_ItemProperty* m_pChipProperty = nullptr;
  C_ItemProperty* m_pMainSettings = nullptr;
  int m_bSegmentEvents = 0;
};
