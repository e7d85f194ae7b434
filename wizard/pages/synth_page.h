// C_TFWPinSelPropertyPage720: the wizard's "Audio Synthesizer" page (template 3008): MIDI support
// with its envelope files and Middle-C, the optional functions, EVO, speech volume boost, silence
// condition, light/IO PWM method, bank switch and (Q720) CPU clock; buttons for the light/IO pin
// tool, the system clock, the mask options and the cap sensor. It owns the working copy, pin
// checker and pin model that the "IO Settings" page borrows.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/fw/fw.h"
#include "platform/module/module.h"
#include "project/color_static_st.h"
#include "project/kestrul_extend_info_mgr.h"
#include "wizard/controls/grid_list_ctrl.h"
#include "wizard/controls/sv_check_list_ctrl.h"
#include "wizard/controls/sv_mfc_button.h"
#include "wizard/controls/sv_thin_controls.h"
#include "wizard/pages/pin_page_base.h"

enum : int {
  IDD_TFW_SYNTH = 3008,
  IDC_SYNTH_ENVELOPES = 3000,
  IDC_SYNTH_ENVELOPE_LABEL = 3001,
  IDC_SYNTH_WARNING = 1027,
  IDC_SYNTH_PWM = 1028,
  IDC_SYNTH_AUDIO_LABEL = 1133,
  IDC_SYNTH_PWM_LABEL = 1134,
  IDC_SYNTH_MASK_OPTION = 3113,
  IDC_SYNTH_SYSTEM_CLOCK = 3114,
  IDC_SYNTH_LUMETRA = 3116,
  IDC_SYNTH_MIDI = 3127,
  IDC_SYNTH_OSCILLATOR = 3138,
  IDC_SYNTH_IO_PIN = 3147,
  IDC_SYNTH_LUMETRA_HIDDEN = 3148,
  IDC_SYNTH_IO_LABEL = 3151,
  IDC_SYNTH_DEBOUNCE_LABEL = 3152,
  IDC_SYNTH_FUNCTION_LABEL = 3153,
  IDC_SYNTH_SETTING_LABEL = 3154,
  IDC_SYNTH_MIDDLE_C_LABEL = 3155,
  IDC_SYNTH_MIDDLE_C = 3156,
  IDC_SYNTH_SILENCE = 3157,
  IDC_SYNTH_PCM = 3158,
  IDC_SYNTH_PCM_SPIN = 3159,
  IDC_SYNTH_LIMIT = 3160,
  IDC_SYNTH_LIMIT_SPIN = 3161,
  IDC_SYNTH_SPEAKER_SWITCH = 3162,
  IDC_SYNTH_HELP = 3164,
  IDC_SYNTH_HINT = 3166,
  IDC_SYNTH_APPLY = 3212,
  IDC_SYNTH_FUNCTIONS = 3219,
  IDC_SYNTH_BOOST = 3226,
  IDC_SYNTH_BOOST_LEVEL = 3230,
  IDC_SYNTH_CAP_SENSOR = 3231,
  IDC_SYNTH_CPU_CLOCK = 3232,
  IDC_SYNTH_CPU_CLOCK_LABEL = 3233,
  IDC_SYNTH_BANK_SWITCH = 3234,
  IDC_SYNTH_EVO_RATE = 3236,
  IDC_SYNTH_EVO = 3238,
  IDC_SYNTH_EVO_RATE_LABEL = 3239,
};

// What the page asks of the "IO Settings" page; set by whoever creates both pages.
class C_TFWIOSetting720;

struct IoSettingPageCalls {
  std::function<void()> clearConflictFlag;
  std::function<int(I_ModuleStatInfoMgr*, std::string&)> storePageSettings;  // 0 with the page's message
  std::function<int(int, int)> enableIrCheck;
};

// The oscillator text, the hardware-change report and the clock rules, apart from any window.
namespace synthclock {
bool IsK720C(const char* chip);      // "K720C..." in any case
bool IsModelChip(const char* chip);  // K720A050, K720A060, K720B050, K720B060
std::string OscillatorText(bool q720, unsigned systemClock, bool divided);
// Empty when the oscillator frequency and the divider stayed.
std::string HardwareChangeText(int lastDivided, int lastClock, int divided, int clock);
// The clock state the rules change: the system clock in Hz and the divider bit.
struct Clock {
  int hz = 4096000;
  bool divided = false;
};
void ModelRule(const char* chip, Clock& c);
void LoadRule(const char* chip, bool irReserved, bool midi, Clock& c);
void MidiRule(bool midiOn, Clock& c);
void MaskRule(bool irOn, Clock& c);
}  // namespace synthclock

