// UI scripts in a small text file: the answers a program's dialogs, boxes and menus take when it runs without a person.
#pragma once

#include <string>
#include <vector>

#include "platform/msg/uihost.h"

namespace display {

// One answer per line, in the order the program asks; "#" starts a comment line:
//   box <answer>              a message box: ok, cancel, yes, no, abort, retry, ignore or a number
//   set <control id> <text>   fills a control of the next dialog or of a page in it (any number of lines)
//   dialog <answer>           the next modal dialog ends with that button (ok, cancel or an id)
//   file <path>               the next open or save dialog chooses the path ("file" alone cancels)
//   folder <path>             the next folder dialog ("folder" alone cancels)
//   colour <r> <g> <b>        the next colour dialog ("colour cancel")
//   font <face> <height>      the next font dialog ("font cancel")
//   menu <command id>         the next popup menu chooses the command (0 dismisses it)
// False with the line and what is wrong in *error.
bool ParseUiScript(const std::string& text, std::vector<uihost::Step>* steps, std::string* error);
// Reads the file and installs its steps as the UI host's script.
bool LoadUiScript(const std::string& path, std::string* error);

}  // namespace display
