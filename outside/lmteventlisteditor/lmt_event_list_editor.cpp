// Stand-in of the outside event-list editor: "--evtfile=<file> --sr=<rate>" edits a user-event text file.
// The edits a user would make come from $LMTEVENTLISTEDITOR_EDIT, separated by ";":
//   add:<position>,<main>,<sub>   a new event        delete:<position>   removes the events there
//   shiftms:<ms>                  moves every event by ms at the rate   clear   removes every event
// Without edits the file is left as it is; with edits it is rewritten with the events in position order
// (remarks and silence lines kept). Every run is appended to $LMTEVENTLISTEDITOR_LOG.
// "--version" prints the version. Exit codes: 0 done, 1 bad command line, 2 unreadable file, 3 the file could not be
// written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/lmteventlisteditor/event_list.h"

namespace {

void Log(const std::string& line) {
  const char* path = std::getenv("LMTEVENTLISTEDITOR_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("LMTEventListEditor 1.0 (event-list editor stand-in of the Sarvek tool set)\n");
    return 0;
  }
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
  std::ostringstream bytes;
  bytes << in.rdbuf();
  in.close();
  evlist::EventList list = evlist::ReadEventList(bytes.str());

  const char* script = std::getenv("LMTEVENTLISTEDITOR_EDIT");
  const int edits = script && *script ? evlist::ApplyEdits(list, script, rate) : 0;
  if (edits) {
    const std::string text = evlist::EventListText(list);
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
  Log("edit " + file + " sr=" + std::to_string(rate) + " events=" + std::to_string(list.events.size()) +
      " edits=" + std::to_string(edits));
  return 0;
}
