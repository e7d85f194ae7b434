// C_IDEResourceWndEx: the resource window the shell docks (dialog 136 with the I_IDEResourceWndEx
// face), its lists, memory bar, settings check and file-change watcher.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/fw/fw.h"
#include "reseditor/dlg_find_replace.h"
#include "reseditor/ide_resource_wnd.h"
#include "reseditor/list_box_dir_ex.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/list_ctrl_wnd.h"
#include "reseditor/mem_usage_wnd.h"
#include "reseditor/res_path_rules.h"
#include "reseditor/small_controls.h"
#include "reseditor/tab_button.h"

class I_ResourceMgr;
class I_ResList;
class I_EquList;
class I_Resource;
namespace svide {
class I_ResEditProject;
}

// One record of the sound list's columns.
struct S_SoundColumn {
  int hidden = 1;
  int index = -1;
  int width = 60;
  std::string title;
};

struct S_FormatChoice {
  int format;
  int kind;
  std::string name;
};

// The settings of "SVKResEditor.ini", section "SVKResEditorConfig".
struct S_ResEditorSettings {
  int hideEquationList = 0;
  int hideMemoryWnd = 0;
  int deleteSingleContainedEquation = 0;
  int hideReSampling = 1;
  int hideVolumeBoost = 1;
  int byPassCheckingSupportedFormat = 0;
  int autoConvert = 1;
  int showUsedResourceSize = 1;
  std::string defaultSpeechFormat = "eRES_TYPE_UNKNOWN";
};
S_ResEditorSettings ReadResEditorSettings(const std::string& path);

class C_IDEResourceWndEx final : public CDialog, public I_IDEResourceWndEx {
 public:
  static constexpr int kColumnCount = 13;

  // settingsPath: the settings file to read at initialisation (empty: beside the module).
  explicit C_IDEResourceWndEx(const std::string& settingsPath = std::string());
  ~C_IDEResourceWndEx() override;
  static C_IDEResourceWndEx* Current();

  // ---- I_IDEResourceWndEx ----
  void Release() override;
  CWnd* GetWnd() override { return this; }
  void AddResourceFile(const char* path) override;
  const char* GetSelectedResourceFile() override;
  void SelectResourceFile(const char* path) override;
  void ClearResourceFiles() override;
  void SaveResourceFile() override;
  // Saves the manager's current file; false when edits could not be written (told to the user
  // with tell).
  bool SaveCurrentFile(bool tell);
  void SetProject(svide::I_ResEditProject* project) override;
  void RefreshResourceFiles() override;
  int CheckResourceSettings() override;
  int Resume() override;
  int CanCopy() override;
  int CanCut() override { return CanCopy(); }
  int CanPaste() override;
  void UpdateLists() override;
  int IsEditorChild(HWND window) override;
  int PreviewFile(int mode, const char* path) override;
  int Reserved17() override { return 0; }
  void PassNameList(I_CUStringList* receiver) override;
  void SetOutputWnd(HWND window) override { m_outputWnd = window; }
  int Suspend() override;
  void SetLEDEventParam(int value) override { m_ledParam = value; }

  // ---- window ----
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnCancel() override {}
  // Enter reaches the window as its OK: in the equation list it modifies the equation.
  void OnOK() override;

  // ---- lists and layout ----
  void ShowActiveTab();
  int FindFreeControlId();
  void RecalcLayout();
  void EnableControls();
  void FillResourceFileCombo();
  void RefreshSoundList();
  void RefreshEquationList();
  void RefreshLcdList();
  void RefreshDirectoryList();
  void SyncSoundColumns();
  void AddResourceDirectory(const char* path);
  void ApplyDirectoryList();
  void SetColourScheme(void* scheme);
  int GetOutputSetting();
  int IsPwmOutput();
  int UpdatePwmMode();
  virtual std::string GetRowFilePath(int row);
  int GetResourceFormat(int resourceId);
  std::string BuildInfoTip(int row);
  void UpdateMemoryBar(bool fullUpdate);
  int UpdateSampleRates(int clock, int force);
  void OnResourceFileChanged();
  void EnableSoundsOfEnabledEquations();

