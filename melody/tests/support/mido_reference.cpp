// Runs the mido tool with posix_spawn and reads its event lists back.
#include "melody/tests/support/mido_reference.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "melody/tests/support/smf_builder.h"

// Starts a Python interpreter that has mido, runs the suite's tool with it and parses the text
// file the tool writes. RunMido finds the interpreter through MidoPython and waits for the exit
// code from Spawn, so the output is complete before it is read. ModelEvents puts our model's
// tracks in the same form as MidoEvents, which lets a test compare the two directly.
extern char** environ;

namespace melody_test {

namespace {

// Gives the child's exit code, or -1 when it could not be started or waited for, or was ended by a
// signal.
int Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the child's start; the list must end with a null
  // pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Tool() { return std::string(TOOLSET_SOURCE_DIR) + "/melody/tests/testdata/mido_tool.py"; }

}  // namespace

std::string MidoPython() {
  // The search runs once per process, and an empty result is kept too. The bare name is found
  // through PATH.
  static const std::string found = [] {
    for (const char* candidate : {"/usr/bin/python3", "python3"})
      if (Spawn({candidate, "-c", "import mido"}) == 0) return std::string(candidate);
    return std::string();
  }();
  return found;
}

bool RunMido(const std::vector<std::string>& args) {
  std::string python = MidoPython();
  if (python.empty()) return false;
  std::vector<std::string> argv = {python, Tool()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(argv) == 0;
}

std::vector<EventList> MidoEvents(const std::string& command, const std::string& path) {
  TempFolder folder;
  std::string out = folder.File("dump.txt");
  std::vector<EventList> tracks;
  // A failed run gives an empty list, the same as a file without tracks.
  if (!RunMido({command, path, out})) return tracks;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "track") {
      tracks.emplace_back();
      continue;
    }
    // A line such as "96 803C00" becomes the pair (96, "803C00") in the latest track; a line
    // before the first "track" is dropped.
    std::istringstream fields(line);
    uint32_t delta = 0;
    std::string hex;
    fields >> delta >> hex;
    if (!tracks.empty()) tracks.back().emplace_back(delta, hex);
  }
  return tracks;
}

std::vector<NoteTime> MidoNoteTimes(const std::string& path) {
  TempFolder folder;
  std::string out = folder.File("times.txt");
  std::vector<NoteTime> times;
  if (!RunMido({"times", path, out})) return times;
  std::ifstream in(out);
  std::string kind;
  NoteTime t;
  while (in >> kind >> t.channel >> t.note >> t.seconds) {
    // Any word other than "on" counts as a note-off.
    t.on = kind == "on";
    times.push_back(t);
  }
  return times;
}

std::vector<EventList> ModelEvents(const C_MidiData& file) {
  std::vector<EventList> tracks;
  for (int t = 0; t < file.TrackCount(); ++t) {
    I_MidiTrack* track = file.GetTrack(t);
    EventList list;
    for (int i = 0; i < track->GetEventCount(); ++i) {
      I_MidiEvent* ev = track->GetEvent(i);
      std::string hex;
      // Two hex digits and the terminating zero.
      char b[3];
      for (int k = 0; k < ev->GetDataLength(); ++k) {
        std::snprintf(b, sizeof b, "%02X", ev->GetData()[k]);
        hex += b;
      }
      list.emplace_back(ev->GetDelta(), hex);
    }
    tracks.push_back(list);
  }
  return tracks;
}

EventList WithoutEndOfTrack(const EventList& list) {
  EventList out;
  for (const auto& e : list)
    if (e.second != "FF2F00") out.push_back(e);
  return out;
}

}  // namespace melody_test