class C_TFWPinSelPropertyPage720 : public C_TFWPinSelPropertyPageBase {
 public:
  explicit C_TFWPinSelPropertyPage720(HWND parent);
  ~C_TFWPinSelPropertyPage720() override;

  int Initialize(const char* chipName, std::map<std::string, int>* registerMap, C_ModuleStatInfoMgr* wizard,
                 I_ChipObject* chip, I_ModuleStatInfoMgr* host, int useDefaults, int readOnly);
  virtual void SetFullMode(BYTE flag) { m_fullMode = flag; }
  virtual BYTE IsFullMode() { return m_fullMode; }
  void SetIOSettingCalls(IoSettingPageCalls calls) { m_io = std::move(calls); }
  // The "IO Settings" page whose settings are stored with this page's.
  void SetIOSettingPage(C_TFWIOSetting720* page);
  void SetControlHint(const char* control, const char* hint);
  const std::map<std::string, std::string>& Hints() const { return m_hints; }
  int SetModifiedCallback(void (*callback)(int)) {
    m_pModified = callback;
    return 1;
  }
  // The wizard's notify function (ignored, kind), reached by the help button with kind 4.
  int (*m_pNotify)(int, unsigned) = nullptr;
  int GetMidiSupport() const { return m_midi; }
  void SetMidiSupport(int flag) {
    m_previousMidi = m_midi;
    m_midi = flag;
  }

  // 1 when valid and written to the wizard and the host; else 0 with the error kind and text.
  int CheckPage();
  int Apply() override { return CheckPage(); }
  int GetErrorKind() const { return m_errorKind; }
  const std::string& GetErrorText() const { return m_errorText; }
  int ReportHardwareChanges();
  int EditMaskOptions(int mode, HWND parent);

  int ValidateAndStore();
  int SaveContents(I_ModuleStatInfoMgr* mgr, int flag = 0);
  int StoreToProjects();
  int CheckStoredValues();
  virtual void OnMaskOption();
  virtual void OnSystemClock();
  virtual void OnMidiSupport();
  virtual void OnIoPinButton() { ShowPinMappingDialog(); }
  virtual INT_PTR ShowPinMappingDialog();
  virtual void OnLumetraSetting();
  virtual void ShowAvailableRam(int packed);
  void OnCapSensor();
  void ShowOscillatorText();
  int RunLumetraUtil(I_ModuleStatInfoMgr* mgr, I_ModuleStatInfoMgr* target, int show, int fullMode);

  // The replaced operations of the base.
  void OnAdcCountChanged() override;
  void OnModePinCountChanged() override;
  void OnDirectTriggerCountChanged() override;
  void OnKeyInputCountChanged() override;
  void OnKeyOutputCountChanged() override;
  void OnOptionalFunctionChanged() override;
  void StoreCountChange() override { SaveContents(&m_info); }
  void LoadFromProject() override;
  void LoadFromWizardInfo() override;
  int BuildPinAssignments(I_ModuleStatInfoMgr*, int) override { return 1; }
  void ApplyPinChange() override;
  void UpdatePinAllocation() override;
  void FillOptionalFunctionList(I_ModuleStatInfoMgr* mgr) override;
  void StoreOptionalFunctions(I_ModuleStatInfoMgr* mgr) override { SaveOptionalFunctionFlag(mgr); }
  // This page's chain runs ADC, keypad inputs and outputs, mode pins, direct triggers, output pins.
  void RefillAdcCombo() override { RefillChainFrom(kAdcStep); }
  void RefillKeyInputCombo() override { RefillChainFrom(kKeyInputStep); }
  void RefillKeyOutputCombo() override { RefillChainFrom(kKeyOutputStep); }
  void RefillModePinCombo() override { RefillChainFrom(kModePinStep); }
  void RefillDirectTriggerCombo() override { RefillChainFrom(kTriggerStep); }
  void RefillOutputPinCombo() override { RefillChainFrom(kOutputStep); }
  void SaveOptionalFunctionFlag(I_ModuleStatInfoMgr* mgr);
  void SyncOptionalFunctionList();
  void ExcludeIrKinds(int normalTx, int normalRx, int noiseTx, int noiseRx);
  // Each count from the given one on is filled within what the counts before it leave.
  enum ChainStep { kAdcStep, kKeyInputStep, kKeyOutputStep, kModePinStep, kTriggerStep, kOutputStep };
  void RefillChainFrom(ChainStep first);