  // ---- equation clipboard (Copy 57634) ----
  void CopyEquations();
  // Paste (57637): the equations of a sound block go before the first selected one (or at the end).
  void PasteEquations();
  // The manager's modified state; a change is told to the project unless attaching.
  void MarkModified(int flag);
  // Equation commands: 32786/32787 move, 32784 remove (asks), 57635 cut, 32795/32796 location,
  // 32823/32824 enable state (equation tab).
  void MoveEquations(int up);
  void RemoveEquations();
  void SetEquationLocation(int external);
  void SetEquationsEnabled(int enabled);
  std::vector<int> SelectedEquationIds();
  void SelectEquations(const std::vector<int>& ids);
  // Message 1124 (wParam 24) with the change list to the output window.
  void SendChangeList();
  C_CUStringList& ChangeList() { return m_changeList; }
  // A key pressed in one of the three lists: the command it stands for, or 0 (modifiers as now).
  int CommandOfListKey(int listId, UINT key);
  // Select All (57642) of the active list.
  void SelectAllOfActiveList();
  // Sound and LCD tab: 32795/32796 location, 32823/32824 enable state; 32797 + n the sound format
  // of the (n+1)-th format choice.
  C_ListCtrlWnd* ActiveResourceList();
  std::vector<I_Resource*> SelectedResources(C_ListCtrlWnd* list);
  void RefreshActiveList();
  void SetResourceLocation(int external);
  void SetResourcesEnabled(int enabled);
  void ChangeFormat(int choice);
  // Move Up (32773) and Move Down (32774) of the sound or LCD list's selection.
  void MoveResources(int up);
  // Remove (32772): sounds or images no equation uses (with "DeleteSingleContainedEquation" also one
  // whose only user is a one-entry equation, which goes with it).
  void RemoveResources();
  // Show Internal (57644) and Show External (57645): the active tab's view flag is inverted.
  void ToggleShowFilter(int external);
  // NSC off (32837, level 0) and levels 1 to 10 (32826-32835); SPC levels 0 to 6 (32838-32844).
  void SetNscLevel(int level);
  void SetSpcLevel(int level);
  // Auto Rename (32789): the auto-naming dialog, then every or the selected equations renamed.
  void AutoRename();
  // The "Volume Boost(db)" levels from the capability record's level text, and the level commands
  // (32860 + index) for the selected speech.
  void BuildVolumeBoostLevels();
  // A double click on a cell of the LCD list: column 0 the enable state, column 2 the location.
  void OnLcdDoubleClick(int row, int column);
  int IsOtherThanLevels(float* value, int fix);
  void SetVolumeBoostLevel(int index);
  // The conversion request for the selected sounds (sound tab): their paths go out as the change list.
  void HandOverChangedFiles();
  const std::vector<float>& BoostLevels() const { return m_boostLevels; }
  int ViewFlag(int index) const { return m_viewFlags[index]; }
  // Add files (32771): the chosen sound files become resources (the shared adding rule).
  void AddFiles();
  void AddResourceFiles(const std::vector<std::string>& paths);
  // Add Equations (32782): one new equation per chosen sound file.
  void AddEquations();
  void AddEquationsFromFiles(const std::vector<std::string>& paths);
  // Add as One Equation (32783): one new equation with an entry per chosen file.
  void AddAsOneEquation();
  void AddAsOneEquationFromFiles(const std::vector<std::string>& paths);
  // The format of new speech resources (also brings the channel count up to date).
  int GetDefaultSpeechFormat();
  std::vector<int> ExistingResourceIds();
  void ApplyDefaultFormat(I_Resource* r, const std::vector<int>& existing);
  I_Resource* FindOrAddFile(const std::string& path, const std::vector<int>& existing);
  void ReportRefusedFiles(const std::vector<std::string>& refused);
  void ReportRefusedNames(const std::vector<std::string>& refused);
  std::vector<std::string> ChooseFiles(const std::string& filter);
  // Modify (32822): on the sound tab the first selected sound's file is replaced (another kind
  // makes a new resource under the same id), on the LCD tab the selected image's file.
  void ModifySelection();
  void ModifySound();
  void ReplaceImageFile();
  // Modify Equation (32790): the one selected equation edited in dialog 139 and written back.
  void ModifyEquation();
  // A single existing file chosen in "ResDir"; empty when cancelled.
  std::string ChooseOneFile(const std::string& filter, const char* current);
  // The checks of a replacing file: a resource name, no other resource's file; then "ResDir".
  bool CheckReplacement(const std::string& path, I_Resource* r);
  // ---- menus (context menus 134, 135, 153 and the column popups) ----
  void OnContextMenu(CWnd* wnd, CPoint pos) override;
  void PrepareEquationMenu(HMENU menu);
  void PrepareSoundMenu(HMENU menu);
  void PrepareLcdMenu(HMENU menu);
  // The "Change Format" entries of the selected sounds (also the Format column's popup).
  void BuildFormatMenu(HMENU menu);
  // The format a sound file is already in (its extension's chip format), 0 for wave and source files.
  int NativeFormat(I_Resource* r);
  // Header clicks of 1005 and 1007 (answers 0) and of the sound list; double clicks on cells.
  int ShowColumnMenu(CListCtrl& list, int column);
  void OnSoundHeaderClick(int column);
  void OnListDoubleClick(int listId, int row, int column);
  // The visible sound-list column record shown in the list column, -1 when none.
  int SoundColumnRecord(int subItem) const;
  // The column popups, built as they open (the caller tracks and destroys them).
  HMENU BuildLocationMenu(CListCtrl& list, int viewBase, bool equations, bool withModify);
  HMENU BuildEnableMenu(CListCtrl& list, bool equations);
  HMENU BuildEditMenu(CListCtrl& list);
  HMENU BuildLevelMenu(bool nscMenu);
  HMENU BuildReservedSizeMenu();
  HMENU BuildFormatPopup();
  HMENU BuildEquationNameMenu();
  HMENU BuildEquationEditMenu();
  // ---- in-place cell editing ----
  void RenameEquation();         // 32788
  void EditReservedSize();       // 57643
  void EditResampleRate();
  void EditVolumeBoost();
  void OnLabelEditDone();        // message 1027
  void OnLevelComboDone();       // message 1028
  bool IsCellEditorVisible() const;
  C_LabelEdit* LabelEdit() { return m_labelEdit; }
  C_LabelComboBox* LevelCombo() { return m_levelCombo; }
  // Command 32854: the "_ResInfo" report of the open resource file, to a file the user picks.
  void ExportResInfoReport();
  // Command 32825: plays the selected sound or equation, or shows the selected LCD image.
  void PreviewSelection();
  // Command 32850: hands the selected sound or image file to the shell's editor.
  void EditSelection();
  // The LED-event file of a speech resource in a private, uniquely named temp file; empty when
  // there is none (the caller deletes a non-empty answer).
  std::string MakeLedEventFile(I_Resource* r);
  // Commands 32853 (with "ResInfo.txt") and 32856: a copy of the resource file with its sound
  // files in a folder named like the copy; the editor stays on its own file.
  void SaveWithSoundFiles(int command);
  // Command 32855: a copy of the resource file alone; 32857: the manager's .uid export.
  void ExportQresOnly();
  void ExportUidFile();
  // The save dialog of the exports; empty when cancelled or when the file in use was chosen.
  std::string ChooseExportPath(const char* extension, const char* filter, bool proposeTitle);
  void ReopenAfterExport(const std::string& current);
  // Message 1026 of the Find & Replace dialog: 0 find next, 1 replace, 2 replace all.
  void OnFindReplace(int mode);
  // The cell matcher: the first occurrence of the find text in the columns from firstColumn to
  // lastColumn of the row; result is the cell text with it replaced. 1 found (firstColumn is set).
  int MatchAndReplaceCell(CListCtrl& list, int row, int& firstColumn, int lastColumn, std::string& result);
  C_DlgFindReplace& FindReplaceDialog() { return m_findReplace; }
  // Command 32780: a resource file chosen, its options asked, read by the manager.
  void ImportResources();
  void FillImportParameters(struct tagImportParams* block);
  int ImportSpreadsheetFor(const char* path);
  int ExportSpreadsheetFor(const char* output, const char* reference);
  // Command 32874 through the spreadsheet export dialog.
  void ExportSpreadsheetCommand();
  LRESULT OnSpreadsheetRequest(WPARAM wParam, LPARAM lParam);
  // Copies every resource file into folder (a line per file to info when given); a file whose name an earlier copy took
  // goes to a numbered subfolder. Answers resource id -> the copy's path for the moved ones. failed (when given) counts
  // the files that could not be copied.
  std::vector<std::pair<int, std::string>> CopyResourceFiles(const std::string& folder, FILE* info,
                                                             int* failed = nullptr);
  // The editor's block on the clipboard, checked; false when there is none or it is damaged.
  bool ReadEquationClipboard(std::vector<struct S_EquClipEquation>* out);
  UINT ClipboardFormat() const { return m_clipboardFormat; }

