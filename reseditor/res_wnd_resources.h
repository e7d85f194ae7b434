// The sound and LCD lists' commands: location, enable state, format, order, removal, view filter and levels.
#pragma once

#include <vector>

#include "platform/fw/fw.h"

class I_Resource;
class C_ListCtrlWnd;

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndResourceCommands {
 public:
  C_ResWndResourceCommands(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndResourceCommands(const C_ResWndResourceCommands&) = delete;
  C_ResWndResourceCommands& operator=(const C_ResWndResourceCommands&) = delete;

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
  // The "Volume Boost(db)" levels from the capability record's level text, and the level commands
  // (32860 + index) for the selected speech.
  void BuildVolumeBoostLevels();
  // A double click on a cell of the LCD list: column 0 the enable state, column 2 the location.
  void OnLcdDoubleClick(int row, int column);
  int IsOtherThanLevels(float* value, int fix);
  void SetVolumeBoostLevel(int index);
  // The conversion request for the selected sounds (sound tab): their paths go out as the change list.
  void HandOverChangedFiles();
  std::vector<float> m_boostLevels;

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
