// The UI host: scripted answers for tests and the record of everything shown.
#include "platform/msg/uihost.h"

#include <deque>
#include <mutex>
#include <utility>

namespace uihost {
namespace {

// The state of the script, shared by the whole process and guarded by one mutex. Steps are added
// at the back and taken from the front; the getters hand out copies, so callers never hold
// references into it.
struct Host {
  std::mutex mutex;
  bool installed = false;
  std::deque<Step> steps;
  std::vector<Record> records;
  std::vector<std::string> errors;
  int beeps = 0;
};

Host& host() {
  // Created on first use and never deleted, so the host stays usable while other static objects
  // are being destroyed.
  static Host* h = new Host;
  return *h;
}

}  // namespace

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::MessageBox: return "message box";
    case Kind::Dialog: return "dialog";
    case Kind::FileDialog: return "file dialog";
    case Kind::FolderDialog: return "folder dialog";
    case Kind::ColorDialog: return "colour dialog";
    case Kind::FontDialog: return "font dialog";
    case Kind::PopupMenu: return "popup menu";
  }
  // Reached only by a value outside the enum.
  return "?";
}

void install() {
  std::lock_guard<std::mutex> lock(host().mutex);
  host().installed = true;
}

void uninstall() {
  std::lock_guard<std::mutex> lock(host().mutex);
  host().installed = false;
}

bool installed() {
  std::lock_guard<std::mutex> lock(host().mutex);
  return host().installed;
}

// Leaves the installed flag alone, so a test can start over in the middle of a script. The beep
// count is cleared too.
void reset() {
  std::lock_guard<std::mutex> lock(host().mutex);
  host().steps.clear();
  host().records.clear();
  host().errors.clear();
  host().beeps = 0;
}

void push(Step step) {
  std::lock_guard<std::mutex> lock(host().mutex);
  host().steps.push_back(std::move(step));
}

void answer_message_box(int id) {
  Step s;
  s.kind = Kind::MessageBox;
  s.answer = id;
  push(std::move(s));
}

void answer_dialog(std::function<int(HWND)> act) {
  Step s;
  s.kind = Kind::Dialog;
  s.act = std::move(act);
  push(std::move(s));
}

void answer_dialog(int id) {
  Step s;
  s.kind = Kind::Dialog;
  s.answer = id;
  push(std::move(s));
}

void answer_file_dialog(const std::string& path) {
  Step s;
  s.kind = Kind::FileDialog;
  // The answer tells OK from cancel, and the path travels in text.
  s.answer = path.empty() ? 0 : 1;
  s.text = path;
  push(std::move(s));
}

void answer_folder_dialog(const std::string& path) {
  Step s;
  s.kind = Kind::FolderDialog;
  s.answer = path.empty() ? 0 : 1;
  s.text = path;
  push(std::move(s));
}

void answer_color_dialog(COLORREF colour, bool ok) {
  Step s;
  s.kind = Kind::ColorDialog;
  s.answer = ok ? 1 : 0;
  // The answer field is taken by the OK flag, so the colour goes as decimal text: RGB(255, 0, 0)
  // becomes "255".
  s.text = std::to_string(colour);
  push(std::move(s));
}

void answer_font_dialog(const std::string& face, int height, bool ok) {
  Step s;
  s.kind = Kind::FontDialog;
  // The height doubles as the OK flag, with 0 standing for cancel.
  s.answer = ok ? height : 0;
  s.text = face;
  push(std::move(s));
}

void answer_popup_menu(UINT command) {
  Step s;
  s.kind = Kind::PopupMenu;
  s.answer = static_cast<int>(command);
  push(std::move(s));
}

size_t pending() {
  std::lock_guard<std::mutex> lock(host().mutex);
  return host().steps.size();
}

std::vector<Record> records() {
  std::lock_guard<std::mutex> lock(host().mutex);
  return host().records;
}

std::vector<std::string> errors() {
  std::lock_guard<std::mutex> lock(host().mutex);
  return host().errors;
}

int beeps() {
  std::lock_guard<std::mutex> lock(host().mutex);
  return host().beeps;
}

namespace {
std::mutex& person_mutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Guarded by person_mutex(), not by the host's mutex. The handler isn't part of the script, so
// reset() and uninstall() leave it in place.
Person& person_slot() {
  static auto* p = new Person;
  return *p;
}
}  // namespace

void set_person(Person person) {
  std::lock_guard<std::mutex> g(person_mutex());
  person_slot() = std::move(person);
}

std::optional<Step> take(Kind kind, const Record& about) {
  // installed() takes the host's mutex itself, so it must be called before the lock below;
  // std::mutex can't be locked twice by one thread.
  if (!installed()) {
    Person person;
    {
      std::lock_guard<std::mutex> g(person_mutex());
      // Copied out so that the handler runs with no lock held. It may wait a long time for an
      // answer, and may call back into this host.
      person = person_slot();
    }
    return person ? person(kind, about) : std::nullopt;
  }
  std::lock_guard<std::mutex> lock(host().mutex);
  Host& h = host();
  // Checked again under the lock, as another thread may have uninstalled the script since the
  // first check.
  if (!h.installed) return std::nullopt;
  std::string what = std::string(kind_name(kind)) + " \"" + about.caption + "\"";
  if (h.steps.empty()) {
    // Written directly, because note_error() would lock the mutex already held here.
    h.errors.push_back("no scripted answer for " + what);
    return std::nullopt;
  }
  // With a menu step in front, a message box captioned Two logs: script expected a popup menu, got
  // message box "Two".
  if (h.steps.front().kind != kind) {
    // The step stays for whatever it was meant for.
    h.errors.push_back(std::string("script expected a ") + kind_name(h.steps.front().kind) + ", got " + what);
    return std::nullopt;
  }
  Step s = std::move(h.steps.front());
  h.steps.pop_front();
  return s;
}

void record(const Record& shown) {
  std::lock_guard<std::mutex> lock(host().mutex);
  host().records.push_back(shown);
}

void note_error(const std::string& error) {
  std::lock_guard<std::mutex> lock(host().mutex);
  host().errors.push_back(error);
}

void note_beep() {
  std::lock_guard<std::mutex> lock(host().mutex);
  ++host().beeps;
}

ScopedScript::ScopedScript() {
  // Emptied before it comes into force, so steps and errors from earlier use can't leak into this
  // scope.
  reset();
  install();
}

ScopedScript::~ScopedScript() {
  // The records and errors go with the scope, so a test has to read them before it ends. The flag
  // is not a count: ending an inner scope also ends the script of an outer one.
  uninstall();
  reset();
}

}  // namespace uihost
