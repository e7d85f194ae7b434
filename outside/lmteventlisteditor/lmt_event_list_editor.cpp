// Stand-in of the outside event-list editor: "--evtfile=<file> --sr=<rate>" edits a user-event text file.
// The edits a user would make come from $LMTEVENTLISTEDITOR_EDIT, separated by ";":
//   add:<position>,<main>,<sub>   a new event        delete:<position>   removes the events there
//   shiftms:<ms>                  moves every event by ms at the rate   clear   removes every event
// Without edits the file is left as it is; with edits it is rewritten with the events in position order
// (remarks and silence lines kept). Every run is appended to $LMTEVENTLISTEDITOR_LOG.
// Exit codes: 0 done, 1 bad command line, 2 unreadable file, 3 the file could not be written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Log(const std::string& line) {
  const char* path = std::getenv("LMTEVENTLISTEDITOR_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

struct UserEvent {
  long position, main, sub;
};

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// "pos,main,sub" with decimal fields; anything else is not an event line.
bool ParseEvent(const std::string& line, UserEvent& e) {
  const size_t c1 = line.find(','), c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
  if (c2 == std::string::npos) return false;
  const std::string a = Trim(line.substr(0, c1)), b = Trim(line.substr(c1 + 1, c2 - c1 - 1)),
                    c = Trim(line.substr(c2 + 1));
  if (a.empty() || b.empty() || c.empty() || a.find_first_not_of("0123456789") != std::string::npos) return false;
  e = {std::atol(a.c_str()), std::atol(b.c_str()), std::atol(c.c_str())};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  long rate = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--evtfile=", 0) == 0) file = a.substr(10);
    if (a.rfind("--sr=", 0) == 0) rate = std::atol(a.c_str() + 5);
  }
  if (file.empty() || rate <= 0) {
    std::fprintf(stderr, "usage: LMTEventListEditor --evtfile=<file> --sr=<sample rate>\n");
    return 1;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log("open " + file + " failed");
    return 2;
  }
  std::vector<std::string> kept;  // remarks, silence and other lines, in order
  std::vector<UserEvent> events;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    UserEvent e;
    if (line.rfind("//", 0) != 0 && ParseEvent(line, e))
      events.push_back(e);
    else
      kept.push_back(line);
  }
  in.close();

  const char* script = std::getenv("LMTEVENTLISTEDITOR_EDIT");
  int edits = 0;
  if (script && *script) {
    std::stringstream ss(script);
    std::string step;
    while (std::getline(ss, step, ';')) {
      step = Trim(step);
      UserEvent e;
      if (step.rfind("add:", 0) == 0 && ParseEvent(step.substr(4), e)) {
        events.push_back(e);
      } else if (step.rfind("delete:", 0) == 0) {
        const long at = std::atol(step.c_str() + 7);
        events.erase(std::remove_if(events.begin(), events.end(), [at](const UserEvent& x) { return x.position == at; }),
                     events.end());
      } else if (step.rfind("shiftms:", 0) == 0) {
        const long by = std::atol(step.c_str() + 8) * rate / 1000;
        for (auto& x : events) x.position = std::max(0L, x.position + by);
      } else if (step == "clear") {
        events.clear();
      } else {
        continue;
      }
      ++edits;
    }
  }
  if (edits) {
    std::stable_sort(events.begin(), events.end(),
                     [](const UserEvent& a, const UserEvent& b) { return a.position < b.position; });
    std::string text;
    size_t k = 0;
    // Header remarks and the empty line behind them first, then the events, then the rest.
    while (k < kept.size() && (kept[k].rfind("//", 0) == 0 || kept[k].empty())) text += kept[k++] + "\r\n";
    for (const auto& e : events)
      text += std::to_string(e.position) + "," + std::to_string(e.main) + "," + std::to_string(e.sub) + "\r\n";
    for (; k < kept.size(); ++k)
      if (!kept[k].empty()) text += kept[k] + "\r\n";
    const std::string temp = file + ".part";
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    o << text;
    o.close();
    if (!o || std::rename(temp.c_str(), file.c_str()) != 0) {
      std::remove(temp.c_str());
      Log("write " + file + " failed");
      return 3;
    }
  }
  Log("edit " + file + " sr=" + std::to_string(rate) + " events=" + std::to_string(events.size()) +
      " edits=" + std::to_string(edits));
  return 0;
}
