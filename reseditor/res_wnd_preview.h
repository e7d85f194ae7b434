// Playing and showing the selection, and handing its file to the shell's editor.
#pragma once

#include <string>

#include "platform/fw/fw.h"

class I_Resource;

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndPreview {
 public:
  C_ResWndPreview(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndPreview(const C_ResWndPreview&) = delete;
  C_ResWndPreview& operator=(const C_ResWndPreview&) = delete;

  int PreviewFile(int mode, const char* path);
  // Command 32825: plays the selected sound or equation, or shows the selected LCD image.
  void PreviewSelection();
  // Command 32850: hands the selected sound or image file to the shell's editor.
  void EditSelection();
  // The LED-event file of a speech resource in a private, uniquely named temp file; empty when
  // there is none (the caller deletes a non-empty answer).
  std::string MakeLedEventFile(I_Resource* r);
  int m_ledParam = 0;
  std::string m_lastImagePath, m_lastEditPath;
  // The preview module and the LED-event converter, loaded with the window.
  HMODULE m_preview = nullptr;
  int m_playersInitialised = 0;
  HMODULE m_ledModule = nullptr;
  void* m_ledConverter = nullptr;

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
