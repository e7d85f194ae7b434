// The state pages' shared part: template, set-up, layout, keys, state list handling, the file
// buttons and the drag.
#include "wizard/pages/state_dlg_base.h"

#include <cstdio>

#include "base/path_text.h"
#include "interfaces/svide.h"
#include "platform/fs/fs.h"
#include "platform/process/process.h"
#include "platform/sys/console.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_resource.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "wizard/model/state_code_gen.h"

namespace {

// The launcher lives in a function-local static, so it is built on first use and can be replaced
// or called at any time, even while other globals are still being set up.
FileBrowserLauncher& Launcher() {
  static FileBrowserLauncher launcher = [](const std::vector<std::string>& argv, const std::string& folder) {
    sys::SpawnOptions options;
    options.workingFolder = folder;
    // Closing the handle does not end the file browser; it only gives up this process's hold on
    // it. Nothing waits for the browser, and a start that yields no handle passes silently.
    if (HANDLE process = sys::SpawnProcess(argv, options)) CloseHandle(process);
  };
  return launcher;
}

}  // namespace

void SetFileBrowserLauncher(FileBrowserLauncher launcher) {
  // An empty function is ignored and the current launcher stays, because calling an empty
  // std::function in OnLocateFile would throw.
  if (launcher) Launcher() = std::move(launcher);
}

// The constructor, CreateModeless and the resource registrar at the end all use this one object.
// The positions are dialog units and only a starting point: Layout moves the lists and most
// buttons in pixels. The right-hand list starts disabled and is enabled by BeginEntryRows.
const ui::DialogTemplate& StatePageTemplate() {
  static const ui::DialogTemplate t{
      IDD_STATE_PAGE, "", "MS Shell Dlg", 10, 0, 0, 428, 230, WS_CHILD | DS_CONTROL, 0,
      {
          {IDC_STATE_LIST, WC_LISTVIEW, "", 7, 22, 87, 201,
           WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER},
          {IDC_ENTRY_LIST, WC_LISTVIEW, "", 98, 22, 323, 201,
           WS_BORDER | WS_TABSTOP | WS_DISABLED | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER},
          {IDC_STATE_HELP, WC_BUTTON, "", 7, 7, 18, 14, WS_TABSTOP | BS_PUSHBUTTON | BS_FLAT},
          {IDC_STATE_HINT, WC_EDIT, "", 274, 7, 50, 14, ES_AUTOHSCROLL, 0, true},
          {IDC_STATE_LOCATE, WC_BUTTON, "&Locate...", 371, 7, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0, true},
          {IDC_STATE_DELETE, WC_BUTTON, "Delete", 320, 7, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0, true},
          {IDC_STATE_ENABLE_ALL, WC_BUTTON, "Enable All States", 26, 7, 69, 14, WS_TABSTOP | BS_PUSHBUTTON, 0, true},
          {IDC_STATE_DISABLE_ALL, WC_BUTTON, "Disable All States", 97, 7, 69, 14, WS_TABSTOP | BS_PUSHBUTTON, 0, true},
          {IDC_STATE_GENERATE, WC_BUTTON, "Generate Code", 168, 9, 65, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
      }};
  return t;
}

// WM_LIST_CELL_CHANGED and WM_LIST_DELETE_ROW come from both lists through one handler each; the
// handlers tell the lists apart by the control id in wParam.
BEGIN_MESSAGE_MAP(C_StateDlgBase, CDialogEx)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_STATE_LIST, OnStateItemChanged)
  ON_NOTIFY(HDN_ITEMCLICK, 0, OnHeaderItemClick)
  ON_NOTIFY(LVN_BEGINDRAG, IDC_STATE_LIST, OnStateBeginDrag)
  ON_MESSAGE(WM_LIST_CELL_CHANGED, OnListCellChanged)
  ON_MESSAGE(WM_LIST_DELETE_ROW, OnListDeleteRow)
  ON_COMMAND(IDC_STATE_HELP, OnHelpButton)
  ON_COMMAND(IDC_STATE_DELETE, OnDeleteFile)
  ON_COMMAND(IDC_STATE_LOCATE, OnLocateFile)
  ON_COMMAND(IDC_STATE_ENABLE_ALL, OnEnableAll)
  ON_COMMAND(IDC_STATE_DISABLE_ALL, OnDisableAll)
  ON_COMMAND(IDC_STATE_GENERATE, OnGenerateCode)
END_MESSAGE_MAP()

