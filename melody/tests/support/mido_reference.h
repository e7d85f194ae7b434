// mido (python3-mido) as the independent reference: fixture files it writes, event lists it reads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "melody/midi/midi_file.h"

namespace melody_test {

// One track as (delta, upper-case hex of the event bytes) pairs.
using EventList = std::vector<std::pair<uint32_t, std::string>>;

// An interpreter that has mido, empty when none does.
std::string MidoPython();
// Runs the suite's mido tool with the arguments; true when it exits with 0.
bool RunMido(const std::vector<std::string>& args);
// mido's view of a file ("dump") or of its merge into one track ("mergedump").
std::vector<EventList> MidoEvents(const std::string& command, const std::string& path);
// A note event as mido plays the file: note-on (velocity above 0) or note-off, at seconds from the start.
struct NoteTime {
  bool on = false;
  int channel = 0;
  int note = 0;
  double seconds = 0;
};
std::vector<NoteTime> MidoNoteTimes(const std::string& path);
// Our model's view of a loaded file, system-exclusive data as the file holds it.
std::vector<EventList> ModelEvents(const C_MidiData& file);
// The list without its End of Track events (mido and the model place the last one differently).
EventList WithoutEndOfTrack(const EventList& list);

}  // namespace melody_test
