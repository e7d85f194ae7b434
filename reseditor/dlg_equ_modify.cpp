// The equation editor dialog.
#include "reseditor/dlg_equ_modify.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "interfaces/svide.h"
#include "platform/ui/dialog_resource.h"
#include "platform/ui/menu.h"
#include "reseditor/dlg_res_properties.h"
#include "reseditor/res_path_rules.h"

namespace {

// Edits a list of equation entries in a grid. m_entries holds the data and the list control only
// shows it: an operation changes the vector, then calls FillRows, and row i has to stand for entry
// i throughout. Menu and keys meet in OnCommand, which picks the operation. A double click lays
// one of two shared editors over a cell, and CommitCellEdit writes its value back when it loses
// the focus. Dragging is tracked in WindowProc and ends in DropRow. Ranges are checked in OnOK, so
// entries can hold values outside them until then.
constexpr int kMaxRepeat = 255;
constexpr int kMaxSilenceMs = 3600000;

const ui::DialogTemplate& EquModifyTemplate() {
  static const ui::DialogTemplate t{
      IDD_EQU_MODIFY, "Modify Equation", "MS Shell Dlg", 8, 0, 0, 415, 167,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER, 0,
      {
          {IDOK, WC_BUTTON, "OK", 7, 140, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {IDCANCEL, WC_BUTTON, "Cancel", 59, 140, 50, 14, WS_TABSTOP},
          {IDC_EQU_LIST, WC_LISTVIEW, "", 7, 7, 391, 129, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
          {IDC_EQU_NUM_EDIT, WC_EDIT, "", 340, 140, 30, 12, WS_BORDER | ES_AUTOHSCROLL},
          {IDC_EQU_COMBO, WC_COMBOBOX, "", 372, 140, 36, 80, CBS_DROPDOWNLIST | WS_VSCROLL},
      }};
  return t;
}

// The key names in these texts are display only. The keys themselves are decoded in OnNotify, so a
// changed shortcut has to be changed in both places.
const ui::MenuTemplate& EquModifyMenu() {
  static const ui::MenuTemplate t{IDR_EQU_MODIFY_MENU,
                                  {{0, "Action", 0,
                                    {{kCmdEquAddResource, "Add Resource ...\t(R+Insert)"},
                                     {kCmdEquAddSilence, "Add Silence\t(S+Insert)"},
                                     {kCmdEquRemove, "Remove\t(Del)"},
                                     {0, ""},
                                     {kCmdEquSelectAll, "Select All\t(Ctrl+A)"},
                                     {0, ""},
                                     {kCmdEquMoveUp, "Move Up\t(Ctrl+Up)"},
                                     {kCmdEquMoveDown, "Move Down\t(Ctrl+Down)"},
                                     {0, ""},
                                     {kCmdEquProperties, "Properties..."}}}}};
  return t;
}

// The dash marks a rate or channel of 0, meaning not set. CommitCellEdit parses with strtol, which
// reads " - " as 0 again.
std::string Number(int value, bool dashForZero) {
  if (dashForZero && value == 0) return " - ";
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

// Cuts after the last separator of either kind; a name without one is returned whole.
std::string FileName(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The counterpart of SilenceLength. A silence has no length field, so its name is the only place
// where the length is kept.
std::string SilenceName(int ms) {
  char text[32];
  std::snprintf(text, sizeof text, "[%d MSEC]", ms);
  return text;
}

}  // namespace

// sscanf reports success as soon as the number is read, so the text after it is not checked:
// "[200" gives 200 just as "[200 MSEC]" does.
int SilenceLength(const std::string& name) {
  int ms = 0;
  return std::sscanf(name.c_str(), "[%d MSEC]", &ms) == 1 ? ms : 0;
}

// Only the first call registers anything; a later call with another module has no effect.
// OnContextMenu loads the menu by its id, which relies on this registration.
void RegisterEquModifyResources(HMODULE module) {
  static std::once_flag once;
  std::call_once(once, [&] {
    ui::register_dialog(module, &EquModifyTemplate());
    ui::register_menu(module, &EquModifyMenu());
  });
}

C_DlgEquModify::C_DlgEquModify(CWnd* parent) : CDialog(&EquModifyTemplate(), parent) {
  RegisterEquModifyResources(AfxGetResourceHandle());
}

BOOL C_DlgEquModify::OnInitDialog() {
  CDialog::OnInitDialog();
  // The controls are attached before anything else uses them; FillRows does nothing while the list
  // has no window.
  m_list.SubclassDlgItem(IDC_EQU_LIST, this);
  m_edit.SubclassDlgItem(IDC_EQU_NUM_EDIT, this);
  m_combo.SubclassDlgItem(IDC_EQU_COMBO, this);
  m_edit.ShowWindow(SW_HIDE);
  m_combo.ShowWindow(SW_HIDE);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
  // The image list gets no pictures. Its height of 18 pixels is what makes the report rows taller.
  m_rowHeight.Create(1, 18, ILC_COLOR24, 1, 1);
  m_list.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_rowHeight.GetSafeHandle()));
  const struct {
    const char* title;
    int width;
    int format;
  } columns[] = {{"Idx", 40, LVCFMT_LEFT},      {"Name", 140, LVCFMT_LEFT},  {"Volume", 60, LVCFMT_CENTER},
                 {"SR / TPO", 80, LVCFMT_CENTER}, {"Repeat", 60, LVCFMT_CENTER}, {"Channel", 70, LVCFMT_CENTER}};
  // The order of the columns is fixed by use elsewhere: the cells in FillRows and the column
  // numbers in BeginCellEdit and CommitCellEdit follow it.
  for (int c = 0; c < 6; ++c) m_list.InsertColumn(c, columns[c].title, columns[c].format, columns[c].width);
  // The pointer is untyped, so whoever sets it must pass an I_ColourScheme. The brush made here
  // belongs to the dialog and is deleted in the destructor; without a scheme it stays null and the
  // painting handlers fall back to the base class.
  if (m_colourScheme) {
    auto* scheme = static_cast<svide::I_ColourScheme*>(m_colourScheme);
    m_background = CreateSolidBrush(scheme->GetColor(0, RGB(0x80, 0x80, 0x80)));
    scheme->AdoptListView(m_list.m_hWnd);
  }
  FillRows();
  return TRUE;
}

HBRUSH C_DlgEquModify::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (m_background && ctlColor == CTLCOLOR_DLG) return m_background;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

// Fills just the area to be repainted and returns TRUE, which tells the system that the background
// is done.
BOOL C_DlgEquModify::OnEraseBkgnd(CDC* dc) {
  if (!m_background) return CDialog::OnEraseBkgnd(dc);
  RECT clip{};
  dc->GetClipBox(&clip);
  FillRect(dc->GetSafeHdc(), &clip, m_background);
  return TRUE;
}

// Rows are rewritten in place rather than cleared, and extra ones are deleted from the end: with 5
// rows and 3 entries, rows 0 to 2 get new texts and rows 4 and 3 go. The selection therefore stays
// with row numbers, not with entries, and an operation that moves entries has to select the rows
// again.
void C_DlgEquModify::FillRows() {
  if (!m_list.m_hWnd) return;
  int count = static_cast<int>(m_entries.size());
  for (int i = 0; i < count; ++i) {
    const S_EquModifyEntry& e = m_entries[static_cast<size_t>(i)];
    std::string cells[6] = {Number(i, false),
                            e.type == kEquEntrySilence ? e.name : FileName(e.name),
                            Number(e.volume, false),
                            Number(e.rate, true),
                            Number(e.repeat, false),
                            Number(e.channel, true)};
    if (i >= m_list.GetItemCount()) m_list.InsertItem(i, cells[0].c_str());
    else m_list.SetItemText(i, 0, cells[0].c_str());
    for (int c = 1; c < 6; ++c) m_list.SetItemText(i, c, cells[c].c_str());
  }
  while (m_list.GetItemCount() > count) m_list.DeleteItem(m_list.GetItemCount() - 1);
}

// The rows come back in ascending order, on which InsertionPoint, RemoveSelected and MoveSelected
// depend.
std::vector<int> C_DlgEquModify::SelectedRows() {
  std::vector<int> rows;
  POSITION pos = m_list.GetFirstSelectedItemPosition();
  while (pos) rows.push_back(m_list.GetNextSelectedItem(pos));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Replaces the selection. Rows past the end are skipped, which RemoveSelected needs because it
// passes the numbers from before the deletion.
void C_DlgEquModify::SelectRows(const std::vector<int>& rows) {
  for (int r = 0; r < m_list.GetItemCount(); ++r) m_list.SetItemState(r, 0, LVIS_SELECTED);
  for (int r : rows)
    if (r >= 0 && r < m_list.GetItemCount()) m_list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
}

// New entries go before the first selected row, or to the end when nothing is selected.
int C_DlgEquModify::InsertionPoint() {
  std::vector<int> rows = SelectedRows();
  return rows.empty() ? static_cast<int>(m_entries.size()) : rows.front();
}

// Files of other kinds are passed over silently, while names that fail the check are collected and
// reported in one message after the rest have been added.
void C_DlgEquModify::AddResources(const std::vector<std::string>& paths) {
  int at = InsertionPoint();
  std::string refused;
  for (const std::string& path : paths) {
    int kind = GetFileKind(path.c_str());
    if (kind != kEquEntrySound && kind != kEquEntryMelody && kind != kEquEntryImage) continue;
    if (!IsValidResourceName(path.c_str(), 1)) {
      refused += (refused.empty() ? "" : ";") + path;
      continue;
    }
    S_EquModifyEntry e;
    // The file kind is stored directly as the entry type, so the values of GetFileKind and of the
    // entry enum have to agree.
    e.type = kind;
    e.volume = m_addVolume;
    e.repeat = 1;
    e.name = path;
    // Moving the position on with each insertion keeps the files in the order given: starting at
    // 2, the first goes to 2 and the second to 3. Without it they would end up reversed.
    m_entries.insert(m_entries.begin() + at++, e);
  }
  FillRows();
  if (!refused.empty()) {
    std::string text = "Following files cannot be added since filenames are unsupported.\n" + refused;
    ::MessageBox(m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
  }
}

void C_DlgEquModify::AddSilence() {
  S_EquModifyEntry e;
  e.type = kEquEntrySilence;
  e.volume = 0;
  e.repeat = 1;
  e.name = SilenceName(200);
  m_entries.insert(m_entries.begin() + InsertionPoint(), e);
  FillRows();
}

// Erasing from the highest row down keeps the lower numbers valid: of rows 1 and 3, erasing 1
// first would turn old row 4 into row 3. Afterwards the same row numbers are selected, now holding
// the entries that moved up.
void C_DlgEquModify::RemoveSelected() {
  std::vector<int> rows = SelectedRows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it < static_cast<int>(m_entries.size())) m_entries.erase(m_entries.begin() + *it);
  FillRows();
  SelectRows(rows);
}

// The selection moves as a whole or not at all: if its first row is already at the top, or its
// last at the bottom, nothing changes.
void C_DlgEquModify::MoveSelected(int up) {
  std::vector<int> rows = SelectedRows();
  int last = static_cast<int>(m_entries.size()) - 1;
  if (rows.empty() || (up && rows.front() == 0) || (!up && rows.back() == last)) return;
  if (up) {
    // Going up, the lowest row number has to move first. With A B C and rows 1 and 2 selected, the
    // swaps give B A C and then B C A; the other order would give C A B and tear the pair apart.
    // The stored numbers are changed along, so that the selection follows the entries.
    for (int& r : rows) {
      std::swap(m_entries[static_cast<size_t>(r)], m_entries[static_cast<size_t>(r - 1)]);
      --r;
    }
  } else {
    // Going down is the mirror image, so the highest row goes first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      std::swap(m_entries[static_cast<size_t>(*it)], m_entries[static_cast<size_t>(*it + 1)]);
      ++*it;
    }
  }
  FillRows();
  SelectRows(rows);
}

void C_DlgEquModify::SelectAll() {
  for (int r = 0; r < m_list.GetItemCount(); ++r) m_list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
}

// Works in two passes over the selected rows: the first feeds their values into the slots of the
// properties dialog, the second writes back only the slots marked as changed. In a mixed
// selection, each row thus keeps its own value of a property that was left alone.
void C_DlgEquModify::EditProperties() {
  std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  C_DlgResProperties props(this);
  for (int r : rows) {
    const S_EquModifyEntry& e = m_entries[static_cast<size_t>(r)];
    // Sounds and melodies keep different things in the same rate field, a sample rate or a tempo,
    // so they feed separate slots. Images contribute only their repeat.
    if (e.type == kEquEntrySound || e.type == kEquEntryMelody) {
      props.m_volume.Add(e.volume);
      (e.type == kEquEntrySound ? props.m_sampleRate : props.m_tempo).Add(e.rate);
      props.m_channel.Add(e.channel);
    }
    if (e.type == kEquEntrySilence) props.m_silence.Add(SilenceLength(e.name));
    props.m_repeat.Add(e.repeat);
  }
  props.m_channelCount = m_channelCount;
  props.m_volumeMin = m_volumeMin;
  props.m_volumeMax = m_volumeMax;
  props.m_repeatMax = m_repeatLimit;
  if (props.DoModal() != IDOK) return;
  bool changed = false;
  for (int r : rows) {
    S_EquModifyEntry& e = m_entries[static_cast<size_t>(r)];
    bool sound = e.type == kEquEntrySound || e.type == kEquEntryMelody;
    auto apply = [&changed](int32_t& field, const S_ValueSlot& slot) {
      if (!slot.changed) return;
      field = slot.value;
      changed = true;
    };
    if (sound) {
      apply(e.volume, props.m_volume);
      apply(e.rate, e.type == kEquEntrySound ? props.m_sampleRate : props.m_tempo);
      apply(e.channel, props.m_channel);
    }
    apply(e.repeat, props.m_repeat);
    if (e.type == kEquEntrySilence && props.m_silence.changed) {
      e.name = SilenceName(props.m_silence.value);
      changed = true;
    }
  }
  if (changed) FillRows();
}

// The editors and m_editRow are shared by all cells, so an open edit is committed before another
// starts. Silences can be edited in columns 1 and 4, sounds and melodies in columns 2 to 5, images
// nowhere.
void C_DlgEquModify::BeginCellEdit(int row, int column) {
  CommitCellEdit();
  if (row < 0 || row >= static_cast<int>(m_entries.size())) return;
  const S_EquModifyEntry& e = m_entries[static_cast<size_t>(row)];
  bool sound = e.type == kEquEntrySound || e.type == kEquEntryMelody;
  bool useEdit;
  std::string text;
  switch (column) {
    case 1:
      if (e.type != kEquEntrySilence) return;
      useEdit = true;
      // Only the number is offered for editing: "[200 MSEC]" opens as 200, and CommitCellEdit puts
      // the brackets and unit back.
      text = Number(SilenceLength(e.name), false);
      break;
    case 2:
    case 5:
      if (!sound) return;
      useEdit = false;
      break;
    case 3:
      if (!sound) return;
      useEdit = true;
      text = static_cast<const char*>(m_list.GetItemText(row, column));
      break;
    case 4:
      if (!sound && e.type != kEquEntrySilence) return;
      useEdit = true;
      text = static_cast<const char*>(m_list.GetItemText(row, column));
      break;
    default: return;
  }
  CRect cell;
  // The rectangle is in the list's coordinates, but the editors are children of the dialog, so it
  // is converted by way of the screen.
  m_list.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
  m_list.ClientToScreen(&cell);
  ScreenToClient(&cell);
  // Set only after the early returns above, because a row of 0 or more is what marks an editor as
  // open.
  m_editRow = row;
  m_editColumn = column;
  if (useEdit) {
    m_edit.SetWindowText(text.c_str());
    // The editor and the list are siblings that now overlap, so the editor is also raised to the
    // top; otherwise the list could cover it.
    m_edit.MoveWindow(&cell);
    ::SetWindowPos(m_edit.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_edit.ShowWindow(SW_SHOW);
    m_edit.SetFocus();
    m_edit.SetSel(0, -1);
    return;
  }
  m_combo.ResetContent();
  // A volume outside the offered range matches no item and leaves the first one selected.
  int select = 0;
  if (column == 2) {
    for (int v = m_volumeMin; v <= m_volumeMax; ++v) {
      int i = m_combo.AddString(Number(v, false).c_str());
      if (v == e.volume) select = i;
    }
  } else {
    // The item position equals the channel number, with "Default" at 0. A channel above the count
    // selects the last item: channel 5 of 3 gives position 3.
    m_combo.AddString("Default");
    if (m_channelCount >= 2)
      for (int k = 1; k <= m_channelCount; ++k) m_combo.AddString(Number(k, false).c_str());
    select = std::min(e.channel, m_combo.GetCount() - 1);
  }
  cell.bottom -= 5;
  m_combo.MoveWindow(&cell);
  ::SetWindowPos(m_combo.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_combo.SetCurSel(select);
  m_combo.ShowWindow(SW_SHOW);
  m_combo.SetFocus();
}

// Hiding an editor that has the focus sends a focus-loss notification, which leads back here
// through OnCommand. m_committing and the cleared m_editRow make that nested call return at once;
// the cell's position is copied first for that reason.
void C_DlgEquModify::CommitCellEdit() {
  if (m_editRow < 0 || m_committing) return;
  m_committing = true;
  int row = m_editRow, column = m_editColumn;
  m_editRow = m_editColumn = -1;
  if (row < static_cast<int>(m_entries.size())) {
    S_EquModifyEntry& e = m_entries[static_cast<size_t>(row)];
    if (column == 2 || column == 5) {
      CString chosen;
      // With no item selected the entry keeps its value.
      int sel = m_combo.GetCurSel();
      if (sel >= 0) m_combo.GetLBText(sel, chosen);
      if (column == 2 && sel >= 0) e.volume = static_cast<int32_t>(std::strtol(chosen, nullptr, 10));
      if (column == 5 && sel >= 0) e.channel = sel == 0 ? 0 : static_cast<int32_t>(std::strtol(chosen, nullptr, 10));
      m_combo.ShowWindow(SW_HIDE);
    } else {
      CString typed;
      m_edit.GetWindowText(typed);
      // The typed text is stored without a check, and OnOK tests the range later. An empty edit
      // gives "[ MSEC]", which SilenceLength reads as 0.
      if (column == 1) e.name = "[" + std::string(typed) + " MSEC]";
      // Text without a number becomes 0, which for a rate means not set.
      if (column == 3) e.rate = static_cast<int32_t>(std::strtol(typed, nullptr, 10));
      if (column == 4) e.repeat = static_cast<int32_t>(std::strtol(typed, nullptr, 10));
      m_edit.ShowWindow(SW_HIDE);
    }
    FillRows();
    CRect cell;
    if (m_list.GetSubItemRect(row, column, LVIR_BOUNDS, cell)) m_list.InvalidateRect(&cell);
  }
  m_committing = false;
}

// Works only with exactly one row selected. With A B C D, dropping row 0 on row 2 gives C B A D. A
// target outside the rows, such as the empty area below them, moves the entry to the end instead:
// row 1 dropped there gives A C D B.
void C_DlgEquModify::DropRow(int dragged, int target) {
  int count = static_cast<int>(m_entries.size());
  if (dragged < 0 || dragged >= count || m_list.GetSelectedCount() != 1) return;
  S_EquModifyEntry moved = m_entries[static_cast<size_t>(dragged)];
  m_entries.erase(m_entries.begin() + dragged);
  if (target < 0 || target >= count) {
    m_entries.push_back(moved);
  } else {
    m_entries.insert(m_entries.begin() + dragged, moved);
    // The dragged entry and the one at the drop row (counted without it) change places.
    int other = std::min(target, count - 1);
    if (other != dragged) std::swap(m_entries[static_cast<size_t>(dragged)], m_entries[static_cast<size_t>(other)]);
  }
  FillRows();
}

BOOL C_DlgEquModify::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if ((id == IDC_EQU_NUM_EDIT && code == EN_KILLFOCUS) || (id == IDC_EQU_COMBO && code == CBN_KILLFOCUS)) {
    CommitCellEdit();
    return TRUE;
  }
  // Code 0 comes from a menu or from the key handling in OnNotify, 1 from an accelerator. Other
  // codes are control notifications and must not start a command.
  if (code == 0 || code == 1) {
    switch (id) {
      case kCmdEquAddResource: {
        std::vector<std::string> paths;
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                           m_filter.c_str(), this);
        // Takes the place of the dialog's own file buffer to make room for many names. It has to
        // outlive the loop below, since the picked paths are read out of it, and it starts zeroed
        // so that no file name is suggested.
        std::vector<char> buffer(5120, 0);
        dialog.m_ofn.lpstrFile = buffer.data();
        dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        if (dialog.DoModal() == IDOK) {
          POSITION pos = dialog.GetStartPosition();
          while (pos) paths.push_back(static_cast<const char*>(dialog.GetNextPathName(pos)));
          AddResources(paths);
        }
        return TRUE;
      }
      case kCmdEquAddSilence: AddSilence(); return TRUE;
      case kCmdEquRemove: RemoveSelected(); return TRUE;
      case kCmdEquMoveUp: MoveSelected(1); return TRUE;
      case kCmdEquMoveDown: MoveSelected(0); return TRUE;
      case kCmdEquProperties: EditProperties(); return TRUE;
      case kCmdEquSelectAll: SelectAll(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL C_DlgEquModify::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr && static_cast<int>(hdr->idFrom) == IDC_EQU_LIST) {
    if (hdr->code == NM_DBLCLK) {
      auto* item = reinterpret_cast<NMITEMACTIVATE*>(lParam);
      // A double click outside the rows passes row -1, which opens nothing but still commits an
      // open editor.
      BeginCellEdit(item->iItem, item->iSubItem);
      if (pResult) *pResult = 0;
      return TRUE;
    }
    if (hdr->code == LVN_KEYDOWN) {
      UINT key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
      // A negative key state means that the key is down. This is also how the letter combined with
      // Insert is recognised: S or R has to be held while Insert is pressed, and S wins if both
      // are.
      bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
      int command = 0;
      if (ctrl && !shift && key == VK_UP) command = kCmdEquMoveUp;
      else if (ctrl && !shift && key == VK_DOWN) command = kCmdEquMoveDown;
      else if (ctrl && !shift && key == 'A') command = kCmdEquSelectAll;
      else if (key == VK_DELETE && !ctrl && !shift) command = kCmdEquRemove;
      else if (key == VK_INSERT && GetKeyState('S') < 0) command = kCmdEquAddSilence;
      else if (key == VK_INSERT && GetKeyState('R') < 0) command = kCmdEquAddResource;
      // Sent as a menu command, so keys and menu run the same code.
      if (command) SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
      if (pResult) *pResult = 0;
      return command != 0;
    }
    if (hdr->code == LVN_BEGINDRAG) {
      // A row of 0 or more puts WindowProc into drag mode. The capture brings the mouse messages
      // to the dialog even while the pointer is over the list or outside the window.
      m_dragRow = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
      m_dropRow = -1;
      SetCapture();
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT C_DlgEquModify::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_dragRow >= 0 && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
    // During capture the coordinates can be negative, so the 16-bit halves need their sign back:
    // 65531 has to be read as -5.
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(&p);
    bool overList = ::WindowFromPoint(p) == m_list.m_hWnd;
    POINT inList = p;
    m_list.ScreenToClient(&inList);
    // A row of -1 has two meanings, told apart by overList: over the empty part of the list the
    // drop moves the entry to the end, outside the list it is dropped without effect.
    int row = overList ? m_list.HitTest(CPoint(inList)) : -1;
    if (m_dropRow >= 0 && m_dropRow != row) m_list.SetItemState(m_dropRow, 0, LVIS_DROPHILITED);
    if (row >= 0) m_list.SetItemState(row, LVIS_DROPHILITED, LVIS_DROPHILITED);
    m_dropRow = row;
    SetCursor(LoadCursor(nullptr, overList ? IDC_ARROW : IDC_NO));
    if (message == WM_LBUTTONUP) {
      int dragged = m_dragRow;
      // Drag mode ends before the capture is released, so that messages caused by the release take
      // the normal path.
      m_dragRow = -1;
      ReleaseCapture();
      if (m_dropRow >= 0) m_list.SetItemState(m_dropRow, 0, LVIS_DROPHILITED);
      if (overList) DropRow(dragged, m_dropRow);
      m_dropRow = -1;
    }
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void C_DlgEquModify::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Size messages can arrive before OnInitDialog has attached the list. Later only the width
  // follows the dialog, less a margin of 10 on each side: 400 gives 380. The height stays.
  if (!m_list.m_hWnd) return;
  CRect r;
  m_list.GetWindowRect(&r);
  m_list.MoveWindow(10, 10, cx - 20, r.Height());
}

void C_DlgEquModify::OnContextMenu(CWnd*, CPoint pos) {
  HMENU bar = LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_EQU_MODIFY_MENU));
  HMENU action = bar ? GetSubMenu(bar, 0) : nullptr;
  // The choice arrives as a WM_COMMAND to the dialog and is handled in OnCommand. The popup
  // belongs to the bar, so destroying the bar frees both.
  if (action) ::TrackPopupMenu(action, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, 0, m_hWnd, nullptr);
  if (bar) DestroyMenu(bar);
}

void C_DlgEquModify::OnOK() {
  // Enter in an open cell editor commits it and keeps the dialog.
  HWND focus = ::GetFocus();
  if (m_editRow >= 0 && (focus == m_edit.m_hWnd || focus == m_combo.m_hWnd || ::IsChild(m_combo.m_hWnd, focus))) {
    CommitCellEdit();
    SetFocus();
    return;
  }
  // Covers an editor that is still open without the focus, so that its value is part of the checks
  // below.
  CommitCellEdit();
  char text[96];
  for (const S_EquModifyEntry& e : m_entries) {
    // Comparing as unsigned catches both ends at once: -1 becomes 4294967295 and is refused like
    // 256. The first entry out of range stops the close, and the entries stay as edited.
    if (static_cast<uint32_t>(e.repeat) > static_cast<uint32_t>(kMaxRepeat)) {
      std::snprintf(text, sizeof text, "The repeat range is between 0~%d", kMaxRepeat);
      ::MessageBox(m_hWnd, text, "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (e.type == kEquEntrySilence &&
        static_cast<uint32_t>(SilenceLength(e.name)) > static_cast<uint32_t>(kMaxSilenceMs)) {
      std::snprintf(text, sizeof text, "The silence time range is between 0~%d MSEC", kMaxSilenceMs);
      ::MessageBox(m_hWnd, text, "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  EndDialog(IDOK);
}

C_DlgEquModify::~C_DlgEquModify() {
  if (m_background) DeleteObject(m_background);
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(EquModifyTemplate())};
// Covers the dialog only; the menu is registered through RegisterEquModifyResources.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
