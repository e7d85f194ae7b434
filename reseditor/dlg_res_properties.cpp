// The properties dialog of selected equation entries.
#include "reseditor/dlg_res_properties.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fw/data_exchange.h"
#include "platform/ui/dialog_resource.h"

namespace {

// Edits values shared by several entries through slots that record whether a value exists, whether
// the entries disagree and whether it was changed. The caller fills the slots and limits before
// the dialog opens; OnInitDialog shows them and disables the controls of absent values. While the
// dialog is open, OnNotify notes the use of the spin arrows. OnOK first runs the range checks of
// DoDataExchange, then stores the touched edits and a changed channel in the slots, for the caller
// to apply after IDOK.
const ui::DialogTemplate& PropertiesTemplate() {
  constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  static const ui::DialogTemplate t{
      IDD_RES_PROPERTIES, "Properties", "MS Shell Dlg", 8, 0, 0, 137, 120,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {0, WC_STATIC, "Volume:", 4, 9, 74, 8},
          {IDC_RP_VOLUME, WC_EDIT, "", 79, 7, 54, 12, kEdit | ES_NUMBER},
          {IDC_RP_VOLUME_SPIN, UPDOWN_CLASS, "", 120, 7, 10, 12, kSpin},
          {0, WC_STATIC, "Sample Rate:", 4, 24, 74, 8},
          {IDC_RP_SAMPLE_RATE, WC_EDIT, "", 79, 22, 54, 12, kEdit},
          {0, WC_STATIC, "Repeat:", 4, 39, 74, 8},
          {IDC_RP_REPEAT, WC_EDIT, "", 79, 37, 54, 12, kEdit | ES_NUMBER},
          {IDC_RP_REPEAT_SPIN, UPDOWN_CLASS, "", 120, 37, 10, 12, kSpin},
          {0, WC_STATIC, "Channel:", 4, 54, 74, 8},
          {IDC_RP_CHANNEL, WC_COMBOBOX, "", 79, 52, 54, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {0, WC_STATIC, "Silence (MSEC):", 4, 69, 74, 8},
          {IDC_RP_SILENCE, WC_EDIT, "", 79, 67, 54, 12, kEdit},
          {0, WC_STATIC, "Midi Tempo:", 4, 84, 74, 8},
          {IDC_RP_TEMPO, WC_EDIT, "", 79, 82, 54, 12, kEdit},
          {IDOK, WC_BUTTON, "OK", 17, 100, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {IDCANCEL, WC_BUTTON, "Cancel", 73, 100, 50, 14, WS_TABSTOP},
      }};
  return t;
}

// "" when mixed; "-" for 0 where 0 means not set.
std::string Shown(const S_ValueSlot& s, bool dashForZero) {
  // An empty text stands both for an absent value and for entries that disagree. A sample rate of
  // 0 is shown as "-", a volume of 0 as "0".
  if (!s.present || s.mixed) return std::string();
  if (dashForZero && s.value == 0) return "-";
  return std::to_string(s.value);
}

}  // namespace

C_DlgResProperties::C_DlgResProperties(CWnd* parent) : CDialog(&PropertiesTemplate(), parent) {}

BOOL C_DlgResProperties::OnInitDialog() {
  CDialog::OnInitDialog();
  // With silences in the selection the check accepts volumes from 0 on, and OnOK raises a changed
  // one to m_volumeMin. With a minimum of 1, a typed 0 passes the check and is stored as 1.
  m_checkMin = m_silence.present ? 0 : m_volumeMin;
  ::SendDlgItemMessage(m_hWnd, IDC_RP_VOLUME_SPIN, UDM_SETRANGE32, static_cast<WPARAM>(m_volumeMin),
                       static_cast<LPARAM>(m_volumeMax));
  ::SendDlgItemMessage(m_hWnd, IDC_RP_REPEAT_SPIN, UDM_SETRANGE32, 0, static_cast<LPARAM>(m_repeatMax));
  struct {
    int id;
    const S_ValueSlot* slot;
    bool dash;
  } edits[] = {{IDC_RP_VOLUME, &m_volume, false},  {IDC_RP_SAMPLE_RATE, &m_sampleRate, true},
               {IDC_RP_REPEAT, &m_repeat, false},  {IDC_RP_SILENCE, &m_silence, false},
               {IDC_RP_TEMPO, &m_tempo, true}};
  // The modified flag is cleared after each fill, because OnOK uses it to tell typed text from
  // text that was only shown.
  for (const auto& e : edits) {
    ::SetDlgItemText(m_hWnd, e.id, Shown(*e.slot, e.dash).c_str());
    ::SendDlgItemMessage(m_hWnd, e.id, EM_SETMODIFY, 0, 0);
    if (!e.slot->present) ::EnableWindow(::GetDlgItem(m_hWnd, e.id), FALSE);
  }
  if (!m_volume.present) ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RP_VOLUME_SPIN), FALSE);
  if (!m_repeat.present) ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RP_REPEAT_SPIN), FALSE);
  HWND combo = ::GetDlgItem(m_hWnd, IDC_RP_CHANNEL);
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  if (!m_channel.present) {
    ::EnableWindow(combo, FALSE);
  } else {
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Default"));
    // Item 0 is "Default" and item k is channel k, so the list index is the channel value itself.
    // With fewer than two channels only "Default" is offered.
    if (m_channelCount >= 2)
      for (int k = 1; k <= m_channelCount; ++k)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(k).c_str()));
    int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    int select = m_channel.mixed ? 0 : m_channel.value;
    // A channel the list does not have falls back to the last item and counts as changed even if
    // the user does nothing. Channel 6 with four channels meets a list of five items, so item 4 is
    // selected and OnOK stores 4.
    if (select >= count || select < 0) {
      select = count - 1;
      m_channel.changed = 1;
    }
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
    m_shownChannel = select;
  }
  return TRUE;
}

