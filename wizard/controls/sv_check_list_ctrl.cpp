// The optional-function check list: hint texts, the infrared notes, locked rows and their colours.
#include "wizard/controls/sv_check_list_ctrl.h"

#include <cstdio>

#include "platform/gdi/gdi.h"
#include "platform/sys/console.h"
#include "wizard/controls/sv_thin_controls.h"

const char kSop8Note[] = "For SOP8, BP0.1 will be occupied due to the absence of BP0.0 and BP1.3.";
// The leading space parts this note from the text it is appended to.
const char kIrNote[] = " \"Normal IR\" and \"Against Noise IR\" can not be enabled at the same time.";

namespace {

// Each row is a name and its hint. The name must equal the list's cell text exactly, capitals and
// spaces included, or the hint comes out empty.
const char* const kHintTable[][2] = {
    {"User Timer",
     "This timer is a down counter and will execute timer interrupt subroutine calls if  \"User Timer\" is "
     "selected.\r\nIts range is from 5 msec ~ 16.7 sec."},
    {"Sleep Timer",
     "This timer is used as down counter once and then execute  to enter stop mode.\r\nIts range is from 5 msec ~ "
     "268 sec."},
    {"Delay", "Support \"Delay xx msec/sec\" macro if \"Delay\" is selected.\r\nIts range is from 5 msec ~ 16.7 sec."},
    {"Random",
     "Support \"LDR Ri, xx\" command to generate random value  to Ri if \"Random\" be selected.\r\nThe maxinum ransom "
     "value : 1~15"},
    {"External MIDI Note", "Support NOTE ON, note<CH=Mn> and NOTE ON, note<CH=Mn> command"},
    {"Global SR",
     "Support EN/DIS_GLOBALSR macro enable or disable as global sample rate for current playing speech by \"LD SR, "
     "sr\" command."},
    {"Global Volume",
     "Support EN/DIS_GLOBALVOL macro enable or disable as global volume for current playing speech by \"LD Vol, "
     "volume\" command."},
    {"Global Instrument",
     "Support EN_GLOBALINS_Mn(n=1/2) macro enable or disable as globa instrument for current playing speech by \"LD "
     "EVPn, constant\" command."},
    {"Change Tempo", "Supports tempo change in playin MIDI files by \"LD TPO, constant\" command."},
    {"Global Tempo",
     "Let all MIDI file playing using global tempo settings and ignored the tempo setting in MIDI file.\r\nThe "
     "global tempo is enabled or disabled by \"EN_GLOBALTPO\" or \"DIS_GLOBALTPO\""},
    {"LMT Event Control", "Support Enable/Disable LMT Event on playing speech .wio file by EN/DIS_LUMETRA_EVENT n macro."},
    {"LMT Pin Control", "Support Enable/Disable LMT Pin on playing speech .wio file by EN/DIS_LUMETRA_PIN n macro"},
    {"IR", "Support IR receiver/transmitter function by EN/DIS_IR_TRANSMITTER and EN/DIS_IR_RECEIVE command"},
    {"Play Backwards",
     "Support speech backward format \"PCR\" and use \"EN/DIS_PLAY_REVERSE\" for \"PLAY speech<format=PCR>\""},
    {"Share Timer",
     "Support user to control K720 only Timer as user timer, but this timer has been used for speech playing and IR "
     "function."},
    {"Synchronizer Sync",
     "Channel 1 support \"NOTE_ON_CH1_NOTIFY\" and \"NOTE_OFF_CH1_NOTIFY\" callback function when playing midi "
     "decoded note-on/note-off of midi."},
    {"Normal IR_TX",
     "Support \"Normal IR TX\". This function occupied BP0.3. User have to enable \"IR Output on BP0.3\" \r\nin "
     "maskoption as well to use this function. "},
    {"Normal IR_RX",
     "Support \"Normal IR RX\". For 4-pins chip, it occupied BP0.0. For the others, it occupied BP1.3 to use this "
     "function. "},
    {"Against Noise IR_TX",
     "Support \"Against Noise IR TX\". This function occupied BP0.3. User have to enable \"IR Output on BP0.3\" "
     "\r\nin maskoption as well to use this function. "},
    {"Against Noise IR_RX",
     "Support \"Against Noise IR RX\". For 4-pins chip, it occupied BP0.0. For the others, it occupied BP1.3 to use "
     "this function. "},
};

// Found after the first character, as the hint rules look for it.
bool ContainsAfterFirst(const std::string& text, const char* part) {
  // A match at the very start doesn't count: "Normal IR_RX" contains "IR_RX" here, but "IR_RX"
  // alone does not.
  return text.size() > 1 && text.find(part, 1) != std::string::npos;
}

}  // namespace

