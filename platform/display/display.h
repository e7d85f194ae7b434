// The real display: top-level windows shown through SDL2 with the mouse and keyboard as the window layer's messages, the UI script file and the capture folder settings.
#pragma once

#include <string>

namespace display {

// Sets the program up from its settings, before its first window:
//   TOOLSET_DISPLAY      "headless" keeps every window in memory; "sdl" asks for a real display
//                        (an error when none opens); anything else: real when DISPLAY or
//                        WAYLAND_DISPLAY is set and the program is not run by CTest.
//   TOOLSET_UI_SCRIPT    a UI script file (see ui_script.h) that answers dialogs, boxes and menus
//                        and gives the program keys and menu commands.
//   TOOLSET_CAPTURE_DIR  a folder where each top-level window writes its PNG capture when first
//                        shown and when it closes.
// A program that shows a window with neither a display nor a script says so on standard error
// and ends with status 1 (nobody could answer it). False with *error when a setting is wrong.
bool Start(const std::string& program, std::string* error);
// Headless, the program answers its own windows (captures them, ends its dialogs), so showing one
// without a display or script is no reason to end it.
void AnswersItself();
// True while windows are shown for real.
bool Shown();

}  // namespace display
