#include "wizard/pages/synth_page.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/chip_info_interfaces.h"
#include "base/chip_prop_loader.h"
#include "base/item_property.h"
#include "base/module_helpers.h"
#include "base/text_utils.h"
#include "outside/lumetrautil/lumetra_util.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/sys/console.h"
#include "platform/ui/scrollbar.h"
#include "project/build_option_templates.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/pages/cap_sensor_dlg.h"
#include "wizard/pages/io_setting_dlg.h"
#include "wizard/pages/pin_mapping_dlg.h"
#include "wizard/pages/pin_page_helpers.h"
#include "wizard/pages/project_info_copy.h"
#include "wizard/pages/system_clock_dlg.h"
#include "wizard/pages/user_pin_merge.h"

namespace {

constexpr COLORREF kRed = 0x0000C0, kGreen = 0x00C000;
constexpr unsigned char kDividerBit = 0x40, kIrOffBit = 0x10;

typedef int (*PFN_GetAvailableRam)(void*, const char*, int*, int*, int, int);
typedef int (*PFN_GetAvailableRamEx)(void*, const char*, int*, int*, int*, int*, int, int);
typedef int (*PFN_SetOption)(HWND, const char*, unsigned char*);
typedef int (*PFN_CreateServiceInstance)(int, void**);

const char* const kEvoRates[] = {"16000", "12800", "10666", "9142", "8000", "7111", "6400", "5818", "5333", "4923"};
const char* const kMidiGroup[] = {"External MIDI Note", "Global Instrument", "Change Tempo", "Global Tempo",
                                  "Synchronizer Sync"};
const char kEvoNote[] =
    "Note: for EVO enable \r\n  1.\tSuggest to select 8192KHz CPU clock \r\n  2.\tNot support to play Midi and EVO "
    "simultaneously\r\n  3.\tNot support to play speech *.wio with Lumetra\r\n  4.\tThe EVO SR setting must be half SR "
    "of speech (ex: SR of Speech is 16KHz, the EVO will be set 8KHz)\r\n  5.\tThe limitation of play EVO equation list "
    "format:\r\n     - Format only \"Play n*EVO\"\r\n     - Not support \"Play EVO1+EVO2+EVO3\"\r\n     - Not include "
    "speech/midi (ex: not support Play EVO+Speech+Midi)";

template <class T>
T* Part(I_ModuleStatInfoMgr* mgr, int part) {
  void* p = nullptr;
  if (!mgr || !mgr->QueryPart(part, &p)) return nullptr;
  return static_cast<T*>(p);
}

I_KestrulInfoMgr2* Script(I_ModuleStatInfoMgr* mgr) { return Part<I_KestrulInfoMgr2>(mgr, kPartKestrulInfo); }
I_SynthLibConfigInfoMgr* Library(I_ModuleStatInfoMgr* mgr) {
  return Part<I_SynthLibConfigInfoMgr>(mgr, kPartSynthLibConfig);
}
I_LumetraPinMapInfoMgr* PinMap(I_ModuleStatInfoMgr* mgr) { return Part<I_LumetraPinMapInfoMgr>(mgr, kPartLumetraPinMap); }
I_KestrulExtendInfoMgr* ExtendOf(I_ModuleStatInfoMgr* mgr) {
  return Part<I_KestrulExtendInfoMgr>(mgr, kPartKestrulExtendInfo);
}
I_SvExtendInfoAgent* IrAgent(I_ModuleStatInfoMgr* mgr) {
  auto* storage = Part<I_ExtStorageInfoMgr>(mgr, kPartExtStorage);
  void* p = nullptr;
  if (!storage || !storage->QueryPart(kPartSvExtendInfoAgent, &p)) return nullptr;
  return static_cast<I_SvExtendInfoAgent*>(p);
}

bool ItemIsA(const char* chip, const char* family) {
  I_ItemProperty* item = chip && *chip ? GetChipItemProperty(chip) : nullptr;
  return item && item->IsA(family);
}

int ItemInt(const char* chip, const char* key) {
  I_ItemProperty* item = chip && *chip ? GetChipItemProperty(chip) : nullptr;
  int found = 0;
  const int v = item ? item->GetInt(key, &found) : 0;
  return found ? v : 0;
}

unsigned long long TouchMask(const char* chip) {
  I_ItemProperty* item = chip && *chip ? GetChipItemProperty(chip) : nullptr;
  const char* text = item ? item->GetString("TouchKeyMask") : nullptr;
  return text && *text ? std::strtoull(text, nullptr, 16) : 0;
}

std::string Text(CWnd& w) {
  if (!w.m_hWnd) return "";
  CString t;
  w.GetWindowText(t);
  return t.GetString();
}

std::string SelectedText(CComboBox& c) {
  if (!c.m_hWnd || c.GetCurSel() < 0) return "";
  CString t;
  c.GetLBText(c.GetCurSel(), t);
  return t.GetString();
}

void Check(HWND page, int id, bool on) { ::CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }
void Enable(HWND page, int id, bool on) {
  if (HWND h = ::GetDlgItem(page, id)) ::EnableWindow(h, on ? TRUE : FALSE);
}
void Show(HWND page, int id, bool on) {
  if (HWND h = ::GetDlgItem(page, id)) ::ShowWindow(h, on ? SW_SHOW : SW_HIDE);
}

const ui::DialogTemplate& SynthTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = IDD_TFW_SYNTH;
    d.caption = "";
    d.point_size = 10;
    d.cx = 450;
    d.cy = 364;
    d.style = WS_CHILD | DS_CONTROL | WS_HSCROLL | WS_VSCROLL;
    AddPinPageBaseControls(d);
    auto add = [&d](int id, const char* kind, const char* text, int x, int y, int cx, int cy, DWORD style,
                    bool hidden = false) {
      d.items.push_back({id, kind, text, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                         static_cast<short>(cy), WS_CHILD | style, 0, hidden});
    };
    // Short fixed lists: the closed combos carry no scroll bar.
    const DWORD combo = CBS_DROPDOWNLIST | WS_TABSTOP;
    add(IDC_SYNTH_HELP, WC_BUTTON, "", 3, 3, 20, 14, BS_PUSHBUTTON | BS_OWNERDRAW | WS_TABSTOP);
    add(IDC_SYNTH_CPU_CLOCK_LABEL, WC_STATIC, "CPU Clock                            KHz", 31, 12, 110, 8, 0);
    add(IDC_SYNTH_CPU_CLOCK, WC_COMBOBOX, "", 67, 10, 50, 100, combo);
    add(IDC_SYNTH_OSCILLATOR, WC_STATIC, "", 3, 18, 446, 13, 0);
    add(IDC_SYNTH_LUMETRA, WC_BUTTON, "Lumetra Pin ...", 7, 33, 100, 12, BS_PUSHBUTTON | WS_TABSTOP);
    add(IDC_SYNTH_SYSTEM_CLOCK, WC_BUTTON, "System Clock ...", 7, 48, 100, 12, BS_PUSHBUTTON | WS_TABSTOP);
    add(IDC_SYNTH_MASK_OPTION, WC_BUTTON, "MaskOption ...", 7, 63, 100, 12, BS_PUSHBUTTON | WS_TABSTOP);
    add(IDC_SYNTH_CAP_SENSOR, WC_BUTTON, "Cap Sensor ...", 7, 78, 100, 12, BS_PUSHBUTTON | WS_TABSTOP);
    add(IDC_SYNTH_AUDIO_LABEL, WC_STATIC, "Audio Output:", 7, 95, 50, 8, 0);
    add(IDC_SYNTH_PWM_LABEL, WC_STATIC, "LMT PWM :", 7, 108, 48, 8, 0);
    add(IDC_SYNTH_PWM, WC_COMBOBOX, "", 57, 106, 50, 100, combo);
    add(IDC_SYNTH_FUNCTION_LABEL, WC_STATIC, "Optional Function :", 7, 118, 100, 8, 0);
    add(IDC_SYNTH_FUNCTIONS, WC_LISTVIEW, "", 7, 130, 100, 150,
        LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP);
    add(-1, WC_BUTTON, "", 114, 33, 142, 43, BS_GROUPBOX);
    add(IDC_SYNTH_SILENCE, WC_BUTTON, "Set Silence Condition", 120, 33, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    add(-1, WC_STATIC, "PCM:", 120, 47, 22, 8, 0);
    add(IDC_SYNTH_PCM, WC_EDIT, "", 145, 45, 40, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP);
    add(IDC_SYNTH_PCM_SPIN, UPDOWN_CLASS, "", 185, 45, 10, 12, UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    add(-1, WC_STATIC, "(0 ~ 32767)", 198, 47, 50, 8, 0);
    add(-1, WC_STATIC, "Limit:", 120, 61, 22, 8, 0);
    add(IDC_SYNTH_LIMIT, WC_EDIT, "", 145, 59, 40, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP);
    add(IDC_SYNTH_LIMIT_SPIN, UPDOWN_CLASS, "", 185, 59, 10, 12, UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    add(-1, WC_STATIC, "(1 ~ 100ms)", 198, 61, 50, 8, 0);
    add(IDC_SYNTH_BOOST, WC_BUTTON, "Speech Volume Boost", 263, 38, 85, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    add(IDC_SYNTH_BOOST_LEVEL, WC_COMBOBOX, "", 351, 37, 50, 100, combo);
    add(IDC_SYNTH_EVO, WC_BUTTON, "EVO", 263, 52, 30, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    add(IDC_SYNTH_EVO_RATE_LABEL, WC_STATIC, "SR:", 297, 53, 14, 8, 0);
    add(IDC_SYNTH_EVO_RATE, WC_COMBOBOX, "", 313, 51, 50, 100, CBS_DROPDOWN | WS_TABSTOP);
    add(IDC_SYNTH_BANK_SWITCH, WC_BUTTON, "Bank Switch", 263, 66, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    add(-1, WC_BUTTON, "", 113, 81, 335, 200, BS_GROUPBOX);
    add(IDC_SYNTH_MIDI, WC_BUTTON, "MIDI Support", 120, 81, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    add(IDC_SYNTH_MIDDLE_C_LABEL, WC_STATIC, "Middle-C:", 120, 95, 38, 8, 0);
    add(IDC_SYNTH_MIDDLE_C, WC_COMBOBOX, "", 160, 93, 50, 100, combo);
    add(IDC_SYNTH_ENVELOPE_LABEL, WC_STATIC, "Envelop Settings", 120, 108, 80, 8, 0);
    add(IDC_SYNTH_ENVELOPES, WC_LISTVIEW, "", 120, 119, 322, 156,
        LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP);
    add(IDC_SYNTH_HINT, WC_EDIT, "", 8, 288, 441, 75, ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL);
    // Never shown on this page.
    add(IDC_SYNTH_WARNING, WC_STATIC, "", 120, 278, 200, 8, 0, true);
    add(IDC_SYNTH_IO_LABEL, WC_STATIC, "I/O Selection", 300, 290, 60, 8, 0, true);
    add(IDC_SYNTH_DEBOUNCE_LABEL, WC_STATIC, "De&bounce Time", 300, 300, 60, 8, 0, true);
    add(IDC_SYNTH_SETTING_LABEL, WC_STATIC, "Setting", 300, 310, 60, 8, 0, true);
    add(IDC_SYNTH_SPEAKER_SWITCH, WC_BUTTON, "SpeakerSwitch", 300, 320, 60, 10, BS_AUTOCHECKBOX, true);
    add(IDC_SYNTH_IO_PIN, WC_BUTTON, "IO PIN", 300, 330, 40, 12, BS_PUSHBUTTON, true);
    add(IDC_SYNTH_LUMETRA_HIDDEN, WC_BUTTON, "Lumetra Pin", 340, 330, 40, 12, BS_PUSHBUTTON, true);
    add(IDC_SYNTH_APPLY, WC_BUTTON, "Apply", 380, 330, 40, 12, BS_PUSHBUTTON, true);
    // The audio-output combo sits beside its label on this page.
    for (ui::DialogItem& item : d.items)
      if (item.id == IDC_PINPAGE_AUDIO_OUTPUT) {
        item.x = 57;
        item.y = 93;
        item.cx = 50;
        item.style &= ~static_cast<DWORD>(WS_VSCROLL);
        item.hidden = false;
      }
    return d;
  }();
  return t;
}

}  // namespace

// ---- clock rules and texts -----------------------------------------------------------------------------

namespace synthclock {

bool IsK720C(const char* chip) { return chip && strncasecmp(chip, "K720C", 5) == 0; }

bool IsModelChip(const char* chip) {
  if (!chip) return false;
  for (const char* m : {"K720A050", "K720A060", "K720B050", "K720B060"})
    if (strcasecmp(chip, m) == 0) return true;
  return false;
}

std::string OscillatorText(bool q720, unsigned systemClock, bool divided) {
  if (q720)
    return "Suggested speech sampling rate : 64K/n (n=3~10). Ex:21.3K, 16K, 12.8K, 10.66K, 9.14K, 8K, 7.11K, 6.4K...";
  const unsigned fosc = divided ? systemClock * 2 : systemClock;
  char text[256];
  std::snprintf(text, sizeof text,
                "Oscillator Freq(Fosc)=%uKHz, %s, to make sure the ICE/Demo board Rosc and Option same as project "
                "setting.",
                fosc / 1000, divided ? "OSC/2" : "OSC/1");
  return text;
}

std::string HardwareChangeText(int lastDivided, int lastClock, int divided, int clock) {
  const bool sameFosc = static_cast<long long>(lastDivided + 1) * lastClock == static_cast<long long>(divided + 1) * clock;
  const bool sameBit = lastDivided == divided;
  char text[256];
  if (sameFosc && !sameBit) {
    std::snprintf(text, sizeof text, "System clock is changed into %s. Please switch JP1 of ICE and JP3 of Demo board.",
                  divided ? "OSC/2" : "OSC/1");
    return text;
  }
  if (!sameFosc && sameBit) {
    std::snprintf(text, sizeof text,
                  "Operation Frequency is changed into %dKHz. Please change Rosc in ICE or Demo board.", clock / 1000);
    return text;
  }
  if (!sameFosc)
    return "Both Operation Frequency and system clock are changed. Please change Rosc and JP1 of ICE and JP3 of Demo "
           "board.";
  return "";
}

void ModelRule(const char* chip, Clock& c) {
  if (!IsModelChip(chip)) return;
  c.hz = 4096000;
  c.divided = false;
}

void LoadRule(const char* chip, bool irReserved, bool midi, Clock& c) {
  if (irReserved && !c.divided) {
    c.hz = 4096000;
  } else if (!midi && !irReserved && c.divided) {
    c.hz = 8192000;
    c.divided = false;
  }
  ModelRule(chip, c);
}

void MidiRule(bool midiOn, Clock& c) {
  if (midiOn && c.hz > 4096000) {
    c.divided = true;
    c.hz = 4096000;
  } else if (!midiOn && c.divided) {
    c.divided = false;
    c.hz *= 2;
  }
}

void MaskRule(bool irOn, Clock& c) { MidiRule(irOn, c); }

}  // namespace synthclock

// ---- construction and set-up ---------------------------------------------------------------------------

int C_TFWPinSelPropertyPage720::Extension::QueryExtend(int id, void** out) {
  if (id == kExtendPartAgent && hostAgent) {
    *out = hostAgent;
    return 1;
  }
  return m_info.QueryExtend(id, out);
}

C_TFWPinSelPropertyPage720::C_TFWPinSelPropertyPage720(HWND parent)
    : C_TFWPinSelPropertyPageBase(&SynthTemplate(), parent) {}

C_TFWPinSelPropertyPage720::~C_TFWPinSelPropertyPage720() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_ramModule) FreeLibrary(m_ramModule);
  m_info.SetExtendInfoAgent(nullptr);
}

int C_TFWPinSelPropertyPage720::Initialize(const char* chipName, std::map<std::string, int>* registerMap,
                                           C_ModuleStatInfoMgr* wizard, I_ChipObject* chip, I_ModuleStatInfoMgr* host,
                                           int useDefaults, int readOnly) {
  C_TFWPinSelPropertyPageBase::Initialize(chipName, registerMap, wizard, chip, host, useDefaults, readOnly);
  void* p = nullptr;
  if (host && host->QueryPart(kPartAttached10, &p) == 1 && p) m_info.SetAttachedPart10(p);
  p = nullptr;
  const int result = host ? host->QueryPart(kPartAttached11, &p) : 0;
  if (result == 1 && p) m_info.SetAttachedPart11(p);
  // The own copy answers 256 and 257 through the page from the first load on.
  m_info.SetExtendInfoAgent(&m_extension);
  return result;
}

void C_TFWPinSelPropertyPage720::SetIOSettingPage(C_TFWIOSetting720* page) {
  m_io = IoSettingPageCalls{};
  if (!page) return;
  m_io.clearConflictFlag = [page] { page->ClearConflictFlag(); };
  m_io.storePageSettings = [page](I_ModuleStatInfoMgr* mgr, std::string& message) {
    return page->StorePageSettings(mgr, message);
  };
  m_io.enableIrCheck = [page](int enable, int check) { return page->EnableIrCheck(enable, check); };
}

void C_TFWPinSelPropertyPage720::SetControlHint(const char* control, const char* hint) {
  if (control) m_hints[control] = hint ? hint : "";
}

void C_TFWPinSelPropertyPage720::DoDataExchange(CDataExchange* pDX) {
  C_TFWPinSelPropertyPageBase::DoDataExchange(pDX);
  auto bind = [this, pDX](int id, CWnd& w) {
    if (!w.m_hWnd && ::GetDlgItem(m_hWnd, id)) DDX_Control(pDX, id, w);
  };
  bind(IDC_SYNTH_HELP, m_help);
  bind(IDC_SYNTH_MIDI, m_midiButton);
  bind(IDC_SYNTH_ENVELOPES, m_envelopes);
  bind(IDC_SYNTH_WARNING, m_warning);
  bind(IDC_SYNTH_OSCILLATOR, m_oscillator);
  bind(IDC_SYNTH_LUMETRA, m_lumetraButton);
  bind(IDC_SYNTH_MASK_OPTION, m_maskButton);
  bind(IDC_SYNTH_SYSTEM_CLOCK, m_clockButton);
  bind(IDC_SYNTH_CAP_SENSOR, m_capButton);
  const int labels[7] = {IDC_SYNTH_IO_LABEL,      IDC_SYNTH_DEBOUNCE_LABEL, IDC_SYNTH_FUNCTION_LABEL,
                         IDC_SYNTH_ENVELOPE_LABEL, IDC_SYNTH_SETTING_LABEL,  IDC_SYNTH_AUDIO_LABEL,
                         IDC_SYNTH_CPU_CLOCK_LABEL};
  for (int i = 0; i < 7; ++i) bind(labels[i], m_labels[i]);
  bind(IDC_SYNTH_CPU_CLOCK, m_cpuClock);
  bind(IDC_SYNTH_PWM_LABEL, m_pwmLabel);
  bind(IDC_SYNTH_MIDDLE_C, m_middleC);
  bind(IDC_SYNTH_PWM, m_pwm);
  bind(IDC_SYNTH_PCM_SPIN, m_pcmSpin);
  bind(IDC_SYNTH_LIMIT_SPIN, m_limitSpin);
  bind(IDC_SYNTH_FUNCTIONS, m_functions);
  bind(IDC_SYNTH_PCM, m_pcmEdit);
  bind(IDC_SYNTH_LIMIT, m_limitEdit);
  bind(IDC_SYNTH_BOOST_LEVEL, m_boostLevel);
  bind(IDC_SYNTH_EVO_RATE, m_evoRate);
  if (pDX->m_bSaveAndValidate) {
    m_speakerSwitch = Checked(m_hWnd, IDC_SYNTH_SPEAKER_SWITCH) ? 1 : 0;
    m_silence = Checked(m_hWnd, IDC_SYNTH_SILENCE) ? 1 : 0;
    m_silencePcm = GetWindowInt(&m_pcmEdit);
    m_silenceLimit = GetWindowInt(&m_limitEdit);
  } else {
    Check(m_hWnd, IDC_SYNTH_SPEAKER_SWITCH, m_speakerSwitch != 0);
    Check(m_hWnd, IDC_SYNTH_SILENCE, m_silence != 0);
    SetWindowInt(&m_pcmEdit, m_silencePcm);
    SetWindowInt(&m_limitEdit, m_silenceLimit);
  }
}

bool C_TFWPinSelPropertyPage720::IsQ720() const { return ItemIsA(m_chipName.GetString(), "Q720"); }

bool C_TFWPinSelPropertyPage720::IrReserved() { return m_pOwnInfo && m_pOwnInfo->GetUnsavedValue() != 0; }

synthclock::Clock C_TFWPinSelPropertyPage720::ReadClock() {
  synthclock::Clock c;
  c.hz = m_pOwnInfo ? m_pOwnInfo->GetSystemClockFrequency() : 0;
  c.divided = (MaskBytes()[0] & kDividerBit) != 0;
  return c;
}

void C_TFWPinSelPropertyPage720::WriteClock(const synthclock::Clock& c) {
  if (m_pOwnInfo) m_pOwnInfo->SetSystemClockFrequency(c.hz);
  unsigned char* b = MaskBytes();
  b[0] = static_cast<unsigned char>(c.divided ? (b[0] | kDividerBit) : (b[0] & ~kDividerBit));
}

BOOL C_TFWPinSelPropertyPage720::OnInitDialog() {
  C_TFWPinSelPropertyPageBase::OnInitDialog();
  const char* chip = m_chipName.GetString();
  CRect client;
  GetClientRect(&client);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 1, client.Width(),
                static_cast<UINT>(client.Width()), 1, 0};
  ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
  si.nMax = client.Height();
  si.nPage = static_cast<UINT>(client.Height());
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  m_info.SetExtendInfoAgent(&m_extension);
  m_extension.hostAgent = IrAgent(m_pHost);
  if (m_help.m_hWnd) {
    m_help.m_bDrawFocus = FALSE;
    m_help.m_nFlatStyle = CMFCButton::BUTTONSTYLE_NOBORDERS;
    SvRegisterHelpImages(AfxGetResourceHandle());
    m_help.SetImage(IDB_SV_HELP, IDB_SV_HELP_HOT);
    m_help.SetTooltip("Help");
  }
  for (CColorButton* b : {&m_capButton, &m_midiButton, &m_lumetraButton, &m_clockButton, &m_maskButton})
    if (b->m_hWnd) b->SetTextColor(0xC00000);
  m_warning.SetTextColor(0xC000);
  m_warning.ShowWindow(SW_HIDE);
  if (m_envelopes.m_hWnd) {
    m_envelopes.InsertColumn(0, "#", LVCFMT_CENTER, 30);
    m_envelopes.InsertColumn(1, "Envelop File", LVCFMT_LEFT, 445);
  }
  if (m_functions.m_hWnd) {
    CRect r;
    m_functions.GetClientRect(&r);
    m_functions.InsertColumn(0, "Optional Functions", LVCFMT_LEFT, r.Width() - ::GetSystemMetrics(SM_CXVSCROLL));
    m_functions.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_functions.SetLinkedCheckListBox(&m_optionalFunctions);
  }
  ShowControl(m_modeLabel, false);
  ShowControl(m_modeCombo, false);
  ShowControl(m_modeDebounceCombo, false);
  ShowControl(m_eventEdit, false);
  ShowControl(m_eventSpin, false);
  m_pcmSpin.SetRange32(0, 32767);
  m_pcmEdit.SetRange(0.0, 32767.0);
  m_limitSpin.SetRange32(1, 100);
  m_limitEdit.SetRange(1.0, 100.0);
  I_SynthLibConfigInfoMgr* lib = Library(&m_info);
  if (m_boostLevel.m_hWnd) {
    CComboBox* c = &m_boostLevel;
    const int data[3] = {0, 3, 6};
    const char* names[3] = {"+0 dB", "+3 dB", "+6 dB"};
    const int wanted = lib ? static_cast<int>(lib->GetSpeechDBAdjustmentValue()) : 0;
    int sel = 0;
    for (int i = 0; i < 3; ++i) {
      const int row = c->AddString(names[i]);
      c->SetItemData(row, static_cast<DWORD_PTR>(data[i]));
      if (data[i] == wanted) sel = row;
    }
    c->SetCurSel(sel);
  }
  Check(m_hWnd, IDC_SYNTH_BOOST, lib && lib->GetEnableSpeechDBAdjustment() != 0);
  OnSpeechVolumeBoost();
  if (std::strncmp(chip, "K720C", 5) == 0) m_oscillator.ShowWindow(SW_HIDE);
  if (ItemInt(chip, "SpeakerTypes") == 0 && Exists(m_audioOutputCombo)) m_audioOutputCombo.EnableWindow(FALSE);
  Enable(m_hWnd, IDC_SYNTH_CAP_SENSOR, !m_fullMode && TouchMask(chip) != 0);
  // EVO: a library channel that plays format 59.
  m_evoCapable = 0;
  if (lib)
    for (int c = 0; c < lib->GetChannelNum() && !m_evoCapable; ++c)
      if (I_CUElementList<E_ResType>* formats = lib->GetSpeechFormats(c)) {
        E_ResType f{};
        for (int i = 0; formats->GetAt(i, &f); ++i)
          if (static_cast<int>(f) == 59) m_evoCapable = 1;
      }
  CComboBox* rate = m_evoRate.m_hWnd ? &m_evoRate : nullptr;
  if (m_evoCapable && lib && rate) {
    if (lib->GetEVONums() >= 1)
      Check(m_hWnd, IDC_SYNTH_EVO, true);
    else
      rate->EnableWindow(FALSE);
    for (const char* r : kEvoRates) rate->AddString(r);
    const std::string sr = lib->GetEVOSR() == 0 ? "8000" : std::to_string(lib->GetEVOSR());
    if (rate->SelectString(-1, sr.c_str()) < 0) rate->SetCurSel(rate->AddString(sr.c_str()));
  } else {
    Enable(m_hWnd, IDC_SYNTH_EVO_RATE_LABEL, false);
    Check(m_hWnd, IDC_SYNTH_EVO, false);
    Enable(m_hWnd, IDC_SYNTH_EVO, false);
    if (rate) rate->EnableWindow(FALSE);
  }
  // Chip-family rules of the optional functions.
  const int count = Exists(m_optionalFunctions) ? m_optionalFunctions.GetCount() : 0;
  for (int i = 0; i < count && m_pChipFeatures; ++i) {
    auto it = m_indexMap.find(i);
    I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(it == m_indexMap.end() ? i : it->second);
    if (!m_fullMode && f && f->GetKind() == 1) DisableEntry(i);
  }
  const bool k720c = std::strncmp(chip, "K720C", 5) == 0;
  if (std::strncmp(chip, "K720B", 5) == 0 || (!k720c && !m_midi))
    for (const char* name : kMidiGroup) DisableEntry(FindEntry(name));
  if (k720c)
    for (const char* name : {"External MIDI Note", "Global Instrument", "Change Tempo", "Global Tempo", "Global Volume",
                             "Random", "IR", "Play Backwards", "Synchronizer Sync"})
      DisableEntry(FindEntry(name));
  const bool midiCapable = ItemInt(chip, "IsSupportMIDI") != 0;
  Enable(m_hWnd, IDC_SYNTH_MIDI, midiCapable);
  if (m_envelopes.m_hWnd) {
    I_KestrulExtendInfoMgr* hostExt = ExtendOf(m_pHost);
    for (int i = 0; i < 16; ++i) {
      m_envelopes.InsertItem(i, std::to_string(i).c_str());
      const char* file = hostExt ? hostExt->GetEvpFile(static_cast<unsigned>(i)) : "";
      m_envelopes.SetItemText(i, 1, file ? file : "");
      m_extend.SetEvpFile(static_cast<unsigned>(i), file ? file : "");
    }
  }
  if (m_middleC.m_hWnd) {
    m_middleC.AddString("C3");
    m_middleC.AddString("C4");
    m_middleC.SetCurSel(m_extend.GetMiddleCOctave() ? 1 : 0);
  }
  if (m_pwm.m_hWnd) {
    m_pwm.AddString("ROM First");
    m_pwm.AddString("MIPS First");
    I_LumetraPinMapInfoMgr* map = PinMap(&m_info);
    m_pwm.SetCurSel(map && map->GetConvertMethod() == 1 ? 0 : 1);
  }
  if (IsQ720()) {
    m_pwm.ShowWindow(SW_HIDE);
    m_pwmLabel.ShowWindow(SW_HIDE);
  }
  Check(m_hWnd, IDC_SYNTH_MIDI, m_midi != 0);
  ShowMidiControls();
  if (midiCapable) {
    Enable(m_hWnd, IDC_SYNTH_MIDDLE_C_LABEL, m_midi == 1);
    Enable(m_hWnd, IDC_SYNTH_MIDDLE_C, m_midi == 1);
  } else {
    Enable(m_hWnd, IDC_SYNTH_MIDDLE_C_LABEL, false);
    Enable(m_hWnd, IDC_SYNTH_MIDDLE_C, false);
    if (m_middleC.m_hWnd) m_middleC.SetCurSel(-1);
    m_extend.SetMiddleCOctave(0);
  }
  const bool speaker = ItemInt(chip, "SpeakerTypes") != 0;
  Enable(m_hWnd, IDC_SYNTH_SPEAKER_SWITCH, speaker);
  Check(m_hWnd, IDC_SYNTH_SPEAKER_SWITCH, speaker && m_speakerSwitch);
  Check(m_hWnd, IDC_SYNTH_SILENCE, m_silence != 0);
  for (int id : {IDC_SYNTH_PCM, IDC_SYNTH_PCM_SPIN, IDC_SYNTH_LIMIT, IDC_SYNTH_LIMIT_SPIN})
    Enable(m_hWnd, id, m_silence != 0);
  m_warning.ShowWindow(SW_HIDE);
  ShowOscillatorText();
  UpdatePinAllocation();
  for (CColorStaticST* l : {&m_labels[0], &m_labels[1], &m_labels[2], &m_labels[4], &m_labels[5], &m_labels[6],
                            &m_pwmLabel})
    if (l->m_hWnd) l->SetTextColor(0xC83232);
  if (m_midiButton.m_hWnd) m_midiButton.SetTextColor(0xC83232);
  if (m_pChipFeatures && m_pChipFeatures->GetBankSwitchValue() < 128u) Show(m_hWnd, IDC_SYNTH_BANK_SWITCH, false);
  if (IsQ720()) {
    CRect button;
    m_clockButton.GetWindowRect(&button);
    ScreenToClient(&button);
    CRect label, box;
    m_labels[6].GetWindowRect(&label);
    ScreenToClient(&label);
    m_cpuClock.GetWindowRect(&box);
    ScreenToClient(&box);
    m_labels[6].SetWindowPos(nullptr, button.left, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Above the label, whose text runs around it.
    ::SetWindowPos(m_cpuClock.m_hWnd, HWND_TOP, button.left + (box.left - label.left), button.top + (box.top - label.top), 0,
                            0, SWP_NOSIZE);
    m_cpuClock.AddString("4096");
    m_cpuClock.AddString("8192");
    m_cpuClock.SetCurSel(m_pOwnInfo && m_pOwnInfo->GetSystemClockFrequency() == 8192000 ? 1 : 0);
    m_clockButton.ShowWindow(SW_HIDE);
  } else {
    m_labels[6].ShowWindow(SW_HIDE);
    m_cpuClock.ShowWindow(SW_HIDE);
  }
  m_lastDivided = (MaskBytes()[0] & kDividerBit) ? 1 : 0;
  m_lastClock = m_pOwnInfo ? m_pOwnInfo->GetSystemClockFrequency() : 0;
  SyncOptionalFunctionList();
  return TRUE;
}

void C_TFWPinSelPropertyPage720::ShowMidiControls() {
  const bool on = m_midi != 0 && ItemInt(m_chipName.GetString(), "IsSupportMIDI") != 0;
  if (!on && m_envelopes.m_hWnd)
    for (int i = 0; i < m_envelopes.GetItemCount(); ++i) m_envelopes.SetItemText(i, 1, "");
  Enable(m_hWnd, IDC_SYNTH_ENVELOPE_LABEL, on);
  if (m_envelopes.m_hWnd) {
    m_envelopes.EnableWindow(on);
    if (HWND header = reinterpret_cast<HWND>(m_envelopes.SendMessage(LVM_GETHEADER))) ::EnableWindow(header, on);
    m_envelopes.SetTextColor(on ? ::GetSysColor(COLOR_BTNTEXT) : 0x808080);
  }
}

// ---- loading -------------------------------------------------------------------------------------------

void C_TFWPinSelPropertyPage720::SelectCounts(I_KestrulInfoMgr2* info, bool defaults) {
  auto value = [&](int v) { return defaults || !info ? 0 : v; };
  RefillAdcCombo();
  if (Exists(m_adcCombo)) SelectComboInt(&m_adcCombo, value(info ? info->GetADCPinNum() : 0));
  RefillKeyInputCombo();
  if (Exists(m_keyInputCombo)) SelectComboInt(&m_keyInputCombo, value(info ? info->GetKeyMatrixInputPinNum() : 0));
  RefillKeyOutputCombo();
  if (Exists(m_keyOutputCombo)) SelectComboInt(&m_keyOutputCombo, value(info ? info->GetKeyMatrixOutputPinNum() : 0));
  RefillModePinCombo();
  if (Exists(m_modeCombo)) SelectComboInt(&m_modeCombo, value(info ? info->GetModePinNum() : 0));
  RefillDirectTriggerCombo();
  if (Exists(m_triggerCombo)) SelectComboInt(&m_triggerCombo, value(info ? info->GetDirectTriggerNum() : 0));
  RefillOutputPinCombo();
  if (Exists(m_outputCombo)) SelectComboInt(&m_outputCombo, value(info ? info->GetOutputPinNum() : 0));
  m_unlistedKeypad = false;
  if (!defaults && info && m_pChipPorts && m_pChipPorts->HasKeypadSizeList() &&
      !SelectKeypadSize(&m_keypadSizeCombo, info->GetKeyMatrixInputPinNum(), info->GetKeyMatrixOutputPinNum())) {
    m_unlistedKeypad = true;
    m_unlistedInputs = info->GetKeyMatrixInputPinNum();
    m_unlistedOutputs = info->GetKeyMatrixOutputPinNum();
  }
}

void C_TFWPinSelPropertyPage720::LoadCommon(I_ModuleStatInfoMgr* source, bool defaults, bool fromWizard) {
  I_KestrulInfoMgr2* info = Script(source);
  SelectCounts(info, defaults);
  if (Exists(m_modeDebounceCombo) && m_modeDebounceCombo.GetCount() > 0 && m_pChipPorts) {
    int value = 0;
    const char* wanted = defaults || !info ? "40ms" : info->GetModePinDebounceTime(&value);
    int found = -1;
    for (int i = 0; found < 0 && i < m_pChipPorts->GetDebounceCount(); ++i) {
      const char* text = nullptr;
      m_pChipPorts->GetDebounce(i, &text);
      if (text && wanted && strcasecmp(text, wanted) == 0) found = i;
    }
    m_modeDebounceCombo.SetCurSel(found);
  }
  FillKeyDebounce(defaults ? nullptr : source, nullptr);
  FillTriggerDebounce(defaults ? nullptr : source, nullptr);
  if (m_pChipFeatures) {
    SetWindowInt(&m_eventEdit, defaults ? m_pChipFeatures->GetDefaultEventCount() : (info ? info->GetEventNum() : 0));
    const int defaultInstruments = m_pChipFeatures->GetDefaultInstrumentCount();
    int instruments = info ? info->GetInstrumentNum() : 0;
    if (defaults && defaultInstruments != -1) instruments = defaultInstruments;
    if (fromWizard && defaultInstruments == -1) instruments = m_pHostInfo ? m_pHostInfo->GetInstrumentNum() : 0;
    SetWindowInt(&m_instrumentEdit, instruments);
    if (Exists(m_audioOutputCombo)) {
      m_audioOutputCombo.ResetContent();
      I_CUStringList* outputs = m_pChipFeatures->GetAudioOutputs();
      const int n = outputs ? outputs->GetCount() : 0;
      int remembered = 0;
      for (int i = 0; i < n; ++i) {
        const char* name = outputs->GetAt(i);
        m_audioOutputCombo.AddString(name ? name : "");
        int v = 0;
        if (!defaults && info && name && m_pChipFeatures->GetAudioOutputValue(name, &v) && v == info->GetSpeakerTypeValue())
          remembered = i;
      }
      if (n > 0) m_audioOutputCombo.SetCurSel(defaults ? n - 1 : remembered);
    }
  }
  FillSynthesisLibraryCombo(fromWizard ? source : m_pHost);
  FillOptionalFunctionList(defaults ? nullptr : source);
  UpdateData(FALSE);
}

void C_TFWPinSelPropertyPage720::LoadFromProject() {
  const char* chip = m_chipName.GetString();
  const unsigned char zero[9] = {};
  m_extend.SetOptionBytes(zero);
  m_extend.SetChipName(chip);
  if (I_KestrulExtendInfoMgr* hostExt = ExtendOf(m_pHost)) {
    m_extend.SetMaskOption(hostExt->GetMaskOptionStore(), hostExt->GetOptionBytes());
    m_extend.SetMiddleCOctave(hostExt->GetMiddleCOctave());
  }
  if (m_pHostInfo && m_pOwnInfo) {
    m_pOwnInfo->SetUnsavedValue(m_pHostInfo->GetUnsavedValue());
    m_pOwnInfo->SetSystemClockFrequency(m_pHostInfo->GetSystemClockFrequency());
    m_pOwnInfo->SetOptionalFunctionFlag(m_pHostInfo->GetOptionalFunctionFlag());
  }
  m_extension.hostAgent = IrAgent(m_pHost);
  I_SynthLibConfigInfoMgr* hostLib = Library(m_pHost);
  I_SynthLibConfigInfoMgr* ownLib = Library(&m_info);
  if (hostLib && ownLib) CopySynthLibConfig(hostLib, ownLib);
  const bool midiCapable = ItemInt(chip, "IsSupportMIDI") != 0;
  m_midi = ownLib && ownLib->GetMultiMidiNums() != 1 && midiCapable ? 1 : 0;
  if (!midiCapable) {
    if (hostLib) hostLib->SetMultiMidiNums(1);
    if (ownLib) ownLib->SetMultiMidiNums(1);
  }
  if (hostLib && ownLib) {
    ownLib->SetSpeakerSwitch(hostLib->GetSpeakerSwitch());
    m_speakerSwitch = hostLib->GetSpeakerSwitch();
    ownLib->SetSilenceConditionFlag(hostLib->GetSilenceConditionFlag());
    m_silence = hostLib->GetSilenceConditionFlag();
    if (m_silence) {
      m_silencePcm = hostLib->GetSilencePCMRange();
      m_silenceLimit = hostLib->GetSilenceLimitLength();
    }
  }
  if (!synthclock::IsK720C(chip) && !IsQ720()) {
    synthclock::Clock c = ReadClock();
    synthclock::LoadRule(chip, IrReserved(), m_midi != 0, c);
    WriteClock(c);
  }
  LoadCommon(m_pHost, m_useDefaults != 0, false);
}

void C_TFWPinSelPropertyPage720::LoadFromWizardInfo() {
  const char* chip = m_chipName.GetString();
  m_extend.SetChipName(chip);
  if (I_KestrulExtendInfoMgr* wizardExt = ExtendOf(m_pWizard)) {
    m_extend.SetMaskOption(wizardExt->GetMaskOptionStore(), wizardExt->GetOptionBytes());
    m_extend.SetMiddleCOctave(wizardExt->GetMiddleCOctave());
  }
  if (m_pWizardInfo && m_pOwnInfo) m_pOwnInfo->SetSystemClockFrequency(m_pWizardInfo->GetSystemClockFrequency());
  I_SynthLibConfigInfoMgr* wizardLib = Library(m_pWizard);
  I_SynthLibConfigInfoMgr* ownLib = Library(&m_info);
  if (wizardLib && ownLib) ownLib->SetMultiMidiNums(wizardLib->GetMultiMidiNums());
  const bool midiCapable = ItemInt(chip, "IsSupportMIDI") != 0;
  m_midi = ownLib && ownLib->GetMultiMidiNums() != 1 && midiCapable ? 1 : 0;
  if (!midiCapable) {
    if (wizardLib) wizardLib->SetMultiMidiNums(1);
    if (ownLib) ownLib->SetMultiMidiNums(1);
  }
  if (wizardLib && ownLib) {
    ownLib->SetSpeakerSwitch(wizardLib->GetSpeakerSwitch());
    m_speakerSwitch = wizardLib->GetSpeakerSwitch();
    ownLib->SetSilenceConditionFlag(wizardLib->GetSilenceConditionFlag());
    m_silence = wizardLib->GetSilenceConditionFlag();
    if (m_silence) {
      m_silencePcm = wizardLib->GetSilencePCMRange();
      m_silenceLimit = wizardLib->GetSilenceLimitLength();
    }
  }
  synthclock::Clock c = ReadClock();
  synthclock::ModelRule(chip, c);
  WriteClock(c);
  LoadCommon(m_pWizard, false, true);
  SyncOptionalFunctionList();
}

// ---- the refill chain in this page's order ---------------------------------------------------------------

void C_TFWPinSelPropertyPage720::RefillAdcCombo() {
  OnPinRefillStart();
  if (Exists(m_adcCombo)) {
    int lo = 0, hi = 0;
    m_checker.GetAdcRange(&lo, &hi);
    RefillCountCombo(&m_adcCombo, lo, hi);
  }
  RefillKeyInputCombo();
}

void C_TFWPinSelPropertyPage720::RefillKeyInputCombo() {
  m_checker.SetAdcCount(ComboNumber(m_adcCombo, 0));
  int lo = 0, hi = 0;
  m_checker.GetKeyInputRange(&lo, &hi);
  if (Exists(m_keyInputCombo)) RefillCountCombo(&m_keyInputCombo, lo, hi);
  RefillKeyOutputCombo();
}

void C_TFWPinSelPropertyPage720::RefillKeyOutputCombo() {
  m_checker.SetKeyInputCount(ComboNumber(m_keyInputCombo, 0));
  int lo = 0, hi = 0;
  m_checker.GetKeyOutputRange(&lo, &hi);
  if (Exists(m_keyOutputCombo)) RefillCountCombo(&m_keyOutputCombo, lo, hi);
  RefillModePinCombo();
}

void C_TFWPinSelPropertyPage720::RefillModePinCombo() {
  m_checker.SetKeyOutputCount(ComboNumber(m_keyOutputCombo, 0));
  int lo = 0, hi = 0;
  if (HasModePins()) {
    m_checker.GetRangePerGroup(&lo, &hi);
  } else {
    ShowControl(m_modeLabel, false);
    ShowControl(m_modeCombo, false);
    ShowControl(m_modeDebounceCombo, false);
  }
  if (Exists(m_modeCombo)) RefillCountCombo(&m_modeCombo, lo, hi);
  RefillDirectTriggerCombo();
}

void C_TFWPinSelPropertyPage720::RefillDirectTriggerCombo() {
  m_checker.SetModePinCount(ComboNumber(m_modeCombo, 0));
  int lo = 0, hi = 0;
  m_checker.GetRangeLessReserved(&lo, &hi);
  if (Exists(m_triggerCombo)) RefillCountCombo(&m_triggerCombo, lo, hi);
  RefillOutputPinCombo();
}

void C_TFWPinSelPropertyPage720::RefillOutputPinCombo() {
  m_checker.SetDirectTriggerCount(ComboNumber(m_triggerCombo, 0));
  int lo = 0, hi = 0;
  m_checker.GetOutputRange(&lo, &hi);
  if (Exists(m_outputCombo)) RefillCountCombo(&m_outputCombo, lo, hi);
  OnPinRefillEnd();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnAdcCountChanged() {
  RefillKeyInputCombo();
  SaveContents(&m_info);
  FillTriggerDebounce(&m_info, nullptr);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
}

void C_TFWPinSelPropertyPage720::OnModePinCountChanged() {
  OnDirectTriggerCountChanged();
  SaveContents(&m_info);
  FillTriggerDebounce(&m_info, nullptr);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
}

void C_TFWPinSelPropertyPage720::OnDirectTriggerCountChanged() {
  RefillOutputPinCombo();
  SaveContents(&m_info);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnKeyInputCountChanged() {
  RefillKeyOutputCombo();
  SaveContents(&m_info);
  FillTriggerDebounce(&m_info, nullptr);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnKeyOutputCountChanged() {
  RefillModePinCombo();
  SaveContents(&m_info);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
  UpdatePinAllocation();
}

// ---- optional functions --------------------------------------------------------------------------------

int C_TFWPinSelPropertyPage720::FindEntry(const char* name, bool ignoreCase) {
  if (!Exists(m_optionalFunctions) || !name) return -1;
  for (int i = 0; i < m_optionalFunctions.GetCount(); ++i) {
    CString text;
    m_optionalFunctions.GetText(i, text);
    if (ignoreCase ? strcasecmp(text.GetString(), name) == 0 : std::strcmp(text.GetString(), name) == 0) return i;
  }
  return -1;
}

void C_TFWPinSelPropertyPage720::DisableEntry(int index) {
  if (index < 0 || !Exists(m_optionalFunctions)) return;
  m_optionalFunctions.SetCheck(index, 0);
  m_optionalFunctions.Enable(index, FALSE);
}

void C_TFWPinSelPropertyPage720::FillOptionalFunctionList(I_ModuleStatInfoMgr* mgr) {
  const char* chip = m_chipName.GetString();
  bool playBackwards = false;
  if (m_pChipFeatures)
    if (I_CUStringList* types = m_pChipFeatures->GetResourceFileTypes())
      for (int i = 0; i < types->GetCount(); ++i)
        if (types->GetAt(i) && (strcasecmp(types->GetAt(i), ".20R") == 0 || strcasecmp(types->GetAt(i), ".Q20R") == 0))
          playBackwards = true;
  m_indexMap.clear();
  const int functions = m_pChipFeatures ? m_pChipFeatures->GetOptionalFunctionCount() : 0;
  if (Exists(m_optionalFunctions) && m_optionalFunctions.GetCount() != functions) {
    m_optionalFunctions.ResetContent();
    for (int i = 0; i < functions; ++i) {
      I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(i);
      const char* name = f && f->GetName() ? f->GetName() : "";
      const bool irKind = !std::strcmp(name, "Normal IR_TX") || !std::strcmp(name, "Normal IR_RX") ||
                          !std::strcmp(name, "Against Noise IR_TX") || !std::strcmp(name, "Against Noise IR_RX");
      if (!std::strcmp(name, "Normal IR") || !std::strcmp(name, "Against Noise IR") || (!m_fullMode && irKind)) continue;
      const int row = m_optionalFunctions.AddString(name);
      if (row != i) m_indexMap[row] = i;
      m_optionalFunctions.SetItemData(row, f ? f->GetMask() : 0);
      if (!std::strcmp(name, "Initial RAM Clear")) m_optionalFunctions.SetCheck(row, 1);
    }
  }
  const int backwards = FindEntry("Play Backwards");
  if (backwards >= 0) {
    m_optionalFunctions.SetCheck(backwards, playBackwards ? 1 : 0);
    m_optionalFunctions.Enable(backwards, playBackwards);
  }
  int irAvailable = (MaskBytes()[0] & kIrOffBit) == 0 ? 1 : 0;
  if (!irAvailable) {
    int receiver = 0;
    if (I_SvExtendInfoAgent* agent = IrAgent(mgr)) agent->GetValue(kAgentIrReceiver, &receiver, 0, 0);
    irAvailable = receiver == 1 ? 1 : 0;
  }
  if (I_KestrulInfoMgr2* info = Script(mgr)) irAvailable = info->GetUnsavedValue();
  bool midiAllowed = false;
  if (mgr) {
    I_SynthLibConfigInfoMgr* lib = Library(mgr);
    midiAllowed = !(lib && lib->GetMultiMidiNums() == 1) && ItemInt(chip, "IsSupportMIDI") != 0;
    if (I_KestrulInfoMgr2* info = Script(mgr)) {
      unsigned flags = static_cast<unsigned>(info->GetOptionalFunctionFlag());
      if ((flags & 0x20000) && !(flags & 0x180000)) flags |= 0x180000;
      if ((flags & 0x40000) && !(flags & 0x600000)) flags |= 0x600000;
      for (int i = 0; Exists(m_optionalFunctions) && i < m_optionalFunctions.GetCount(); ++i)
        m_optionalFunctions.SetCheck(i, (flags & static_cast<unsigned>(m_optionalFunctions.GetItemData(i))) ? 1 : 0);
      Check(m_hWnd, IDC_SYNTH_BANK_SWITCH, (flags & 0x10000) != 0);
    }
  }
  if (mgr && midiAllowed) {
    Enable(m_hWnd, IDC_SYNTH_MIDI, true);
    SetMidiSupport(1);
    const int tempo = FindEntry("Global Tempo"), change = FindEntry("Change Tempo");
    if (tempo >= 0) {
      if (change >= 0 && m_optionalFunctions.GetCheck(change) == 1)
        m_optionalFunctions.Enable(tempo, TRUE);
      else
        DisableEntry(tempo);
    }
  } else {
    SetMidiSupport(0);
    for (const char* name : kMidiGroup) DisableEntry(FindEntry(name));
  }
  const int ir = FindEntry("IR");
  if (ir >= 0) {
    if (irAvailable)
      m_optionalFunctions.Enable(ir, m_fullMode ? TRUE : FALSE);
    else
      DisableEntry(ir);
  }
  if (m_io.enableIrCheck) m_io.enableIrCheck(irAvailable, ir >= 0 ? m_optionalFunctions.GetCheck(ir) : 0);
  if (!synthclock::IsK720C(chip) && !IsQ720()) {
    synthclock::Clock c = ReadClock();
    const bool irOrMidi = irAvailable || midiAllowed;
    if (mgr || !irOrMidi) {
      if (!irOrMidi && c.divided) {
        c.hz = 8192000;
        c.divided = false;
      } else if (irOrMidi && c.hz != 4096000) {
        c.divided = true;
        c.hz = 4096000;
      }
    } else {
      c.hz = c.divided ? 8192000 : 4096000;
    }
    synthclock::ModelRule(chip, c);
    WriteClock(c);
  }
  SyncOptionalFunctionList();
  ShowOscillatorText();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::SaveOptionalFunctionFlag(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = Script(mgr);
  if (!info || !Exists(m_optionalFunctions) || m_optionalFunctions.GetCount() == 0 || !m_pChipFeatures) return;
  unsigned flags = 0;
  for (int i = 0; i < m_optionalFunctions.GetCount(); ++i) {
    if (m_optionalFunctions.GetCheck(i) != 1) continue;
    auto it = m_indexMap.find(i);
    I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(it == m_indexMap.end() ? i : it->second);
    if (!f) return;
    flags |= f->GetMask();
  }
  if (IsQ720()) {
    flags = Checked(m_hWnd, IDC_SYNTH_BANK_SWITCH) ? flags | 0x10000 : flags & ~0x10000u;
    flags = (flags & 0x180000) ? flags | 0x20000 : flags & ~0x20000u;
    flags = (flags & 0x600000) ? flags | 0x40000 : flags & ~0x40000u;
    flags = (flags & 0x60000) ? flags | 0x1000 : flags & ~0x1000u;
  }
  if (!m_fullMode)
    for (int i = 0; i < m_optionalFunctions.GetCount(); ++i) {
      auto it = m_indexMap.find(i);
      I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(it == m_indexMap.end() ? i : it->second);
      if (f && f->GetKind() == 1) DisableEntry(i);
    }
  info->SetOptionalFunctionFlag(static_cast<int>(flags));
}

void C_TFWPinSelPropertyPage720::SyncOptionalFunctionList() {
  if (!m_functions.m_hWnd || !Exists(m_optionalFunctions)) return;
  std::string chip = m_chipName.GetString();
  for (char& ch : chip) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  m_functions.m_strChipName = chip;
  m_functions.m_bUpdating = 1;
  const int n = m_optionalFunctions.GetCount();
  if (m_functions.GetItemCount() != n) {
    m_functions.SetColumnWidth(0, 100);
    m_functions.EnableAllItems();
    m_functions.DeleteAllItems();
    for (int i = 0; i < n; ++i) {
      CString text;
      m_optionalFunctions.GetText(i, text);
      m_functions.InsertItem(i, text.GetString());
    }
  }
  for (int i = 0; i < n; ++i) {
    m_functions.SetItemEnabled(i, m_optionalFunctions.IsEnabled(i) ? 1 : 0);
    m_functions.SetCheck(i, m_optionalFunctions.GetCheck(i) == 1);
  }
  m_functions.m_bUpdating = 0;
  m_functions.Invalidate();
}

void C_TFWPinSelPropertyPage720::OnOptionalFunctionChanged() {
  const char* chip = m_chipName.GetString();
  if (m_midi) {
    for (const char* name : {"External MIDI Note", "Global Instrument", "Change Tempo", "Synchronizer Sync"}) {
      const int i = FindEntry(name);
      if (i >= 0) m_optionalFunctions.Enable(i, TRUE);
    }
    const int tempo = FindEntry("Global Tempo"), change = FindEntry("Change Tempo");
    if (tempo >= 0) {
      if (change >= 0 && m_optionalFunctions.GetCheck(change) == 1)
        m_optionalFunctions.Enable(tempo, TRUE);
      else
        DisableEntry(tempo);
    }
  } else {
    for (const char* name : kMidiGroup) DisableEntry(FindEntry(name));
  }
  if (!m_midi && m_previousMidi) KeepEnvelopeFiles();
  ShowMidiControls();
  const int ir = FindEntry("IR");
  if (ir >= 0) {
    if (m_fullMode && IrReserved())
      m_optionalFunctions.Enable(ir, TRUE);
    else
      DisableEntry(ir);
  }
  const int normal = FindEntry("Normal IR"), noise = FindEntry("Against Noise IR");
  if (normal >= 0 && noise >= 0) {
    if (!m_fullMode) {
      DisableEntry(normal);
      DisableEntry(noise);
    } else {
      m_optionalFunctions.Enable(normal, TRUE);
      m_optionalFunctions.Enable(noise, TRUE);
      const int under = ItemUnderCursor();
      if (under == normal)
        m_optionalFunctions.SetCheck(noise, 0);
      else if (under == noise)
        m_optionalFunctions.SetCheck(normal, 0);
    }
  }
  ExcludeIrKinds(FindEntry("Normal IR_TX", false), FindEntry("Normal IR_RX", false),
                 FindEntry("Against Noise IR_TX", false), FindEntry("Against Noise IR_RX", false));
  unsigned flags = 0;
  for (int i = 0; Exists(m_optionalFunctions) && i < m_optionalFunctions.GetCount(); ++i)
    if (m_optionalFunctions.GetCheck(i) == 1) flags |= static_cast<unsigned>(m_optionalFunctions.GetItemData(i));
  if (I_SvExtendInfoAgent* agent = IrAgent(&m_info)) {
    const bool irOn = (MaskBytes()[0] & kIrOffBit) == 0;
    const int transmit = m_fullMode ? (irOn && (flags & 0x1000)) : irOn;
    agent->SetValue(kAgentIrTransmitter, transmit ? 1 : 0, 0);
    agent->SetValue(kAgentIrReceiver, 0, 0);
  }
  if (m_midi) KeepEnvelopeFiles();
  if (!synthclock::IsK720C(chip) && !IsQ720()) {
    synthclock::Clock c = ReadClock();
    if (IrReserved() || m_midi) {
      c.hz = 4096000;
    } else if (c.divided) {
      c.hz = 8192000;
      c.divided = false;
    }
    WriteClock(c);
  }
  C_TFWPinSelPropertyPageBase::OnOptionalFunctionChanged();
  ShowOscillatorText();
  SyncOptionalFunctionList();
}

// The visible list's item under the mouse cursor, -1 when none.
int C_TFWPinSelPropertyPage720::ItemUnderCursor() {
  if (!m_functions.m_hWnd) return -1;
  POINT p;
  ::GetCursorPos(&p);
  m_functions.ScreenToClient(&p);
  for (int i = 0; i < m_functions.GetItemCount(); ++i) {
    CRect r;
    if (m_functions.GetItemRect(i, &r, LVIR_BOUNDS) && r.PtInRect(p)) return i;
  }
  return -1;
}

// A click that checks an IR kind unchecks the two kinds of the other family; only the item under
// the mouse counts, whatever changed the check.
void C_TFWPinSelPropertyPage720::ExcludeIrKinds(int normalTx, int normalRx, int noiseTx, int noiseRx) {
  if (normalTx < 0 || normalRx < 0 || noiseTx < 0 || noiseRx < 0) return;
  const int under = ItemUnderCursor();
  auto checked = [this](int i) { return m_optionalFunctions.GetCheck(i) == 1; };
  auto uncheck = [this](int a, int b) {
    m_optionalFunctions.SetCheck(a, 0);
    m_optionalFunctions.SetCheck(b, 0);
  };
  if ((under == normalTx && checked(normalTx)) || (under == normalRx && checked(normalRx))) {
    uncheck(noiseTx, noiseRx);
    return;
  }
  if ((under == noiseTx && checked(noiseTx)) || (under == noiseRx && checked(noiseRx))) uncheck(normalTx, normalRx);
}

void C_TFWPinSelPropertyPage720::OnMidiSupport() {
  SetMidiSupport(m_midi ? 0 : 1);
  if (I_SynthLibConfigInfoMgr* lib = Library(&m_info)) lib->SetMultiMidiNums(m_midi ? 0 : 1);
  if (!IrReserved() && !IsQ720()) {
    synthclock::Clock c = ReadClock();
    synthclock::MidiRule(m_midi != 0, c);
    WriteClock(c);
  }
  // Turned on, the rows show the kept files before the change rules keep the rows' texts, so
  // that the files survive an off and on.
  if (m_midi && m_envelopes.m_hWnd) {
    bool any = false;
    for (unsigned i = 0; i < 16; ++i) {
      const char* f = m_extend.GetEvpFile(i);
      if (f && *f) any = true;
    }
    const std::string fallback = DefaultEnvelopeFolder() + "/x9_piano.evx";
    for (int i = 0; i < m_envelopes.GetItemCount(); ++i) {
      const char* f = m_extend.GetEvpFile(static_cast<unsigned>(i));
      m_envelopes.SetItemText(i, 1, any ? (f ? f : "") : fallback.c_str());
    }
  }
  OnOptionalFunctionChanged();
  if (!m_midi && m_envelopes.m_hWnd)
    for (int i = 0; i < m_envelopes.GetItemCount(); ++i) m_envelopes.SetItemText(i, 1, "");
  Check(m_hWnd, IDC_SYNTH_MIDI, m_midi != 0);
  if (m_functions.m_hWnd) m_functions.Invalidate();
}

void C_TFWPinSelPropertyPage720::KeepEnvelopeFiles() {
  if (!m_envelopes.m_hWnd) return;
  for (int i = 0; i < m_envelopes.GetItemCount() && i < 16; ++i)
    m_extend.SetEvpFile(static_cast<unsigned>(i), m_envelopes.GetItemText(i, 1).GetString());
}

std::string C_TFWPinSelPropertyPage720::DefaultEnvelopeFolder() const {
  return sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) +
         "/720DEFAULTFILES/ToneEvp";
}

// ---- storing, checks and RAM ---------------------------------------------------------------------------

int C_TFWPinSelPropertyPage720::SaveContents(I_ModuleStatInfoMgr* mgr, int) {
  I_KestrulInfoMgr2* info = Script(mgr);
  if (!info) return 0;
  if (Exists(m_eventEdit) && m_eventEdit.IsWindowVisible() && m_pChipFeatures) {
    const int events = GetWindowInt(&m_eventEdit), maximum = m_pChipFeatures->GetMaxEventCount();
    if (static_cast<unsigned>(events) > static_cast<unsigned>(maximum)) {
      ShowRangeError("# of Events", 0, maximum, this);
      m_eventEdit.SetFocus();
      return 0;
    }
    info->SetEventNum(events);
  }
  if (Exists(m_instrumentEdit) && m_instrumentEdit.IsWindowVisible() && m_pChipFeatures) {
    const int maximum = m_pChipFeatures->GetMaxInstrumentCount();
    if (m_pChipFeatures->GetDefaultInstrumentCount() == -1) {
      info->SetInstrumentNum(maximum);
    } else {
      const int n = GetWindowInt(&m_instrumentEdit);
      if (static_cast<unsigned>(n) > static_cast<unsigned>(maximum)) {
        ShowRangeError("# of Instruments", 0, maximum, this);
        m_instrumentEdit.SetFocus();
        return 0;
      }
      info->SetInstrumentNum(n);
    }
  }
  if (m_io.storePageSettings) {
    if (m_io.clearConflictFlag) m_io.clearConflictFlag();
    std::string message;
    if (!m_io.storePageSettings(mgr, message)) {
      m_errorKind = 2;
      m_errorText = message;
      return 0;
    }
  }
  int speaker = 0;
  if (m_pChipFeatures && !m_pChipFeatures->GetAudioOutputValue(Text(m_audioOutputCombo).c_str(), &speaker)) speaker = 0;
  info->SetSpeakerTypeValue(speaker);
  SaveOptionalFunctionFlag(mgr);
  info->SetUserFunctionCallLevel(0);
  return 1;
}

void C_TFWPinSelPropertyPage720::LoadRamService() {
  if (m_ramModule) return;
  const char* chip = m_chipName.GetString();
  const char* file = ItemIsA(chip, "Q720") ? "GenRamVarQ720H.dll" : ItemIsA(chip, "K720") ? "GenRamVar720.dll" : "";
  if (!*file) return;
  const std::string path =
      sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) + "/" + file;
  m_ramModule = LoadLibraryWithMessage(path.c_str(), "Synthesis Library Wizard", m_hWnd, 1);
  if (!m_ramModule) return;
  m_ramEntry = GetProcAddressWithMessage(m_ramModule, "GetAvailableRam", "Synthesis Library Wizard", m_hWnd, 1);
  m_ramEntryEx = GetProcAddress(m_ramModule, "GetAvailableRamEx");
}

// Free working and normal RAM; the normal bytes requested but not placed tell an overflow that
// the free counts alone do not show.
int C_TFWPinSelPropertyPage720::QueryRam(int* working, int* normal, int* shortfall) {
  *working = *normal = *shortfall = 0;
  if (m_ramEntryEx) {
    int bank0 = 0, bank1 = 0;
    const int ok = reinterpret_cast<PFN_GetAvailableRamEx>(m_ramEntryEx)(
        static_cast<I_ModuleStatInfoMgr*>(&m_info), m_chipName.GetString(), working, &bank0, &bank1, shortfall, 1,
        m_fullMode);
    *normal = bank0 + bank1;
    return ok ? 1 : 0;
  }
  if (!m_ramEntry) return 0;
  return reinterpret_cast<PFN_GetAvailableRam>(m_ramEntry)(static_cast<I_ModuleStatInfoMgr*>(&m_info),
                                                           m_chipName.GetString(), working, normal, 1, m_fullMode)
             ? 1
             : 0;
}

void C_TFWPinSelPropertyPage720::UpdatePinAllocation() {
  LoadRamService();
  SaveContents(&m_info);
  m_pins.AllocatePins(1, 1, 0, 1);
  CheckUserDefinedPins();
  if (!m_ramEntry && !m_ramEntryEx) return;
  int working = 0, normal = 0, shortfall = 0;
  const int laidOut = QueryRam(&working, &normal, &shortfall);
  if (working < 0) working = 1023;
  if (normal < 0 || shortfall > 0 || !laidOut) normal = 1023;
  m_ramWorking = working;
  m_ramNormal = normal;
  m_ramOverflow = working == 1023 || normal == 1023;
  // Shown unpacked: a count of 1023 or more free bytes would not fit the packed form.
  const int packed = working * 1024 + (normal >= 1023 && !m_ramOverflow ? 1022 : normal);
  ShowAvailableRam(packed);
}

void C_TFWPinSelPropertyPage720::ShowAvailableRam(int packed) {
  const int working = packed / 1024, normal = packed & 0x3FF;
  if (working == 1023 || normal == 1023) {
    const char* text = working == 1023 ? "Error: Library required Working RAM size overflow ! "
                                       : "Error: Library required Normal RAM size overflow ! ";
    m_ramLabel.SetTextColor(kRed);
    m_ramLabel.SetWindowText(text);
    m_errorKind = 1;
    m_errorText = text;
    packed = -1;
  } else if (packed > 0) {
    // The real figures, which may exceed what the packed value holds.
    const int w = m_ramWorking > 0 || packed / 1024 == 0 ? m_ramWorking : working;
    const int n = m_ramNormal > 0 || (packed & 0x3FF) == 0 ? m_ramNormal : normal;
    char text[160];
    std::string s;
    if (w < 1) {
      s = "Available Working RAM: (None). ";
    } else {
      std::snprintf(text, sizeof text, "Available Working RAM: WR0 ~ WR%d. ", w - 1);
      s = text;
    }
    if (n < 1) {
      s += "Available Normal RAM: (None). ";
    } else {
      std::snprintf(text, sizeof text, "Available Normal RAM: R0 ~ R%d. ", n - 1);
      s += text;
    }
    m_ramLabel.SetTextColor(kGreen);
    m_ramLabel.SetWindowText(s.c_str());
  }
  if (packed != m_lastPacked) {
    m_lastPacked = packed;
    if (m_pModified) m_pModified(0);
  }
}

void C_TFWPinSelPropertyPage720::ApplyPinChange() {
  SaveContents(&m_info);
  m_pins.AllocatePins(1, 1, 0, 1);
  m_warning.ShowWindow(SW_HIDE);
  CheckUserDefinedPins();
  RunLumetraUtil(&m_info, m_pWizard, 0, m_fullMode);
}

int C_TFWPinSelPropertyPage720::ValidateAndStore() {
  UpdateData(TRUE);
  m_errorKind = 0;
  m_errorText.clear();
  UpdatePinAllocation();
  if (m_errorKind != 0) return 0;
  if (!ExtendOf(m_pHost)) {
    ::OutputDebugString("CheckSystemClock() failed.");
    return 0;
  }
  KeepEnvelopeFiles();
  if (synthclock::IsModelChip(m_chipName.GetString())) {
    synthclock::Clock c = ReadClock();
    synthclock::ModelRule(m_chipName.GetString(), c);
    WriteClock(c);
  }
  if (!m_silence) {
    m_silencePcm = 0;
    m_silenceLimit = 10;
  }
  I_SynthLibConfigInfoMgr* lib = Library(&m_info);
  if (lib) {
    lib->SetSilenceConditionFlag(m_silence);
    lib->SetSilencePCMRange(m_silencePcm);
    lib->SetSilenceLimitLength(m_silenceLimit);
    lib->SetEnableSpeechDBAdjustment(Checked(m_hWnd, IDC_SYNTH_BOOST) ? 1 : 0);
    CComboBox* boost = m_boostLevel.m_hWnd ? &m_boostLevel : nullptr;
    const int sel = boost ? boost->GetCurSel() : -1;
    lib->SetSpeechDBAdjustmentValue(sel >= 0 ? static_cast<double>(boost->GetItemData(sel)) : 0.0);
  }
  if (!SaveContents(&m_info)) {
    ::OutputDebugString("SaveContents() failed.");
    return 0;
  }
  // The wizard is written below only when the later store will pass as well.
  if (m_hWnd && !CheckStoredValues()) return 0;
  I_SynthLibConfigInfoMgr* hostLib = Library(m_pHost);
  const bool rebuild = (hostLib && hostLib->GetRuntimeFlagA() != 0) || !IsSameIoConfiguration(m_pOwnInfo, m_pWizardInfo) ||
                       (m_pOwnInfo && m_pWizardInfo && m_pOwnInfo->GetUnsavedValue() != m_pWizardInfo->GetUnsavedValue());
  if (!rebuild && m_pWizardInfo && m_pWizardInfo->GetUserDefinedPinInfo()) {
    m_pOwnInfo->SetUserDefinedPinInfo(1);
    CopyScriptProjectInfo(m_chipName.GetString(), m_pOwnInfo, m_pOwnInfo6, m_pWizardInfo, m_pWizardInfo6, 0);
  } else {
    m_pOwnInfo->SetUserDefinedPinInfo(1);
    CheckUserDefinedPins();
    CopyScriptProjectInfo(m_chipName.GetString(), m_pOwnInfo, m_pOwnInfo6, m_pWizardInfo, m_pWizardInfo6, 1);
  }
  return hostLib ? 1 : 0;
}

// The silence values, the keypad and the RAM, with their boxes; 1 when all hold.
int C_TFWPinSelPropertyPage720::CheckStoredValues() {
  if (m_silence) {
    if (m_silencePcm < 0 || m_silencePcm > 32767) {
      MessageBox("Silence PCM Range must be 0 ~ 32767", "Silence PCM Range Error", MB_ICONERROR);
      m_pcmEdit.SetFocus();
      return 0;
    }
    if (m_silenceLimit < 1 || m_silenceLimit > 100) {
      MessageBox("Silence Limit Length must be 1 ~ 100", "Silence Limit Length Error", MB_ICONERROR);
      m_limitEdit.SetFocus();
      return 0;
    }
  }
  const int inputs = ComboNumber(m_keyInputCombo, 0), outputs = ComboNumber(m_keyOutputCombo, 0);
  if ((inputs == 0) != (outputs == 0)) {
    char text[96];
    std::snprintf(text, sizeof text, "Keypad (In*Out) %d * %d is wrong. ", inputs, outputs);
    MessageBox(text, "Keypad Error", MB_ICONWARNING);
    return 0;
  }
  if (!SaveContents(&m_info)) return 0;
  LoadRamService();
  m_pins.AllocatePins(1, 1, 0, 1);
  int working = 0, normal = 0, shortfall = 0;
  const int laidOut = (m_ramEntry || m_ramEntryEx) ? QueryRam(&working, &normal, &shortfall) : 1;
  const bool workingOver = working < 0, normalOver = normal < 0 || shortfall > 0 || !laidOut;
  if (workingOver || normalOver) {
    MessageBox(workingOver ? "Error: Library required Working RAM size overflow !!"
                           : "Error: Library required Normal RAM size overflow !!",
               "Error", MB_ICONERROR);
    return 0;
  }
  return 1;
}

int C_TFWPinSelPropertyPage720::StoreToProjects() {
  UpdateData(TRUE);
  const char* chip = m_chipName.GetString();
  // Every check first: the wizard and the host change only when all of them pass.
  if (m_hWnd && !CheckStoredValues()) return 0;
  // Then the writes.
  I_KestrulExtendInfoMgr* wizardExt = ExtendOf(m_pWizard);
  I_KestrulExtendInfoMgr* hostExt = ExtendOf(m_pHost);
  for (unsigned i = 0; m_envelopes.m_hWnd && i < 16; ++i) {
    const char* f = m_extend.GetEvpFile(i);
    if (wizardExt) wizardExt->SetEvpFile(i, f ? f : "");
    if (hostExt) hostExt->SetEvpFile(i, f ? f : "");
  }
  if (synthclock::IsModelChip(chip)) {
    synthclock::Clock c = ReadClock();
    synthclock::ModelRule(chip, c);
    WriteClock(c);
  }
  for (I_KestrulExtendInfoMgr* e : {wizardExt, hostExt}) {
    if (!e) continue;
    e->SetChipName(chip);
    e->SetMaskOption(m_extend.GetMaskOptionStore(), m_extend.GetOptionBytes());
    e->SetMiddleCOctave(m_extend.GetMiddleCOctave());
  }
  I_SynthLibConfigInfoMgr* own = Library(&m_info);
  I_SynthLibConfigInfoMgr* wizard = Library(m_pWizard);
  I_SynthLibConfigInfoMgr* host = Library(m_pHost);
  auto carry = [](I_SynthLibConfigInfoMgr* from, I_SynthLibConfigInfoMgr* to) {
    if (!from || !to) return;
    to->SetMultiMidiNums(from->GetMultiMidiNums());
    to->SetSpeakerSwitch(from->GetSpeakerSwitch());
    to->SetEnableSpeechDBAdjustment(from->GetEnableSpeechDBAdjustment());
    to->SetSpeechDBAdjustmentValue(from->GetSpeechDBAdjustmentValue());
  };
  carry(own, wizard);
  carry(wizard, host);
  if (!m_silence) {
    m_silencePcm = 0;
    m_silenceLimit = 10;
  }
  for (I_SynthLibConfigInfoMgr* l : {wizard, host}) {
    if (!l) continue;
    l->SetSilenceConditionFlag(m_silence);
    l->SetSilencePCMRange(m_silencePcm);
    l->SetSilenceLimitLength(m_silenceLimit);
    for (int key = 0; own && key < kTouchKeyCount; ++key) l->SetTouchKeyThreshold(key, own->GetTouchKeyThreshold(key, 0), 0);
    if (own) {
      l->SetEVONums(own->GetEVONums());
      l->SetEVOSR(own->GetEVOSR());
    }
  }
  if (m_pOwnInfo) {
    if (m_pHostInfo) m_pHostInfo->SetSystemClockFrequency(m_pOwnInfo->GetSystemClockFrequency());
    if (m_pWizardInfo) m_pWizardInfo->SetSystemClockFrequency(m_pOwnInfo->GetSystemClockFrequency());
  }
  I_LumetraPinMapInfoMgr* wizardMap = PinMap(m_pWizard);
  I_LumetraPinMapInfoMgr* hostMap = PinMap(m_pHost);
  if (!m_hWnd) {
    CopyLumetraPinMap(wizardMap, hostMap);
    return 1;
  }
  const bool rebuild = (host && host->GetRuntimeFlagA() != 0) || !IsSameIoConfiguration(m_pOwnInfo, m_pWizardInfo) ||
                       (m_pOwnInfo && m_pHostInfo && m_pOwnInfo->GetUnsavedValue() != m_pHostInfo->GetUnsavedValue()) ||
                       (m_pWizardInfo && m_pWizardInfo->GetUserDefinedPinInfo() == 0);
  m_pOwnInfo->SetUserDefinedPinInfo(1);
  CheckUserDefinedPins();
  if (rebuild) {
    CopyScriptProjectInfo(chip, m_pOwnInfo, m_pOwnInfo6, m_pHostInfo, m_pHostInfo6, 0);
  } else {
    CopyScriptProjectInfo(chip, m_pOwnInfo, m_pOwnInfo6, m_pWizardInfo, m_pWizardInfo6, 0);
    CopyScriptProjectInfo(chip, m_pWizardInfo, m_pWizardInfo6, m_pHostInfo, m_pHostInfo6, 0);
  }
  CopyLumetraPinMap(wizardMap, hostMap);
  return 1;
}

int C_TFWPinSelPropertyPage720::CheckPage() {
  m_errorKind = 0;
  if (!ValidateAndStore()) {
    if (m_errorKind == 0) m_errorKind = 1;
    return 0;
  }
  if (!StoreToProjects()) {
    if (m_errorKind == 0) m_errorKind = 1;
    return 0;
  }
  CopyScriptProjectInfo(m_chipName.GetString(), m_pWizardInfo, m_pWizardInfo6, m_pHostInfo, m_pHostInfo6, 1);
  RunLumetraUtil(m_pWizard, m_pHost, 0, m_fullMode);
  return 1;
}

// ---- the light/IO utility and the pin-mapping page -------------------------------------------------------

int C_TFWPinSelPropertyPage720::RunLumetraUtil(I_ModuleStatInfoMgr* mgr, I_ModuleStatInfoMgr* target, int show,
                                               int fullMode) {
  const std::string path =
      sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) + "/LumetraUtil.dll";
  if (!pfs::FileExists(sys::MapModuleName(path))) return 0;
  HMODULE module = LoadLibraryWithMessage(path.c_str(), "K722x KSF Builder", nullptr, 1);
  if (!module) return 0;
  auto create = reinterpret_cast<PFN_CreateServiceInstance>(
      GetProcAddressWithMessage(module, "CreateServiceInstance", "K720x KSF Builder", nullptr, 1));
  void* object = nullptr;
  if (!create || !create(1, &object) || !object) {
    FreeLibrary(module);
    return 0;
  }
  auto* service = static_cast<I_LumetraUtilService*>(object);
  int result = 0;
  if (service->AcceptChip(nullptr, m_chipName.GetString())) {
    service->RefreshLightIO(fullMode ? 2 : 0, mgr, 1, 1, show, 0, 0);
    CopyLumetraPinMap(PinMap(mgr), PinMap(target));
    result = 1;
  }
  service->Release();
  FreeLibrary(module);
  if (result) {
    // The light/IO RAM may have changed.
    LoadRamService();
    int working = 0, normal = 0, shortfall = 0;
    if ((m_ramEntry || m_ramEntryEx) && m_hWnd) {
      QueryRam(&working, &normal, &shortfall);
      (void)working;
    }
  }
  return result;
}

void C_TFWPinSelPropertyPage720::OnLumetraSetting() {
  if (!ValidateAndStore()) return;
  if (!StoreToProjects()) return;
  RunLumetraUtil(m_pWizard, &m_info, 1, m_fullMode);
  UpdatePinAllocation();
}

INT_PTR C_TFWPinSelPropertyPage720::ShowPinMappingDialog() {
  if (!ValidateAndStore()) return 2;
  C_TFWPinMappingPropertyPage720 dialog(this);
  dialog.Initialize(m_chipName.GetString(), m_pRegisterMap, m_pWizard, m_pChip, m_pHost, 1, 0);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) {
    CopyScriptProjectInfo(m_chipName.GetString(), m_pWizardInfo, m_pWizardInfo6, m_pOwnInfo, m_pOwnInfo6, 1);
    RunLumetraUtil(m_pWizard, &m_info, 0, m_fullMode);
    m_initialised = 1;
    LoadFromWizardInfo();
  }
  return result;
}

// ---- clock and mask options ------------------------------------------------------------------------------

void C_TFWPinSelPropertyPage720::ShowOscillatorText() {
  if (!m_oscillator.m_hWnd) return;
  m_oscillator.SetTextColor(0x008000);
  const synthclock::Clock c = ReadClock();
  m_oscillator.SetWindowText(synthclock::OscillatorText(IsQ720(), static_cast<unsigned>(c.hz), c.divided).c_str());
}

void C_TFWPinSelPropertyPage720::OnCpuClockChanged() {
  if (!ExtendOf(&m_info) || !m_cpuClock.m_hWnd || m_cpuClock.GetCurSel() < 0 || !m_pOwnInfo) return;
  m_pOwnInfo->SetSystemClockFrequency(strcasecmp(SelectedText(m_cpuClock).c_str(), "8192") == 0 ? 8192000 : 4096000);
}

void C_TFWPinSelPropertyPage720::OnSystemClock() {
  const char* chip = m_chipName.GetString();
  const bool k720c = synthclock::IsK720C(chip);
  const int read = m_pOwnInfo ? m_pOwnInfo->GetSystemClockFrequency() : 0;
  unsigned fosc = static_cast<unsigned>(read);
  int divided = 0;
  if (!k720c) {
    synthclock::Clock c = ReadClock();
    synthclock::ModelRule(chip, c);
    WriteClock(c);
    if (c.divided) fosc *= 2;
    divided = IrReserved() || m_midi ? 1 : 0;
  }
  C_SystemClockDlgK720 dialog(chip, this);
  dialog.m_nFixedClock = divided;
  dialog.m_nFosc = fosc;
  synthclock::Clock c = ReadClock();
  if (divided && !IsQ720()) {
    if (fosc == 8192000) {
      c.divided = true;
    } else {
      c.divided = false;
      dialog.m_nFosc = 4096000;
    }
    WriteClock(c);
  }
  if (dialog.DoModal() != IDOK) return;
  const int v = static_cast<int>(dialog.m_nFosc);
  if (k720c) {
    c.divided = false;
    c.hz = v;
  } else if (divided && !IsQ720()) {
    c.divided = v == 8192000;
    c.hz = 4096000;
  } else {
    c.divided = false;
    c.hz = v;
  }
  WriteClock(c);
  UpdatePinAllocation();
  ShowOscillatorText();
}

void C_TFWPinSelPropertyPage720::OnMaskOption() {
  const char* chip = m_chipName.GetString();
  const std::string path =
      sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) + "/MaskOptionK720.dll";
  unsigned char* buffer = MaskBytes();
  if (HMODULE module = LoadLibraryWithMessage(path.c_str(), "Mask Option", nullptr, 1)) {
    BuildCapPadPortMask(ReadTouchPins(chip), Library(&m_info), buffer);
    if (auto set = reinterpret_cast<PFN_SetOption>(GetProcAddressWithMessage(module, "SetOption", nullptr, nullptr, 0))) {
      CWnd* main = AfxGetMainWnd();
      set(main ? main->m_hWnd : nullptr, chip, buffer);
    }
    FreeLibrary(module);
  }
  const bool bitSet = (buffer[0] & kIrOffBit) != 0;
  const bool changed = IrReserved() ? bitSet : !bitSet;
  if (m_pOwnInfo) m_pOwnInfo->SetUnsavedValue(bitSet ? 0 : 1);
  if (C_ModuleStatInfoMgr* checkerInfo = m_checker.ProjectInfo())
    if (I_KestrulInfoMgr2* i = Script(checkerInfo)) i->SetUnsavedValue(bitSet ? 0 : 1);
  if (changed) {
    if (!m_midi && !IsQ720()) {
      synthclock::Clock c = ReadClock();
      synthclock::MaskRule(!bitSet, c);
      WriteClock(c);
    }
    OnOptionalFunctionChanged();
    RefillKeyInputCombo();
    OnKeyInputCountChanged();
  }
  if (m_functions.m_hWnd) m_functions.Invalidate();
}

int C_TFWPinSelPropertyPage720::EditMaskOptions(int mode, HWND parent) {
  if (mode != 2 && mode != 3) {
    OnMaskOption();
    return -1;
  }
  unsigned char* buffer = MaskBytes();
  if (!buffer) return -1;
  const char* chip = m_chipName.GetString();
  const std::string path =
      sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) + "/MaskOptionK720.dll";
  if (HMODULE module = LoadLibraryWithMessage(path.c_str(), "Mask Option", nullptr, 1)) {
    BuildCapPadPortMask(ReadTouchPins(chip), Library(&m_info), buffer);
    const uint32_t word = mode == 2 ? 0 : 1;
    std::memcpy(buffer + 4, &word, 4);
    if (auto set = reinterpret_cast<PFN_SetOption>(GetProcAddressWithMessage(module, "SetOption", nullptr, nullptr, 0)))
      set(parent, chip, buffer);
    FreeLibrary(module);
  }
  const bool bitSet = (buffer[0] & kIrOffBit) != 0;
  const bool changed = IrReserved() ? bitSet : !bitSet;
  if (m_pOwnInfo) m_pOwnInfo->SetUnsavedValue(bitSet ? 0 : 1);
  if (C_ModuleStatInfoMgr* checkerInfo = m_checker.ProjectInfo())
    if (I_KestrulInfoMgr2* i = Script(checkerInfo)) i->SetUnsavedValue(bitSet ? 0 : 1);
  if (changed) {
    if (!m_midi && !IsQ720()) {
      synthclock::Clock c = ReadClock();
      synthclock::MaskRule(!bitSet, c);
      WriteClock(c);
    }
    OnOptionalFunctionChanged();
    RefillKeyInputCombo();
    OnKeyInputCountChanged();
  }
  return -1;
}

int C_TFWPinSelPropertyPage720::ReportHardwareChanges() {
  const synthclock::Clock c = ReadClock();
  const std::string text = synthclock::HardwareChangeText(m_lastDivided, m_lastClock, c.divided ? 1 : 0, c.hz);
  m_lastDivided = c.divided ? 1 : 0;
  m_lastClock = c.hz;
  if (text.empty()) return 0;
  if (!IsQ720()) ::MessageBox(m_hWnd, text.c_str(), "HW setting has changed", MB_OK | MB_ICONINFORMATION);
  return 1;
}

void C_TFWPinSelPropertyPage720::OnCapSensor() {
  const char* chip = m_chipName.GetString();
  C_CapSensorDlg dialog(Library(&m_info), chip, this);
  if (dialog.DoModal() != IDOK) return;
  FloatCapPadPorts(ReadTouchPins(chip), Library(&m_info), MaskBytes());
  UpdatePinAllocation();
}

// ---- the user's actions --------------------------------------------------------------------------------

void C_TFWPinSelPropertyPage720::ApplyEvo(int flag, const std::string& rate) {
  I_SynthLibConfigInfoMgr* own = Library(&m_info);
  if (own) own->SetEVONums(static_cast<WORD>(flag));
  Enable(m_hWnd, IDC_SYNTH_EVO_RATE, flag != 0);
  if (m_pwm.m_hWnd) m_pwm.SetCurSel(flag ? 1 : 0);
  OnPwmMethodChanged();
  int value = 0;
  if (own && ParseNumber(rate.c_str(), value)) own->SetEVOSR(static_cast<WORD>(value));
  if (I_SynthLibConfigInfoMgr* wizard = Library(m_pWizard))
    if (own) {
      wizard->SetEVONums(own->GetEVONums());
      wizard->SetEVOSR(own->GetEVOSR());
    }
}

void C_TFWPinSelPropertyPage720::OnEvoToggle() {
  ApplyEvo(Checked(m_hWnd, IDC_SYNTH_EVO) ? 1 : 0, Text(m_evoRate));
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnPwmMethodChanged() {
  const int method = strcasecmp(SelectedText(m_pwm).c_str(), "MIPS First") == 0 ? 2 : 1;
  if (I_LumetraPinMapInfoMgr* own = PinMap(&m_info)) own->SetConvertMethod(method);
  if (I_LumetraPinMapInfoMgr* wizard = PinMap(m_pWizard)) wizard->SetConvertMethod(method);
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnMiddleCChanged() {
  m_extend.SetMiddleCOctave(strcasecmp(Text(m_middleC).c_str(), "C4") == 0 ? 1 : 0);
}

void C_TFWPinSelPropertyPage720::OnSpeakerSwitch() {
  m_speakerSwitch = m_speakerSwitch ? 0 : 1;
  if (I_SynthLibConfigInfoMgr* own = Library(&m_info)) own->SetSpeakerSwitch(m_speakerSwitch);
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnSilenceCondition() {
  m_silence = m_silence ? 0 : 1;
  for (int id : {IDC_SYNTH_PCM, IDC_SYNTH_LIMIT, IDC_SYNTH_PCM_SPIN, IDC_SYNTH_LIMIT_SPIN}) Enable(m_hWnd, id, m_silence != 0);
}

void C_TFWPinSelPropertyPage720::OnSpeechVolumeBoost() {
  Enable(m_hWnd, IDC_SYNTH_BOOST_LEVEL, Checked(m_hWnd, IDC_SYNTH_BOOST));
}

void C_TFWPinSelPropertyPage720::OnHelpButton() {
  if (m_pNotify) m_pNotify(0, 4);
}

void C_TFWPinSelPropertyPage720::OnEnvelopeListDblClk() {
  if (!m_envelopes.m_hWnd) return;
  POINT p;
  ::GetCursorPos(&p);
  m_envelopes.ScreenToClient(&p);
  LVHITTESTINFO hit{};
  hit.pt = p;
  const int row = m_envelopes.SubItemHitTest(&hit);
  if (row >= 0) {
    std::string text = m_envelopes.GetItemText(row, 1).GetString();
    for (int i = 0; text.empty() && i < m_envelopes.GetItemCount(); ++i) text = m_envelopes.GetItemText(i, 1).GetString();
    std::string folder, file;
    if (!text.empty()) {
      const size_t slash = text.find_last_of("/\\");
      folder = slash == std::string::npos ? "" : text.substr(0, slash);
      file = slash == std::string::npos ? text : text.substr(slash + 1);
    } else {
      folder = DefaultEnvelopeFolder();
    }
    if (!folder.empty() && !pfs::IsDirectory(folder)) pfs::CreateFolderTree(folder);
    CFileDialog dialog(TRUE, nullptr, file.empty() ? nullptr : file.c_str(), OFN_HIDEREADONLY,
                       "Sound Envelope Files (*.evp, *.evx)|*.evp;*.evx||", this);
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK) m_envelopes.SetItemText(row, 1, dialog.GetPathName().GetString());
  }
  KeepEnvelopeFiles();
}

BOOL C_TFWPinSelPropertyPage720::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_SYNTH_MASK_OPTION: if (code == BN_CLICKED) OnMaskOption(); return TRUE;
    case IDC_SYNTH_SYSTEM_CLOCK: if (code == BN_CLICKED) OnSystemClock(); return TRUE;
    case IDC_SYNTH_MIDI: if (code == BN_CLICKED) OnMidiSupport(); return TRUE;
    case IDC_SYNTH_IO_PIN: if (code == BN_CLICKED) OnIoPinButton(); return TRUE;
    case IDC_SYNTH_LUMETRA:
    case IDC_SYNTH_LUMETRA_HIDDEN: if (code == BN_CLICKED) OnLumetraSetting(); return TRUE;
    case IDC_SYNTH_CAP_SENSOR: if (code == BN_CLICKED) OnCapSensor(); return TRUE;
    case IDC_SYNTH_MIDDLE_C: if (code == CBN_SELCHANGE) OnMiddleCChanged(); return TRUE;
    case IDC_SYNTH_CPU_CLOCK: if (code == CBN_SELCHANGE) OnCpuClockChanged(); return TRUE;
    case IDC_SYNTH_PWM: if (code == CBN_SELCHANGE) OnPwmMethodChanged(); return TRUE;
    case IDC_SYNTH_EVO_RATE:
      if (code == CBN_SELCHANGE) {
        ApplyEvo(Checked(m_hWnd, IDC_SYNTH_EVO) ? 1 : 0, SelectedText(m_evoRate));
      } else if (code == CBN_EDITUPDATE) {
        ApplyEvo(Checked(m_hWnd, IDC_SYNTH_EVO) ? 1 : 0, Text(m_evoRate));
      }
      return TRUE;
    case IDC_SYNTH_SPEAKER_SWITCH: if (code == BN_CLICKED) OnSpeakerSwitch(); return TRUE;
    case IDC_SYNTH_SILENCE: if (code == BN_CLICKED) OnSilenceCondition(); return TRUE;
    case IDC_SYNTH_HELP: if (code == BN_CLICKED) OnHelpButton(); return TRUE;
    case IDC_SYNTH_BOOST: if (code == BN_CLICKED) OnSpeechVolumeBoost(); return TRUE;
    case IDC_SYNTH_BANK_SWITCH: if (code == BN_CLICKED) OnSynthesisLibraryChanged(); return TRUE;
    case IDC_SYNTH_EVO: if (code == BN_CLICKED) OnEvoToggle(); return TRUE;
    default: break;
  }
  return C_TFWPinSelPropertyPageBase::OnCommand(wParam, lParam);
}

BOOL C_TFWPinSelPropertyPage720::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->code == 1025) {
    if (static_cast<int>(header->idFrom) == IDC_SYNTH_FUNCTIONS) {
      std::string note = m_functions.GetNoteText();
      if (note.empty()) {
        char text[300];
        std::snprintf(text, sizeof text, "Hint of [%d]%.258s.", IDC_SYNTH_FUNCTIONS, Text(m_functions).c_str());
        note = text;
      }
      ::SetDlgItemText(m_hWnd, IDC_SYNTH_HINT, note.c_str());
    }
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (header && static_cast<int>(header->idFrom) == IDC_SYNTH_ENVELOPES && header->code == static_cast<UINT>(NM_DBLCLK)) {
    OnEnvelopeListDblClk();
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (header && static_cast<int>(header->idFrom) == IDC_SYNTH_FUNCTIONS && header->code == static_cast<UINT>(LVN_ITEMCHANGED)) {
    if (m_functions.m_bUpdating) return TRUE;
    auto* item = reinterpret_cast<NMLISTVIEW*>(lParam);
    const UINT image = item->uNewState & LVIS_STATEIMAGEMASK;
    if (image == 0x2000 || image == 0x1000) {
      m_functions.OnItemChecked(item->iItem, image == 0x2000 ? 1 : 0, image == 0x2000 ? 0 : 1);
      OnOptionalFunctionChanged();
    }
    if (!(item->uOldState & LVIS_SELECTED) && (item->uNewState & LVIS_SELECTED)) m_functions.ShowItemNote(item->iItem);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return C_TFWPinSelPropertyPageBase::OnNotify(wParam, lParam, pResult);
}

namespace {

// The positions last applied to the page's two bars, shared by the process as the pages share them.
int g_lastScroll[2] = {1, 1};

}  // namespace

void C_TFWPinSelPropertyPage720::ScrollPage(int bar, UINT code) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) return;
  const int page = static_cast<int>(si.nPage);
  const int bottom = si.nMax - page + 1;
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos = std::max(si.nMin, pos - 1); break;
    case SB_PAGEUP: pos = std::max(si.nMin, pos - page); break;
    case SB_LINEDOWN: pos = std::min(bottom, pos + 1); break;
    case SB_PAGEDOWN: pos = std::min(bottom, pos + page); break;
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = bottom; break;
    default: return;  // thumb position and end scroll change nothing
  }
  si.fMask = SIF_POS;
  si.nPos = pos;
  ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
  const int index = bar == SB_HORZ ? 0 : 1;
  const int delta = g_lastScroll[index] - pos;
  g_lastScroll[index] = pos;
  if (delta) ::ScrollWindow(m_hWnd, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr);
}