BOOL C_DlgResProperties::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // The arrows set the text of the edit by program, which does not mark it as modified, so their
  // use has to be recorded here for OnOK.
  if (hdr && hdr->code == UDN_DELTAPOS) {
    if (hdr->idFrom == IDC_RP_VOLUME_SPIN) m_volumeSpun = true;
    if (hdr->idFrom == IDC_RP_REPEAT_SPIN) m_repeatSpun = true;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

void C_DlgResProperties::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) return;  // the controls are filled by OnInitDialog
  // Only values the selection has are checked: a disabled edit is empty.
  if (m_volume.present) {
    int volume = 0;
    DDX_Text(dx, IDC_RP_VOLUME, volume);
    DDV_MinMaxInt(dx, volume, m_checkMin, m_volumeMax);
  }
  if (m_repeat.present) {
    int repeat = 0;
    DDX_Text(dx, IDC_RP_REPEAT, repeat);
    DDV_MinMaxInt(dx, repeat, 0, m_repeatMax);
  }
}

void C_DlgResProperties::OnOK() {
  // A failed check leaves the dialog open before any slot is written.
  if (!UpdateData(TRUE)) return;
  struct {
    int id;
    S_ValueSlot* slot;
    bool spun;
  } edits[] = {{IDC_RP_VOLUME, &m_volume, m_volumeSpun},  {IDC_RP_SAMPLE_RATE, &m_sampleRate, false},
               {IDC_RP_REPEAT, &m_repeat, m_repeatSpun},  {IDC_RP_SILENCE, &m_silence, false},
               {IDC_RP_TEMPO, &m_tempo, false}};
  for (auto& e : edits) {
    if (!e.slot->present) continue;
    // Skipping untouched edits keeps a mixed value, shown as an empty text, from being stored as 0
    // for the whole selection.
    if (!e.spun && !::SendDlgItemMessage(m_hWnd, e.id, EM_GETMODIFY, 0, 0)) continue;
    char text[64] = {};
    ::GetDlgItemText(m_hWnd, e.id, text, sizeof text);
    // strtol gives 0 for text without a number, so "-" is read back as the 0 it is shown for.
    e.slot->value = static_cast<int32_t>(std::strtol(text, nullptr, 10));
    e.slot->changed = 1;
  }
  if (m_channel.present) {
    int selected = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_RP_CHANNEL, CB_GETCURSEL, 0, 0));
    // Against what was shown: a mixed selection left at "Default" keeps every entry's channel.
    int before = m_channel.mixed ? m_shownChannel : m_channel.value;
    // CB_GETCURSEL gives -1 when nothing is selected, and that changes nothing.
    if (selected >= 0 && selected != before) {
      m_channel.changed = 1;
      m_channel.value = selected;
    }
  }
  if (m_volume.changed && m_volume.value < m_volumeMin) m_volume.value = m_volumeMin;
  EndDialog(IDOK);
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(PropertiesTemplate())};
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
