// The shell's frame around a plug-in's windows: headless a bare popup (its capture is the plug-in's
// windows alone), for a person a captioned window. Its commands come from the UI script's
// "command" lines or a person's keys; closing it (or command 57665) ends its loop.
#pragma once

#include <functional>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/ui/window.h"

namespace svide_shell {

// Command ids the frames answer (the framework's "Exit" and the shell's own).
constexpr UINT kCommandExit = 57665;
constexpr UINT kCommandNextPage = 32901;      // wizard: the next page; tree: the next node
constexpr UINT kCommandPreviousPage = 32902;  // wizard: the page before; tree: the node before
constexpr UINT kCommandApply = 32903;         // wizard: Apply; tree: the node's context menu
constexpr UINT kCommandCapture = 32904;       // the frame captured to the next picture
constexpr UINT kCommandCheck = 32905;         // resources: the settings check

class HostFrame {
 public:
  HostFrame(const std::string& title, int width, int height, DWORD extra);
  ~HostFrame();
  HostFrame(const HostFrame&) = delete;
  HostFrame& operator=(const HostFrame&) = delete;
  HWND get() const { return m_frame; }
  // The client area becomes width by height.
  void Resize(int width, int height);
  // For a person: shows the window once its content is in.
  void Show() const;
  // Runs the program's messages while the frame is shown: for a person until it is closed, under a
  // UI script until the script's input has been given (or a command closes it); without either it
  // returns at once.
  void Run();
  // The frame's commands (WM_COMMAND from the script, its children's notices with their code).
  std::function<void(UINT id, UINT code, HWND from)> onCommand;
  // The client area's new size; without a handler the frame's children fill it.
  std::function<void(int width, int height)> onSize;
  // WM_NOTIFY from its children; the answer of the message.
  std::function<LRESULT(NMHDR*)> onNotify;

 private:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l);
  HWND m_frame = nullptr;
};

}  // namespace svide_shell