namespace {
// The pages the plain choices callbacks serve, by kind (the wizard makes at most one of each at a time).
C_StateDlgBase* g_choicePages[2] = {nullptr, nullptr};
}  // namespace

// m_kind is reduced to 0 or 1 because it indexes g_choicePages.
C_StateDlgBase::C_StateDlgBase(CWnd* parent, int dragMapping)
    : CDialogEx(&StatePageTemplate(), parent), m_drag(dragMapping), m_kind(dragMapping != 0 ? 1 : 0) {}

C_StateDlgBase::~C_StateDlgBase() {
  // The slot is cleared only while it still names this page. A newer page of the same kind may
  // have taken it in ServeChoices and must keep it.
  if (g_choicePages[m_kind] == this) g_choicePages[m_kind] = nullptr;
}

// OnInitDialog runs during this call and already loads the states, so whatever the derived page's
// Generator() returns has to be in place before it.
BOOL C_StateDlgBase::CreateModeless(CWnd* parent) { return CreateIndirect(&StatePageTemplate(), parent); }

// Without a generator the words are dropped, not kept for later, so call this once the page has
// one.
void C_StateDlgBase::SetReservedWords(const std::vector<std::string>& words) {
  if (C_StateCodeGen* g = Generator()) g->SetReservedWords(words);
}

// The list takes a plain function without a context pointer, so the page is found through the kind
// compiled into each instance. An empty slot gives 0, the same answer as a column without choices.
template <int kind>
int C_StateDlgBase::ChoicesFor(int row, int column, std::vector<std::string>& choices) {
  C_StateDlgBase* page = g_choicePages[kind];
  return page ? page->FillChoices(row, column, choices) : 0;
}

void C_StateDlgBase::ServeChoices() {
  g_choicePages[m_kind] = this;
  m_entryList.SetChoicesCallback(m_kind == 0 ? &ChoicesFor<0> : &ChoicesFor<1>);
}

// Both pointers are kept raw and this class does not release them, so the object behind info has
// to stay alive while the page uses it.
void C_StateDlgBase::TakeModuleStatInfo(I_ModuleStatInfoMgr* info) {
  m_pInfoMgr = info;
  m_pIoInfo = Part<I_KestrulInfoMgr2>(info, kPartKestrulInfo);
}

std::string C_StateDlgBase::CellText(int row, int column) {
  return static_cast<const char*>(m_entryList.GetItemText(row, column));
}

// Enabling the list matters beyond the looks: RefreshEntryList passes over a disabled right-hand
// list, so rows added without it would not be marked.
void C_StateDlgBase::BeginEntryRows() {
  m_entryList.EnableWindow(TRUE);
  DeleteEntryRows();
  m_entryList.RemoveAllCellValues();
}