  // ---- settings check ----
  int RunSettingsCheck();

  // ---- watcher ----
  void WatcherTimerStep();
  bool WatcherPassRunning() const { return m_pass != nullptr; }
  bool WatcherPassEnded() const;

  // ---- state read by the shell's tests ----
  int GetActiveTab() const { return m_activeTab; }
  const S_ResEditorSettings& Settings() const { return m_settings; }
  const S_SoundColumn& Column(int record) const { return m_columns[record]; }
  const std::vector<S_FormatChoice>& FormatChoices() const { return m_formatChoices; }
  const std::vector<unsigned>& SampleRates() const { return m_sampleRates; }
  C_CUStringList& PendingConversions() { return m_pending; }
  C_CUStringList& SoundExtensions() { return m_soundExts; }
  C_CUStringList& MelodyExtensions() { return m_melodyExts; }
  C_CUStringList& LcdExtensions() { return m_lcdExts; }
  int HasLcdTab() const { return m_lcdPresent; }
  int ChannelCount() const { return m_channelCount; }
  int PwmMode() const { return m_pwmMode; }
  int VolumeMin() const { return m_volumeMin; }
  int VolumeMax() const { return m_volumeMax; }
  int DefaultVolume() const { return m_defaultVolume; }
  int IsTimerRunning() const { return m_timerRunning; }
  int IsSuspended() const { return m_watcherStop; }
  void* PreviewModule() const { return m_preview; }
  void* LedConverter() const { return m_ledConverter; }
  C_MemUsageWnd& MemoryBar() { return m_memBar; }
  C_ListCtrlWnd& EquationList() { return m_equationList; }
  C_ResourceListCtrlWnd& SoundList() { return m_soundList; }
  C_ListCtrlWnd& LcdList() { return m_lcdList; }
  C_ListBoxDirEx& DirectoryEditor() { return m_dirEditor; }
  I_ResourceMgr* Manager() const { return m_manager; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  struct WatchPass;
  struct WatchPassDeleter {
    void operator()(WatchPass* pass) const;
  };
  I_ResList* ResourceList();
  I_EquList* EquationListModel();
  void SendRecord(int kind, const std::string& text);
  void ReadChipInformation(const char* body);
  void BuildFormatChoices();
  void OnTabClicked(int id);
  void StartTimer();
  void StopTimer();
  void WaitForWatcher(bool pumpMessages);
  void CollectWatcherPass();
  bool IsMarked(I_Resource* r);
  void ResetColumns();
  void InsertSoundColumns();

  CComboBox* Combo() { return m_combo.m_hWnd ? &m_combo : nullptr; }
  void TrackMenu(HMENU menu, POINT screen);
  POINT HeaderMenuPoint(CListCtrl& list, int column);
  POINT CellMenuPoint(CListCtrl& list, int row, int column);
  void ShowPopup(HMENU menu, POINT screen);  // tracks and destroys it
  void OpenLabelEdit(CListCtrl& list, int row, int column);
  int FirstSelectedRow(CListCtrl& list);
  I_Resource* SoundOfRow(int row);

  std::string m_spreadsheetOut, m_spreadsheetRef;
  CComboBox m_combo;
  CToolTipCtrl m_tooltip;
  C_ListBoxDirEx m_dirEditor;
  C_ListCtrlWnd m_equationList;
  C_ResourceListCtrlWnd m_soundList;
  C_ListCtrlWnd m_lcdList;
  int m_lcdPresent = 0;
  C_MemUsageWnd m_memBar;
  C_TabButton m_tabDirectory, m_tabSound, m_tabEquation, m_tabLcd;
  int m_activeTab = kTabEquationsDefault;
  C_CUStringList m_resourceFiles;
  C_CUString m_currentPath;
  C_CUStringList m_soundExts, m_melodyExts, m_lcdExts;
  S_ResExtensionLists m_extLists;
  CImageList m_images;
  std::vector<S_FormatChoice> m_formatChoices;
  int m_editorChildId = 0, m_editorHeight = 0;
  int m_timerRunning = 0;
  std::unique_ptr<WatchPass, WatchPassDeleter> m_pass;
  int m_watcherStop = 0;
  int m_defaultVolume = 0, m_volumeMin = 0, m_volumeMax = 0;
  int m_channelCount = 3;
  int m_viewFlags[6] = {1, 1, 1, 1, 1, 1};
  int m_attaching = 0;
  std::string m_chipText;
  UINT m_clipboardFormat = 0;
  S_SoundColumn m_columns[kColumnCount];
  HMODULE m_preview = nullptr;
  int m_playersInitialised = 0;
  C_CUStringList m_changeList;
  C_CUStringList m_pending;
  C_CUString m_defaultSpeechFormat;
  S_ResEditorSettings m_settings;
  std::vector<unsigned> m_sampleRates;
  std::vector<float> m_boostLevels;

  I_ResourceMgr* m_manager = nullptr;
  svide::I_ResEditProject* m_project = nullptr;
  HWND m_outputWnd = nullptr;
  int m_lastClock = 0;
  int m_pwmValue = 0;
  int m_pwmMode = 0;
  HMODULE m_ledModule = nullptr;
  void* m_ledConverter = nullptr;
  int m_ledParam = 0;
  std::string m_lastImagePath, m_lastEditPath;
  C_DlgFindReplace m_findReplace;
  C_LabelEdit* m_labelEdit = nullptr;
  C_LabelComboBox* m_levelCombo = nullptr;
  int m_comboRow = -1, m_comboColumn = -1, m_comboList = 0;
  std::string m_lastXlsOutput, m_lastXlsReference;
  int m_recheckAll = 0;
  int m_fileSelected = 0;
  void* m_colourScheme = nullptr;
  std::vector<std::pair<COLORREF, HBRUSH>> m_brushes;
  std::string m_settingsPath;
  std::string m_selectedPath;

  static constexpr int kTabEquationsDefault = 1;
};

// Makes the window as a child of the parent; 0 (and a null pointer) when the parent is not a window.
int CreateResourceWindow(HWND outputWindow, HWND parentWindow, I_IDEResourceWndEx** out,
                         const std::string& settingsPath = std::string());
// Registers dialog 136 and the bitmaps of the module (once).
void RegisterResEditorResources();
void RegisterResEditorMenus(HMODULE module);
