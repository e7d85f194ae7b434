// The state a tool tip window keeps: its tools, what it shows and how. Inside the platform's
// window layer (the tip's procedure) and the test driver, which reads what a tip shows.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/tooltip.h"
#include "platform/ui/window_impl.h"

namespace ui {

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  std::string text;
  bool callback = false;
  UINT res_id = 0;
  LPARAM data = 0;
};

struct TipState : ControlState {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;
  bool shown = false;
  std::string shown_text;
  int delay_initial = 500, delay_autopop = 5000, delay_reshow = 100;
  int max_width = -1;
  COLORREF bk = RGB(255, 255, 225), fg = RGB(0, 0, 0);
  RECT margin{};
  std::string title;
  POINT track{};
};

}  // namespace ui