// The state list's "<New>" row is brought up to date even when no state is shown; the rest needs a
// shown state. Old colours are removed before MarkEntryCells, so a cell that is no longer kept out
// does not stay grey.
void C_StateDlgBase::RefreshEntryList() {
  m_stateList.UpdateNewItemRow();
  if (m_nCurrentState < 0 || !m_entryList.IsWindowEnabled()) return;
  m_entryList.UpdateNewItemRow();
  m_entryList.RemoveAllCellColors();
  MarkEntryCells();
  m_entryList.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void C_StateDlgBase::StoreAllRows(int state) {
  if (!Generator()) return;
  for (int r = 0; r < m_entryList.GetItemCount(); ++r) StoreRow(state, r);
}

void C_StateDlgBase::TakeAllRows() {
  C_StateCodeGen* g = Generator();
  if (!g) return;
  // The states go in before their entries, since the rows stored below are filed under a state
  // index. With no state in the generator the entry rows are skipped, and StoreCurrentRow also
  // skips them while the placeholder is selected.
  TakeStateRows();
  if (g->GetStateCount() > 0)
    for (int r = 0; r < m_entryList.GetItemCount(); ++r) StoreCurrentRow(r);
}

BOOL C_StateDlgBase::OnInitDialog() {
  if (CDialogEx::OnInitDialog()) {
    SetWindowText(Caption());
    // The members have no window until they are subclassed here; Layout checks for that, because a
    // size message can come earlier.
    m_stateList.SubclassDlgItem(IDC_STATE_LIST, this);
    m_entryList.SubclassDlgItem(IDC_ENTRY_LIST, this);
    m_helpButton.SubclassDlgItem(IDC_STATE_HELP, this);
    // Flat without borders, the help images, the tool tip "Help".
    SvRegisterHelpImages(AfxGetResourceHandle());
    m_helpButton.m_nFlatStyle = CMFCButton::BUTTONSTYLE_NOBORDERS;
    m_helpButton.SetImage(IDB_SV_HELP, IDB_SV_HELP_HOT);
    m_helpButton.SetTooltip("Help");
    m_hint.SubclassDlgItem(IDC_STATE_HINT, this);
    m_locateButton.SubclassDlgItem(IDC_STATE_LOCATE, this);
    m_deleteButton.SubclassDlgItem(IDC_STATE_DELETE, this);
    m_enableAllButton.SubclassDlgItem(IDC_STATE_ENABLE_ALL, this);
    m_disableAllButton.SubclassDlgItem(IDC_STATE_DISABLE_ALL, this);
    m_generateButton.SubclassDlgItem(IDC_STATE_GENERATE, this);

    m_stateList.SetExtendedStyle(m_stateList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES |
                                 LVS_EX_GRIDLINES);
    m_stateList.InsertColumn(0, "State", LVCFMT_LEFT);
    m_stateList.SizeAllColumnsToFit(FALSE, 0);
    m_stateList.LockHeader(TRUE);
    m_stateList.SetNewItemText("<New>");
    m_stateList.SetEditFlags(CSvListCtrl::kFlagDelete | CSvListCtrl::kFlagEdit);

    m_entryList.SetExtendedStyle(m_entryList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SetUpEntryList();
    m_hint.SetWindowText("Please add new states to start.");
    Layout();
    if (Generator()) {
      // The item data holds the generator's state ids, which OnListCellChanged looks up, so the
      // old ids go before the states are loaded again.
      m_stateList.ClearItemData();
      m_stateList.DeleteAllItems();
      LoadStates();
      // Selecting the row raises LVN_ITEMCHANGED, and OnStateItemChanged then sets m_nCurrentState
      // and shows the rows. RefreshEntryList has to come after it, as it does little without a
      // current state.
      if (m_stateList.GetItemCount() > 0) m_stateList.SelectRow(0, TRUE);
      RefreshEntryList();
      m_stateList.SetFocus();
    }
  }
  // Without a generator the member's default of 1 stays, so the box starts checked.
  if (C_StateCodeGen* g = Generator()) m_bGenerate = g->LoadGenerateEnabled() != 0 ? 1 : 0;
  m_generateButton.SetCheck(m_bGenerate ? BST_CHECKED : BST_UNCHECKED);
  // FALSE tells the dialog manager that the focus was set here; with TRUE it would move the focus
  // to the first tab stop.
  return FALSE;
}

BOOL C_StateDlgBase::PreTranslateMessage(MSG* pMsg) {
  // Return and Escape go straight to their window: an in-place editor takes them, the page never closes.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    ::TranslateMessage(pMsg);
    ::DispatchMessage(pMsg);
    // The message has already been dispatched, so TRUE keeps the message loop from delivering it a
    // second time.
    return TRUE;
  }
  return CDialogEx::PreTranslateMessage(pMsg);
}

void C_StateDlgBase::OnSize(UINT nType, int cx, int cy) {
  CDialogEx::OnSize(nType, cx, cy);
  Layout();
}

// This works in pixels, with a margin of 7 on each side. The enable-all button and the "Generate
// Code" check get the same rectangle, so showing both would stack them. The hint, locate and
// delete controls keep their template places.
void C_StateDlgBase::Layout() {
  if (!m_hWnd) return;
  CRect c;
  GetClientRect(&c);
  c.DeflateRect(7, 7);
  const int L = c.left, T = c.top, R = c.right, B = c.bottom;
  auto place = [](CWnd& w, int x, int y, int cx, int cy) {
    if (w.m_hWnd && ::IsWindow(w.m_hWnd)) w.MoveWindow(x, y, cx, cy, TRUE);
  };
  place(m_helpButton, L, T, 23, 23);
  place(m_enableAllButton, L + 30, T, 120, 23);
  place(m_disableAllButton, L + 153, T, 120, 23);
  place(m_generateButton, L + 30, T, 120, 23);
  // Both lists end on a whole row: a part row at the bottom reads as one cut off.
  const int height = m_stateList.m_hWnd ? m_stateList.WholeRowsHeight(B - (T + 30)) : B - (T + 30);
  if (m_stateList.m_hWnd) {
    place(m_stateList, L, T + 30, 120, height);
    // The column is fitted after the move, when the list has its new width.
    m_stateList.SizeAllColumnsToFit(FALSE, 0);
  }
  // In a client area 600 pixels wide, L is 7 and R is 593: the state list ends at 127, and this
  // list starts at 130 and is 463 wide, which leaves a gap of 3 pixels.
  place(m_entryList, L + 123, T + 30, R - (L + 123), height);
}

void C_StateDlgBase::DeleteEntryRows() { m_entryList.DeleteAllItems(); }

// The row number itself is the state index in the generator. The placeholder is skipped without
// renumbering, so named rows 0 and 1 followed by "<New>" store states 0 and 1.
void C_StateDlgBase::TakeStateRows() {
  C_StateCodeGen* g = Generator();
  if (!g) return;
  const CString placeholder = m_stateList.GetNewItemText();
  for (int r = 0; r < m_stateList.GetItemCount(); ++r) {
    const std::string text = cu_text::Trimmed(m_stateList.GetItemText(r, 0));
    if (text == static_cast<const char*>(placeholder)) continue;
    g->SetState(r, text.c_str(), m_stateList.GetCheck(r) != FALSE);
  }
}

void C_StateDlgBase::OnStateItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  const int i = nm->iItem;
  if (i < 0) return;
  const CString text = m_stateList.GetItemText(i, 0);
  const CString placeholder = m_stateList.GetNewItemText();
  const bool wasSelected = (nm->uOldState & LVIS_SELECTED) != 0;
  const bool isSelected = (nm->uNewState & LVIS_SELECTED) != 0;
  // Only a selection changes the index. On a move from row 0 to row 2 the list first reports row 0
  // as deselected, while the index is still 0, and then row 2 as selected.
  if (isSelected) m_nCurrentState = text.CompareNoCase(placeholder) == 0 ? -1 : i;
  char trace[300];
  if (wasSelected && !isSelected) {
    // The right-hand list still holds the rows of the state being left, so its edits are stored
    // before the next selection replaces them.
    StoreAllRows(m_nCurrentState);
    std::snprintf(trace, sizeof trace, "[%d]%s is UN-Selected.\r\n", i, static_cast<const char*>(text));
    OutputDebugString(trace);
  }
  if (!wasSelected && isSelected) {
    if (text == placeholder) {
      DeleteEntryRows();
      m_entryList.RemoveAllCellValues();
      m_entryList.EnableWindow(FALSE);
    } else {
      ShowStateRows(m_nCurrentState);
    }
    std::snprintf(trace, sizeof trace, "[%d]%s is SELECTED.\r\n", i, static_cast<const char*>(text));
    OutputDebugString(trace);
  }
  // State image 2 is the checked box. The placeholder is no state and cannot stay enabled;
  // clearing it raises this notification again with image 1, which does not match, so it ends
  // there.
  if ((nm->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) && text == placeholder)
    m_stateList.SetCheck(i, FALSE);
}

