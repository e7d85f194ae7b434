// The resource window's inner state for the tests that set it up or check what an operation left
// there: Inside(f.wnd()).SoundList().
#pragma once

#include <vector>

#include "reseditor/res_wnd.h"

// Gives tests access to the state that the resource window and its helper objects keep. It holds
// just a pointer to the window and does not own it, so the window must outlive every use. Methods
// that return a reference hand out the live object, so a test can also change it, while plain
// values are copies of the moment. The methods are const because they leave the pointer alone, not
// because the window is protected from change.
struct ResWndInside {
  explicit ResWndInside(C_IDEResourceWndEx* w) : wnd(w) {}

  int GetActiveTab() const { return wnd->m_state.m_activeTab; }
  const S_ResEditorSettings& Settings() const { return wnd->m_state.m_settings; }
  // Takes the record number, not the position in the list; the position is the record's index
  // field. The number is not range checked.
  const S_SoundColumn& Column(int record) const { return wnd->m_state.m_columns[record]; }
  const std::vector<S_FormatChoice>& FormatChoices() const { return wnd->m_state.m_formatChoices; }
  const std::vector<unsigned>& SampleRates() const { return wnd->m_sampleRates; }
  C_CUStringList& ChangeList() const { return wnd->m_state.m_changeList; }
  C_CUStringList& SoundExtensions() const { return wnd->m_state.m_soundExts; }
  C_CUStringList& MelodyExtensions() const { return wnd->m_state.m_melodyExts; }
  C_CUStringList& LcdExtensions() const { return wnd->m_state.m_lcdExts; }
  int HasLcdTab() const { return wnd->m_lcdPresent; }
  int VolumeMax() const { return wnd->m_state.m_volumeMax; }
  int DefaultVolume() const { return wnd->m_state.m_defaultVolume; }
  int ViewFlag(int index) const { return wnd->m_state.m_viewFlags[index]; }
  int IsTimerRunning() const { return wnd->m_timerRunning; }

  C_MemUsageWnd& MemoryBar() const { return wnd->m_memBar; }
  C_ListCtrlWnd& EquationList() const { return wnd->m_state.m_equationList; }
  C_ResourceListCtrlWnd& SoundList() const { return wnd->m_state.m_soundList; }
  C_ListCtrlWnd& LcdList() const { return wnd->m_state.m_lcdList; }
  C_ListBoxDirEx& DirectoryEditor() const { return wnd->m_dirEditor; }

  C_ResWndMenus& Menus() const { return wnd->m_menus; }
  const std::vector<float>& BoostLevels() const { return wnd->m_resourceCommands.m_boostLevels; }
  C_LabelEdit* LabelEdit() const { return wnd->m_cellEdit.m_labelEdit; }
  C_LabelComboBox* LevelCombo() const { return wnd->m_cellEdit.m_levelCombo; }
  C_DlgFindReplace& FindReplaceDialog() const { return wnd->m_find.m_findReplace; }
  UINT ClipboardFormat() const { return wnd->m_equationCommands.m_clipboardFormat; }
  void* PreviewModule() const { return wnd->m_previewer.m_preview; }
  void* LedConverter() const { return wnd->m_previewer.m_ledConverter; }
  C_CUStringList& PendingConversions() const { return wnd->m_watcher.m_pending; }
  bool WatcherPassRunning() const { return wnd->m_watcher.m_pass != nullptr; }

  C_IDEResourceWndEx* wnd;
};

// The temporary wrapper may go at the end of the statement: references taken through it refer to
// the window's members and stay valid as long as the window does.
inline ResWndInside Inside(C_IDEResourceWndEx* w) { return ResWndInside(w); }
