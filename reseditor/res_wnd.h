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
#include "reseditor/list_ctrl_wnd.h"
#include "reseditor/mem_usage_wnd.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/res_path_rules.h"
#include "reseditor/res_wnd_add.h"
#include "reseditor/res_wnd_cell_edit.h"
#include "reseditor/res_wnd_check.h"
#include "reseditor/res_wnd_equations.h"
#include "reseditor/res_wnd_files.h"
#include "reseditor/res_wnd_find.h"
#include "reseditor/res_wnd_menus.h"
#include "reseditor/res_wnd_modify.h"
#include "reseditor/res_wnd_preview.h"
#include "reseditor/res_wnd_resources.h"
#include "reseditor/res_wnd_watcher.h"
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
  void SetLEDEventParam(int value) override { m_previewer.m_ledParam = value; }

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

  // The manager's modified state; a change is told to the project unless attaching.
  void MarkModified(int flag);
  // Message 1124 (wParam 24) with the change list to the output window.
  void SendChangeList();
  C_CUStringList& ChangeList() { return m_changeList; }
  // A key pressed in one of the three lists: the command it stands for, or 0 (modifiers as now).
  int CommandOfListKey(int listId, UINT key);
  // Select All (57642) of the active list.
  void SelectAllOfActiveList();
  const std::vector<float>& BoostLevels() const { return m_resourceCommands.m_boostLevels; }
  int ViewFlag(int index) const { return m_viewFlags[index]; }
  // Context menus 134, 135, 153 and the column popups.
  void OnContextMenu(CWnd* wnd, CPoint pos) override;
  // The in-place cell editors, the find dialog and the clipboard format the editor registered.
  C_LabelEdit* LabelEdit() { return m_cellEdit.m_labelEdit; }
  C_LabelComboBox* LevelCombo() { return m_cellEdit.m_levelCombo; }
  C_DlgFindReplace& FindReplaceDialog() { return m_find.m_findReplace; }
  UINT ClipboardFormat() const { return m_equationCommands.m_clipboardFormat; }

  // ---- watcher ----
  bool WatcherPassRunning() const { return m_watcher.m_pass != nullptr; }
  bool WatcherPassEnded() const;

  // ---- state read by the shell's tests ----
  int GetActiveTab() const { return m_activeTab; }
  const S_ResEditorSettings& Settings() const { return m_settings; }
  const S_SoundColumn& Column(int record) const { return m_columns[record]; }
  const std::vector<S_FormatChoice>& FormatChoices() const { return m_formatChoices; }
  const std::vector<unsigned>& SampleRates() const { return m_sampleRates; }
  C_CUStringList& PendingConversions() { return m_watcher.m_pending; }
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
  int IsSuspended() const { return m_watcher.m_watcherStop; }
  void* PreviewModule() const { return m_previewer.m_preview; }
  void* LedConverter() const { return m_previewer.m_ledConverter; }
  C_MemUsageWnd& MemoryBar() { return m_memBar; }
  C_ListCtrlWnd& EquationList() { return m_equationList; }
  C_ResourceListCtrlWnd& SoundList() { return m_soundList; }
  C_ListCtrlWnd& LcdList() { return m_lcdList; }
  C_ListBoxDirEx& DirectoryEditor() { return m_dirEditor; }
  C_ResWndEquationCommands& EquationCommands() { return m_equationCommands; }
  C_ResWndResourceCommands& ResourceCommands() { return m_resourceCommands; }
  C_ResWndAddCommands& AddCommands() { return m_addCommands; }
  C_ResWndModifyCommands& ModifyCommands() { return m_modifyCommands; }
  C_ResWndMenus& Menus() { return m_menus; }
  C_ResWndCellEdit& CellEdit() { return m_cellEdit; }
  C_ResWndPreview& Previewer() { return m_previewer; }
  C_ResWndFiles& Files() { return m_files; }
  C_ResWndFind& Finder() { return m_find; }
  C_ResWndSettingsCheck& SettingsCheck() { return m_settingsCheck; }
  I_ResourceMgr* Manager() const { return m_manager; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  I_ResList* ResourceList();
  I_EquList* EquationListModel();
  void SendRecord(int kind, const std::string& text);
  void ReadChipInformation(const char* body);
  void BuildFormatChoices();
  void OnTabClicked(int id);
  void StartTimer();
  void StopTimer();
  bool IsMarked(I_Resource* r);
  void ResetColumns();
  void InsertSoundColumns();

  CComboBox* Combo() { return m_combo.m_hWnd ? &m_combo : nullptr; }

  CComboBox m_combo;
  C_ListBoxDirEx m_dirEditor;
  C_ListCtrlWnd m_equationList;
  C_ResourceListCtrlWnd m_soundList;
  C_ListCtrlWnd m_lcdList;
  int m_lcdPresent = 0;
  C_MemUsageWnd m_memBar;
  C_TabButton m_tabDirectory, m_tabSound, m_tabEquation, m_tabLcd;
  int m_activeTab = kTabEquationsDefault;
  C_CUStringList m_resourceFiles;
  C_CUStringList m_soundExts, m_melodyExts, m_lcdExts;
  S_ResExtensionLists m_extLists;
  CImageList m_images;
  std::vector<S_FormatChoice> m_formatChoices;
  int m_editorChildId = 0, m_editorHeight = 0;
  int m_timerRunning = 0;
  int m_defaultVolume = 0, m_volumeMin = 0, m_volumeMax = 0;
  int m_channelCount = 3;
  int m_viewFlags[6] = {1, 1, 1, 1, 1, 1};
  int m_attaching = 0;
  std::string m_chipText;
  S_SoundColumn m_columns[kColumnCount];
  C_CUStringList m_changeList;
  C_CUString m_defaultSpeechFormat;
  S_ResEditorSettings m_settings;
  std::vector<unsigned> m_sampleRates;

  I_ResourceMgr* m_manager = nullptr;
  svide::I_ResEditProject* m_project = nullptr;
  HWND m_outputWnd = nullptr;
  int m_lastClock = 0;
  int m_pwmValue = 0;
  int m_pwmMode = 0;
  int m_fileSelected = 0;
  void* m_colourScheme = nullptr;
  std::vector<std::pair<COLORREF, HBRUSH>> m_brushes;
  std::string m_settingsPath;

  // The window's commands and steps, each a collaborator of its own.
  C_ResWndEquationCommands m_equationCommands{*this};
  C_ResWndResourceCommands m_resourceCommands{*this};
  C_ResWndAddCommands m_addCommands{*this};
  C_ResWndModifyCommands m_modifyCommands{*this};
  C_ResWndMenus m_menus{*this};
  C_ResWndCellEdit m_cellEdit{*this};
  C_ResWndPreview m_previewer{*this};
  C_ResWndFiles m_files{*this};
  C_ResWndFind m_find{*this};
  C_ResWndSettingsCheck m_settingsCheck{*this};
  C_ResWndWatcher m_watcher{*this};
  friend class C_ResWndEquationCommands;
  friend class C_ResWndResourceCommands;
  friend class C_ResWndAddCommands;
  friend class C_ResWndModifyCommands;
  friend class C_ResWndMenus;
  friend class C_ResWndCellEdit;
  friend class C_ResWndPreview;
  friend class C_ResWndFiles;
  friend class C_ResWndFind;
  friend class C_ResWndSettingsCheck;
  friend class C_ResWndWatcher;

  static constexpr int kTabEquationsDefault = 1;
};

// Makes the window as a child of the parent; 0 (and a null pointer) when the parent is not a window.
int CreateResourceWindow(HWND outputWindow, HWND parentWindow, I_IDEResourceWndEx** out,
                         const std::string& settingsPath = std::string());
// Registers dialog 136 and the bitmaps of the module (once).
void RegisterResEditorResources();
void RegisterResEditorMenus(HMODULE module);
