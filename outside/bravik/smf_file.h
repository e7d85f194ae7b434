// Standard MIDI files for the MIDI stand-ins: read into tracks of timed events, write back, tempo-map times,
// and the editor's user events, kept as sequencer-specific meta events "LMT" channel, event high, event low.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace smf {

struct Event {
  uint32_t tick = 0;           // absolute
  std::vector<uint8_t> bytes;  // full message: status and data; meta events as FF type data (no length)
  bool IsMeta(uint8_t type) const { return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == type; }
  bool IsNoteOn() const { return bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0; }
  bool IsNoteOff() const {
    return bytes.size() == 3 && ((bytes[0] & 0xF0) == 0x80 || ((bytes[0] & 0xF0) == 0x90 && bytes[2] == 0));
  }
  int Channel() const { return bytes.empty() ? 0 : (bytes[0] & 0x0F) + 1; }
};

struct Track {
  std::vector<Event> events;  // in tick order; the end-of-track event is implied and not kept
  uint32_t endTick = 0;       // tick of the end-of-track event
};

struct File {
  uint16_t format = 1;
  uint16_t division = 480;  // ticks per quarter note (SMPTE divisions are refused)
  std::vector<Track> tracks;
};

// False with a reason for anything that is not a well-formed file (every length is checked).
bool Parse(const std::string& bytes, File& out, std::string& error);
bool Load(const std::string& path, File& out, std::string& error);
std::string Serialize(const File& file);
// Writes to a temporary file beside the path and renames it over the path.
bool Save(const std::string& path, const File& file);

// Tempo map over the tempo events of every track (500000 us per quarter until the first).
double TickToMs(const File& file, uint32_t tick);
uint32_t MsToTick(const File& file, double ms);
// The latest tick of any event or track end.
uint32_t LastTick(const File& file);

// The editor's user events.
struct UserEvent {
  double timeMs = 0;
  int channel = 1;  // 1..16
  int event = 0;    // main index x 128 + sub index
};
bool IsUserEvent(const Event& e);
std::vector<UserEvent> ReadUserEvents(const File& file);
// Removes every user event and adds the given ones to the first track.
void ReplaceUserEvents(File& file, const std::vector<UserEvent>& events);

// Appends a line to the file named by the environment variable, when it is set.
void AppendLog(const char* variable, const std::string& line);

}  // namespace smf
