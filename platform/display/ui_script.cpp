// The UI script reader: one answer per line, turned into the UI host's steps.
#include "platform/display/ui_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/sys/clock.h"
#include "platform/sys/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/window.h"

namespace display {

namespace {

// Turns a line-based script into two streams that stay in step: answers, pushed to the UI host as
// steps, and keys, commands and pauses, kept here in a queue behind a mutex. LoadUiScript parses
// the whole text before it changes either. Each queued item records how many of the script's
// answers come before it, and GiveScriptedInput, which handles one item per call, compares that
// with how many the host has used up. Keys then go through PostKey, which packs the typed
// character into the message's lParam, and KeyCharacter unpacks it.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Number(const std::string& s, long lo, long hi, long* out) {
  // An empty string must be refused here: strtol would return 0 with end at the terminator, and it
  // would pass as a 0 wherever lo is 0, as for a set line's id.
  if (s.empty() || s.size() > 12) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole string has to be used up, so "12x" fails with end at the x. *out is left alone on
  // failure.
  if (*end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// A button answer by name or number.
bool Answer(const std::string& word, int* out) {
  static const std::pair<const char*, int> kNames[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                                                       {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                                                       {"no", IDNO}};
  std::string w = Lower(word);
  for (const auto& [name, id] : kNames)
    if (w == name) {
      *out = id;
      return true;
    }
  long v = 0;
  // Not a known name, so a button id in decimal: "1" gives the same result as "ok", and 0 is
  // refused.
  if (!Number(word, 1, 65535, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

// A control of the dialog by id: its own child, else one on a page inside it (tabbed dialogs keep
// their controls on child dialogs).
HWND ControlOf(HWND dlg, int id, bool hiddenPages = false) {
  if (HWND c = GetDlgItem(dlg, id)) return c;
  if (hiddenPages) {
    // GetWindow walks the children whether they are shown or not, so this also reaches pages
    // behind other tabs. The search goes depth first and the first match wins.
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (HWND c = ControlOf(child, id, true)) return c;
    return nullptr;
  }
  for (HWND child : ui::children_bottom_up(dlg))
    if (HWND c = ControlOf(child, id)) return c;
  return nullptr;
}

// A row of a property grid in the dialog whose data is the id: the row the line sets when no
// control has that id.
bool ChooseGridRow(HWND dlg, int id, const std::string& value) {
  for (HWND child : ui::children_bottom_up(dlg)) {
    // The first grid that has the row decides the result: if it refuses the text, no further grid
    // is tried.
    if (ui::PropertyGrid* grid = ui::property_grid(child))
      if (ui::GridProperty* row = grid->FindItemByData(static_cast<DWORD_PTR>(id))) return grid->ChooseValue(row, value);
    if (ChooseGridRow(child, id, value)) return true;
  }
  return false;
}

// A control to fill or press: on the page shown first, else on a page of another tab (as after its
// tab's click).
HWND ControlOnAPage(HWND dlg, int id) {
  // Two passes, so that when two pages use the same id the control on the shown page wins.
  HWND b = ControlOf(dlg, id);
  return b ? b : ControlOf(dlg, id, true);
}

// A key by xdotool's name (letters and digits stand for themselves); false when unknown.
bool KeyByName(const std::string& name, UINT* vk, int* ch) {
  static const struct {
    const char* name;
    UINT vk;
    int ch;
  } kKeys[] = {{"space", VK_SPACE, ' '},   {"return", VK_RETURN, '\r'},
               {"enter", VK_RETURN, '\r'}, {"tab", VK_TAB, 9},
               {"escape", VK_ESCAPE, 27},  {"esc", VK_ESCAPE, 27},
               {"backspace", VK_BACK, 8},  {"delete", VK_DELETE, 0},
               {"insert", VK_INSERT, 0},   {"home", VK_HOME, 0},
               {"end", VK_END, 0},         {"left", VK_LEFT, 0},
               {"right", VK_RIGHT, 0},     {"up", VK_UP, 0},
               {"down", VK_DOWN, 0},       {"prior", VK_PRIOR, 0},
               {"page_up", VK_PRIOR, 0},   {"next", VK_NEXT, 0},
               {"page_down", VK_NEXT, 0},  {"minus", 0xBD, '-'},
               {"period", 0xBE, '.'},      {"comma", 0xBC, ','}};
  std::string n = Lower(name);
  // The virtual key of a letter or digit is its upper-case ASCII code, while the character stays
  // lower case: "S" alone gives key 'S' and types 's'. KeyStrokes applies Shift and Ctrl to it
  // afterwards.
  if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0]))) {
    *vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(n[0])));
    *ch = n[0];
    return true;
  }
  long f = 0;
  // A plain "f" was taken as a letter above. "f5" gives VK_F1 + 4; "f13" is out of range, falls
  // through to the table and is unknown.
  if (n.size() >= 2 && n[0] == 'f' && Number(n.substr(1), 1, 12, &f)) {
    *vk = VK_F1 + static_cast<UINT>(f - 1);
    *ch = 0;
    return true;
  }
  for (const auto& k : kKeys)
    if (n == k.name) {
      *vk = k.vk;
      *ch = k.ch;
      return true;
    }
  return false;
}

// "ctrl+shift+s" as its strokes: the modifiers go down, the key goes down and up, the modifiers
// come up in the reverse order.
bool KeyStrokes(const std::string& keys, size_t after, std::vector<Input>* out) {
  std::vector<std::string> parts;
  std::stringstream in(keys);
  std::string part;
  while (std::getline(in, part, '+')) parts.push_back(sys::Trimmed(part));
  // "ctrl++" splits into "ctrl" and an empty last part and is refused here; the plus sign cannot
  // be named as a key.
  if (parts.empty() || parts.back().empty()) return false;
  bool shift = false, ctrl = false, alt = false;
  std::vector<UINT> held;
  // Every part but the last must be a modifier. Nothing is added to *out until the whole line has
  // been accepted.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string m = Lower(parts[i]);
    bool* flag = m == "ctrl" || m == "control" ? &ctrl : m == "shift" ? &shift : m == "alt" ? &alt : nullptr;
    if (!flag || *flag) return false;  // unknown, or named twice
    *flag = true;
    held.push_back(flag == &ctrl ? VK_CONTROL : flag == &shift ? VK_SHIFT : VK_MENU);
  }
  UINT vk = 0;
  int ch = 0;
  if (!KeyByName(parts.back(), &vk, &ch)) return false;
  // Ctrl with a letter types a control character: for "ctrl+s" that is 1 + 18 = 19. Ctrl is tested
  // first, so "ctrl+shift+s" gives 19 too.
  if (ch >= 'a' && ch <= 'z' && ctrl)
    ch = 1 + (ch - 'a');
  else if (ch >= 'a' && ch <= 'z' && shift)
    ch = std::toupper(ch);
  // Without an output list the call only checks the spelling.
  if (!out) return true;
  auto stroke = [&](UINT key, bool down, int c) {
    Input s;
    s.after = after;
    s.key = key;
    s.down = down;
    // Tells PostKey to use the WM_SYSKEY messages for what is pressed while Alt is held; Alt's own
    // strokes are left out.
    s.alt = alt && key != VK_MENU;
    s.ch = c;
    out->push_back(s);
  };
  // "ctrl+s" becomes four strokes: Ctrl down, S down carrying 19, S up, Ctrl up. All share the
  // same after count, and only the key's down stroke carries a character.
  for (UINT m : held) stroke(m, true, 0);
  stroke(vk, true, ch);
  stroke(vk, false, 0);
  for (auto it = held.rbegin(); it != held.rend(); ++it) stroke(*it, false, 0);
  return true;
}