void C_StateDlgBase::OnHeaderItemClick(NMHDR*, LRESULT* pResult) { *pResult = 0; }

LRESULT C_StateDlgBase::OnListCellChanged(WPARAM wParam, LPARAM lParam) {
  const int row = LOWORD(lParam);
  C_StateCodeGen* g = Generator();
  if (wParam == IDC_STATE_LIST && g) {
    const std::string text = cu_text::Trimmed(m_stateList.GetItemText(row, 0));
    if (text == static_cast<const char*>(m_stateList.GetNewItemText())) return 0;
    // The id in the item data, not the text, decides whether the row is a known state. A renamed
    // state therefore keeps its id and is updated in place.
    const int id = static_cast<int>(m_stateList.GetItemData(row));
    StateInfo known;
    if (g->GetStateById(id, known)) {
      g->SetState(row, text.c_str(), m_stateList.GetCheck(row) != FALSE);
    } else {
      // The former placeholder row becomes a state and starts enabled. Selecting it as the
      // placeholder had set m_nCurrentState to -1, so the index is set here before ShowStateRows
      // uses it.
      const int newId = g->SetState(row, text.c_str(), true);
      m_stateList.SetItemData(row, static_cast<DWORD_PTR>(newId));
      m_stateList.SetCheck(row, TRUE);
      m_nCurrentState = row;
    }
    ShowStateRows(m_nCurrentState);
  } else if (wParam == IDC_ENTRY_LIST && g) {
    OnEntryCellChanged(row);
  }
  // This comes last, so that the placeholder row and the cell marks reflect the change just
  // stored.
  RefreshEntryList();
  return 0;
}

