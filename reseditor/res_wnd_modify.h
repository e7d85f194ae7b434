// Modify: a sound's or image's file replaced, an equation edited.
#pragma once

#include <string>

#include "platform/fw/fw.h"

class I_Resource;

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndModifyCommands {
 public:
  C_ResWndModifyCommands(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndModifyCommands(const C_ResWndModifyCommands&) = delete;
  C_ResWndModifyCommands& operator=(const C_ResWndModifyCommands&) = delete;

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

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