// The loaded script's input, and how many answers it was loaded with.
struct Loaded {
  // Guards all the fields below.
  std::mutex m;
  std::deque<Input> input;
  // The host's pending answers at load time plus the script's own; GiveScriptedInput subtracts
  // what is still pending to learn how many were taken.
  size_t answers = 0;
  bool pausing = false;  // the front is a pause that has begun
  // In GetTickCount64 milliseconds; it has meaning only while pausing is true.
  ULONGLONG pause_end = 0;
};

// Allocated once and never deleted, so it stays usable while static objects are being destroyed at
// exit.
Loaded& loaded() {
  static auto* l = new Loaded;
  return *l;
}

// Key messages carry their character in the scan-code bits, marked by bit 28.
constexpr LPARAM kCharMark = LPARAM{1} << 28;

}  // namespace

// Each line either makes a step, adds to the sets and presses held for the next dialog line, or
// appends input. steps, error and input may each be null. On failure the vectors keep what earlier
// lines added, so a caller should discard them.
bool ParseUiScript(const std::string& text, std::vector<uihost::Step>* steps, std::string* error,
                   std::vector<Input>* input) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  size_t answers = 0;                             // answers read so far: the input after them waits for them
  std::vector<std::pair<int, std::string>> sets;  // for the next dialog
  std::vector<int> presses;                       // buttons of the next dialog, pressed after the sets
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error matches the text file.
    ++number;
    line = sys::Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find_first_of(" \t");
    std::string word = Lower(line.substr(0, space)),
                rest = space == std::string::npos ? "" : sys::Trimmed(line.substr(space));
    // Held sets and presses may not be followed by input lines, but other answers, such as a box,
    // may stand before their dialog line.
    if ((word == "key" || word == "wait" || word == "command") && (!sets.empty() || !presses.empty()))
      return fail(std::string(sets.empty() ? "press" : "set") + " lines must be followed by their dialog line");
    uihost::Step step;
    if (word == "box") {
      step.kind = uihost::Kind::MessageBox;
      if (!Answer(rest, &step.answer)) return fail("\"" + rest + "\" is no button");
    } else if (word == "set") {
      size_t sp = rest.find_first_of(" \t");
      long id = 0;
      if (!Number(rest.substr(0, sp), 0, 65535, &id)) return fail("set needs a control id and a text");
      sets.emplace_back(static_cast<int>(id), sp == std::string::npos ? "" : sys::Trimmed(rest.substr(sp)));
      continue;
    } else if (word == "press") {
      long id = 0;
      if (!Number(rest, 1, 65535, &id)) return fail("press needs a control id");
      presses.push_back(static_cast<int>(id));
      continue;
    } else if (word == "dialog") {
      step.kind = uihost::Kind::Dialog;
      int id = 0;
      if (!Answer(rest, &id)) return fail("\"" + rest + "\" is no button");
      step.answer = id;
      // The held lines move into the closure, which runs later with the dialog's window. Sets are
      // applied first, then presses, then the id is returned as the answer. A line that fails is
      // noted as an error and the rest still run.
      step.act = [fills = std::move(sets), buttons = std::move(presses), id](HWND dlg) {
        for (const auto& [control, value] : fills) {
          if (HWND c = ControlOnAPage(dlg, control))
            SetWindowText(c, value.c_str());
          else if (!ChooseGridRow(dlg, control, value))
            uihost::note_error("set " + std::to_string(control) + " " + value +
                               ": no control of that id, nor a grid row that takes the text");
        }
        // A button's click, as on its page; what it opens takes the script's next answers.
        for (int control : buttons) {
          HWND b = ControlOnAPage(dlg, control);
          if (!b || !IsWindowEnabled(b)) {
            uihost::note_error("press " + std::to_string(control) + ": no enabled control of that id");
            continue;
          }
          // Sent rather than posted, so the handler has finished before the next press or the
          // dialog's answer. It goes to the button's parent, which may be a tab page rather than
          // the dialog itself.
          SendMessage(GetParent(b), WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(b));
        }
        return id;
      };
      // A moved-from vector has no guaranteed content, so both are emptied before the next
      // dialog's lines are collected.
      sets.clear();
      presses.clear();
    } else if (word == "file" || word == "folder") {
      step.kind = word == "file" ? uihost::Kind::FileDialog : uihost::Kind::FolderDialog;
      step.answer = rest.empty() ? 0 : 1;
      step.text = rest;
    } else if (word == "colour" || word == "color") {
      step.kind = uihost::Kind::ColorDialog;
      if (Lower(rest) == "cancel") {
        step.answer = 0;
      } else {
        std::istringstream parts(rest);
        std::string r, g, b, more;
        long rv = 0, gv = 0, bv = 0;
        // A fourth word lands in more and is refused; a missing one leaves its string empty, which
        // Number refuses.
        parts >> r >> g >> b >> more;
        if (!more.empty() || !Number(r, 0, 255, &rv) || !Number(g, 0, 255, &gv) || !Number(b, 0, 255, &bv))
          return fail("colour needs red, green and blue from 0 to 255");
        step.answer = 1;
        // The colour travels as a decimal COLORREF with red in the low byte: "10 20 30" becomes 10
        // + 20 * 256 + 30 * 65536 = 1971210.
        step.text = std::to_string(RGB(rv, gv, bv));
      }
    } else if (word == "font") {
      step.kind = uihost::Kind::FontDialog;
      if (Lower(rest) == "cancel") {
        step.answer = 0;
      } else {
        // Split at the last blank because a face name may contain blanks: "Courier New 12" gives
        // "Courier New" and 12.
        size_t sp = rest.find_last_of(" \t");
        long height = 0;
        if (sp == std::string::npos || !Number(rest.substr(sp + 1), 1, 1000, &height))
          return fail("font needs a face and a height");
        step.answer = static_cast<int>(height);
        step.text = sys::Trimmed(rest.substr(0, sp));
      }
    } else if (word == "menu") {
      step.kind = uihost::Kind::PopupMenu;
      long id = 0;
      if (!Number(rest, 0, 65535, &id)) return fail("menu needs a command id (0 dismisses)");
      step.answer = static_cast<int>(id);
    } else if (word == "key") {
      if (!KeyStrokes(rest, answers, input)) return fail("\"" + rest + "\" is no key");
      continue;
    } else if (word == "wait") {
      long ms = 0;
      if (!Number(rest, 1, 600000, &ms)) return fail("wait needs milliseconds (1 to 600000)");
      if (input) {
        Input pause;
        pause.after = answers;
        pause.wait_ms = static_cast<int>(ms);
        input->push_back(pause);
      }
      continue;
    } else if (word == "command") {
      long id = 0;
      if (!Number(rest, 1, 65535, &id)) return fail("command needs a command id");
      if (input) {
        Input c;
        c.after = answers;
        c.command = static_cast<UINT>(id);
        input->push_back(c);
      }
      continue;
    } else {
      return fail("unknown answer \"" + word + "\"");
    }
    // Only lines that made a step get here. In "box ok", "key space", "dialog ok" the key's after
    // is 1, so it waits for the box but not for the dialog.
    ++answers;
    if (steps) steps->push_back(std::move(step));
  }
  if (!sets.empty() || !presses.empty())
    return fail(std::string(sets.empty() ? "press" : "set") + " lines without a dialog after them");
  return true;
}

