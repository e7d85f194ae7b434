// In-place editors over a label (tree items, list rows, grid values): Enter commits, Escape cancels, losing the focus commits.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/controls.h"

namespace ui {

// Called once when the editor ends: cancelled is true for Escape (or an explicit cancel).
// The callback reads the text with text_of(edit) and then calls end_label_edit to close it.
using LabelEditDone = std::function<void(HWND edit, bool cancelled)>;

// Creates an edit child of owner over rect with the text selected and the focus in it. The
// edit asks for every key, so dialog keys do not take Enter and Escape away from it.
HWND begin_label_edit(HWND owner, const RECT& rect, const std::string& text, int id, LabelEditDone done,
                      DWORD extra_style = 0);
// Finishes the editor as if the user had pressed Enter (cancel false) or Escape (cancel true);
// runs the callback unless it already ran. False when the window is no running editor.
bool finish_label_edit(HWND edit, bool cancel);
// Destroys the editor window (the callback does not run again).
void end_label_edit(HWND edit);
bool is_label_edit(HWND edit);

}  // namespace ui
