// The breakpoint list dialog: list rows bound to table entries through the row map, the pending
// row, the pages, the list commands and the text file operations.
#include "bpctrl/dbg_info_bp_dlg2.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "bpctrl/ansi_text.h"
#include "bpctrl/bp_dialog_templates.h"
#include "bpctrl/break_point_text.h"
#include "bpctrl/dbg_info_bp_condition_dlg.h"
#include "platform/fs/fs.h"
#include "platform/sys/text.h"
#include "platform/ui/listview.h"
#include "platform/ui/tabctrl.h"

namespace {

// Runs the breakpoint list dialog on its own copy of a table. Rows come from entries whose owner
// tag is listed, so row numbers and table indexes can differ; m_rowMap holds the (row, index)
// pairs, and insertions and deletions have to keep it in step. The last row has no entry: it shows
// m_pending, which CommitPending turns into one once it is filled in. SelectRow binds both pages
// to the breakpoint being edited, and UpdateCurrentRow brings the row back in line after an edit.
// m_bFilling separates the code's own list changes from the user's clicks.
constexpr char kTabSource[] = "Source Line";
constexpr char kTabAddress[] = "Address";
constexpr LPARAM kMinTabWidth = 96;

// Sets a flag for a scope and puts the old value back.
class FlagScope {
 public:
  // The old value is put back, not false, so InsertRow's guard ending inside FillList's does not
  // lift the outer one.
  explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

std::string HexText(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::string BreakPointRowText(I_DBGInfoLogicBreakPoint* bp) {
  if (!bp || bp->IsEmpty()) return "";
  int kind = 0;
  bp->GetKind(&kind);
  std::string location;
  if (kind == DBGINFO_KIND_SOURCE) {
    char* file = nullptr;
    int line = 0;
    bp->GetFileName(&file);
    bp->GetLine(&line);
    std::string name = file ? file : "";
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    location = name + ", " + std::to_string(line);
  } else if (kind == DBGINFO_KIND_ADDRESS) {
    int bank = 0, offset = 0;
    bp->GetAddress(&bank, &offset);
    location = "0x" + HexText(bank) + " : 0x" + HexText(offset);
  }
  std::string condition;
  I_DBGInfoCondition* c = nullptr;
  if (bp->GetCondition(&c) >= 0 && c) {
    char* expression = nullptr;
    int skip = 0;
    c->GetExpression(&expression);
    c->GetSkipCount(&skip);
    if (expression && *expression) {
      condition = std::string("when ") + expression;
      if (skip != 0) condition += ", ";
    }
    if (skip != 0) condition += "skip " + std::to_string(skip) + " time(s)";
  }
  return "at, {" + location + "} " + condition;
}

// The window goes first, while the pages and the table that its messages reach still exist.
C_DBGInfoBPDlg2::~C_DBGInfoBPDlg2() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  ClearModuleEvaluator(m_pHeldEvaluator);
}

void C_DBGInfoBPDlg2::SetHeld(I_DBGInfoBreakPointTable* table, I_DBGInfoEvaluator* evaluator) {
  // An evaluator the host no longer names may be gone soon: it stops being the module's.
  if (evaluator != m_pHeldEvaluator) ClearModuleEvaluator(m_pHeldEvaluator);
  // Kept as a bare pointer and copied from when the dialog opens, so the table must live until
  // then.
  m_pHeldTable = table;
  m_pHeldEvaluator = evaluator;
}

INT_PTR C_DBGInfoBPDlg2::Run() { return DoModal(BreakPointDialogTemplate(), GetActiveWindow()); }

HRESULT C_DBGInfoBPDlg2::GetTable(I_DBGInfoBreakPointTable** out) {
  if (out) *out = m_table.AsTable();
  return 0;
}

HRESULT C_DBGInfoBPDlg2::SetEvaluator(I_DBGInfoEvaluator* evaluator) {
  SetModuleEvaluator(evaluator);
  return 0;
}

HRESULT C_DBGInfoBPDlg2::SaveTable(const char16_t* path) {
  std::string narrow;
  if (!Utf16ToAnsi(path, &narrow) || narrow.empty()) return DBGINFO_E_FAIL;
  return pfs::WriteTextFileAtomic(narrow, FormatBreakPointTable(m_table.AsTable())) ? 0 : DBGINFO_E_FAIL;
}

HRESULT C_DBGInfoBPDlg2::LoadTable(const char16_t* path) {
  std::string narrow, text;
  if (!Utf16ToAnsi(path, &narrow) || narrow.empty() || !pfs::ReadTextFile(narrow, text)) return DBGINFO_E_FAIL;
  std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>> loaded;
  // Parsed as a whole first, so a damaged file adds nothing. Good entries are appended to those
  // already in the table, and list rows are not made for them here.
  if (!ParseBreakPointTable(text, &loaded)) return DBGINFO_E_FAIL;
  for (auto& bp : loaded) {
    I_DBGInfoLogicBreakPoint* item = bp.release();
    m_table.Add(&item);
  }
  return 0;
}

HRESULT C_DBGInfoBPDlg2::CopyTableFrom(I_DBGInfoBreakPointTable* table) {
  if (!table) return m_table.DeleteAll();
  return m_table.CopyFrom(table);
}

int C_DBGInfoBPDlg2::RowCount() const {
  return m_hList ? static_cast<int>(SendMessage(m_hList, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// Gives -1 for the pending row, which has no pair in the map.
int C_DBGInfoBPDlg2::TableIndexOfRow(int row) const {
  for (const auto& [r, index] : m_rowMap)
    if (r == row) return index;
  return -1;
}

// Gives -1 for an entry whose owner tag is not listed.
int C_DBGInfoBPDlg2::RowOfTableIndex(int index) const {
  for (const auto& [row, i] : m_rowMap)
    if (i == index) return row;
  return -1;
}

C_DBGInfoLogicBreakPoint* C_DBGInfoBPDlg2::BreakPointOfRow(int row) { return m_table.Entry(TableIndexOfRow(row)); }

void C_DBGInfoBPDlg2::SetRowCheck(int row, bool checked) {
  LVITEM item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  // State image 2 is a ticked box and 1 an empty one, stored from bit 12 up: ticked is 0x2000.
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessage(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Leaves m_rowMap alone; the caller adds the pair, or none for the pending row.
bool C_DBGInfoBPDlg2::InsertRow(int row, C_DBGInfoLogicBreakPoint* bp) {
  FlagScope filling(m_bFilling);
  std::string text = BreakPointRowText(bp);
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = text.data();
  if (SendMessage(m_hList, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)) < 0) return false;
  SetRowCheck(row, bp->Enabled());
  return true;
}

// With entries 0 and 2 listed and 1 not, the map becomes (0,0), (1,2) and the pending row is row
// 2.
HRESULT C_DBGInfoBPDlg2::FillList() {
  HRESULT hr = 0;
  {
    FlagScope filling(m_bFilling);
    SendMessage(m_hList, LVM_DELETEALLITEMS, 0, 0);
    m_rowMap.clear();
    int count = 0;
    m_table.GetCount(&count);
    for (int i = 0; i < count; ++i) {
      C_DBGInfoLogicBreakPoint* bp = m_table.Entry(i);
      int tag = 0;
      if (!bp || bp->GetOwnerTag(&tag) < 0) return DBGINFO_E_FAIL;
      if (!IsListedOwnerTag(tag)) continue;
      int row = RowCount();
      if (!InsertRow(row, bp)) return DBGINFO_E_FAIL;
      m_rowMap.emplace_back(row, i);
    }
    if (!InsertRow(RowCount(), &m_pending)) return DBGINFO_E_FAIL;
  }
  SelectRow(LastRow());
  return hr;
}

// A row past the end is taken as the pending row. The pages hold a pointer to the chosen
// breakpoint, so this must run again whenever entries have been deleted.
void C_DBGInfoBPDlg2::SelectRow(int row) {
  int last = LastRow();
  if (row > last) row = last;
  C_DBGInfoLogicBreakPoint* bp = row >= last ? &m_pending : BreakPointOfRow(row);
  if (!bp) bp = &m_pending;
  m_nCurrentRow = row;
  m_sourcePage.SetBreakPoint(bp);
  m_addressPage.SetBreakPoint(bp);
  m_sourcePage.Fill();
  m_addressPage.Fill();
  LVITEM item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // The other rows are cleared first, item.state being 0 here. The tick bits lie outside the mask,
  // so OnItemChanged sees no change of tick and returns.
  for (int other = 0; other <= last; ++other)
    if (other != row) SendMessage(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(other), reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  if (bp->Kind() == DBGINFO_KIND_SOURCE) {
    ShowWindow(m_sourcePage.GetHwnd(), SW_SHOW);
    ShowWindow(m_addressPage.GetHwnd(), SW_HIDE);
    TabCtrl_SetCurSel(m_hTab, 0);
  } else if (bp->Kind() == DBGINFO_KIND_ADDRESS) {
    ShowWindow(m_addressPage.GetHwnd(), SW_SHOW);
    ShowWindow(m_sourcePage.GetHwnd(), SW_HIDE);
    TabCtrl_SetCurSel(m_hTab, 1);
  } else {
    TabCtrl_SetCurSel(m_hTab, -1);
  }
}

bool C_DBGInfoBPDlg2::CommitPending() {
  if (m_pending.IsEmpty()) return false;
  m_table.AddCopy(&m_pending);
  int count = 0;
  m_table.GetCount(&count);
  // The copy is the table's last entry, so its index is count - 1, and the row that showed the
  // pending breakpoint becomes its row.
  m_rowMap.emplace_back(LastRow(), count - 1);
  // Reset before the insertion, so the new last row starts blank.
  m_pending.Reset();
  return InsertRow(RowCount(), &m_pending);
}

// An edit of the pending row turns it into an entry as soon as it is no longer empty;
// m_nCurrentRow keeps its number, which now maps to that entry.
void C_DBGInfoBPDlg2::UpdateCurrentRow() {
  if (m_nCurrentRow >= LastRow()) {
    if (m_pending.IsEmpty() || !CommitPending()) return;
  }
  C_DBGInfoLogicBreakPoint* bp = BreakPointOfRow(m_nCurrentRow);
  if (!bp) return;
  if (bp->Kind() == DBGINFO_KIND_SOURCE) bp->SetAddress(bp->Bank(), -1);
  // After a commit the pages still point at m_pending, which is a new blank; they must follow the
  // entry instead.
  m_sourcePage.SetBreakPoint(bp);
  m_addressPage.SetBreakPoint(bp);
  if (bp->IsEmpty()) {
    DeleteRow(m_nCurrentRow);
    return;
  }
  std::string text = BreakPointRowText(bp);
  LVITEM item{};
  item.iSubItem = 0;
  item.pszText = text.data();
  SendMessage(m_hList, LVM_SETITEMTEXT, static_cast<WPARAM>(m_nCurrentRow), reinterpret_cast<LPARAM>(&item));
}

// A line of -1 matches the file at whatever line; file names are compared without regard to case.
bool C_DBGInfoBPDlg2::SameSourceLocation(C_DBGInfoLogicBreakPoint* entry, const std::string& file, int line) const {
  return entry->Kind() == DBGINFO_KIND_SOURCE && IsListedOwnerTag(entry->OwnerTag()) &&
         sys::EqualNoCase(entry->FileName(), file) && (line == -1 || entry->Line() == line);
}

// Takes the entry out of list, table and map. Deleting index 2 from the pairs (0,0), (1,2), (2,3)
// drops (1,2) and turns (2,3) into (1,2). An entry without a row still shifts the indexes after
// it.
void C_DBGInfoBPDlg2::DeleteEntry(int index) {
  int row = RowOfTableIndex(index);
  if (row >= 0) {
    FlagScope filling(m_bFilling);
    SendMessage(m_hList, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  }
  m_table.Delete(index);
  m_rowMap.erase(std::remove_if(m_rowMap.begin(), m_rowMap.end(),
                                [row, index](const std::pair<int, int>& p) { return p.second == index || (row >= 0 && p.first == row); }),
                 m_rowMap.end());
  for (auto& [r, i] : m_rowMap) {
    if (row >= 0 && r > row) --r;
    if (i > index) --i;
  }
}

bool C_DBGInfoBPDlg2::DeleteRow(int row) {
  if (row < 0 || row >= LastRow()) return false;
  C_DBGInfoLogicBreakPoint* bp = BreakPointOfRow(row);
  if (!bp) return false;
  if (bp->Kind() == DBGINFO_KIND_ADDRESS) {
    DeleteEntry(TableIndexOfRow(row));
  } else if (bp->Kind() == DBGINFO_KIND_SOURCE) {
    // A copy, because bp itself is among the entries the loop deletes.
    const std::string file = bp->FileName();
    const int line = bp->Line();
    // Other owners' breakpoints at the same place are theirs to keep.
    int i = 0;
    for (;;) {
      int count = 0;
      m_table.GetCount(&count);
      if (i >= count) break;
      C_DBGInfoLogicBreakPoint* entry = m_table.Entry(i);
      // After a deletion the next entry has moved to i, so i stays.
      if (entry && SameSourceLocation(entry, file, line)) DeleteEntry(i);
      else ++i;
    }
  } else {
    return false;
  }
  m_nCurrentRow = 0;
  SelectRow(0);
  return true;
}

// An address breakpoint changes alone; a source one takes the listed entries at the same file and
// line with it.
void C_DBGInfoBPDlg2::SetEnabledByRow(int row, bool enabled) {
  if (row < 0 || row >= LastRow()) return;
  C_DBGInfoLogicBreakPoint* bp = BreakPointOfRow(row);
  if (!bp) return;
  const char flag = enabled ? 1 : 0;
  if (bp->Kind() == DBGINFO_KIND_ADDRESS) {
    bp->SetEnabled(flag);
  } else if (bp->Kind() == DBGINFO_KIND_SOURCE) {
    const std::string file = bp->FileName();
    const int line = bp->Line();
    int count = 0;
    m_table.GetCount(&count);
    for (int i = 0; i < count; ++i) {
      C_DBGInfoLogicBreakPoint* entry = m_table.Entry(i);
      if (!entry || !SameSourceLocation(entry, file, line)) continue;
      entry->SetEnabled(flag);
      // The other rows of that place show the new state too.
      int other = RowOfTableIndex(i);
      // The row itself already shows the new tick. The guard keeps the other rows' ticks from
      // calling back into this method.
      if (other >= 0 && other != row) {
        FlagScope filling(m_bFilling);
        SetRowCheck(other, enabled);
      }
    }
  } else {
    return;
  }
  SelectRow(m_nCurrentRow);
}

void C_DBGInfoBPDlg2::OnItemChanged(const NMLISTVIEW* change) {
  if (m_bFilling || !change || !(change->uChanged & LVIF_STATE)) return;
  // 0x2000 >> 12 is 2, ticked; a fresh row's 0 and the unticked 1 both count as off, so plain
  // selection changes end here.
  bool was = ((change->uOldState & LVIS_STATEIMAGEMASK) >> 12) == 2;
  bool now = ((change->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
  if (was == now) return;
  if (change->iItem == LastRow()) m_pending.SetEnabled(now ? 1 : 0);
  else SetEnabledByRow(change->iItem, now);
}

HRESULT C_DBGInfoBPDlg2::OnDelete() {
  int selected = static_cast<int>(SendMessage(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  // No selection is no error, while the pending row makes DeleteRow refuse and gives
  // DBGINFO_E_FAIL.
  if (selected < 0) return 0;
  return DeleteRow(selected) ? 0 : DBGINFO_E_FAIL;
}

void C_DBGInfoBPDlg2::OnDeleteAll() {
  // Only the caller's own breakpoints go; other owners' entries stay in the table.
  int count = 0;
  m_table.GetCount(&count);
  // Backwards, so a deletion does not move the entries still to be visited.
  for (int i = count - 1; i >= 0; --i) {
    C_DBGInfoLogicBreakPoint* entry = m_table.Entry(i);
    if (entry && IsListedOwnerTag(entry->OwnerTag())) m_table.Delete(i);
  }
  {
    FlagScope filling(m_bFilling);
    SendMessage(m_hList, LVM_DELETEALLITEMS, 0, 0);
    m_rowMap.clear();
    InsertRow(0, &m_pending);
  }
  SelectRow(LastRow());
}

// Has no FlagScope: the change notes are what carry the new state through OnItemChanged to the
// entries. The pending row is left out.
void C_DBGInfoBPDlg2::CheckAll(bool check) {
  int last = LastRow();
  for (int row = 0; row < last; ++row) SetRowCheck(row, check);
}

void C_DBGInfoBPDlg2::OnTabChanged() {
  int tab = TabCtrl_GetCurSel(m_hTab);
  m_pending.SetKind(tab == 0 ? DBGINFO_KIND_SOURCE : tab == 1 ? DBGINFO_KIND_ADDRESS : 0);
  // Changing the tab leaves the selected entry and goes to the pending row, since the tab sets the
  // kind of the next breakpoint, not of an existing one.
  SelectRow(LastRow());
}

HRESULT C_DBGInfoBPDlg2::EditCondition(C_DBGInfoLogicBreakPoint* bp) {
  // Edits go to a copy, so Cancel leaves the breakpoint as it was.
  C_DBGInfoCondition copy(&bp->Condition());
  C_DBGInfoBPConditionDlg dialog(&copy);
  INT_PTR result = dialog.Run(GetActiveWindow());
  if (result == -1) return DBGINFO_E_FAIL;
  if (result == IDOK) bp->Condition().Assign(&copy);
  UpdateCurrentRow();
  return 0;
}

bool C_DBGInfoBPDlg2::OnInitDialog() {
  m_hTab = Item(IDC_BP_TAB);
  m_hList = Item(IDC_BP_LIST);
  m_hDelete = Item(IDC_BP_DELETE);
  m_hDeleteAll = Item(IDC_BP_DELETE_ALL);
  m_hNew = Item(IDC_BP_NEW);
  RECT area{};
  GetWindowRect(Item(IDC_BP_PAGE_AREA), &area);
  // Screen coordinates become client ones, which SetWindowPos needs for child windows.
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);

  m_sourcePage.SetOwner(this);
  m_addressPage.SetOwner(this);
  const int width = area.right - area.left, height = area.bottom - area.top;
  for (C_DBGInfoBPPage* page : {static_cast<C_DBGInfoBPPage*>(&m_sourcePage), static_cast<C_DBGInfoBPPage*>(&m_addressPage)}) {
    HWND h = page == &m_sourcePage ? m_sourcePage.Create(SourcePageTemplate(), m_hWnd)
                                   : m_addressPage.Create(AddressPageTemplate(), m_hWnd);
    // Above the tab control, whose display area they fill.
    if (h) SetWindowPos(h, HWND_TOP, area.left, area.top, width, height, SWP_NOACTIVATE);
  }

  const char* tabs[] = {kTabSource, kTabAddress};
  for (int i = 0; i < 2; ++i) {
    TCITEM tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<char*>(tabs[i]);
    if (TabCtrl_InsertItem(m_hTab, i, &tab) < 0) return true;
  }
  // The tab control sizes tabs by a fixed width per character; these captions need a little more.
  SendMessage(m_hTab, TCM_SETMINTABWIDTH, 0, kMinTabWidth);
  TabCtrl_SetCurSel(m_hTab, 0);
  ShowWindow(m_sourcePage.GetHwnd(), SW_SHOW);
  ShowWindow(m_addressPage.GetHwnd(), SW_HIDE);

  // Set before rows go in, so their ticks have boxes to show.
  SendMessage(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  RECT client{};
  GetClientRect(m_hList, &client);
  LVCOLUMN column{};
  column.mask = LVCF_WIDTH;
  column.cx = client.right - client.left;
  SendMessage(m_hList, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));

  // The dialog works on a copy; a null held table empties this one. FillList comes last because it
  // needs the entries in place.
  CopyTableFrom(m_pHeldTable);
  SetEvaluator(m_pHeldEvaluator);
  FillList();
  return true;
}

INT_PTR C_DBGInfoBPDlg2::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          // After OK the held table is the dialog's own, with the edits; Cancel leaves the pointer
          // as it was.
          m_pHeldTable = m_table.AsTable();
          EndDialog(m_hWnd, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(m_hWnd, IDCANCEL);
          return TRUE;
        case IDC_BP_NEW:
          return TRUE;
        case IDC_BP_DELETE:
          OnDelete();
          return TRUE;
        case IDC_BP_DELETE_ALL:
          OnDeleteAll();
          return TRUE;
        case IDC_BP_ENABLE_ALL:
          CheckAll(true);
          return TRUE;
        case IDC_BP_DISABLE_ALL:
          CheckAll(false);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return FALSE;
      if (static_cast<int>(header->idFrom) == IDC_BP_LIST) {
        if (header->code == LVN_ITEMCHANGED) {
          OnItemChanged(reinterpret_cast<const NMLISTVIEW*>(lParam));
          return TRUE;
        }
        if (header->code == NM_CLICK) {
          int item = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
          // A click below the rows reports -1.
          if (item >= 0) SelectRow(item);
          return TRUE;
        }
      } else if (static_cast<int>(header->idFrom) == IDC_BP_TAB && header->code == TCN_SELCHANGE) {
        OnTabChanged();
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
