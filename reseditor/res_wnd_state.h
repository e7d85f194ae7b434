// What the resource window and its collaborators (the command sets, menus, cell editors, preview,
// files, find, settings check and watcher) share: the three lists, the manager and project, the
// chip's figures, the column records and the editor's settings.
#pragma once

#include <string>
#include <vector>

#include "base/cu_string_list.h"
#include "platform/fw/fw.h"
#include "reseditor/list_ctrl_wnd.h"
#include "reseditor/res_editor_ids.h"

class I_ResourceMgr;
class I_ResList;
class I_EquList;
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

struct S_ResWndState {
  static constexpr int kColumnCount = 13;

  // The manager's resource and equation lists (null without a manager).
  I_ResList* ResourceList();
  I_EquList* EquationListModel();
  // One record of the given kind to the manager's host window.
  void SendRecord(int kind, const std::string& text);

  C_ListCtrlWnd m_equationList;
  C_ResourceListCtrlWnd m_soundList;
  C_ListCtrlWnd m_lcdList;
  int m_activeTab = kTabEquations;
  C_CUStringList m_soundExts, m_melodyExts, m_lcdExts;
  std::vector<S_FormatChoice> m_formatChoices;
  int m_defaultVolume = 0, m_volumeMin = 0, m_volumeMax = 0;
  int m_channelCount = 3;
  int m_viewFlags[6] = {1, 1, 1, 1, 1, 1};
  std::string m_chipText;
  S_SoundColumn m_columns[kColumnCount];
  C_CUStringList m_changeList;
  S_ResEditorSettings m_settings;
  I_ResourceMgr* m_manager = nullptr;
  svide::I_ResEditProject* m_project = nullptr;
  HWND m_outputWnd = nullptr;
  void* m_colourScheme = nullptr;
};
