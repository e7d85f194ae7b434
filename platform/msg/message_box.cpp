// Message boxes: answered by the UI host script in tests, written to standard error otherwise.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/msg/msg.h"

namespace {

// Turns a message box request into a record, picks an answer without showing anything, and returns
// the chosen button's id. The default button answers unless a scripted step names another valid
// one. Without a script step and with no UI host installed, the box is also written to standard
// error.
const char* icon_name(UINT icon) {
  switch (icon) {
    case MB_ICONHAND: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONASTERISK: return "information";
    default: return nullptr;
  }
}

// Fills two parallel lists: names[i] is the label of ids[i].
void buttons_of(UINT type, std::vector<std::string>& names, std::vector<int>& ids) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: names = {"OK", "Cancel"}; ids = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: names = {"Abort", "Retry", "Ignore"}; ids = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: names = {"Yes", "No", "Cancel"}; ids = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: names = {"Yes", "No"}; ids = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: names = {"Retry", "Cancel"}; ids = {IDRETRY, IDCANCEL}; break;
    default: names = {"OK"}; ids = {IDOK}; break;
  }
}

void write_to_stderr(const uihost::Record& r) {
  std::string out;
  const char* icon = icon_name(r.icon);
  out += "[";
  out += icon ? icon : "message";
  out += "] ";
  out += r.caption;
  out += "\n";
  out += r.text;
  out += "\n";
  for (size_t i = 0; i < r.buttons.size(); ++i) {
    if (i) out += " ";
    // The default stands in parentheses, so a yes/no box may print "(Yes) No -> Yes".
    bool def = r.button_ids[i] == r.default_answer;
    out += def ? "(" + r.buttons[i] + ")" : r.buttons[i];
  }
  out += " -> ";
  for (size_t i = 0; i < r.button_ids.size(); ++i)
    if (r.button_ids[i] == r.answer) out += r.buttons[i];
  out += "\n";
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  uihost::Record r;
  r.kind = uihost::Kind::MessageBox;
  r.owner = hWnd;
  r.caption = lpCaption ? lpCaption : "Error";
  r.text = lpText ? lpText : "";
  r.style = uType;
  r.icon = uType & MB_ICONMASK;
  buttons_of(uType, r.buttons, r.button_ids);
  // The mask leaves the button index in bits 8 to 11: MB_DEFBUTTON2 is 0x100 and gives 1, which is
  // No in a yes/no box.
  size_t def = (uType & MB_DEFMASK) >> 8;
  // An index past the last button falls back to the first.
  if (def >= r.button_ids.size()) def = 0;
  r.default_answer = r.button_ids[def];
  r.answer = r.default_answer;

  if (auto step = uihost::take(uihost::Kind::MessageBox, r)) {
    r.scripted = true;
    bool valid = false;
    for (int id : r.button_ids) valid = valid || id == step->answer;
    if (valid) {
      r.answer = step->answer;
    } else {
      // The default answer stands, and the mismatch is reported to the host.
      uihost::note_error("scripted answer " + std::to_string(step->answer) + " is not a button of message box \"" +
                         r.caption + "\"");
    }
  } else if (!uihost::installed()) {
    write_to_stderr(r);
  }
  // Recorded last, so the record holds the final answer.
  uihost::record(r);
  return r.answer;
}

BOOL MessageBeep(UINT) {
  uihost::note_beep();
  return TRUE;
}
