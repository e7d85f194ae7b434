// What a person at a real display answers: message boxes, modal dialogs, file and folder dialogs and popup menus shown for real and waited for.
#pragma once

#include <optional>

#include "platform/msg/uihost.h"

namespace display {

// The UI host's handler for a person (uihost::set_person).
std::optional<uihost::Step> AskPerson(uihost::Kind kind, const uihost::Record& about);
// Runs messages until the dialog has ended (or the program quits).
void RunUntilEnded(HWND dlg);
// Runs messages while the window is visible: a window that is no dialog, closed by the person.
void RunWhileShown(HWND window);

}  // namespace display
