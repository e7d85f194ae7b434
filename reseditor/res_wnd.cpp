// The resource window: construction, initialisation from "SVKResEditor.ini", the shell's interface,
// project attachment and resource-file selection.
#include "reseditor/res_wnd.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "base/messages.h"
#include "interfaces/partlore.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/shm/clipboard.h"
#include "platform/shm/global_memory.h"
#include "reseditor/auto_naming.h"
#include "reseditor/equation_clipboard.h"
#include "reseditor/output_relay.h"
#include "reseditor/outside_objects.h"
#include "reseditor/res_info_report.h"

namespace {

// Runs the resource editor's dialog and ties its parts together. CreateResourceWindow builds the
// window, SetProject attaches a project with its resource manager, and OnResourceFileChanged saves
// the old file before it opens the chosen one. Commands and notifications arrive in OnCommand,
// OnNotify and WindowProc and are passed to member objects for menus, equations, files, preview
// and the watcher. The window's m_state holds the manager, lists and settings. Release must end
// the window's life, since it stops the watcher, unloads the helper libraries and deletes the
// object.
C_IDEResourceWndEx* g_current = nullptr;

constexpr const char kClipboardFormatName[] = "Sarvek-Equation-{6F1C2A57-3B8E-4D6A-9C41-2E7D5B0A8F13}";
constexpr const char kSection[] = "SVKResEditorConfig";

typedef int (*PFN_InitialPlayers)(HWND);
typedef void (*PFN_ReleaseResource)();
typedef int (*PFN_Preview)(HWND, const char*, int);
typedef int (*PFN_CreateSvLEDEventConvert)(void**);

std::string ModuleFolderOfEditor() {
  // The address of this static lies inside the module that holds this code, so the folder found is
  // the editor's own, even when another program has loaded it.
  static int anchor = 0;
  return sys::ModuleFolder(sys::ModuleFromAddress(&anchor));
}

// Chip extensions come with or without their dot; the editor keeps them with it.
std::string WithDot(const char* e) {
  // "wav" becomes ".wav", while ".wav" and empty text stay as they are.
  std::string s = e ? e : "";
  if (!s.empty() && s[0] != '.') s.insert(0, ".");
  return s;
}

}  // namespace

// A missing, irregular or unreadable file is no error: the caller gets the structure's own
// defaults.
S_ResEditorSettings ReadResEditorSettings(const std::string& path) {
  S_ResEditorSettings s;
  C_CUIniFile ini;
  if (path.empty() || !pfs::IsRegularFile(path) || !ini.Load(path.c_str())) return s;
  s.hideEquationList = ini.GetInt(kSection, "HideEquationList", 0);
  s.hideMemoryWnd = ini.GetInt(kSection, "HideMemoryWnd", 0);
  s.deleteSingleContainedEquation = ini.GetInt(kSection, "DeleteSingleContainedEquation", 0);
  // The fallback is 1, so this column and the volume boost column stay hidden unless the settings
  // say otherwise.
  s.hideReSampling = ini.GetInt(kSection, "HideReSampling", 1);
  s.hideVolumeBoost = ini.GetInt(kSection, "HideVolumeBoost", 1);
  s.byPassCheckingSupportedFormat = ini.GetInt(kSection, "ByPassCheckingSupportedFormat", 0);
  s.autoConvert = ini.GetInt(kSection, "AutoConvert", 1);
  s.showUsedResourceSize = ini.GetInt(kSection, "ShowUsedResourceSize", 1);
  const char* format = ini.GetString(kSection, "DefaultSpeechFormat", 0, 0);
  // An empty entry counts as absent and keeps the default format.
  if (format && *format) s.defaultSpeechFormat = format;
  return s;
}

C_IDEResourceWndEx* C_IDEResourceWndEx::Current() { return g_current; }

C_IDEResourceWndEx::C_IDEResourceWndEx(const std::string& settingsPath)
    : CDialog(IDD_RESOURCE_WND), m_settingsPath(settingsPath) {
  for (S_SoundColumn& c : m_state.m_columns) c = S_SoundColumn();
  // The newest window becomes the current one, and the extension lists shared with the path rules
  // follow it below.
  g_current = this;
  // These are pointers into m_state, so lists filled later by SetProject are seen without
  // registering them again.
  m_extLists.speech = &m_state.m_soundExts;
  m_extLists.melody = &m_state.m_melodyExts;
  m_extLists.lcd = &m_state.m_lcdExts;
  SetCurrentExtensionLists(&m_extLists);
  // Windows gives the same number for the same format name, so equations can be recognised between
  // editor windows and processes.
  m_equationCommands.m_clipboardFormat = RegisterClipboardFormat(kClipboardFormatName);
}

C_IDEResourceWndEx::~C_IDEResourceWndEx() {
  for (auto& b : m_brushes) DeleteObject(b.second);
  // A newer window may have taken over already; its registration must survive the end of this one.
  if (g_current == this) {
    g_current = nullptr;
    SetCurrentExtensionLists(nullptr);
  }
}

// Gives null while no manager is attached, so callers test the result before they use it.
I_ResList* S_ResWndState::ResourceList() {
  return m_manager ? static_cast<I_ResList*>(m_manager->GetResources()) : nullptr;
}

I_EquList* S_ResWndState::EquationListModel() {
  return m_manager ? static_cast<I_EquList*>(m_manager->GetEquations()) : nullptr;
}

