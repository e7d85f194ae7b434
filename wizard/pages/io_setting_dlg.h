// C_TFWIOSetting720: the wizard page "IO Settings" (template 3010). It lays out the chip's input and
// output pins for a script project: key matrix, direct triggers and output pins with their pins and
// names, default debounce times, the "Key Mapping" grid with its pin check, and the RAM left. It
// works on the "Audio Synthesizer" page's project-information copy, pin checker and pin model.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/module/module.h"
#include "project/color_static_st.h"
#include "project/kestrul_extend_info_mgr.h"
#include "wizard/controls/grid_list_ctrl.h"
#include "wizard/controls/sv_mfc_button.h"
#include "wizard/controls/sv_option_combo_box.h"
#include "wizard/controls/sv_thin_controls.h"
#include "wizard/pages/io_setting_rules.h"
#include "wizard/pages/pin_aliases.h"
#include "wizard/pages/pin_mapping_checks.h"
#include "wizard/pages/pin_page_base.h"
#include "wizard/pages/sv_list_ctrl.h"

class I_AppWizard;

enum : int {
  IDD_IO_SETTING = 3010,
  IDC_IOSET_WARNING = 1027,
  IDC_IOSET_OSCILLATOR = 3138,
  IDC_IOSET_MASK_OPTION = 3113,
  IDC_IOSET_SYSTEM_CLOCK = 3114,
  IDC_IOSET_IO_PIN = 3147,
  IDC_IOSET_LMT_PIN = 3148,
  IDC_IOSET_KEYPAD_LABEL = 3218,
  IDC_IOSET_KEYPAD_TAB = 3167,
  IDC_IOSET_SPIN_KEY_INPUT = 3168,
  IDC_IOSET_SPIN_KEY_OUTPUT = 3169,
  IDC_IOSET_SPIN_MODE_KEY = 3170,
  IDC_IOSET_SPIN_TRIGGER = 3171,
  IDC_IOSET_SPIN_OUTPUT = 3172,
  IDC_IOSET_SPIN_METER = 3173,
  IDC_IOSET_EDIT_KEY_INPUT = 3174,
  IDC_IOSET_EDIT_KEY_OUTPUT = 3175,
  IDC_IOSET_EDIT_MODE_KEY = 3176,
  IDC_IOSET_EDIT_TRIGGER = 3177,
  IDC_IOSET_EDIT_OUTPUT = 3178,
  IDC_IOSET_EDIT_METER = 3179,
  IDC_IOSET_KEY_NAMES = 3180,
  IDC_IOSET_KEY_DEBOUNCE = 3181,
  IDC_IOSET_MODE_KEYS = 3182,
  IDC_IOSET_TRIGGERS = 3183,
  IDC_IOSET_OUTPUTS = 3184,
  IDC_IOSET_METERS = 3185,
  IDC_IOSET_MODE_LABEL = 3186,
  IDC_IOSET_TRIGGER_LABEL = 3187,
  IDC_IOSET_OUTPUT_LABEL = 3188,
  IDC_IOSET_METER_LABEL = 3189,
  IDC_IOSET_DEBOUNCE_GROUP = 3190,
  IDC_IOSET_DEBOUNCE_LIST = 3191,
  IDC_IOSET_CHECK_IR = 3192,
  IDC_IOSET_DEBOUNCE_RESET = 3197,
  IDC_IOSET_MESSAGE_GROUP = 3092,
  IDC_IOSET_MAPPING_GROUP = 3198,
  IDC_IOSET_MAPPING_GRID = 3199,
  IDC_IOSET_LEGEND0 = 3200,
  IDC_IOSET_RAM = 3206,
  IDC_IOSET_KEYPAD_ACTION = 3207,
  IDC_IOSET_OUTPUT_STATE = 3208,
  IDC_IOSET_INPUT_ACTION = 3209,
  IDC_IOSET_LUMETRA = 3210,
  IDC_IOSET_PAGE_RESET = 3211,
  IDC_IOSET_PIN_CHECK = 3212,
  IDC_IOSET_SPECIAL_PINS = 3215,
  IDC_IOSET_IR_LABEL = 3240,
  IDC_IOSET_HINT = 3166,
  IDC_IOSET_HELP = 3164,
};