LRESULT C_StateDlgBase::OnListDeleteRow(WPARAM wParam, LPARAM lParam) {
  const int row = LOWORD(lParam);
  C_StateCodeGen* g = Generator();
  if (!g) return 0;
  if (wParam == IDC_STATE_LIST) {
    // The generator goes first: if it refuses, the row stays and the list and the generator still
    // agree.
    if (!g->RemoveState(row)) return 0;
    // The entry rows go before the state row. If deleting a selected row raises a deselection,
    // StoreAllRows then finds no rows to file under an index that no longer means the removed
    // state.
    DeleteEntryRows();
    m_stateList.DeleteItem(row);
    // The rows below moved up: the shown state follows its row, a removed one is gone.
    if (m_nCurrentState == row) {
      m_nCurrentState = -1;
      m_entryList.RemoveAllCellValues();
      m_entryList.EnableWindow(FALSE);
    } else if (m_nCurrentState > row) {
      // With state 3 shown and row 1 deleted, the shown state is now row 2.
      --m_nCurrentState;
    }
    if (m_stateList.GetItemCount() == 0) m_nCurrentState = -1;
  } else if (wParam == IDC_ENTRY_LIST) {
    // The rows are shown anew from the page's data instead of deleting one line, so row numbers
    // and stored entries stay in step. A refused removal leaves the list as it is.
    if (RemoveEntry(m_nCurrentState, row)) ShowStateRows(m_nCurrentState);
  }
  return 0;
}

void C_StateDlgBase::OnHelpButton() {
  if (m_pfnNotify) m_pfnNotify(m_hWnd, HelpKind());
}

// The folder is filled even when the result is false. If the generator has no output path, path
// stays empty and the callers' message shows none. A directory at that path does not count as the
// file.
bool C_StateDlgBase::GeneratedFile(std::string* path, std::string* folder) {
  C_StateCodeGen* g = Generator();
  if (!g) return false;
  *folder = g->GetProjectFolder() ? g->GetProjectFolder() : "";
  char buffer[260] = {};
  if (!g->GetOutputPath(buffer)) return false;
  *path = buffer;
  return pfs::IsRegularFile(*path);
}

void C_StateDlgBase::OnDeleteFile() {
  if (!Generator()) return;
  std::string path, folder;
  if (GeneratedFile(&path, &folder)) {
    // Only the generated file goes: the settings file beside it holds the states of both pages and
    // the pin aliases, so it stays.
    ::DeleteFile(path.c_str());
    return;
  }
  MessageBox(("File not found.\r\n" + path).c_str(), nullptr, MB_OK | MB_ICONERROR);
}

void C_StateDlgBase::OnLocateFile() {
  if (!Generator()) return;
  std::string path, folder;
  if (GeneratedFile(&path, &folder)) {
    Launcher()({"explorer.exe", "/select," + path}, folder);
    return;
  }
  MessageBox(("File not found.\r\n" + path).c_str(), nullptr, MB_OK | MB_ICONERROR);
}

// This changes the check marks in the list only; TakeStateRows carries them into the generator.
void C_StateDlgBase::SetAllChecks(BOOL check) {
  const CString placeholder = m_stateList.GetNewItemText();
  for (int r = 0; r < m_stateList.GetItemCount(); ++r)
    if (m_stateList.GetItemText(r, 0) != placeholder) m_stateList.SetCheck(r, check);
}

void C_StateDlgBase::OnEnableAll() { SetAllChecks(TRUE); }
void C_StateDlgBase::OnDisableAll() { SetAllChecks(FALSE); }

// The choice is only noted here; GenerateAndSave hands it to the generator.
void C_StateDlgBase::OnGenerateCode() { m_bGenerate = m_generateButton.GetCheck() == BST_CHECKED ? 1 : 0; }

void C_StateDlgBase::OnStateBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // The page is passed along because it captures the mouse: the moves and the release then reach
  // the two handlers below even when the pointer is outside the page.
  if (nm->iItem >= 0) m_drag.Begin(m_stateList, nm->iItem, this);
  *pResult = 0;
}

void C_StateDlgBase::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_drag.IsDragging()) m_drag.OnMouseMove(this, point);
  CDialogEx::OnMouseMove(nFlags, point);
}

void C_StateDlgBase::OnLButtonUp(UINT nFlags, CPoint point) {
  // Called without asking IsDragging, unlike the move: the drag object releases the capture first
  // and returns early when no drag is running.
  m_drag.OnLButtonUp(this, point);
  CDialogEx::OnLButtonUp(nFlags, point);
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(StatePageTemplate())};
// The registrar is built after kDialogResources because it follows it in this file; that order has
// to stay.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