// Restores titles, widths and visibility from a fixed table. The settings must be loaded first,
// because they decide whether columns 9 and 10 show.
void C_IDEResourceWndEx::ResetColumns() {
  const struct {
    const char* title;
    int width;
  } rows[kColumnCount] = {{"Index", 60},       {"Name", 180},  {"Format", 60}, {"EXT", 50},
                          {"R-Size", 70},      {"NSC", 50},    {"SPC", 50},    {"Type", 80},
                          {"", 60},            {"Volume Boost(db)", 100}, {"ReSample", 70},
                          {"Encoded Size", 100}, {"", 60}};
  for (int i = 0; i < kColumnCount; ++i) {
    m_state.m_columns[i].title = rows[i].title;
    m_state.m_columns[i].width = rows[i].width;
    m_state.m_columns[i].index = -1;
    m_state.m_columns[i].hidden = 0;
  }
  m_state.m_columns[8].hidden = 1;
  m_state.m_columns[12].hidden = 1;
  m_state.m_columns[9].hidden = m_state.m_settings.hideVolumeBoost == 1;
  m_state.m_columns[10].hidden = m_state.m_settings.hideReSampling == 1;
}

void C_IDEResourceWndEx::InsertSoundColumns() {
  int next = 0;
  for (S_SoundColumn& c : m_state.m_columns) {
    // The index of a hidden column stays -1. Visible ones are numbered without gaps: with 8, 9, 10
    // and 12 hidden, "Encoded Size" at table position 11 becomes list column 8.
    c.index = -1;
    if (c.hidden) continue;
    m_state.m_soundList.InsertColumn(next, c.title.c_str(), LVCFMT_LEFT, c.width);
    c.index = next++;
  }
  // The list is told the shown position of the name column, which can differ from its table
  // position when columns are hidden.
  m_state.m_soundList.SetNameColumn(m_state.m_columns[1].index);
}

BOOL C_IDEResourceWndEx::OnInitDialog() {
  CDialog::OnInitDialog();
  m_combo.SubclassDlgItem(IDC_RESOURCE_FILE_COMBO, this);
  // The directory editor's tool window needs an id that no other control of the dialog uses; it is
  // kept in m_editorChildId.
  int toolId = FindFreeControlId();
  m_dirEditor.Initialize(this, IDC_DIRECTORY_LIST, 0x0F3E, static_cast<UINT>(toolId));
  m_dirEditor.SetCaption("Directories:");
  m_editorChildId = toolId;
  m_editorHeight = m_dirEditor.GetToolHeight() + 1;

  m_images.Create(20, 20, ILC_COLOR24 | ILC_MASK, 4, 4);
  CBitmap icons;
  // The light grey serves as the mask colour, so those pixels are drawn transparent.
  if (icons.LoadBitmap(IDB_LIST_ICONS)) m_images.Add(&icons, RGB(192, 192, 192));

  const DWORD exStyle = LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES;
  m_state.m_equationList.SubclassDlgItem(IDC_EQUATION_LIST, this);
  m_state.m_soundList.SubclassDlgItem(IDC_SOUND_LIST, this);
  m_state.m_lcdList.SubclassDlgItem(IDC_LCD_LIST, this);
  // The three lists have different classes, so the casts bring them to a common base for the
  // shared setup. Each one also accepts files dropped on it.
  for (C_ListCtrlWnd* l : {static_cast<C_ListCtrlWnd*>(&m_state.m_equationList),
                           static_cast<C_ListCtrlWnd*>(&m_state.m_soundList), &m_state.m_lcdList}) {
    l->SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images.GetSafeHandle()));
    l->SetExtendedStyle(exStyle);
    l->SetOwnerWindow(this);
    DragAcceptFiles(l->m_hWnd, TRUE);
  }
  m_state.m_equationList.InsertColumn(0, "Index", LVCFMT_LEFT, 60);
  m_state.m_equationList.InsertColumn(1, "Name", LVCFMT_LEFT, 120);
  m_state.m_equationList.InsertColumn(2, "EXT", LVCFMT_CENTER, 50);
  m_state.m_equationList.InsertColumn(3, "Equation", LVCFMT_LEFT, 300);
  m_state.m_lcdList.InsertColumn(0, "Index", LVCFMT_LEFT, 60);
  m_state.m_lcdList.InsertColumn(1, "Name", LVCFMT_LEFT, 120);
  m_state.m_lcdList.InsertColumn(2, "EXT", LVCFMT_CENTER, 50);
  m_state.m_lcdList.InsertColumn(3, "Type", LVCFMT_CENTER, 100);
  m_memBar.SubclassDlgItem(IDC_MEMORY_BAR, this);
  // The sound list has no columns yet; InsertSoundColumns sets the real name column once the
  // settings are known.
  m_state.m_soundList.SetNameColumn(-1);

  m_tabDirectory.SubclassDlgItem(IDC_TAB_DIRECTORY, this);
  m_tabSound.SubclassDlgItem(IDC_TAB_SOUND, this);
  m_tabEquation.SubclassDlgItem(IDC_TAB_EQUATION, this);
  m_tabLcd.SubclassDlgItem(IDC_TAB_LCD, this);
  m_tabDirectory.SetIcon(IDB_TAB_DIRECTORY);
  m_tabSound.SetIcon(IDB_TAB_SOUND);
  m_tabEquation.SetIcon(IDB_TAB_EQUATION);
  m_tabLcd.SetIcon(IDB_TAB_LCD);

  // A path given at construction wins over the file in the editor's folder. This must come before
  // ResetColumns, which reads the hide flags.
  m_state.m_settings =
      ReadResEditorSettings(m_settingsPath.empty() ? ModuleFolderOfEditor() + "/SVKResEditor.ini" : m_settingsPath);
  m_defaultSpeechFormat = m_state.m_settings.defaultSpeechFormat.c_str();
  ResetColumns();
  InsertSoundColumns();

  // With the equation list hidden the window opens on the sound tab. The choice is made before
  // ShowActiveTab runs.
  if (m_state.m_settings.hideEquationList == 1) {
    m_tabSound.SetSelected(1);
    m_tabEquation.SetSelected(0);
    m_tabDirectory.SetSelected(0);
  }
  RecalcLayout();
  m_tabDirectory.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  ShowActiveTab();
  FillResourceFileCombo();
  OnResourceFileChanged();
  StartTimer();
  m_find.m_findReplace.m_owner = m_hWnd;
  m_find.m_findReplace.Create(this);

  // The preview library is optional: when it does not load, the handle stays null and the setup is
  // skipped.
  m_previewer.m_preview = LoadLibrary("Qualmor.dll");
  if (m_previewer.m_preview && !m_previewer.m_playersInitialised) {
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The flag is set before the call, so the players are initialised at most once even if the
    // function is not found.
    m_previewer.m_playersInitialised = 1;
    if (auto init = reinterpret_cast<PFN_InitialPlayers>(GetProcAddress(m_previewer.m_preview, "InitialPlayers")))
      init(m_hWnd);
    SetCursor(old);
  }
  // The converter is optional too. The object it creates lives in this library, which therefore
  // has to stay loaded until Release.
  m_previewer.m_ledModule = LoadLibrary("SvLEDEventConvert.dll");
  if (m_previewer.m_ledModule)
    if (auto create = reinterpret_cast<PFN_CreateSvLEDEventConvert>(
            GetProcAddress(m_previewer.m_ledModule, "CreateSvLEDEventConvert")))
      create(&m_previewer.m_ledConverter);
  return TRUE;
}