// The "Key Mapping" grid: its tool tips name the function of a port pin.
// The title of a cell's tip is "<port>.<bit>\r\n" ("Pin" over the bit numbers).
class CPinMappingListCtrl : public CSvListCtrl {
 public:
  CString GetCellTipText(int row, int column) override;
};

typedef int (*PFN_IoPageNotify)(HWND, int);
typedef void (*PFN_IoPageModified)(int);

class C_TFWIOSetting720 : public C_TFWPinSelPropertyPageBase {
 public:
  explicit C_TFWIOSetting720(CWnd* parent);
  ~C_TFWIOSetting720() override;

  // The "Audio Synthesizer" page's copy, checker and pin model; what the copy's part 3 query gives.
  int AttachModels(C_ModuleStatInfoMgr* shared, C_TFPinSelectionChecker* checker, C_TFPinMapping* pins);
  int Initialize(const char* chipName, std::map<std::string, int>* registerMap, C_ModuleStatInfoMgr* wizard,
                 I_ChipObject* chip, I_ModuleStatInfoMgr* host, int useDefaults, int extra);
  void SetAppWizard(I_AppWizard* appWizard) { m_pAppWizard = appWizard; }
  void SetControlHint(const char* control, const char* hint);
  int SetModifiedCallback(PFN_IoPageModified callback);
  PFN_IoPageModified GetModifiedCallback() const { return m_pModified; }
  const std::map<std::string, std::string>& Hints() const { return m_hints; }
  void ResetPinLists();
  BOOL CreatePage(CWnd* parent);

  // What the "Audio Synthesizer" page asks of this page.
  void ClearConflictFlag() { m_conflict = 0; }
  int StorePageSettings(I_ModuleStatInfoMgr* mgr, std::string& message);
  int EnableIrCheck(int enable, int check);

  // The page check of the tab base; also run by "Reset".
  int Apply() override { return CheckPage(); }
  int CheckPage();
  int CheckKeypad();
  int ApplyPage();

  // Base operations this page replaces.
  void OnAdcCountChanged() override;
  void OnModePinCountChanged() override;
  void OnDirectTriggerCountChanged() override;
  void OnKeyInputCountChanged() override;
  void OnKeyOutputCountChanged() override;
  void OnOutputPinCountChanged() override;
  void OnKeyDebounceChanged() override;
  void OnTriggerDebounceChanged() override;
  void LoadFromProject() override;
  int StoreToProjectInfo(I_ModuleStatInfoMgr* mgr) override;
  void LoadFromWizardInfo() override;
  int BuildPinAssignments(I_ModuleStatInfoMgr* mgr, int flag) override;
  void ApplyPinChange() override;
  void UpdatePinAllocation() override;
  void RefillAdcCombo() override;
  void RefillModePinCombo() override;
  void RefillDirectTriggerCombo() override;
  void RefillKeyInputCombo() override;
  void RefillKeyOutputCombo() override;
  void RefillOutputPinCombo() override;
  void FillTriggerDebounce(I_ModuleStatInfoMgr* mgr, const char* text) override;
  void FillKeyDebounce(I_ModuleStatInfoMgr* mgr, const char* text) override;

  // Operations this page adds.
  virtual void SetFullMode(BYTE flag) { m_fullMode = flag; }
  virtual BYTE IsFullMode() { return m_fullMode; }
  virtual void OnMaskOption();
  virtual void OnSystemClock();
  virtual void OnIoPinButton() { ShowPinMappingDialog(); }
  virtual INT_PTR ShowPinMappingDialog();
  virtual void OnLumetraSetting();
  virtual void ShowAvailableRam(int value);

  void SetCountRange(int kind, int minimum, int maximum, int value);
  void RefreshAvailableRam();
  void ShowOscillatorText();
  int RefreshKeyMapping(const std::string& highlight);
  int CheckPinConflicts(C_ModuleStatInfoMgr* mgr, std::string& pin, int apply);
  int CheckPinAvailability(std::string& message, std::string& pin);
  void ShowCheckMessage(int problem, const std::string& text);
  int IsIrEnabled();
  void CopyKeypadHeaders();
  void OnTimerTick();
  void OnListCellChanged(int listId);

  // Scrolling of the page when its window is smaller than the page.
  void ScrollPage(int bar, int position);
  void OnPageSize();
  void OnPageScroll(int bar, UINT code);

  // Who hears of the page's changes (the wizard).
  PFN_IoPageNotify m_pNotify = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The tests look at the page's state through their own accessor.
  friend struct IoPageInside;

