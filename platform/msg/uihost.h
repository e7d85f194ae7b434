// The UI host: a script that answers what a program shows (message boxes, dialogs, file dialogs, menus) and a record of it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace uihost {

enum class Kind { MessageBox, Dialog, FileDialog, FolderDialog, ColorDialog, FontDialog, PopupMenu };
const char* kind_name(Kind kind);

// Everything shown, in order.
struct Record {
  Kind kind = Kind::MessageBox;
  HWND owner = nullptr;
  std::string caption;
  std::string text;
  UINT style = 0;                    // message box style bits, dialog template id, menu flags, ...
  UINT icon = 0;                     // MB_ICON* bits of a message box
  std::vector<std::string> buttons;  // button captions in order, e.g. {"Yes", "No", "Cancel"}
  std::vector<int> button_ids;       // their answers, e.g. {IDYES, IDNO, IDCANCEL}
  int default_answer = 0;
  int answer = 0;                    // what the call returned
  std::string answer_text;           // file or folder chosen, ...
  bool scripted = false;             // answered by the script (false: default taken)
  HANDLE object = nullptr;           // the menu of a popup menu (for a person to see it)
};

// One scripted answer. For a dialog, act runs while it is up (set values, press a button) and
// returns the id it ends with (0: let the dialog's own buttons decide).
struct Step {
  Kind kind = Kind::MessageBox;
  int answer = 0;
  std::string text;
  std::function<int(HWND)> act;
};

// A script is in force from install() to uninstall(); with one, every box or dialog takes the next
// step (a missing or mismatched step is logged in errors() and the default answer is taken).
// Without one, message boxes go to standard error and take their default answer.
void install();
void uninstall();
bool installed();
void reset();  // empties the steps, the records and the errors

void answer_message_box(int id);
void answer_dialog(std::function<int(HWND)> act);
void answer_dialog(int id);
void answer_file_dialog(const std::string& path);  // empty: cancel
void answer_folder_dialog(const std::string& path);
void answer_color_dialog(COLORREF colour, bool ok = true);
void answer_font_dialog(const std::string& face, int height, bool ok = true);
void answer_popup_menu(UINT command);  // 0: dismissed
void push(Step step);

size_t pending();
std::vector<Record> records();
std::vector<std::string> errors();
int beeps();

// For the facilities that show things: takes the next step for this kind, if the script has one.
std::optional<Step> take(Kind kind, const Record& about);
void record(const Record& shown);
void note_error(const std::string& error);
void note_beep();

// A person at a real display: without a script, take() asks this handler, which shows the thing
// for real and waits for the answer (nullopt: nobody to ask, the default is taken).
using Person = std::function<std::optional<Step>(Kind kind, const Record& about)>;
void set_person(Person person);

// Installs an empty script for a test's scope and removes it afterwards.
class ScopedScript {
 public:
  ScopedScript();
  ~ScopedScript();
  ScopedScript(const ScopedScript&) = delete;
  ScopedScript& operator=(const ScopedScript&) = delete;
};

}  // namespace uihost
