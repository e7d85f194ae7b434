// C_TFWPinSelPropertyPageBase: the common base of the wizard's two pin pages ("Audio Synthesizer"
// and "IO Settings"). It owns the pin-count, debounce, sound and RAM controls both pages carry on
// their templates, a working copy of the project information, the pin checker and the pin model,
// keeps the pin-count combos consistent with the chip, and moves settings between the controls and
// the project informations.
#pragma once

#include <map>
#include <string>

#include "base/cu_element_list.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/fw/fw.h"
#include "project/color_static_st.h"
#include "project/ide_base_tab_dlg.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/controls/property_list_ctrl.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/pin_selection_checker.h"

class I_ChipObject;
class I_ChipPortInfo;
class I_ChipFeatureInfo;
class I_KestrulInfoMgr2;

// Controls of the pin pages' templates (3008 and 3010). An id of -1 names a control that no
// template holds: its member is never bound, and every operation on it is skipped.
enum : int {
  IDC_PINPAGE_ADC_LABEL = -1,
  IDC_PINPAGE_ADC = -1,
  IDC_PINPAGE_MODE_LABEL = 1033,
  IDC_PINPAGE_MODE = 1005,
  IDC_PINPAGE_MODE_DEBOUNCE = 1025,
  IDC_PINPAGE_MODE_DEBOUNCE_LABEL = -1,
  IDC_PINPAGE_TRIGGER = 1002,
  IDC_PINPAGE_TRIGGER_DEBOUNCE = 1026,
  IDC_PINPAGE_TRIGGER_DEBOUNCE_LIST = -1,
  IDC_PINPAGE_KEYPAD_LABEL = 1034,
  IDC_PINPAGE_KEYPAD_SIZE = 1001,
  IDC_PINPAGE_KEY_INPUT = 1007,
  IDC_PINPAGE_TIMES = 1011,
  IDC_PINPAGE_KEY_OUTPUT = 1008,
  IDC_PINPAGE_KEY_DEBOUNCE_LABEL = 1037,
  IDC_PINPAGE_KEY_DEBOUNCE = 1024,
  IDC_PINPAGE_KEY_DEBOUNCE_LIST_LABEL = -1,
  IDC_PINPAGE_KEY_DEBOUNCE_LIST = -1,
  IDC_PINPAGE_OUTPUT = 1003,
  IDC_PINPAGE_EVENT = 1012,
  IDC_PINPAGE_EVENT_SPIN = 1014,
  IDC_PINPAGE_INSTRUMENT_LABEL = 1032,
  IDC_PINPAGE_INSTRUMENT = 1013,
  IDC_PINPAGE_INSTRUMENT_SPIN = 1015,
  IDC_PINPAGE_RAM = 1021,
  IDC_PINPAGE_AUDIO_OUTPUT = 1023,
  IDC_PINPAGE_LIBRARY_LABEL = 1130,
  IDC_PINPAGE_LIBRARY = 1017,
  IDC_PINPAGE_OPTIONAL_FUNCTIONS = 1010,
};

// Adds the base's controls, every one hidden, to a page template; the pages show and move the
// ones they use.
void AddPinPageBaseControls(ui::DialogTemplate& t);

class C_TFWPinSelPropertyPageBase : public C_IDEBaseTabDlg {
 public:
  C_TFWPinSelPropertyPageBase(const ui::DialogTemplate* tmpl, HWND parent);
  ~C_TFWPinSelPropertyPageBase() override;

  // Called once by the derived page before its window exists; 1.
  int Initialize(const char* chipName, std::map<std::string, int>* registerMap, C_ModuleStatInfoMgr* wizard,
                 I_ChipObject* chip, I_ModuleStatInfoMgr* host, int useDefaults, int readOnly);

