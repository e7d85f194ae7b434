// The application's main window for the whole process. The framework is linked into each module,
// and only the module holding the application object knows it: that module gives the source (a
// function of its own, answering its application's main window now); the others ask here. Clearing
// takes the source away only when it is still the one given.
#pragma once

#include "platform/core/wintypes.h"

namespace msg {
namespace core {

using MainWindowSource = HWND (*)();
void set_main_window_source(MainWindowSource source);
void clear_main_window_source(MainWindowSource source);
HWND application_main_window();

}  // namespace core
}  // namespace msg