void C_TFWPinSelPropertyPage720::ResizePage(int width, int height) {
  const int sizes[2] = {width, height};
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, bar, &si)) continue;
    const int before = si.nPos;
    si.fMask = SIF_PAGE;
    si.nPage = static_cast<UINT>(std::max(0, sizes[bar == SB_HORZ ? 0 : 1]));
    ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
    si.fMask = SIF_POS;
    ::GetScrollInfo(m_hWnd, bar, &si);
    const int delta = before - si.nPos;
    if (delta) ::ScrollWindow(m_hWnd, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr);
  }
  if (m_functions.m_hWnd) m_functions.StretchColumn(0);
}

LRESULT C_TFWPinSelPropertyPage720::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    if (!lParam) {
      ScrollPage(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
      return 0;
    }
  }
  if (message == WM_SIZE && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)) {
    const LRESULT r = C_TFWPinSelPropertyPageBase::WindowProc(message, wParam, lParam);
    ResizePage(LOWORD(lParam), HIWORD(lParam));
    return r;
  }
  if (message == WM_MOUSEMOVE && !m_tracking) {
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    if (::TrackMouseEvent(&t)) m_tracking = 1;
  }
  if (message == 0x350A) {
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd ? ::SendMessage(main->m_hWnd, message, wParam, lParam) : 0;
  }
  if (message == WM_MOUSELEAVE) {
    m_tracking = 0;
    if (m_evoCapable) {
      POINT p;
      ::GetCursorPos(&p);
      for (int id : {IDC_SYNTH_EVO, IDC_SYNTH_EVO_RATE_LABEL, IDC_SYNTH_EVO_RATE}) {
        RECT r;
        HWND h = ::GetDlgItem(m_hWnd, id);
        if (h && ::GetWindowRect(h, &r) && ::PtInRect(&r, p)) {
          ::SetDlgItemText(m_hWnd, IDC_SYNTH_HINT, kEvoNote);
          break;
        }
      }
    }
    return 0;
  }
  return C_TFWPinSelPropertyPageBase::WindowProc(message, wParam, lParam);
}
