// Shared helpers of the window-layer tests: a logging parent window and message names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace uitest_support {

// One entry per message that reached a logged window: "<name> <message>[ <detail>]".
struct Log {
  std::vector<std::string> lines;
  void clear() { lines.clear(); }
};

// A top-level window whose procedure logs WM_COMMAND / WM_NOTIFY from its children and
// focus messages of any window subclassed with watch(); WM_HSCROLL / WM_VSCROLL from controls
// as "<name> WM_HSCROLL <code> <pos>".
class LoggingParent {
 public:
  LoggingParent();
  ~LoggingParent();
  HWND hwnd() const { return h_; }
  Log& log() { return log_; }
  // Logs focus messages reaching the window under the given name.
  void watch(HWND child, const std::string& name);
  std::string name_of(HWND h) const;
  // Answers WM_NOTIFY (after logging it); 0 when unset.
  std::function<LRESULT(NMHDR*)> on_notify;

 private:
  HWND h_ = nullptr;
  Log log_;
};

// Width of a text in the font the window was given, measured apart from the control's own code.
int width_in_font(HWND h, const char* text);

}  // namespace uitest_support
