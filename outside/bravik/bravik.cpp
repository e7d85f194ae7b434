// Stand-in of the MIDI event tool Bravik: "-x -o<list> <mid>" lists the user events of a MIDI file as text
// ("time channel event" per line), "-w -e<list> -o<out> <mid>" writes the events of a list into a MIDI file.
// Every run is appended to the file named by $BRAVIK_LOG. "--version" prints the version. Exit codes: 0 done, 1 bad
// command line, 2 unreadable MIDI file, 3 unreadable event list, 4 the output could not be written.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/bravik/smf_file.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: Bravik -x -o<event list> <midi file>\n"
                       "       Bravik -w -e<event list> -o<midi out> <midi file>\n");
  // The value is handed on by main as the exit code for a bad command line.
  return 1;
}

// Writes the text beside the target and renames it over only after a successful flush, so a write
// that fails midway leaves an existing list untouched.
bool WriteTextAtomic(const std::string& path, const std::string& text) {
  const std::string temp = path + ".part";
  {
    // The stream lives in its own block so that it is closed before the rename.
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    if (!o) return false;
    o << text;
    // Buffered output may fail only when it is pushed out, so the state is checked again after the
    // flush.
    o.flush();
    if (!o) return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int Extract(const std::string& listPath, const std::string& midiPath) {
  smf::File file;
  std::string error;
  if (!smf::Load(midiPath, file, error)) {
    std::fprintf(stderr, "Bravik: %s: %s\n", midiPath.c_str(), error.c_str());
    smf::AppendLog("BRAVIK_LOG", "extract " + midiPath + " failed: " + error);
    return 2;
  }
  const auto events = smf::ReadUserEvents(file);
  // Both header lines start with '#', which WriteBack skips, so an extracted list can be fed back
  // unedited.
  std::string text = "# Bravik event list of " + midiPath + "\n# time(ms)\tchannel\tevent\n";
  for (const auto& u : events) {
    char line[96];
    // An event at 1.5 s on channel 2 with number 129 becomes "1500.000", "2", "129", separated by
    // tabs.
    std::snprintf(line, sizeof line, "%.3f\t%d\t%d\n", u.timeMs, u.channel, u.event);
    text += line;
  }
  if (!WriteTextAtomic(listPath, text)) {
    smf::AppendLog("BRAVIK_LOG", "extract " + midiPath + " cannot write " + listPath);
    return 4;
  }
  smf::AppendLog("BRAVIK_LOG", "extract " + midiPath + " -> " + listPath + " events=" + std::to_string(events.size()));
  return 0;
}

// The MIDI file is loaded before the list is opened, so code 2 wins when both are unreadable.
// Nothing is written until both have been read.
int WriteBack(const std::string& listPath, const std::string& outPath, const std::string& midiPath) {
  smf::File file;
  std::string error;
  if (!smf::Load(midiPath, file, error)) {
    std::fprintf(stderr, "Bravik: %s: %s\n", midiPath.c_str(), error.c_str());
    smf::AppendLog("BRAVIK_LOG", "write " + midiPath + " failed: " + error);
    return 2;
  }
  std::ifstream in(listPath);
  if (!in) {
    smf::AppendLog("BRAVIK_LOG", "write " + midiPath + " cannot read " + listPath);
    return 3;
  }
  std::vector<smf::UserEvent> events;
  std::string line;
  while (std::getline(in, line)) {
    // Lists with CRLF line ends leave a '\r' behind after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    smf::UserEvent u;
    // Lines that do not yield three numbers are dropped without failing the run; text after the
    // third number is ignored.
    if (std::sscanf(line.c_str(), "%lf %d %d", &u.timeMs, &u.channel, &u.event) != 3) continue;
    // There is no upper bound on the event here; ReplaceUserEvents clamps it to 65535.
    if (u.channel < 1 || u.channel > 16 || u.event < 0 || u.timeMs < 0) continue;
    events.push_back(u);
  }
  // An empty list is valid too: it removes the user events and adds none.
  smf::ReplaceUserEvents(file, events);
  if (!smf::Save(outPath, file)) {
    smf::AppendLog("BRAVIK_LOG", "write " + midiPath + " cannot write " + outPath);
    return 4;
  }
  smf::AppendLog("BRAVIK_LOG",
                 "write " + midiPath + " + " + listPath + " -> " + outPath + " events=" + std::to_string(events.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("Bravik 1.0 (MIDI event tool stand-in of the Sarvek tool set)\n");
    return 0;
  }
  bool extract = false, write = false;
  std::string list, out, midi;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-x")
      extract = true;
    else if (a == "-w")
      write = true;
    else if (a.rfind("-o", 0) == 0 && a.size() > 2)
      out = a.substr(2);
    else if (a.rfind("-e", 0) == 0 && a.size() > 2)
      list = a.substr(2);
    else if (!a.empty() && a[0] != '-')
      midi = a;
    else
      return Usage();
  }
  // Equal flags mean neither or both modes were given.
  if (extract == write || midi.empty() || out.empty()) return Usage();
  // The -o value names the text list here, but the new MIDI file in write mode.
  if (extract) return Extract(out, midi);
  if (list.empty()) return Usage();
  return WriteBack(list, out, midi);
}