  void SetUpControls();
  void ShowHint(HWND control);
  void OnSpinDeltaPos(NMUPDOWN* change, int spinId);
  void OnDebounceListChanged();
  void StoreKeyAliases();
  void StoreListAliases(int listId);
  void ApplyKeyAliases();
  void ApplyListAliases(int listId);
  void SavePinAliases();
  bool LoadPinAliases();
  void RebuildPinLists();
  void ColourCell(CSvListCtrl& list, int row, int column);
  CSvListCtrl* ListOf(int listId);
  iopage::ListPins CollectPins();
  void CollectRows(pinmap::MappingRows& rows);
  void CopyUserPinsFromWizard(bool toHost);
  void LoadRamService();
  int QueryAvailableRam();
  bool KeyCounts(int* inputs, int* outputs);
  int ComboValue(CComboBox& combo);
  bool HostNeedsRebuild(bool irCheck);
  void RunLumetraUtil(I_ModuleStatInfoMgr* source, I_ModuleStatInfoMgr* target, int show);
  void SetExtendFromItem(I_ModuleStatInfoMgr* mgr);
  void TakeMidiSetting(I_ModuleStatInfoMgr* source);
  void KeepHostAgent();
  std::string ModuleFolderFile(const char* name) const;

  // Borrowed from the "Audio Synthesizer" page.
  C_ModuleStatInfoMgr* m_pShared = nullptr;
  I_KestrulInfoMgr2* m_pSharedInfo = nullptr;
  C_TFPinSelectionChecker* m_pSharedChecker = nullptr;
  C_TFPinMapping* m_pSharedPins = nullptr;

  CColorStaticST m_warning, m_oscillator;
  CColorButton m_maskOption, m_systemClock;
  BYTE m_conflict = 0;
  std::string m_checkMessage;
  std::map<std::string, std::string> m_hints;
  I_AppWizard* m_pAppWizard = nullptr;
  HMODULE m_ramModule = nullptr;
  FARPROC m_ramEntry = nullptr;
  C_KestrulExtendInfoMgr m_extend;
  int m_midi = 0;
  int m_speakerSwitch = 0;  // the wizard's speaker switch, as the last load from it found it
  int m_lastHinted = -1;
  CColorStaticST m_keypadLabel2;
  CSvTabCtrl m_keypadTab;
  CSvEdit m_countEdits[6];
  CSvSpinButtonCtrl m_countSpins[6];
  CColorStaticST m_modeKeyLabel, m_meterLabel;
  CSvListCtrl m_keyNames, m_keyDebounce;
  std::vector<std::string> m_keyDebounceChoices;
  CColorStaticST m_triggerLabel;
  CSvListCtrl m_triggers, m_modeKeys;
  CColorStaticST m_outputLabel;
  CSvListCtrl m_outputs, m_meters;
  CColorStaticST m_debounceGroup;
  CSvListCtrl m_debounceList;
  CSvButton m_debounceReset, m_specialPins[5];
  CSvOptionComboBox m_specialCombo;
  CColorStaticST m_messageGroup, m_mappingGroup;
  CPinMappingListCtrl m_grid;
  std::vector<std::string> m_portNames;
  int m_pinsPerPort = 0;
  CColorStaticST m_legends[6];
  CColorStaticST m_irLabel, m_pinCheck, m_ramText;
  CSvButton m_actionButtons[3];
  CColorButton m_lumetra;
  CStatic m_hintEdit;
  CSvMFCButton m_help;
  CSvButton m_pageReset;
  UINT_PTR m_timerId = 2013;
  BYTE m_refresh = 0, m_dirty = 0;
  PFN_IoPageModified m_pModified = nullptr;
  int m_lastRam = 0;
  std::map<int, std::string> m_keypadDebounceNames, m_triggerDebounceNames;
  std::map<std::string, std::string> m_kindNames;
  iopage::C_PinAliases m_aliases;
  BYTE m_fullMode = 0;
  HWND m_hParentWnd = nullptr;
  // The positions the page last scrolled to, per bar; the bars start at 1, so a page that never
  // scrolled sits at 1 (each page keeps its own, so a new page never inherits an old one's offset).
  int m_lastScroll[2] = {1, 1};
  bool m_barsSet = false;  // the bars have their range (sizes before the set-up scroll nothing)
};
