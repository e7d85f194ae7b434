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
#include "reseditor/res_wnd_state.h"
#include "reseditor/res_wnd_watcher.h"
#include "reseditor/small_controls.h"
#include "reseditor/tab_button.h"

class I_Resource;
namespace svide {
class I_ResEditProject;
}

class C_IDEResourceWndEx final : public CDialog, public I_IDEResourceWndEx {
 public:
  static constexpr int kColumnCount = S_ResWndState::kColumnCount;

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
  void SetOutputWnd(HWND window) override { m_state.m_outputWnd = window; }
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
  // A key pressed in one of the three lists: the command it stands for, or 0 (modifiers as now).
  int CommandOfListKey(int listId, UINT key);
  // Select All (57642) of the active list.
  void SelectAllOfActiveList();
  // Context menus 134, 135, 153 and the column popups.
  void OnContextMenu(CWnd* wnd, CPoint pos) override;

  // ---- watcher ----
  bool WatcherPassEnded() const;

  // The next watcher pass measures every speech file again.
  void RecheckAllSpeechFiles() { m_watcher.m_recheckAll = 1; }

  // ---- the window's collaborators, for one another ----
  C_ResWndEquationCommands& EquationCommands() { return m_equationCommands; }
  C_ResWndResourceCommands& ResourceCommands() { return m_resourceCommands; }
  C_ResWndAddCommands& AddCommands() { return m_addCommands; }
  C_ResWndModifyCommands& ModifyCommands() { return m_modifyCommands; }
  C_ResWndCellEdit& CellEdit() { return m_cellEdit; }
  C_ResWndPreview& Previewer() { return m_previewer; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  // The tests look at the window's state through their own accessor.
  friend struct ResWndInside;

  void ReadChipInformation(const char* body);
  void BuildFormatChoices();
  void OnTabClicked(int id);
  void StartTimer();
  void StopTimer();
  bool IsMarked(I_Resource* r);
  void ResetColumns();
  void InsertSoundColumns();

  CComboBox* Combo() { return m_combo.m_hWnd ? &m_combo : nullptr; }

  // What the window and its collaborators share.
  S_ResWndState m_state;
  CComboBox m_combo;
  C_ListBoxDirEx m_dirEditor;
  int m_lcdPresent = 0;
  C_MemUsageWnd m_memBar;
  C_TabButton m_tabDirectory, m_tabSound, m_tabEquation, m_tabLcd;
  C_CUStringList m_resourceFiles;
  S_ResExtensionLists m_extLists;
  CImageList m_images;
  int m_editorChildId = 0, m_editorHeight = 0;
  int m_timerRunning = 0;
  int m_attaching = 0;
  C_CUString m_defaultSpeechFormat;
  std::vector<unsigned> m_sampleRates;

  int m_lastClock = 0;
  int m_pwmValue = 0;
  int m_pwmMode = 0;
  int m_fileSelected = 0;
  std::vector<std::pair<COLORREF, HBRUSH>> m_brushes;
  std::string m_settingsPath;

  // The window's commands and steps, each a collaborator of its own with the shared state.
  C_ResWndEquationCommands m_equationCommands{*this, m_state};
  C_ResWndResourceCommands m_resourceCommands{*this, m_state};
  C_ResWndAddCommands m_addCommands{*this, m_state};
  C_ResWndModifyCommands m_modifyCommands{*this, m_state};
  C_ResWndMenus m_menus{*this, m_state};
  C_ResWndCellEdit m_cellEdit{*this, m_state};
  C_ResWndPreview m_previewer{*this, m_state};
  C_ResWndFiles m_files{*this, m_state};
  C_ResWndFind m_find{*this, m_state};
  C_ResWndSettingsCheck m_settingsCheck{*this, m_state};
  C_ResWndWatcher m_watcher{*this, m_state};
};

// Makes the window as a child of the parent; 0 (and a null pointer) when the parent is not a window.
int CreateResourceWindow(HWND outputWindow, HWND parentWindow, I_IDEResourceWndEx** out,
                         const std::string& settingsPath = std::string());
// Registers dialog 136 and the bitmaps of the module (once).
void RegisterResEditorResources();
void RegisterResEditorMenus(HMODULE module);
