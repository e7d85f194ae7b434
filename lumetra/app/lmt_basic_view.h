// C_LMTBasicView: the document's view until the editor's own form view exists. It answers the view
// services the document and the frame use (selection, playing state, rate, undo steps, silence marking,
// chip item and its properties); there is no wave player and no emulator loader.
#pragma once

#include <cstdint>
#include <string>

#include "lumetra/model/view_services.h"
#include "platform/fw/fw.h"

class CLumetraDoc;
class C_ItemProperty;

class C_LMTBasicView : public CView, public I_LumetraViewServices {
  DECLARE_DYNCREATE(C_LMTBasicView)
 public:
  C_LMTBasicView() = default;

  int IsPlaying(bool warn) override;
  int GetSelection(int64_t* first, int64_t* last) override;
  int GetSampleRate() override;
  void RecordUndoStep() override;
  I_EmulatorLoader* GetEmulatorLoader() override { return nullptr; }
  I_EmulatorMgr* GetEmulatorMgr() override { return nullptr; }
  void MarkSilenceRegions(int threshold, int minimumMs, int64_t first, int64_t last) override;
  void StopPlaying() override { m_bPlaying = false; }
  void ArrangeControls() override {}  // no controls of its own
  bool HasSound() override;
  bool IsTimeUnitMs() override { return false; }  // positions in samples
  const char* GetChipItemName() override { return m_strChipItem.c_str(); }
  C_ItemProperty* GetChipItemProperties() override;

  void OnInitialUpdate() override;
  CLumetraDoc* GetDocument() const;

 private:
  // The tests give the view a selection and a playing state through their own accessor.
  friend struct BasicViewInside;

  std::string m_strChipItem;
  bool m_bPlaying = false;
  int64_t m_selFirst = -1, m_selLast = -1;
};