  // The page's extended information (envelope files, Middle-C, mask options).
  I_KestrulExtendInfoMgr* Extend() { return &m_extend; }
  unsigned char* MaskBytes() { return m_extend.GetOptionBytes(); }
  // Free working and normal RAM last shown, and whether it overflowed.
  int RamWorking() const { return m_ramWorking; }
  int RamNormal() const { return m_ramNormal; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Answers the own copy's 256 with the page's extended information and 257 with the host's IR
  // options agent when the host has one.
  class Extension : public I_ExtendInterface {
   public:
    explicit Extension(C_KestrulExtendInfoMgr& info) : m_info(info) {}
    int QueryExtend(int id, void** out) override;
    int Save(I_CUIniFile* store) override { return m_info.Save(store); }
    int Load(I_CUIniFile* store) override { return m_info.Load(store); }
    void* hostAgent = nullptr;

   private:
    C_KestrulExtendInfoMgr& m_info;
  };

  void LoadRamService();
  void ScrollPage(int bar, UINT code);
  void ResizePage(int width, int height);
  void LoadCommon(I_ModuleStatInfoMgr* source, bool defaults, bool fromWizard);
  void SelectCounts(I_KestrulInfoMgr2* info, bool defaults);
  void ApplyEvo(int flag, const std::string& rate);
  void OnPwmMethodChanged();
  void OnMiddleCChanged();
  void OnEvoToggle();
  void OnSilenceCondition();
  void OnSpeechVolumeBoost();
  void OnSpeakerSwitch();
  void OnCpuClockChanged();
  void OnHelpButton();
  void OnEnvelopeListDblClk();
  void KeepEnvelopeFiles();
  void ShowMidiControls();
  synthclock::Clock ReadClock();
  void WriteClock(const synthclock::Clock& c);
  bool IsQ720() const;
  bool IrReserved();
  int FindEntry(const char* name, bool ignoreCase = true);
  int ItemUnderCursor();
  void DisableEntry(int index);
  int QueryRam(int* working, int* normal, int* shortfall);
  std::string DefaultEnvelopeFolder() const;

  CColorButton m_midiButton;
  CSvMFCButton m_help;
  C_GridListCtrl m_envelopes;
  CColorStaticST m_warning, m_oscillator;
  CColorButton m_lumetraButton, m_maskButton, m_clockButton, m_capButton;
  CColorStaticST m_labels[7];
  CSvComboBox m_cpuClock;
  CColorStaticST m_pwmLabel;
  CSvComboBox m_middleC, m_pwm;
  int m_speakerSwitch = 0;
  int m_silence = 1;
  int m_evoCapable = 0;
  CSvSpinButtonCtrl m_pcmSpin, m_limitSpin;
  int m_silencePcm = 0;
  int m_silenceLimit = 10;
  CSvCheckListCtrl m_functions;
  CSvEdit m_pcmEdit, m_limitEdit;
  CComboBox m_boostLevel, m_evoRate;
  std::map<int, int> m_indexMap;
  IoSettingPageCalls m_io;
  std::map<std::string, std::string> m_hints;
  HMODULE m_ramModule = nullptr;
  FARPROC m_ramEntry = nullptr;
  FARPROC m_ramEntryEx = nullptr;
  BYTE m_fullMode = 0;
  C_KestrulExtendInfoMgr m_extend;
  Extension m_extension{m_extend};
  int m_previousMidi = 0, m_midi = 0;
  void (*m_pModified)(int) = nullptr;
  int m_lastDivided = 0, m_lastClock = 0;
  int m_errorKind = -1;
  std::string m_errorText;
  int m_lastPacked = 0;
  int m_ramWorking = 0, m_ramNormal = 0;
  bool m_ramOverflow = false;
  int m_tracking = 0;  // a leave notification is asked for
};