bool LoadUiScript(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the UI script " + path;
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  std::vector<uihost::Step> steps;
  std::vector<Input> input;
  std::string why;
  // Parsed into local lists first, so a bad script leaves the host and any input loaded earlier as
  // they were.
  if (!ParseUiScript(all.str(), &steps, &why, &input)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  uihost::install();
  {
    std::lock_guard<std::mutex> g(loaded().m);
    loaded().answers = uihost::pending() + steps.size();
    loaded().input.assign(input.begin(), input.end());
    loaded().pausing = false;
  }
  for (auto& s : steps) uihost::push(std::move(s));
  return true;
}

// A pause counts as input until it has ended.
bool HasScriptedInput() {
  std::lock_guard<std::mutex> g(loaded().m);
  return !loaded().input.empty();
}

bool GiveScriptedInput() {
  Input next;
  {
    std::lock_guard<std::mutex> g(loaded().m);
    Loaded& l = loaded();
    if (l.input.empty()) return false;
    // With 3 answers loaded and 2 still pending, 1 has been taken. The min keeps the unsigned
    // subtraction from wrapping when the host holds more than were counted at load.
    const size_t taken = l.answers - std::min(l.answers, uihost::pending());
    // Only the front is looked at, so an item that is not due holds back everything behind it.
    if (taken < l.input.front().after) return false;
    if (l.input.front().wait_ms) {
      // A pause begins when it is due and ends, giving nothing, once its time has passed.
      const ULONGLONG now = GetTickCount64();
      // The first call that finds the pause due starts its clock: a wait of 500 first seen at tick
      // 10000 ends at 10500. Until then the item stays at the front and calls return false.
      if (!l.pausing) {
        l.pausing = true;
        l.pause_end = now + static_cast<ULONGLONG>(l.input.front().wait_ms);
      }
      if (now < l.pause_end) return false;
      l.pausing = false;
      l.input.pop_front();
      return true;
    }
    next = l.input.front();
    l.input.pop_front();
  }
  // The item was copied out, so the lock is no longer held while messages are posted. Command ids
  // start at 1, which leaves 0 to mean a key.
  if (next.command) {
    HWND active = GetActiveWindow();
    if (!active) return false;
    PostMessage(active, WM_COMMAND, MAKEWPARAM(next.command, 0), 0);
  } else {
    PostKey(next.key, next.down, next.alt, next.ch);
  }
  return true;
}

void PostKey(UINT vk, bool down, bool alt, int ch, HWND fallback) {
  // A key going down while already down is a key repeat: bit 30 says so, as on Windows.
  const bool repeat = down && (GetKeyState(static_cast<int>(vk)) & 0x8000) != 0;
  // Must follow the repeat test, which would otherwise find every pressed key already down. The
  // state changes even when no window is there to take the message.
  ui::set_key_state(static_cast<int>(vk), down);
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) target = fallback;
  if (!target) return;
  UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  // The low word is the repeat count 1 and bits 16 to 23 hold the character: 's' (0x73) going down
  // gives 0x10730001.
  LPARAM l = 1 | kCharMark | (static_cast<LPARAM>(ch & 0xFF) << 16);
  // A release sets bits 30 and 31, the key was down and is now going up, as in Windows key
  // messages.
  if (!down) l |= static_cast<LPARAM>(0xC0000000u);
  if (repeat) l |= static_cast<LPARAM>(0x40000000u);
  PostMessage(target, message, vk, l);
}

int KeyCharacter(const MSG& m) {
  // Without the mark, bits 16 to 23 are an ordinary scan code and must not be read as a character.
  if (!(m.lParam & kCharMark)) return 0;
  int ch = static_cast<int>((m.lParam >> 16) & 0xFF);
  return ch ? ch : -1;
}

}  // namespace display
