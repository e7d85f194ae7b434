// UI scripts in a small text file: the answers a program's dialogs, boxes and menus take when it runs without a person.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace display {

// One stroke of the program's own input from a script: a key going down or up, or a command.
struct Input {
  size_t after = 0;  // the UI host's answers taken before it is given
  UINT command = 0;  // a menu command (WM_COMMAND to the active window); 0 for a key
  UINT key = 0;      // the virtual key
  bool down = false;
  bool alt = false;  // with Alt held (WM_SYSKEYDOWN / WM_SYSKEYUP)
  int ch = 0;        // the character the key types (0: none)
  int wait_ms = 0;   // a pause: nothing is given for this long (no key, no command)
};

// One answer per line, in the order the program asks; "#" starts a comment line:
//   box <answer>              a message box: ok, cancel, yes, no, abort, retry, ignore or a number
//   set <control id> <text>   fills a control of the next dialog or of a page in it (any number of lines);
//                             with no control of that id, picks the text for the property-grid row
//                             whose data is the id
//   dialog <answer>           the next modal dialog ends with that button (ok, cancel or an id)
//   file <path>               the next open or save dialog chooses the path ("file" alone cancels)
//   folder <path>             the next folder dialog ("folder" alone cancels)
//   colour <r> <g> <b>        the next colour dialog ("colour cancel")
//   font <face> <height>      the next font dialog ("font cancel")
//   menu <command id>         the next popup menu chooses the command (0 dismisses it)
//   key <keys>                keys pressed when the program next waits for input, e.g. "ctrl+s",
//                             "space", "shift+Tab" (xdotool's names; ctrl, shift and alt join with +)
//   command <command id>      the active window's menu command, chosen when the program next waits
//   wait <milliseconds>       the next key or command waits this long more (a sound playing out)
// Keys and commands come in the script's order: each waits until the answers above it are taken.
// False with the line and what is wrong in *error.
bool ParseUiScript(const std::string& text, std::vector<uihost::Step>* steps, std::string* error,
                   std::vector<Input>* input = nullptr);
// Reads the file, installs its answers as the UI host's script and keeps its input for
// GiveScriptedInput.
bool LoadUiScript(const std::string& path, std::string* error);
// Gives the next key stroke or command of the loaded script when the answers before it have been
// taken: true when one was given (its message posted) or a pause has ended, false when none is
// due.
bool GiveScriptedInput();
// True while the loaded script has input not yet given.
bool HasScriptedInput();
// Posts a key's message to the window with the keyboard focus (else the active window) with the
// key state set, as a real keyboard's; its character rides in the message for TranslateMessage
// (see KeyCharacter). A down key already down is marked a repeat (bit 30).
void PostKey(UINT vk, bool down, bool alt, int ch, HWND fallback = nullptr);
// The character a key message posted by PostKey carries: 0 when it was not posted so, -1 when it
// types none.
int KeyCharacter(const MSG& m);

}  // namespace display