void C_IDEResourceWndEx::StartTimer() {
  // A second start is ignored, so Resume can call this whatever the timer's state.
  if (m_timerRunning || !m_hWnd) return;
  // The flag follows the success of SetTimer, so a failed start can be tried again.
  if (SetTimer(kWatcherTimer, kWatcherPeriodMs, nullptr)) m_timerRunning = 1;
}

void C_IDEResourceWndEx::StopTimer() {
  if (!m_timerRunning) return;
  KillTimer(kWatcherTimer);
  m_timerRunning = 0;
}

void C_IDEResourceWndEx::OnTimer(UINT_PTR id) {
  if (id == kWatcherTimer) m_watcher.WatcherTimerStep();
}

LRESULT C_IDEResourceWndEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RES_DIRECTORY_CHANGED) {
    ApplyDirectoryList();
    return 0;
  }
  if (message == WM_RES_OUTPUT) {
    // The manager's records go on to its host window, cleaned; a null record is ignored.
    auto* record = reinterpret_cast<tagOutputRecord*>(lParam);
    // When the host is this same window nothing is sent, since the message would come straight
    // back here and recurse without end.
    if (record && CleanRelayedRecord(record) && m_state.m_manager)
      if (HWND host = m_state.m_manager->GetHostWindow())
        if (host != m_hWnd) ::SendMessage(host, WM_RES_OUTPUT, wParam, lParam);
    return 1;
  }
  if (message == WM_RES_SPREADSHEET) return m_files.OnSpreadsheetRequest(wParam, lParam);
  if (message == WM_RES_FIND_REPLACE) {
    // The request code travels in wParam.
    m_find.OnFindReplace(static_cast<int>(wParam));
    return 0;
  }
  if (message == WM_RES_LABEL_EDIT_DONE) {
    m_cellEdit.OnLabelEditDone();
    return 0;
  }
  if (message == WM_RES_LABEL_COMBO_DONE) {
    m_cellEdit.OnLevelComboDone();
    return 0;
  }
  if (message == WM_RES_COLOUR_SCHEME) {
    SetColourScheme(reinterpret_cast<void*>(wParam));
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL C_IDEResourceWndEx::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A menu command has code 0 and an accelerator code 1. BN_CLICKED is 0 as well, which is why the
  // tab test above the command tests also looks at the id.
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED &&
      (id == IDC_TAB_DIRECTORY || id == IDC_TAB_SOUND || id == IDC_TAB_EQUATION || id == IDC_TAB_LCD)) {
    OnTabClicked(id);
    return TRUE;
  }
  if (id == kCmdCopy && (code == 0 || code == 1)) {
    m_equationCommands.CopyEquations();
    return TRUE;
  }
  if (code == 0 || code == 1) {
    bool equationTab = m_state.m_activeTab == kTabEquations;
    // The ids of a level menu are consecutive, so the distance from the first id is the level
    // itself: the first entry sets level 0.
    if (id >= kCmdBoostLevelFirst && id <= kCmdBoostLevelLast) {
      m_resourceCommands.SetVolumeBoostLevel(id - kCmdBoostLevelFirst);
      return TRUE;
    }
    if (id >= kCmdNscLevelFirst && id <= kCmdNscLevelLast) {
      // Level 0 has its own command, kCmdNscOff, so this range starts one higher: its first id
      // sets level 1.
      m_resourceCommands.SetNscLevel(id - kCmdNscLevelFirst + 1);
      return TRUE;
    }
    if (id >= kCmdSpcLevelFirst && id <= kCmdSpcLevelLast) {
      m_resourceCommands.SetSpcLevel(id - kCmdSpcLevelFirst);
      return TRUE;
    }
    if (id >= kCmdChangeFormatFirst && id <= kCmdChangeFormatLast) {
      m_resourceCommands.ChangeFormat(id - kCmdChangeFormatFirst);
      return TRUE;
    }
    switch (id) {
      case kCmdAddEquations: m_addCommands.AddEquations(); return TRUE;
      case kCmdAddFiles: m_addCommands.AddFiles(); return TRUE;
      case kCmdAddAsOneEquation: m_addCommands.AddAsOneEquation(); return TRUE;
      // The argument is the direction: 1 moves up and 0 moves down, for resources and equations
      // alike.
      case kCmdMoveResourceUp: m_resourceCommands.MoveResources(1); return TRUE;
      case kCmdRemoveResources: m_resourceCommands.RemoveResources(); return TRUE;
      case kCmdShowInternal: m_resourceCommands.ToggleShowFilter(0); return TRUE;
      case kCmdNscOff: m_resourceCommands.SetNscLevel(0); return TRUE;
      case kCmdAutoRename: m_equationCommands.AutoRename(); return TRUE;
      case kCmdModify: m_modifyCommands.ModifySelection(); return TRUE;
      case kCmdRename: m_cellEdit.RenameEquation(); return TRUE;
      case kCmdModifyEquation: m_modifyCommands.ModifyEquation(); return TRUE;
      case kCmdModifyReservedSize: m_cellEdit.EditReservedSize(); return TRUE;
      case kCmdNameFindReplace:
        // The find window is created in OnInitDialog and is reopened here, so without its handle
        // or without a manager the command does nothing.
        if (m_state.m_manager && m_find.m_findReplace.m_hWnd) {
          m_find.m_findReplace.m_owner = m_hWnd;
          m_find.m_findReplace.Reopen(this);
        }
        return TRUE;
      case kCmdNotImplemented1:
      case kCmdNotImplemented2:
        ::MessageBox(m_hWnd, "Not implement yet!", "SVKResEditor", MB_OK);
        return TRUE;
      case kCmdShowExternal: m_resourceCommands.ToggleShowFilter(1); return TRUE;
      case kCmdMoveResourceDown: m_resourceCommands.MoveResources(0); return TRUE;
      case kCmdSelectAll: SelectAllOfActiveList(); return TRUE;
      case kCmdMoveUp: m_equationCommands.MoveEquations(1); return TRUE;
      case kCmdMoveDown: m_equationCommands.MoveEquations(0); return TRUE;
      case kCmdRemoveEquations: m_equationCommands.RemoveEquations(); return TRUE;
      case kCmdCut:
        // Copying comes first, because the equations must still exist when they are put on the
        // clipboard.
        m_equationCommands.CopyEquations();
        m_equationCommands.RemoveEquations();
        return TRUE;
      case kCmdInternal:
      case kCmdExternal:
        // One command serves all tabs: the equation tab changes equations, and any other tab
        // changes resources.
        if (equationTab)
          m_equationCommands.SetEquationLocation(id == kCmdExternal ? 1 : 0);
        else
          m_resourceCommands.SetResourceLocation(id == kCmdExternal ? 1 : 0);
        return TRUE;
      case kCmdEnable:
      case kCmdDisable:
        if (equationTab)
          m_equationCommands.SetEquationsEnabled(id == kCmdEnable ? 1 : 0);
        else
          m_resourceCommands.SetResourcesEnabled(id == kCmdEnable ? 1 : 0);
        return TRUE;
      default: break;
    }
  }
  if (code == 0 || code == 1) {
    switch (id) {
      case kCmdPreview: m_previewer.PreviewSelection(); return TRUE;
      case kCmdEditFile: m_previewer.EditSelection(); return TRUE;
      case kCmdSaveWithSoundFiles:
      // Two commands share this method, which receives the id to tell them apart.
      case kCmdExportQresWithResources: m_files.SaveWithSoundFiles(id); return TRUE;
      case kCmdExportQres: m_files.ExportQresOnly(); return TRUE;
      case kCmdExportUid: m_files.ExportUidFile(); return TRUE;
      case kCmdImport: m_files.ImportResources(); return TRUE;
      case kCmdExportSpreadsheet: m_files.ExportSpreadsheetCommand(); return TRUE;
      default: break;
    }
  }
  if (id == kCmdResInfoReport && (code == 0 || code == 1)) {
    m_files.ExportResInfoReport();
    return TRUE;
  }
  if (id == kCmdPaste && (code == 0 || code == 1)) {
    m_equationCommands.PasteEquations();
    return TRUE;
  }
  // Windows sends this for a choice made by the user and not for SetCurSel, so SelectResourceFile
  // calls the handler itself.
  if (id == IDC_RESOURCE_FILE_COMBO && code == CBN_SELCHANGE) {
    OnResourceFileChanged();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Exactly one of the four buttons is selected afterwards, since each flag comes from comparing the
// same id.
void C_IDEResourceWndEx::OnTabClicked(int id) {
  m_tabDirectory.SetSelected(id == IDC_TAB_DIRECTORY);
  m_tabSound.SetSelected(id == IDC_TAB_SOUND);
  m_tabEquation.SetSelected(id == IDC_TAB_EQUATION);
  m_tabLcd.SetSelected(id == IDC_TAB_LCD);
  ShowActiveTab();
}

// ---- interface -----------------------------------------------------------------------------------

void C_IDEResourceWndEx::Release() {
  // The timer stops first, so no new watcher step starts while the parts below are being taken
  // down.
  StopTimer();
  if (m_previewer.m_preview) {
    // The library's own clean-up has to run while its code is still loaded, hence before
    // FreeLibrary.
    if (auto release = reinterpret_cast<PFN_ReleaseResource>(GetProcAddress(m_previewer.m_preview, "ReleaseResource")))
      release();
    FreeLibrary(m_previewer.m_preview);
    m_previewer.m_preview = nullptr;
  }
  // The converter's code is in m_ledModule, so it is released before that library is unloaded.
  if (m_previewer.m_ledConverter) static_cast<I_SvLEDEventConvert*>(m_previewer.m_ledConverter)->Release();
  m_previewer.m_ledConverter = nullptr;
  if (m_previewer.m_ledModule) FreeLibrary(m_previewer.m_ledModule);
  m_previewer.m_ledModule = nullptr;
  // A running watcher pass is waited for while the window and its manager are still there.
  if (m_state.m_manager) m_watcher.WaitForWatcher(false);
  if (m_find.m_findReplace.m_hWnd) m_find.m_findReplace.DestroyWindow();
  // The in-place edit controls are owned through plain pointers. They are deleted before the
  // dialog window and cleared so that nothing reaches them later.
  delete m_cellEdit.m_labelEdit;
  m_cellEdit.m_labelEdit = nullptr;
  delete m_cellEdit.m_levelCombo;
  m_cellEdit.m_levelCombo = nullptr;
  if (m_hWnd) DestroyWindow();
  // The object must come from new, and the caller's pointer is dead after this call.
  delete this;
}

void C_IDEResourceWndEx::AddResourceFile(const char* path) {
  if (path) m_resourceFiles.Add(path);
}

const char* C_IDEResourceWndEx::GetSelectedResourceFile() {
  CComboBox* combo = Combo();
  if (!combo) return nullptr;
  int sel = combo->GetCurSel();
  // A combo row is also the index into m_resourceFiles, so the two must be filled in the same
  // order. No selection gives -1 and therefore null.
  if (sel < 0 || sel >= m_resourceFiles.GetCount()) return nullptr;
  return m_resourceFiles.GetAt(sel);
}

// Finds the row without regard to case. A path that is not in the list leaves the selection alone.
void C_IDEResourceWndEx::SelectResourceFile(const char* path) {
  if (!path) return;
  CComboBox* combo = Combo();
  if (!combo) return;
  for (int i = 0; i < m_resourceFiles.GetCount(); ++i) {
    const char* p = m_resourceFiles.GetAt(i);
    if (!p || strcasecmp(p, path) != 0) continue;
    int before = combo->GetCurSel();
    combo->SetCurSel(i);
    // Selecting the row that is already current does not run the file change again.
    if (i != before) OnResourceFileChanged();
    return;
  }
}

void C_IDEResourceWndEx::ClearResourceFiles() {
  // List and combo are emptied together, because the row numbers of one index the other.
  m_resourceFiles = C_CUStringList();
  if (CComboBox* combo = Combo()) combo->ResetContent();
}

void C_IDEResourceWndEx::SaveResourceFile() { SaveCurrentFile(true); }

// Returns false in a single case: the file has changes and could not be written. No manager, no
// file name or a successful save all count as true. With tell at false the failure is returned but
// not shown.
bool C_IDEResourceWndEx::SaveCurrentFile(bool tell) {
  if (!m_state.m_manager) return true;
  const char* name = m_state.m_manager->GetFileName();
  if (!name || !*name || m_state.m_manager->Save(name)) return true;
  // An unchanged file that cannot be written loses nothing.
  if (!m_state.m_manager->IsModified()) return true;
  if (tell) {
    const std::string text = std::string("Cannot save the resource file ") + name +
                             ".\nYour changes are kept in the editor; make the file writable and save again.";
    // The failure goes to the host's output as well as to the message box.
    m_state.SendRecord(kOutputError, "Error: (" + std::string(name) + ") Cannot save the resource file.");
    ::MessageBox(m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
  }
  return false;
}

int C_IDEResourceWndEx::Resume() {
  if (m_state.m_manager) m_state.m_manager->BeginEditing();
  // The stop flag has to be cleared before the timer starts, because Suspend left it at 1.
  m_watcher.m_watcherStop = 0;
  EnableControls();
  RefreshSoundList();
  RefreshEquationList();
  RefreshLcdList();
  RefreshDirectoryList();
  StartTimer();
  if (!m_state.m_manager) return 0;
  // Resuming leaves the manager marked as unchanged. The result is the manager's own answer, or 0
  // without a manager.
  return m_state.m_manager->SetModified(0);
}

// Brings the editor to rest: no new timer steps, then the stop flag, then a wait for the pass
// already running. Editing ends after that, so the watcher is not at work when the manager is
// closed for editing.
int C_IDEResourceWndEx::Suspend() {
  StopTimer();
  m_watcher.m_watcherStop = 1;
  EnableControls();
  m_watcher.WaitForWatcher(true);
  if (m_state.m_manager) {
    m_state.m_manager->PollChange();
    m_state.m_manager->EndEditing();
    // The error and warning counts start again from zero for the next run.
    if (tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities()) caps->errors = caps->warnings = 0;
  }
  if (m_state.m_project) m_state.m_project->SetBuildTexts("", "");
  return 1;
}

int C_IDEResourceWndEx::CheckResourceSettings() {
  // The check runs on a suspended editor. It does not resume editing, so the caller has to call
  // Resume afterwards.
  Suspend();
  return m_settingsCheck.RunSettingsCheck();
}

int C_IDEResourceWndEx::CanCopy() {
  return m_state.m_activeTab == kTabEquations && m_state.m_manager && m_state.m_equationList.m_hWnd &&
         m_state.m_equationList.GetSelectedCount() > 0;
}

int C_IDEResourceWndEx::CanPaste() {
  return m_state.m_activeTab == kTabEquations && m_state.m_manager && m_state.m_equationList.m_hWnd &&
         IsClipboardFormatAvailable(m_equationCommands.m_clipboardFormat);
}

// The directory list is refreshed on each call; the other three are rebuilt when the manager
// reports a change.
void C_IDEResourceWndEx::UpdateLists() {
  RefreshDirectoryList();
  if (m_state.m_manager && m_state.m_manager->PollChange()) {
    RefreshSoundList();
    RefreshEquationList();
    RefreshLcdList();
  }
}

int C_IDEResourceWndEx::IsEditorChild(HWND window) {
  if (!window || !m_hWnd) return 0;
  // These two windows are recognised by handle, before the parent test, so they count whatever
  // their parent is.
  if (window == m_dirEditor.GetToolWindow()->m_hWnd || window == m_state.m_lcdList.m_hWnd) return 1;
  if (::GetParent(window) != m_hWnd) return 0;
  int id = ::GetDlgCtrlID(window);
  // The test relies on the control ids from the combo to the last tab being one unbroken range.
  return id >= IDC_RESOURCE_FILE_COMBO && id <= IDC_TAB_LCD;
}


void C_IDEResourceWndEx::PassNameList(I_CUStringList* receiver) {
  // The pending names are handed over once. They are dropped even when the receiver is null, so
  // the next call starts with an empty list.
  if (receiver) receiver->Append(&m_watcher.m_pending);
  m_watcher.m_pending = C_CUStringList();
}

// ---- project attachment --------------------------------------------------------------------------

void C_IDEResourceWndEx::ReadChipInformation(const char* body) {
  // Both the library and its configuration are looked up next to the editor, not in the current
  // directory.
  std::string folder = ModuleFolderOfEditor();
  HMODULE module = LoadLibrary((folder + "/Partlore.dll").c_str());
  if (!module) return;
  auto create = reinterpret_cast<PFN_CreateServiceInstance>(GetProcAddress(module, "CreateServiceInstance"));
  I_ChipInfoService* service = nullptr;
  // Success needs both a true result and a filled pointer, as with the feature query further down.
  if (create && create(kCreateChipInfoService, reinterpret_cast<void**>(&service)) && service) {
    if (service->Initialize((folder + "/Partlore.cfg").c_str())) {
      if (I_ChipObject* chip = service->GetChip(body ? body : "")) {
        I_ChipFeatureInfo* audio = nullptr;
        if (chip->QueryInterface(kChipFeatureInfo, reinterpret_cast<void**>(&audio)) && audio) {
          int pwm = 0;
          // A chip without this entry leaves the earlier value in place.
          if (audio->GetAudioOutputValue("PWM", &pwm)) m_pwmValue = pwm;
          I_CUStringList* lists[] = {audio->GetSoundExtensions(), audio->GetMelodyExtensions(),
                                     audio->GetPictureExtensions()};
          // The order matches the array above: speech, melody, LCD. The extensions are appended,
          // so the caller must have emptied the lists.
          C_CUStringList* into[] = {&m_state.m_soundExts, &m_state.m_melodyExts, &m_state.m_lcdExts};
          for (int k = 0; k < 3; ++k) {
            if (!lists[k]) continue;
            lists[k]->MoveFirst();
            while (const char* e = lists[k]->GetNext()) into[k]->Add(WithDot(e).c_str());
          }
          m_state.m_defaultVolume = audio->GetEquationValue();
          audio->GetVolumeRange(&m_state.m_volumeMin, &m_state.m_volumeMax);
          const char* text = audio->GetModePinText();
          m_state.m_chipText = text ? text : "";
        }
        chip->Release();
      }
    }
    service->Release();
  }
  // The library goes last, after the chip and the service, because their code is inside it.
  FreeLibrary(module);
}

// Collects the formats a resource can be changed to, from the chip's extensions. An extension
// counts when the manager knows both its format number and a name for it. The lists must therefore
// be filled before this runs.
void C_IDEResourceWndEx::BuildFormatChoices() {
  m_state.m_formatChoices.clear();
  I_ResList* list = m_state.ResourceList();
  if (!list) return;
  auto add = [&](C_CUStringList& exts, int kind) {
    for (int i = 0; i < exts.GetCount(); ++i) {
      int format = list->GetFormatOfExtension(exts.GetAt(i));
      const char* name = format ? list->GetFormatName(format) : nullptr;
      if (format && name) m_state.m_formatChoices.push_back({format, kind, name});
    }
  };
  add(m_state.m_soundExts, kResSpeech);
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  // This format has no extension of its own here; the capability record admits it, and it stands
  // between the speech and the melody choices.
  if (caps && caps->format45Allowed)
    if (const char* name = list->GetFormatName(45)) m_state.m_formatChoices.push_back({45, kResSpeech, name});
  add(m_state.m_melodyExts, kResMelody);
  add(m_state.m_lcdExts, kResLcdImage);
}

void C_IDEResourceWndEx::SetProject(svide::I_ResEditProject* project) {
  m_watcher.m_recheckAll = 1;
  // Detaching with unsaved changes tells the old project first. The question is asked before the
  // save below, which could change the answer.
  if (!project && m_state.m_project && m_state.m_manager && m_state.m_manager->IsModified())
    m_state.m_project->NotifyResourceChange(1, 0, 0);
  SaveResourceFile();
  // While this is set, MarkModified and OnResourceFileChanged send no notices, so loading a
  // project does not look like an edit by the user.
  m_attaching = 1;
  // ReadChipInformation appends to these lists, so the extensions of the previous chip have to go
  // first.
  m_state.m_soundExts = C_CUStringList();
  m_state.m_melodyExts = C_CUStringList();
  m_state.m_lcdExts = C_CUStringList();
  m_resourceFiles = C_CUStringList();
  if (m_state.m_manager) m_watcher.WaitForWatcher(false);  // a pass of the old manager is collected before the switch
  m_state.m_project = project;
  m_state.m_manager = project ? project->GetResourceManager() : nullptr;
  if (m_state.m_manager) {
    m_state.m_manager->SetOwnerWindow(m_hWnd);
    if (I_CUStringList* files = project->GetResourceFiles()) {
      files->MoveFirst();
      while (const char* f = files->GetNext()) m_resourceFiles.Add(f);
    }
    ReadChipInformation(project->GetBodyName());
    // A chip that names no sound extension, or whose information cannot be loaded, still gets wave
    // files.
    if (m_state.m_soundExts.GetCount() == 0) m_state.m_soundExts.Add(".wav");
    if (I_ResList* list = m_state.ResourceList())
      list->SetExtensions(&m_state.m_soundExts, &m_state.m_melodyExts, &m_state.m_lcdExts);
    BuildFormatChoices();
    int style = project->GetPlayStyle();
    m_state.m_equationList.SetPlayStyle(style);
    m_state.m_soundList.SetPlayStyle(style);
    m_state.m_lcdList.SetPlayStyle(style);
    svide::I_ResProjectOptions* options = project->GetOptions();
    svide::I_ResChannelRecord* record7 = options ? options->GetRecord7() : nullptr;
    if (record7) m_state.m_channelCount = record7->GetChannelCount();
    UpdateSampleRates(options ? options->GetSystemClock() : 0, 0);
    m_lastClock = options ? options->GetSystemClock() : 0;
    // Either sign is enough: the channel record reports output mode 1, or the output setting
    // equals the value the chip lists for PWM.
    m_pwmMode = (record7 && record7->IsOutputMode() == 1) || GetOutputSetting() == m_pwmValue ? 1 : 0;
    m_resourceCommands.BuildVolumeBoostLevels();
    // This fills the combo and opens the active file, so the chip data and extensions above have
    // to be ready by now.
    RefreshResourceFiles();
    SyncSoundColumns();
  } else {
    // Remembers whether the bar showed anything, so that an already empty bar is not redrawn.
    bool showed = m_memBar.m_usedPercent || m_memBar.m_totalSize || m_memBar.m_usedSize || m_memBar.m_addedSize;
    m_memBar.m_usedPercent = m_memBar.m_totalSize = m_memBar.m_usedSize = m_memBar.m_addedSize = 0;
    m_memBar.m_showUsed = m_state.m_settings.showUsedResourceSize;
    if (showed && m_memBar.m_hWnd) m_memBar.Invalidate(TRUE);
    m_resourceFiles = C_CUStringList();
    m_state.m_manager = nullptr;
    m_state.m_project = nullptr;
    FillResourceFileCombo();
  }
  RefreshEquationList();
  RefreshDirectoryList();
  RefreshSoundList();
  RefreshLcdList();
  int lcd = m_state.m_lcdExts.GetCount() > 0 ? 1 : 0;
  // The layout depends on whether the chip has LCD images, so it is recomputed when that answer
  // changes.
  if (lcd != m_lcdPresent) {
    m_lcdPresent = lcd;
    RecalcLayout();
  }
  m_attaching = 0;
}

// Reads the file list from the project again and returns to the project's active file. Without a
// project the list ends up empty.
void C_IDEResourceWndEx::RefreshResourceFiles() {
  // A failed save is told once, by the file-change handler below.
  SaveCurrentFile(false);
  m_resourceFiles = C_CUStringList();
  if (!m_state.m_project) return;
  // The manager is asked for again, since the project may hand out a different one by now.
  m_state.m_manager = m_state.m_project->GetResourceManager();
  if (I_CUStringList* files = m_state.m_project->GetResourceFiles()) {
    files->MoveFirst();
    while (const char* f = files->GetNext()) m_resourceFiles.Add(f);
  }
  FillResourceFileCombo();
  SelectResourceFile(m_state.m_project->GetActiveResourceFile());
  // SelectResourceFile runs the handler when the row moves. This call covers a row that stayed
  // where it was, whose file may still have to be opened.
  OnResourceFileChanged();
}

void S_ResWndState::SendRecord(int kind, const std::string& text) {
  HWND host = m_manager ? m_manager->GetHostWindow() : nullptr;
  if (!host) return;
  tagOutputRecord record{};
  record.kind = kind;
  // The text is cut to 254 characters, so a message of 300 loses its last 46. The record can live
  // on the stack because SendMessage returns after the host has handled it.
  std::snprintf(record.text, sizeof record.text, "%.254s", text.c_str());
  ::SendMessage(host, WM_RES_OUTPUT, kResNoticeRecord, reinterpret_cast<LPARAM>(&record));
}

// Brings the manager in line with the combo. The old file is saved first, and opening follows when
// the names differ. Choosing the same file again therefore just saves it and updates the memory
// bar.
void C_IDEResourceWndEx::OnResourceFileChanged() {
  if (!m_state.m_manager) return;
  const bool saved = SaveCurrentFile(true);
  const char* chosen = GetSelectedResourceFile();
  // The text is copied, so it stays valid through the calls below that may change the list.
  std::string selected = chosen ? chosen : "";
  const char* current = m_state.m_manager->GetFileName();
  // A failed save matters when another file was chosen. The combo row is then set back by name to
  // match the file that is still open.
  if (!saved && current && strcasecmp(selected.c_str(), current) != 0) {
    // The unsaved edits stay: the editor keeps the file they belong to.
    if (CComboBox* combo = Combo())
      for (int i = 0; i < m_resourceFiles.GetCount(); ++i)
        if (const char* p = m_resourceFiles.GetAt(i); p && strcasecmp(p, current) == 0) combo->SetCurSel(i);
    return;
  }
  if (strcasecmp(selected.c_str(), current ? current : "") != 0) {
    // With nothing selected the manager is closed and no other file takes its place.
    if (selected.empty()) {
      m_state.m_manager->Close();
    } else {
      if (!m_state.m_manager->Open(selected.c_str())) {
        if (pfs::FileExists(selected)) {
          // A file that exists but cannot be read is reported and left as it is: saving a new
          // empty file over it would lose every resource it holds.
          m_state.m_manager->Close();
          m_state.SendRecord(kOutputError,
                             "Error: (" + selected + ") Cannot open the resource file; it was left unchanged.");
        } else {
          // No file exists at this path, so an empty one is created and written at once under the
          // chosen name.
          m_state.m_manager->New();
          m_state.m_manager->SaveAs(selected.c_str());
        }
      }
      m_state.m_manager->SetChipName(m_state.m_project ? m_state.m_project->GetBodyName() : "");
    }
    // This runs before the lists are refreshed, so that they show the sounds in their new state.
    EnableSoundsOfEnabledEquations();
    RefreshSoundList();
    RefreshEquationList();
    RefreshLcdList();
    RefreshDirectoryList();
    if (m_state.m_project) m_state.m_project->SetActiveResourceFile(selected.c_str());
    // The notice is posted, not sent, so the host handles it after this method has returned.
    // During SetProject it is left out.
    if (!m_attaching)
      if (HWND host = m_state.m_manager->GetHostWindow()) ::PostMessage(host, WM_RES_OUTPUT, kResNoticeActiveFile, 0);
  }
  UpdateMemoryBar(true);
}

// An enabled equation needs its sounds, so each one it names is switched on. Disabled equations
// are passed over, ids without a resource are skipped, and no sound is switched off here.
void C_IDEResourceWndEx::EnableSoundsOfEnabledEquations() {
  I_EquList* equations = m_state.EquationListModel();
  I_ResList* resources = m_state.ResourceList();
  if (!equations || !resources) return;
  equations->Reset();
  while (I_Equation* e = equations->Next()) {
    if (!e->IsEnabled()) continue;
    tagEquEntry entry{};
    for (int i = 0; e->GetEntry(i, &entry); ++i)
      if (I_Resource* r = resources->FindById(entry.resourceId))
        if (!r->IsEnabled()) r->SetEnabled(1);
  }
}

int C_IDEResourceWndEx::UpdateSampleRates(int clock, int force) {
  const char* body = m_state.m_project ? m_state.m_project->GetBodyName() : nullptr;
  // A body name containing "Q720" replaces the given clock by a fixed one.
  if (body && std::strstr(body, "Q720")) clock = 8192000;
  m_sampleRates.clear();
  unsigned b = static_cast<unsigned>(clock) / 128u;
  // The rates are clock / 128 / d for d from 2 while the result is at least 4000. A clock of
  // 8192000 gives 64000, then 32000, 21333, 16000 and so on down to 4000 at d = 16, which makes 15
  // rates. A clock of 0 gives none.
  for (unsigned d = 2; b / d >= 4000; ++d) m_sampleRates.push_back(b / d);
  // The comparison uses the old clock, so it must come before m_lastClock is overwritten.
  int changed = clock != m_lastClock ? 1 : 0;
  if (changed || force == 1) m_lastClock = clock;
  return changed;
}

// ---- equation clipboard ------------------------------------------------------------------------

void C_IDEResourceWndEx::MarkModified(int flag) {
  if (!m_state.m_manager) return;
  m_state.m_manager->SetModified(flag);
  // The project hears about a change when the mark is set, not when it is cleared, and not while a
  // project is being attached.
  if (flag == 1 && m_state.m_project && !m_attaching) m_state.m_project->NotifyResourceChange(1, 0, 0);
}

// ---- creation ------------------------------------------------------------------------------------

int CreateResourceWindow(HWND outputWindow, HWND parentWindow, I_IDEResourceWndEx** out,
                         const std::string& settingsPath) {
  // The result is cleared first, so each failure below leaves null with the caller.
  if (out) *out = nullptr;
  if (!out || !::IsWindow(parentWindow)) return 0;
  // The dialog template has to be registered before Create looks for it.
  RegisterResEditorResources();
  auto* wnd = new C_IDEResourceWndEx(settingsPath);
  if (!wnd->Create(IDD_RESOURCE_WND, CWnd::FromHandle(parentWindow))) {
    // Release copes with a window that was never created and deletes the object, so no separate
    // delete may follow.
    wnd->Release();
    return 0;
  }
  *out = wnd;
  wnd->SetOutputWnd(outputWindow);
  return 1;
}

// The shell's and the framework's calls the collaborators answer.
void C_IDEResourceWndEx::OnContextMenu(CWnd* wnd, CPoint pos) { return m_menus.OnContextMenu(wnd, pos); }
int C_IDEResourceWndEx::PreviewFile(int mode, const char* path) { return m_previewer.PreviewFile(mode, path); }

void C_IDEResourceWndEx::SendChangeList() {
  // The receiver gets the address of the window's own change list and reads it during the call;
  // without an output window nothing is sent.
  if (m_state.m_outputWnd)
    ::SendMessage(m_state.m_outputWnd, WM_RES_OUTPUT, kResNoticeConvert,
                  reinterpret_cast<LPARAM>(&m_state.m_changeList));
}

void C_IDEResourceWndEx::OnOK() {
  // The list does not want Enter, so the dialog manager turns it into OK before any key-down notice.
  HWND focus = ::GetFocus();
  // Enter acts as the list's key command when the equation list has the focus and is ignored
  // elsewhere. The base handler is not called, so Enter does not close the window.
  if (m_state.m_equationList.m_hWnd && focus == m_state.m_equationList.m_hWnd)
    SendMessage(WM_COMMAND, static_cast<WPARAM>(CommandOfListKey(IDC_EQUATION_LIST, VK_RETURN)), 0);
}

BOOL C_IDEResourceWndEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // A missing header gives id 0, and each test below also checks the pointer before reading from
  // it.
  int from = hdr ? static_cast<int>(hdr->idFrom) : 0;
  bool ourList = from == IDC_EQUATION_LIST || from == IDC_SOUND_LIST || from == IDC_LCD_LIST;
  if (hdr && hdr->code == NM_DBLCLK && ourList) {
    auto* item = reinterpret_cast<NMITEMACTIVATE*>(lParam);
    m_menus.OnListDoubleClick(from, item->iItem, item->iSubItem);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (hdr && hdr->code == LVN_COLUMNCLICK && ourList) {
    int column = reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem;
    // The sound list has its own header handler; the other two open a column menu.
    if (from == IDC_SOUND_LIST)
      m_menus.OnSoundHeaderClick(column);
    else
      m_menus.ShowColumnMenu(
          from == IDC_EQUATION_LIST ? static_cast<CListCtrl&>(m_state.m_equationList) : m_state.m_lcdList, column);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (hdr && hdr->code == LVN_KEYDOWN) {
    int listId = static_cast<int>(hdr->idFrom);
    if (listId == IDC_EQUATION_LIST || listId == IDC_SOUND_LIST || listId == IDC_LCD_LIST) {
      int command = CommandOfListKey(listId, reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey);
      // The key is sent through WM_COMMAND, so it takes the same path as the menu. Command 0 means
      // the key has no meaning for this list, and the result is then FALSE.
      if (command) SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
      if (pResult) *pResult = 0;
      return command != 0;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// The watcher's state the shell's tests read.
bool C_IDEResourceWndEx::WatcherPassEnded() const { return m_watcher.WatcherPassEnded(); }