// The _EX handlers decide by their return value whether the parent also gets the notice: TRUE
// keeps it here, FALSE passes it on. Custom draw is handled here alone.
BEGIN_MESSAGE_MAP(CSvCheckListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
  ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
  ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClick)
  ON_NOTIFY_REFLECT_EX(LVN_KEYDOWN, OnKeyDown)
  ON_NOTIFY_REFLECT_EX(LVN_HOTTRACK, OnHotTrack)
END_MESSAGE_MAP()

CSvCheckListCtrl::CSvCheckListCtrl() : m_background(::GetSysColor(COLOR_WINDOW)) {}

// Runs for a list made in code as well as for one attached to a dialog control, so both get the
// styles. Each is added to the styles already set; the check boxes are what GetCheck and SetCheck
// work on.
void CSvCheckListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_DOUBLEBUFFER);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES);
}

void CSvCheckListCtrl::FillHints() {
  // Filled once, on first need. It has to run before any m_hints[name] lookup, because looking up
  // an unknown name adds an empty entry, and the map would then no longer count as unfilled.
  if (!m_hints.empty()) return;
  for (const auto& row : kHintTable) m_hints[row[0]] = row[1];
}

// A receiver row gets the SOP8 note only if the chip name contains "_SOP8", and then the note on
// the two IR kinds. "Normal IR_RX" on such a chip gets both, "Normal IR_TX" only the second, and
// plain "IR" neither.
void CSvCheckListCtrl::AppendIrNotes(const std::string& name, std::string* text) const {
  if (ContainsAfterFirst(name, "IR_RX")) {
    if (ContainsAfterFirst(m_strChipName, "_SOP8")) *text += kSop8Note;
    *text += kIrNote;
  } else if (ContainsAfterFirst(name, "IR_TX")) {
    *text += kIrNote;
  }
}

// Both callers set m_strNote first, so the text is ready when the notice goes out.
void CSvCheckListCtrl::SendHover() { SendHoverNotify(this); }

void CSvCheckListCtrl::OnItemChecked(int row, int newCheck, int oldCheck) {
  char trace[96];
  std::snprintf(trace, sizeof trace, "OnItemChecked::nIndex=%d\t\t%d->%d\r\n", row, newCheck, oldCheck);
  OutputDebugString(trace);
  // The linked box, if one is set, follows this list row for row, so both need the same row order.
  if (m_pLinkedBox) m_pLinkedBox->SetCheck(row, newCheck);
}

std::string CSvCheckListCtrl::GetItemTip(int row, int column) {
  FillHints();
  std::string result;
  // Hot tracking passes -1 when the mouse is over no item; the tip is then empty.
  if (row < 0 || column < 0) return result;
  std::string name = static_cast<const char*>(GetItemText(row, column));
  if (name.empty()) return result;
  // "Delay" gives "Delay:", a blank line and the hint from the table.
  result = name + ":\r\n\r\n" + m_hints[name];  // an unknown name gets an empty hint
  AppendIrNotes(name, &result);
  return result;
}

// Sets the note for a row without the mouse. Unlike GetItemTip it always takes the name from
// column 0, writes no colon after it and announces the note even if the hint is empty.
void CSvCheckListCtrl::ShowItemNote(int row) {
  FillHints();
  std::string name = static_cast<const char*>(GetItemText(row, 0));
  m_strNote = name + "\r\n\r\n" + m_hints[name];
  AppendIrNotes(name, &m_strNote);
  SendHover();
}

