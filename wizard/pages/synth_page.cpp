/*
 * Builds and fills a wizard page for a chip's sound settings: clock, MIDI, envelopes, silence
 * condition, PWM, EVO and optional functions. The page edits its own copy of the settings, m_info
 * and m_extend; LoadFromProject fills it from the host and LoadFromWizardInfo from the wizard, and
 * both hand over to LoadCommon, which fills the controls. The functions in synthclock work on a
 * plain frequency and divider pair, which ReadClock and WriteClock move between the rules and the
 * copy. Each load sets the option bytes and m_midi before it applies the clock rules, because the
 * rules depend on them. OnInitDialog dresses the controls for the chip family and records the
 * clock in m_lastDivided and m_lastClock.
 */
#include "wizard/pages/synth_page.h"

#include "platform/ui/dialog_resource.h"
#include "wizard/pages/synth_page_internal.h"

using namespace synthpage;

namespace synthpage {

// The template is built on the first call and kept for the life of the program, so the constructor
// can pass on its address. Being a function-local static also makes it ready whenever it is asked
// for, which matters because the registrar at the end asks during static initialisation. Positions
// and sizes are in dialog units, not pixels.
const ui::DialogTemplate& SynthTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = IDD_TFW_SYNTH;
    d.caption = "";
    d.point_size = 10;
    d.cx = 450;
    d.cy = 364;
    d.style = WS_CHILD | DS_CONTROL | WS_HSCROLL | WS_VSCROLL;
    // The base's controls go in first, because the loop at the end of this lambda searches the
    // finished list for the audio-output combo in order to move it.
    AddPinPageBaseControls(d);
    auto add = [&d](int id, const char* kind, const char* text, int x, int y, int cx, int cy, DWORD style,
                    bool hidden = false) {
      // The item takes short coordinates, and brace initialisation rejects an unmarked narrowing
      // from int, hence the casts. Hiding is a flag of its own, so the style carries no WS_VISIBLE
      // either way. Items that no code needs to address get the id -1.
      d.items.push_back({id, kind, text, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                         static_cast<short>(cy), WS_CHILD | style, 0, hidden});
    };
    // Short fixed lists: the closed combos carry no scroll bar.
    const DWORD combo = CBS_DROPDOWNLIST | WS_TABSTOP;
    add(IDC_SYNTH_HELP, WC_BUTTON, "", 3, 3, 20, 14, BS_PUSHBUTTON | BS_OWNERDRAW | WS_TABSTOP);
    add(IDC_SYNTH_CPU_CLOCK_LABEL, WC_STATIC, "CPU Clock                            KHz", 31, 12, 110, 8, 0);
    // The height of 100 given to a combo covers its dropped list; the closed box takes its height
    // from the font.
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
    // CBS_DROPDOWN gives this combo an edit field, so a rate outside the list can be typed; the
    // other combos added here only offer their rows.
    add(IDC_SYNTH_EVO_RATE, WC_COMBOBOX, "", 313, 51, 50, 100, CBS_DROPDOWN | WS_TABSTOP);
    add(IDC_SYNTH_BANK_SWITCH, WC_BUTTON, "Bank Switch", 263, 66, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    add(-1, WC_BUTTON, "", 113, 81, 335, 200, BS_GROUPBOX);
    add(IDC_SYNTH_MIDI, WC_BUTTON, "MIDI Support", 120, 81, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    add(IDC_SYNTH_MIDDLE_C_LABEL, WC_STATIC, "Middle-C:", 120, 95, 38, 8, 0);
    add(IDC_SYNTH_MIDDLE_C, WC_COMBOBOX, "", 160, 93, 50, 100, combo);
    add(IDC_SYNTH_ENVELOPE_LABEL, WC_STATIC, "Envelop Settings", 120, 108, 80, 8, 0);
    // Two units taller than first laid out: the header and all sixteen rows show whole.
    add(IDC_SYNTH_ENVELOPES, WC_LISTVIEW, "", 120, 119, 322, 158,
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
        // The audio label starts at 7 and is 50 wide, so the combo begins at 57, where it ends.
        // The height stays as the base set it, and the scroll bar goes for the same reason as on
        // the other short lists.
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

}  // namespace synthpage

// ---- clock rules and texts -----------------------------------------------------------------------------

namespace synthclock {

// Compares only the first five characters, without regard to case, so each longer name with this
// prefix counts too. A null name gives false.
bool IsK720C(const char* chip) { return chip && strncasecmp(chip, "K720C", 5) == 0; }

// The whole name has to match, apart from case: a name with one of these as a mere prefix is not a
// model chip. A null name gives false.
bool IsModelChip(const char* chip) {
  if (!chip) return false;
  for (const char* m : {"K720A050", "K720A060", "K720B050", "K720B060"})
    if (strcasecmp(chip, m) == 0) return true;
  return false;
}

// Expects the system clock in Hz and works back to the oscillator: 4096000 with the divider on
// means an oscillator of 8192000, shown as "8192KHz, OSC/2". For a Q720 the clock arguments are
// ignored and a fixed text is returned.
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

// Compares oscillator frequencies, not system clocks. The divided flags must be 0 or 1, since flag
// + 1 is the factor from system clock to oscillator. Going from 8192000 undivided to 4096000
// divided gives 1 * 8192000 = 2 * 4096000, so only the jumpers need switching. The products are
// formed in 64 bits so that they cannot overflow an int. The result is empty when nothing changed.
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

// Pins the chips of IsModelChip to 4096000 Hz without the divider, whatever was set before; for
// other chips the clock is left alone.
void ModelRule(const char* chip, Clock& c) {
  if (!IsModelChip(chip)) return;
  c.hz = 4096000;
  c.divided = false;
}

// With IR reserved and no divider the clock drops to 4096000. With neither MIDI nor IR a divided
// clock becomes 8192000 undivided: 4096000 with OSC/2 keeps its 8192000 oscillator that way. In
// the remaining cases the clock stays as stored. ModelRule has to come last, because it overrides
// the 8192000 just set for a model chip.
void LoadRule(const char* chip, bool irReserved, bool midi, Clock& c) {
  if (irReserved && !c.divided) {
    c.hz = 4096000;
  } else if (!midi && !irReserved && c.divided) {
    c.hz = 8192000;
    c.divided = false;
  }
  ModelRule(chip, c);
}

// Switches between the two forms of one oscillator frequency. Turning on takes 8192000 undivided
// to 4096000 divided, and turning off doubles it back to 8192000. A clock of 4096000 or less is
// left alone when turning on, as is an undivided one when turning off, so repeating a call with
// the same flag changes nothing more.
void MidiRule(bool midiOn, Clock& c) {
  if (midiOn && c.hz > 4096000) {
    c.divided = true;
    c.hz = 4096000;
  } else if (!midiOn && c.divided) {
    c.divided = false;
    c.hz *= 2;
  }
}

// IR places the same limit on the clock as MIDI does, so switching it goes through the same rule.
void MaskRule(bool irOn, Clock& c) { MidiRule(irOn, c); }

}  // namespace synthclock

// ---- construction and set-up ---------------------------------------------------------------------------

int C_TFWPinSelPropertyPage720::Extension::QueryExtend(int id, void** out) {
  // The host's agent is handed out only while hostAgent is set. Without it this id goes to m_info
  // like the others, so the caller then gets whatever answer m_info has.
  if (id == kExtendPartAgent && hostAgent) {
    *out = hostAgent;
    return 1;
  }
  return m_info.QueryExtend(id, out);
}

C_TFWPinSelPropertyPage720::C_TFWPinSelPropertyPage720(HWND parent)
    : C_TFWPinSelPropertyPageBase(&SynthTemplate(), parent) {}

C_TFWPinSelPropertyPage720::~C_TFWPinSelPropertyPage720() {
  // The window must go while this object's members still exist, since its controls are attached to
  // them. The agent is cleared from m_info because it points at m_extension, a member of this page
  // that is about to be destroyed.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_ramModule) FreeLibrary(m_ramModule);
  m_info.SetExtendInfoAgent(nullptr);
}

// The result is that of the query for part 11 alone: 1 when the host has it and 0 without a host.
// A missing part 10 is simply not attached and does not affect the result.
int C_TFWPinSelPropertyPage720::Initialize(const char* chipName, std::map<std::string, int>* registerMap,
                                           C_ModuleStatInfoMgr* wizard, I_ChipObject* chip, I_ModuleStatInfoMgr* host,
                                           int useDefaults, int readOnly) {
  C_TFWPinSelPropertyPageBase::Initialize(chipName, registerMap, wizard, chip, host, useDefaults, readOnly);
  void* p = nullptr;
  if (host && host->QueryPart(kPartAttached10, &p) == 1 && p) m_info.SetAttachedPart10(p);
  // Cleared again so that a pointer left by the first query cannot pass for an answer to the
  // second.
  p = nullptr;
  const int result = host ? host->QueryPart(kPartAttached11, &p) : 0;
  if (result == 1 && p) m_info.SetAttachedPart11(p);
  // The own copy answers 256 and 257 through the page from the first load on.
  m_info.SetExtendInfoAgent(&m_extension);
  return result;
}

// Setting a page first drops the calls of the previous one, and a null page leaves them empty, so
// a caller must test a call before using it. The lambdas hold the bare pointer: the page is not
// owned, and has to be replaced here or reset with null before it is destroyed.
void C_TFWPinSelPropertyPage720::SetIOSettingPage(C_TFWIOSetting720* page) {
  m_io = IoSettingPageCalls{};
  if (!page) return;
  m_io.clearConflictFlag = [page] { page->ClearConflictFlag(); };
  m_io.storePageSettings = [page](I_ModuleStatInfoMgr* mgr, std::string& message) {
    return page->StorePageSettings(mgr, message);
  };
  m_io.enableIrCheck = [page](int enable, int check) { return page->EnableIrCheck(enable, check); };
}

// A later hint for the same control replaces the earlier one. A null hint is stored as an empty
// text, and a null control name is ignored.
void C_TFWPinSelPropertyPage720::SetControlHint(const char* control, const char* hint) {
  if (control) m_hints[control] = hint ? hint : "";
}

void C_TFWPinSelPropertyPage720::DoDataExchange(CDataExchange* pDX) {
  C_TFWPinSelPropertyPageBase::DoDataExchange(pDX);
  auto bind = [this, pDX](int id, CWnd& w) {
    // This runs on every UpdateData, but a window can be subclassed only once, so controls already
    // attached are skipped. Controls absent from the dialog are skipped too and leave their member
    // without a window, which is why later code tests m_hWnd.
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
  // The order matters, because OnInitDialog addresses these by index: 3 is the envelope label,
  // which it leaves out when colouring, and 6 is the CPU clock label, which it moves or hides.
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
  // Saving reads the controls into the members and the other direction shows the members. A load
  // must therefore set the members before its UpdateData(FALSE), or the controls show old values.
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

// Reads the page's own copy, so a load must first carry the unsaved value over from the host.
// Without an own info the answer is false.
bool C_TFWPinSelPropertyPage720::IrReserved() { return m_pOwnInfo && m_pOwnInfo->GetUnsavedValue() != 0; }

// One clock is stored in two places: the frequency in m_pOwnInfo and the divider as a bit of the
// first option byte. The frequency is 0 when there is no own info.
synthclock::Clock C_TFWPinSelPropertyPage720::ReadClock() {
  synthclock::Clock c;
  c.hz = m_pOwnInfo ? m_pOwnInfo->GetSystemClockFrequency() : 0;
  c.divided = (MaskBytes()[0] & kDividerBit) != 0;
  return c;
}

// Changes only the divider bit, so that the other options sharing the first byte survive. Both
// halves are written together because a frequency has no fixed oscillator without its divider.
void C_TFWPinSelPropertyPage720::WriteClock(const synthclock::Clock& c) {
  if (m_pOwnInfo) m_pOwnInfo->SetSystemClockFrequency(c.hz);
  unsigned char* b = MaskBytes();
  b[0] = static_cast<unsigned char>(c.divided ? (b[0] | kDividerBit) : (b[0] & ~kDividerBit));
}

BOOL C_TFWPinSelPropertyPage720::OnInitDialog() {
  C_TFWPinSelPropertyPageBase::OnInitDialog();
  const char* chip = m_chipName.GetString();
  // The template lays the page out to its right and bottom edges, and the bars it gives the page
  // take room from that: the window grows by them, so that the whole page shows beside them.
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width() + ::GetSystemMetrics(SM_CXVSCROLL),
               window.Height() + ::GetSystemMetrics(SM_CYHSCROLL), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Measured after the window has grown, so this is the full area of the template. A client width
  // of 600 gives a range of 1 to 600 with a page of 600, which leaves no room to scroll and so
  // disables the bar.
  CRect client;
  GetClientRect(&client);
  // The template gives the page both bars; they stay, disabled while the page fits.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 1, client.Width(),
                static_cast<UINT>(client.Width()), 1, 0};
  ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
  si.nMax = client.Height();
  si.nPage = static_cast<UINT>(client.Height());
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  m_info.SetExtendInfoAgent(&m_extension);
  // Fetched anew on each set-up, so that m_extension answers with the agent the host has now.
  m_extension.hostAgent = IrAgent(m_pHost);
  if (m_help.m_hWnd) {
    m_help.m_bDrawFocus = FALSE;
    m_help.m_nFlatStyle = CMFCButton::BUTTONSTYLE_NOBORDERS;
    SvRegisterHelpImages(AfxGetResourceHandle());
    m_help.SetImage(IDB_SV_HELP, IDB_SV_HELP_HOT);
    m_help.SetTooltip("Help");
  }
  // A COLORREF holds blue in its high byte, so 0xC00000 is a dark blue and the 0xC000 of the
  // warning below a green. The MIDI button gets a lighter blue further down, which replaces this
  // one.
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
    // The column leaves room for a vertical scroll bar, so that when one appears the list does not
    // need a horizontal one as well.
    m_functions.InsertColumn(0, "Optional Functions", LVCFMT_LEFT, r.Width() - ::GetSystemMetrics(SM_CXVSCROLL));
    m_functions.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The list view shows the entries of the base's check list box, which stays the holder of the
    // optional functions; SyncOptionalFunctionList brings the two into line.
    m_functions.SetLinkedCheckListBox(&m_optionalFunctions);
  }
  ShowControl(m_modeLabel, false);
  ShowControl(m_modeCombo, false);
  ShowControl(m_modeDebounceCombo, false);
  ShowControl(m_eventEdit, false);
  ShowControl(m_eventSpin, false);
  // Each spin button gets the same bounds as its edit box, and they match the ranges printed
  // beside them in the template. A change to one has to be made in all three places.
  m_pcmSpin.SetRange32(0, 32767);
  m_pcmEdit.SetRange(0.0, 32767.0);
  m_limitSpin.SetRange32(1, 100);
  m_limitEdit.SetRange(1.0, 100.0);
  I_SynthLibConfigInfoMgr* lib = Library(&m_info);
  if (m_boostLevel.m_hWnd) {
    CComboBox* c = &m_boostLevel;
    const int data[3] = {0, 3, 6};
    const char* names[3] = {"+0 dB", "+3 dB", "+6 dB"};
    // Row 0, "+0 dB", stays selected when the library is missing or holds a value other than 0, 3
    // or 6. A stored 3 selects "+3 dB".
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
  // Setting a check mark from code raises no click, so the handler is called by hand to follow the
  // state just set.
  OnSpeechVolumeBoost();
  if (std::strncmp(chip, "K720C", 5) == 0) m_oscillator.ShowWindow(SW_HIDE);
  if (ItemInt(chip, "SpeakerTypes") == 0 && Exists(m_audioOutputCombo)) m_audioOutputCombo.EnableWindow(FALSE);
  Enable(m_hWnd, IDC_SYNTH_CAP_SENSOR, !m_fullMode && TouchMask(chip) != 0);
  // EVO: a library channel that plays format 59.
  m_evoCapable = 0;
  // The search ends at the first channel that has the format. A channel without a format list is
  // passed over, each list is read until GetAt returns 0, and without a library the page counts as
  // not capable.
  if (lib)
    for (int c = 0; c < lib->GetChannelNum() && !m_evoCapable; ++c)
      if (I_CUElementList<E_ResType>* formats = lib->GetSpeechFormats(c)) {
        E_ResType f{};
        for (int i = 0; formats->GetAt(i, &f); ++i)
          if (static_cast<int>(f) == 59) m_evoCapable = 1;
      }
  CComboBox* rate = m_evoRate.m_hWnd ? &m_evoRate : nullptr;
  if (m_evoCapable && lib && rate) {
    // The combo is filled even when EVO is off; it is only disabled, so it already has its rows if
    // it is enabled later.
    if (lib->GetEVONums() >= 1)
      Check(m_hWnd, IDC_SYNTH_EVO, true);
    else
      rate->EnableWindow(FALSE);
    for (const char* r : kEvoRates) rate->AddString(r);
    // A stored rate of 0 is shown as "8000". A rate missing from the list is added as a row and
    // selected, so the project's own value stays visible.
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
  // Rows of the list can differ from the chip's numbering, so m_indexMap translates them; a row
  // without an entry there uses its own number.
  for (int i = 0; i < count && m_pChipFeatures; ++i) {
    auto it = m_indexMap.find(i);
    I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(it == m_indexMap.end() ? i : it->second);
    if (!m_fullMode && f && f->GetKind() == 1) DisableEntry(i);
  }
  const bool k720c = std::strncmp(chip, "K720C", 5) == 0;
  // K720B loses the MIDI group even with MIDI on, other chips only while it is off. K720C is left
  // out of this test because its own list of names follows.
  if (std::strncmp(chip, "K720B", 5) == 0 || (!k720c && !m_midi))
    for (const char* name : kMidiGroup) DisableEntry(FindEntry(name));
  if (k720c)
    for (const char* name : {"External MIDI Note", "Global Instrument", "Change Tempo", "Global Tempo", "Global Volume",
                             "Random", "IR", "Play Backwards", "Synchronizer Sync"})
      DisableEntry(FindEntry(name));
  const bool midiCapable = ItemInt(chip, "IsSupportMIDI") != 0;
  Enable(m_hWnd, IDC_SYNTH_MIDI, midiCapable);
  // The sixteen envelope names go both into the list and into m_extend, with a missing name stored
  // as empty. This comes before ShowMidiControls, which may blank the list column again while
  // m_extend keeps the names.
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
    // Only convert method 1 selects "ROM First"; any other method, or a missing pin map, selects
    // "MIPS First".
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
    // Without MIDI support the box shows no choice at all, and the octave in the page's own copy
    // goes back to 0 so that no earlier value lingers.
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
  // Values below 128 hide the bank switch; without chip features it stays visible.
  if (m_pChipFeatures && m_pChipFeatures->GetBankSwitchValue() < 128u) Show(m_hWnd, IDC_SYNTH_BANK_SWITCH, false);
  // On a Q720 the CPU clock choice takes the place of the clock button. The label moves to the
  // button's corner and the combo keeps its offset from the label: in template units the label is
  // at 31,12 and the combo at 67,10, an offset of 36,-2, so with the button at 7,48 the combo
  // lands at 43,46. The positions must be read before the label is moved.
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
  // Recorded as 0 or 1, the form HardwareChangeText calculates with, and taken here at the end so
  // that the clock is the one the page opens with.
  m_lastDivided = (MaskBytes()[0] & kDividerBit) ? 1 : 0;
  m_lastClock = m_pOwnInfo ? m_pOwnInfo->GetSystemClockFrequency() : 0;
  // Comes last so that the list view reflects the entries disabled above.
  SyncOptionalFunctionList();
  return TRUE;
}

// MIDI controls are on only when the setting is on and the chip supports it. Switching off clears
// the file names from the list alone; those in m_extend are left untouched.
void C_TFWPinSelPropertyPage720::ShowMidiControls() {
  const bool on = m_midi != 0 && ItemInt(m_chipName.GetString(), "IsSupportMIDI") != 0;
  if (!on && m_envelopes.m_hWnd)
    for (int i = 0; i < m_envelopes.GetItemCount(); ++i) m_envelopes.SetItemText(i, 1, "");
  Enable(m_hWnd, IDC_SYNTH_ENVELOPE_LABEL, on);
  if (m_envelopes.m_hWnd) {
    m_envelopes.EnableWindow(on);
    // The header is a window of its own inside the list, so its state is set separately.
    if (HWND header = reinterpret_cast<HWND>(m_envelopes.SendMessage(LVM_GETHEADER))) ::EnableWindow(header, on);
    m_envelopes.SetTextColor(on ? ::GetSysColor(COLOR_BTNTEXT) : 0x808080);
  }
}

// ---- loading -------------------------------------------------------------------------------------------

void C_TFWPinSelPropertyPage720::SelectCounts(I_KestrulInfoMgr2* info, bool defaults) {
  // Gives 0 for defaults or a missing info. The callers still test info themselves, because the
  // argument is evaluated before this lambda can check anything. Each combo is refilled before its
  // count is selected, since a selection needs the rows to be there.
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
  SelectProjectKeypadSize(defaults ? nullptr : info);
}

// Serves three cases: a project's values, the defaults for a new one, and the wizard's values.
// With defaults set, the counts, debounce times and optional functions are loaded without a
// source; the synthesis library still comes from the host unless the wizard is loading.
void C_TFWPinSelPropertyPage720::LoadCommon(I_ModuleStatInfoMgr* source, bool defaults, bool fromWizard) {
  I_KestrulInfoMgr2* info = Script(source);
  SelectCounts(info, defaults);
  if (Exists(m_modeDebounceCombo) && m_modeDebounceCombo.GetCount() > 0 && m_pChipPorts) {
    int value = 0;
    const char* wanted = defaults || !info ? "40ms" : info->GetModePinDebounceTime(&value);
    int found = -1;
    // The position in the chip's debounce list is used directly as the combo row, so both must
    // keep the same order. Case is ignored, and a text that is not found leaves -1, which clears
    // the selection.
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
    // A value of -1 means that the chip prescribes no count. With a prescribed 4, a load with
    // defaults shows 4; with -1, a load from the wizard takes the host's count. Otherwise the
    // count from the source stands.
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
        // The stored speaker type is a number, so each output name is translated before comparing.
        // If none matches, the first row is selected, whereas defaults select the last.
        if (!defaults && info && name && m_pChipFeatures->GetAudioOutputValue(name, &v) && v == info->GetSpeakerTypeValue())
          remembered = i;
      }
      if (n > 0) m_audioOutputCombo.SetCurSel(defaults ? n - 1 : remembered);
    }
  }
  FillSynthesisLibraryCombo(fromWizard ? source : m_pHost);
  FillOptionalFunctionList(defaults ? nullptr : source);
  // Comes last, to show the silence and speaker members that the caller set before this method.
  UpdateData(FALSE);
}

void C_TFWPinSelPropertyPage720::LoadFromProject() {
  const char* chip = m_chipName.GetString();
  const unsigned char zero[9] = {};
  // Clears the options of an earlier load first, so that they do not remain when the host has no
  // extend info to replace them.
  m_extend.SetOptionBytes(zero);
  m_extend.SetChipName(chip);
  if (I_KestrulExtendInfoMgr* hostExt = ExtendOf(m_pHost)) {
    m_extend.SetMaskOption(hostExt->GetMaskOptionStore(), hostExt->GetOptionBytes());
    m_extend.SetMiddleCOctave(hostExt->GetMiddleCOctave());
  }
  if (m_pHostInfo && m_pOwnInfo) {
    // Must be copied before the clock rules run, because IrReserved reads it from the own info.
    m_pOwnInfo->SetUnsavedValue(m_pHostInfo->GetUnsavedValue());
    m_pOwnInfo->SetSystemClockFrequency(m_pHostInfo->GetSystemClockFrequency());
    m_pOwnInfo->SetOptionalFunctionFlag(m_pHostInfo->GetOptionalFunctionFlag());
  }
  m_extension.hostAgent = IrAgent(m_pHost);
  I_SynthLibConfigInfoMgr* hostLib = Library(m_pHost);
  I_SynthLibConfigInfoMgr* ownLib = Library(&m_info);
  if (hostLib && ownLib) CopySynthLibConfig(hostLib, ownLib);
  const bool midiCapable = ItemInt(chip, "IsSupportMIDI") != 0;
  // A MIDI count of exactly 1 means off, and any other count means on if the chip supports MIDI.
  m_midi = ownLib && ownLib->GetMultiMidiNums() != 1 && midiCapable ? 1 : 0;
  if (!midiCapable) {
    // For a chip without MIDI support the count is set to off in the host's library as well as in
    // the copy, so this load also writes to its source.
    if (hostLib) hostLib->SetMultiMidiNums(1);
    if (ownLib) ownLib->SetMultiMidiNums(1);
  }
  if (hostLib && ownLib) {
    ownLib->SetSpeakerSwitch(hostLib->GetSpeakerSwitch());
    m_speakerSwitch = hostLib->GetSpeakerSwitch();
    ownLib->SetSilenceConditionFlag(hostLib->GetSilenceConditionFlag());
    m_silence = hostLib->GetSilenceConditionFlag();
    // The range and limit are taken over only while the condition is on; otherwise the members
    // keep what they held.
    if (m_silence) {
      m_silencePcm = hostLib->GetSilencePCMRange();
      m_silenceLimit = hostLib->GetSilenceLimitLength();
    }
  }
  // K720C and Q720 keep their stored clock. For the others the rule needs the option bytes, the
  // unsaved value and m_midi, so it has to follow all of the copying above.
  if (!synthclock::IsK720C(chip) && !IsQ720()) {
    synthclock::Clock c = ReadClock();
    synthclock::LoadRule(chip, IrReserved(), m_midi != 0, c);
    WriteClock(c);
  }
  LoadCommon(m_pHost, m_useDefaults != 0, false);
}

// Takes over less than a project load: the own unsaved value and optional-function flag stay, and
// from the library only the MIDI count, speaker switch and silence settings are copied. If the
// wizard has no extend info, the present option bytes stay too.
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
  // Only the model chips are corrected here; the clock from the wizard otherwise stands, without
  // the MIDI and IR adjustment of LoadRule.
  synthclock::ModelRule(chip, c);
  WriteClock(c);
  LoadCommon(m_pWizard, false, true);
  // LoadCommon has just refilled the optional functions, so the linked list view has to be brought
  // into line again.
  SyncOptionalFunctionList();
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(synthpage::SynthTemplate())};
// Registers the page's template during static initialisation. The array is defined above it in the
// same file and is therefore initialised first, so the order of the two definitions must stay.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
