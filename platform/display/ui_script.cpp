// The UI script reader: one answer per line, turned into the UI host's steps.
#include "platform/display/ui_script.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace display {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Number(const std::string& s, long lo, long hi, long* out) {
  if (s.empty() || s.size() > 12) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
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
  if (!Number(word, 1, 65535, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

// A control of the dialog by id: its own child, else one on a page inside it (tabbed dialogs keep
// their controls on child dialogs).
HWND ControlOf(HWND dlg, int id) {
  if (HWND c = GetDlgItem(dlg, id)) return c;
  for (HWND child : ui::children_bottom_up(dlg))
    if (HWND c = ControlOf(child, id)) return c;
  return nullptr;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

bool ParseUiScript(const std::string& text, std::vector<uihost::Step>* steps, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  std::vector<std::pair<int, std::string>> sets;  // for the next dialog
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find_first_of(" \t");
    std::string word = Lower(line.substr(0, space)), rest = space == std::string::npos ? "" : Trim(line.substr(space));
    uihost::Step step;
    if (word == "box") {
      step.kind = uihost::Kind::MessageBox;
      if (!Answer(rest, &step.answer)) return fail("\"" + rest + "\" is no button");
    } else if (word == "set") {
      size_t sp = rest.find_first_of(" \t");
      long id = 0;
      if (!Number(rest.substr(0, sp), 0, 65535, &id)) return fail("set needs a control id and a text");
      sets.emplace_back(static_cast<int>(id), sp == std::string::npos ? "" : Trim(rest.substr(sp)));
      continue;
    } else if (word == "dialog") {
      step.kind = uihost::Kind::Dialog;
      int id = 0;
      if (!Answer(rest, &id)) return fail("\"" + rest + "\" is no button");
      step.answer = id;
      step.act = [fills = std::move(sets), id](HWND dlg) {
        for (const auto& [control, value] : fills) SetWindowText(ControlOf(dlg, control), value.c_str());
        return id;
      };
      sets.clear();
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
        parts >> r >> g >> b >> more;
        if (!more.empty() || !Number(r, 0, 255, &rv) || !Number(g, 0, 255, &gv) || !Number(b, 0, 255, &bv))
          return fail("colour needs red, green and blue from 0 to 255");
        step.answer = 1;
        step.text = std::to_string(RGB(rv, gv, bv));
      }
    } else if (word == "font") {
      step.kind = uihost::Kind::FontDialog;
      if (Lower(rest) == "cancel") {
        step.answer = 0;
      } else {
        size_t sp = rest.find_last_of(" \t");
        long height = 0;
        if (sp == std::string::npos || !Number(rest.substr(sp + 1), 1, 1000, &height))
          return fail("font needs a face and a height");
        step.answer = static_cast<int>(height);
        step.text = Trim(rest.substr(0, sp));
      }
    } else if (word == "menu") {
      step.kind = uihost::Kind::PopupMenu;
      long id = 0;
      if (!Number(rest, 0, 65535, &id)) return fail("menu needs a command id (0 dismisses)");
      step.answer = static_cast<int>(id);
    } else {
      return fail("unknown answer \"" + word + "\"");
    }
    if (steps) steps->push_back(std::move(step));
  }
  if (!sets.empty()) return fail("set lines without a dialog after them");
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
  std::string why;
  if (!ParseUiScript(all.str(), &steps, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  uihost::install();
  for (auto& s : steps) uihost::push(std::move(s));
  return true;
}

}  // namespace display