// Only the value 1 unlocks a row; any other locks it. Locks are kept by row index, so they stay
// with the position and not with the item when rows are inserted, deleted or sorted. The text
// colour follows when the row is next drawn.
void CSvCheckListCtrl::SetItemEnabled(int row, int enable) {
  if (enable == 1) m_disabled.erase(row);
  else m_disabled.insert(row);
}

void CSvCheckListCtrl::StretchColumn(int column) {
  CRect r;
  GetWindowRect(&r);
  // Leaves room for a vertical scroll bar and 6 more pixels. In a 300 pixel window with a 17 pixel
  // bar the target is 277: a column of 200 is widened, one of 280 is left alone.
  int wanted = r.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 6;
  if (GetColumnWidth(column) >= wanted) return;
  // Redrawing is held back so that the change of width shows as one repaint.
  SetRedraw(FALSE);
  SetColumnWidth(column, wanted);
  SetRedraw(TRUE);
}

void CSvCheckListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // The check a press finds, so a locked row can be given it back after the click.
  LVHITTESTINFO info{};
  info.pt = point;
  // Taken before the base class handles the press, since that may already change the check. A
  // press outside the rows leaves -1 here, which matches no row in OnClick.
  m_nPressRow = HitTest(&info);
  m_bPressCheck = m_nPressRow >= 0 ? GetCheck(m_nPressRow) : FALSE;
  CListCtrl::OnLButtonDown(nFlags, point);
}

// Colours the rows in steps: the list asks before painting, then for each item, then for each
// cell, and the text colour is chosen at the last step.
void CSvCheckListCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  *result = 0;
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
    // One answer serves both stages, because the flags asking for item and for sub-item notices
    // have the same value.
    case CDDS_ITEMPREPAINT:
      *result = CDRF_NOTIFYSUBITEMDRAW;
      break;
    case CDDS_SUBITEM | CDDS_ITEMPREPAINT: {
      int row = static_cast<int>(draw->nmcd.dwItemSpec);
      // A locked row differs only in its text colour; the background is the same for both.
      draw->clrText = IsItemEnabled(row) ? ::GetSysColor(COLOR_WINDOWTEXT) : m_disabledColour;
      SetBkColor(m_background);
      draw->clrTextBk = m_background;
      *result = 0;
      break;
    }
    default:
      break;
  }
}

// Undoes a click on the check box of a locked row. Clicks elsewhere on the row, or on an unlocked
// row, go on to the parent.
BOOL CSvCheckListCtrl::OnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
  LVHITTESTINFO info{};
  info.pt = click->ptAction;
  int row = HitTest(&info);
  if (row >= 0 && (info.flags & LVHT_ONITEMSTATEICON) && !IsItemEnabled(row)) {
    // If the press was on this row, the check it had then is put back: a checked box that the
    // click cleared is set again. Otherwise no earlier state is known, and the current one is
    // reversed.
    SetCheck(row, row == m_nPressRow ? m_bPressCheck : !GetCheck(row));
    *result = 1;
    return TRUE;
  }
  return FALSE;
}

BOOL CSvCheckListCtrl::OnDblClick(NMHDR* header, LRESULT* result) {
  auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
  *result = click->iItem >= 0 && !IsItemEnabled(click->iItem) ? 1 : 0;
  return *result != 0;
}

// Space is the key that toggles a check, so on a locked row it is answered with 1 and kept from
// the parent. Other keys pass through. The row asked about is the selection mark.
BOOL CSvCheckListCtrl::OnKeyDown(NMHDR* header, LRESULT* result) {
  auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
  *result = key->wVKey == VK_SPACE && !IsItemEnabled(GetSelectionMark()) ? 1 : 0;
  return *result != 0;
}

BOOL CSvCheckListCtrl::OnHotTrack(NMHDR* header, LRESULT* result) {
  auto* track = reinterpret_cast<NMLISTVIEW*>(header);
  // The note follows the cell under the mouse, column included. Off the items it becomes empty,
  // and no hover notice is sent.
  m_strNote = GetItemTip(track->iItem, track->iSubItem);
  if (!m_strNote.empty()) SendHover();
  *result = 0;
  // The parent still gets the hot-track notice itself.
  return FALSE;
}