  // The chosen key matrix; with "None" or no selection the outputs stay as given.
  void GetKeypadSize(int* inputs, int* outputs);
  int IsPortAllowed(const char* pinName, int usage);
  // "<port>.<bit>" (or "<port>" for bit -1) of a stored port index; 0 when the map lacks it.
  int GetPortPinName(int port, int bit, C_CUString& text);
  void StoreKeyDebounce(I_ModuleStatInfoMgr* mgr);
  void StoreTriggerDebounce(I_ModuleStatInfoMgr* mgr);
  // The debounce entries of the list's rows (or, without the list, of the combo's choice) with the
  // chip's texts and times, stored by the setter.
  void StoreDebounce(I_ModuleStatInfoMgr* mgr, CPropertyListCtrl& list, CComboBox& combo,
                     int (I_ChipPortInfo::*debounce)(int, const char**),
                     void (I_KestrulInfoMgr2::*store)(I_CUStringList*, I_CUElementList<unsigned long>*));
  // Keeps the host's earlier user pins over the fresh allocation where still possible; 1.
  int CheckUserDefinedPins();
  // Whether the working copy holds a pin for every counted key, ADC pin, mode pin, trigger and
  // output pin.
  bool HasWholeAssignment();
  // Whether info holds a pin for every key, ADC pin, mode pin, trigger and output its counts name.
  bool HasWholeUserPins(I_KestrulInfoMgr2* info);

  C_ModuleStatInfoMgr* GetModuleStatInfo() { return &m_info; }
  C_TFPinSelectionChecker* GetPinSelectionChecker() { return &m_checker; }
  C_TFPinMapping* GetPinMapping() { return &m_pins; }
  const char* GetChipName() const { return m_chipName.GetString(); }

  // Reactions and steps the derived pages may replace, in slot order.
  virtual void OnAdcCountChanged();
  virtual void OnModePinCountChanged();
  virtual void OnDirectTriggerCountChanged();
  virtual void OnKeypadSizeChanged();
  virtual void OnKeyInputCountChanged();
  virtual void OnKeyOutputCountChanged();
  virtual void OnOutputPinCountChanged();
  virtual void OnKeyDebounceChanged();
  virtual void OnTriggerDebounceChanged();
  virtual void OnAudioOutputChanged();
  virtual void OnOptionalFunctionChanged();
  virtual void OnSynthesisLibraryChanged();
  virtual void RequestPinAllocation(int flag);
  virtual int GetInitDialogResult();
  virtual void LoadFromProject();
  virtual int StoreToProjectInfo(I_ModuleStatInfoMgr* mgr);
  virtual void LoadFromWizardInfo();
  virtual void DisableControls();
  virtual int BuildPinAssignments(I_ModuleStatInfoMgr* mgr, int flag);
  virtual void OnPinRefillStart();
  virtual void OnPinRefillEnd();
  virtual void ApplyPinChange();
  virtual void UpdatePinAllocation();
  virtual void ShowRamSummary(int freeRam, int usedRam, int scriptRam, int lightIoRam);
  virtual void FillOptionalFunctionList(I_ModuleStatInfoMgr* mgr);
  virtual void StoreOptionalFunctions(I_ModuleStatInfoMgr* mgr);
  virtual void RefillAdcCombo();
  virtual void RefillModePinCombo();
  virtual void RefillDirectTriggerCombo();
  virtual void RefillKeyInputCombo();
  virtual void RefillKeyOutputCombo();
  virtual void RefillOutputPinCombo();
  virtual void FillTriggerDebounce(I_ModuleStatInfoMgr* mgr, const char* text);
  virtual void FillKeyDebounce(I_ModuleStatInfoMgr* mgr, const char* text);
  virtual void FillSynthesisLibraryCombo(I_ModuleStatInfoMgr* mgr);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // Whether a member control is bound to a window (the -1 ones never are).
  static bool Exists(CWnd& control) { return control.m_hWnd && ::IsWindow(control.m_hWnd); }
  static void ShowControl(CWnd& control, bool show);
  // Fills the controls from one script-project information (the host's or the wizard's).
  void LoadFrom(I_ModuleStatInfoMgr* source, bool defaults, bool fromWizard);
  int ComboNumber(CComboBox& combo, int fallback);
  // The keypad-size combo shows the project's matrix, so that the next store keeps it; a size the list
  // lacks is kept as the project has it until the user picks one. Without information nothing is kept.
  void SelectProjectKeypadSize(I_KestrulInfoMgr2* info);
  bool HasModePins();
  // The "# of Events" and "# of Instruments" fields into the information; 0 (the field focused and the
  // range shown) when one is beyond what the chip allows.
  int StoreEventAndInstrumentCounts(I_KestrulInfoMgr2* info);
  // After a changed count went into the working copy: the debounce lists follow it (the direct
  // trigger's when asked), the pins are placed again, and the allocation shown when asked.
  enum CountFollowUp { kKeyDebounce = 0, kTriggerDebounce = 1, kShowAllocation = 2 };
  void FollowCountChange(int followUp);
  // A count chosen in its combo: the combos after it refilled, the working copy stored, then the
  // follow-up above.
  void CountChanged(void (C_TFWPinSelPropertyPageBase::*refill)(), int followUp);
  // How a count change goes into the working copy; a page with its own store replaces it.
  virtual void StoreCountChange() { StoreToProjectInfo(&m_info); }
  // Fills a count combo (when it is there) with the range the checker gives for it.
  template <class Range>
  void RefillCount(CComboBox& combo, Range range) {
    int lo = 0, hi = 0;
    (m_checker.*range)(&lo, &hi);
    RefillCountRange(combo, lo, hi);
  }
  void RefillCountRange(CComboBox& combo, int lo, int hi);
  // The mode-pin combo from the checker's range per group; on a chip without mode pins their
  // controls are hidden and the combo holds 0 alone.
  void RefillModePinCount();
  void HideModePinControls();
  // Allocates the pins (flag as AllocatePins takes it) and stores each group's ports and bits in the
  // information. The IO page stores keys on ports the register map lacks as they come and the outputs
  // in key order; this page stores such keys as port 0.
  enum class PinStore { ThisPage, IoPage };
  int StorePinAssignments(I_KestrulInfoMgr2* info, C_TFPinMapping& pins, int flag, PinStore how);

