// C_HostMainWindow: the shell stand-in's main window. It keeps every message a plug-in sends it
// (help requests 0x350A, output records 1124, notices 1128) for a test or the program to read, and
// hands the warnings and errors of the tool modules to the builder's message counter.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "platform/core/wintypes.h"

class C_HostMainWindow {
 public:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    tagOutputRecord record;  // filled for 1124 with wParam 0
  };

  C_HostMainWindow();
  ~C_HostMainWindow();
  C_HostMainWindow(const C_HostMainWindow&) = delete;
  C_HostMainWindow& operator=(const C_HostMainWindow&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  const std::vector<Message>& Messages() const { return m_messages; }
  // The output records received, each as "kind source: text".
  std::vector<std::string> OutputLines() const;
  void Clear() { m_messages.clear(); }

  // Called for each output record as it arrives (during the send).
  std::function<void(const tagOutputRecord&)> onRecord;
  // Called for each other 1124 notice (its wParam and lParam, during the send): the memory-use
  // table of wParam 22 lives only as long as the send.
  std::function<void(WPARAM, LPARAM)> onNotice;
  // The builder's message counter (its CountMessage): the shell hands it every warning and error
  // record that names a source, as the tool modules send them; the builder's own lines name none.
  std::function<int(int*)> messageCounter;
  // Any other message (the project tree's requests to the shell): true when it was answered.
  std::function<bool(UINT, WPARAM, LPARAM)> onMessage;

  static constexpr UINT kHelpMessage = 0x350A;
  static constexpr UINT kNoticeMessage = 0x0400 + 104;

 private:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l);
  HWND m_hWnd = nullptr;
  std::vector<Message> m_messages;
};
