// C_TFWPinMappingPropertyPage720: the modal "IO Mapping Setting" dialog that assigns chip pins to
// the key-matrix inputs and outputs, the direct triggers and the output pins chosen on the pin
// pages, checks the assignment on every change, shows the RAM left and stores the user pins.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/cu_string.h"
#include "platform/fw/fw.h"
#include "project/color_static_st.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/controls/property_list_ctrl.h"
#include "wizard/pages/lmt_combo_list_ctrl.h"
#include "wizard/pages/pin_mapping_checks.h"

class I_ChipObject;
class I_ChipPortInfo;
class I_ChipFeatureInfo;
class I_KestrulInfoMgr2;

enum : int {
  IDD_PIN_MAPPING = 3000,
  IDC_PINMAP_TRIGGERS = 3090,
  IDC_PINMAP_OUTPUTS = 3125,
  IDC_PINMAP_STATUS = 3092,
  IDC_PINMAP_WARNING = 1027,
  IDC_PINMAP_KEY_INPUT0 = 3103,
  IDC_PINMAP_KEY_OUTPUT0 = 3095,
  IDC_PINMAP_KEY_CELL0 = 3014,
  IDC_PINMAP_OLD_GROUP = 3126,
  IDC_PINMAP_OLD_LIST = 3091,
};

// The IR pins of a chip: kind 1 transmitter "Tx", kind 2 receiver "Rx"; always 0, other kinds
// leave the outputs alone.
int GetIrPinDefault(const char* chipName, int thirdPinCount, int kind, std::string& name, std::string& port, int& bit);
// 0 with its message when the IR pin is also chosen for another role, or when the transmitter is
// used without its mask option.
int CheckIrPinConflict(int maskOption, int kind, const std::string& pin, std::string& message,
                       const pinmap::PinSelection& pins, std::string& offending);

// Pin arrays collected by the "IO Settings" page from its own lists.
struct PinArrayCheck {
  std::string message;
  pinmap::PinSelection pins;
  std::string offending;
  int irFlags = 0;          // bit 0 transmitter used, bit 1 receiver used
  int irOutputOption = 0;   // 1: mask option "IR Output on BP03" enabled
};
struct PinArrayApply : PinArrayCheck {
  pinmap::MappingRows rows;  // per key, triggers, output pins and initial values to store
};

class C_TFWPinMappingPropertyPage720 : public CDialog {
 public:
  explicit C_TFWPinMappingPropertyPage720(CWnd* parent = nullptr);
  ~C_TFWPinMappingPropertyPage720() override;

  int Initialize(const char* chipName, std::map<std::string, int>* registerMap, C_ModuleStatInfoMgr* wizard,
                 I_ChipObject* chip, I_ModuleStatInfoMgr* host, int useDefaults, int readOnly);
  virtual void SetFullMode(BYTE flag) { m_fullMode = flag; }
  virtual BYTE GetFullMode() { return m_fullMode; }

  // Counts and candidate pins from the wizard's project; optionally the pin count of the last port
  // walked and the sorted port names.
  int BuildCandidateLists(int* pinCount = nullptr, std::vector<std::string>* portNames = nullptr);
  int CheckSelection(std::string& message);
  int MarkPinUsage(std::string& message);
  int RefreshRamSummary(std::string& message);
  void CollectSelection(pinmap::MappingRows& rows);
  int SaveSelection(I_KestrulInfoMgr2* info);

  // Services for the "IO Settings" page; they need no window.
  int CheckMappingArrays(PinArrayCheck& block);
  int MarkPinUsageFromArrays(std::string& message, const pinmap::PinSelection& pins);
  int ApplyMappingArrays(PinArrayApply& block);

  const std::vector<std::string>& KeyInputCandidates() const { return m_keyInputCandidates; }
  const std::vector<std::string>& KeyOutputCandidates() const { return m_keyOutputCandidates; }
  const std::vector<std::string>& TriggerCandidates() const { return m_triggerCandidates; }
  const std::vector<std::string>& OutputCandidates() const { return m_outputCandidates; }
  // Module name of the RAM generator (by the chip's family); empty when none fits.
  std::string GeneratorModule() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void InitControls();
  void LoadFromProjectInfo();
  // Pins the IR transmitter and receiver take, from the host's IR options agent.
  std::set<std::string> IrReservations();
  pinmap::PinSelection CurrentSelection();
  pinmap::RolePorts Ports();
  void Recheck(bool keepColour);
  void ShowStatus(const std::string& text, COLORREF colour, bool keepColour = false);
  std::string PinText(int port, int bit);
  void FillChoices(int column, std::vector<std::string>& choices);

  CPropertyListCtrl m_triggerList;
  C_LMTComboListCtrl m_outputList;
  CColorStaticST m_status;
  CColorStaticST m_warning;
  CComboBox m_keyInputs[8];
  CComboBox m_keyOutputs[8];
  CColorStaticST m_keyCells[64];
  C_CUString m_chipName;
  I_ChipObject* m_pChip = nullptr;
  I_ChipPortInfo* m_pChipPorts = nullptr;
  I_ChipFeatureInfo* m_pChipFeatures = nullptr;
  I_ModuleStatInfoMgr* m_pHost = nullptr;
  I_KestrulInfoMgr2* m_pHostInfo = nullptr;
  C_ModuleStatInfoMgr* m_pWizard = nullptr;
  I_KestrulInfoMgr2* m_pWizardInfo = nullptr;
  C_ModuleStatInfoMgr m_scratch;
  I_KestrulInfoMgr2* m_pScratchInfo = nullptr;
  std::map<std::string, int>* m_pRegisterMap = nullptr;
  int m_keyInputCount = 0, m_keyOutputCount = 0, m_triggerCount = 0, m_outputCount = 0;
  std::vector<std::string> m_keyInputCandidates, m_keyOutputCandidates, m_triggerCandidates, m_outputCandidates;
  std::vector<int> m_pinUsage;
  BYTE m_fullMode = 0;
  bool m_candidatesBuilt = false;
  int m_useDefaults = 0, m_readOnly = 0;
};