  // Controls.
  CStatic m_adcLabel;
  CComboBox m_adcCombo;
  CStatic m_modeLabel;
  CComboBox m_modeCombo;
  CComboBox m_modeDebounceCombo;
  CStatic m_modeDebounceLabel;
  CComboBox m_triggerCombo;
  CComboBox m_triggerDebounceCombo;
  CPropertyListCtrl m_triggerDebounceList;
  CStatic m_keypadLabel;
  CComboBox m_keypadSizeCombo;
  CComboBox m_keyInputCombo;
  CStatic m_timesLabel;
  CComboBox m_keyOutputCombo;
  CStatic m_keyDebounceLabel;
  CComboBox m_keyDebounceCombo;
  CStatic m_keyDebounceListLabel;
  CPropertyListCtrl m_keyDebounceList;
  CComboBox m_outputCombo;
  CEdit m_eventEdit;
  CSpinButtonCtrl m_eventSpin;
  CStatic m_instrumentLabel;
  CEdit m_instrumentEdit;
  CSpinButtonCtrl m_instrumentSpin;
  CColorStaticST m_ramLabel;
  CComboBox m_audioOutputCombo;
  CStatic m_libraryLabel;
  CComboBox m_libraryCombo;
  CCheckListBox m_optionalFunctions;

  // State.
  int m_useDefaults = 0;
  C_CUString m_chipName;
  int m_readOnly = 0;
  C_TFPinSelectionChecker m_checker;
  C_TFPinMapping m_pins;
  C_ModuleStatInfoMgr m_info;  // the page's working copy
  I_KestrulInfoMgr2* m_pOwnInfo = nullptr;
  I_KestrulInfoMgr2* m_pOwnInfo6 = nullptr;
  I_ChipObject* m_pChip = nullptr;
  I_ChipPortInfo* m_pChipPorts = nullptr;
  I_ChipFeatureInfo* m_pChipFeatures = nullptr;
  I_ModuleStatInfoMgr* m_pHost = nullptr;
  I_KestrulInfoMgr2* m_pHostInfo = nullptr;
  I_KestrulInfoMgr2* m_pHostInfo6 = nullptr;
  C_ModuleStatInfoMgr* m_pWizard = nullptr;
  I_KestrulInfoMgr2* m_pWizardInfo = nullptr;
  I_KestrulInfoMgr2* m_pWizardInfo6 = nullptr;
  std::map<std::string, int>* m_pRegisterMap = nullptr;
  C_CUStringList m_keyInputPorts, m_keyOutputPorts, m_inputPorts, m_outputPorts, m_keyMatrixPorts;
  int m_initialised = 0;
  // The project's key matrix when the chip's keypad-size list has no entry for it.
  bool m_unlistedKeypad = false;
  int m_unlistedInputs = 0, m_unlistedOutputs = 0;

 private:
  void OnKeypadSizeChosen();

  DECLARE_MESSAGE_MAP()
};

// 1 when the SIM flag and every pin count are equal in both script-project informations (declared
// with the user-pin merge).
int IsSameIoConfiguration(I_KestrulInfoMgr2* a, I_KestrulInfoMgr2* b);
