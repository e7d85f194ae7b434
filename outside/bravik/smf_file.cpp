// Standard MIDI file reading and writing for the MIDI stand-ins.
#include "outside/bravik/smf_file.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace smf {
namespace {

// A cursor over the bytes from pos up to end, so a track cannot read into the next chunk. It holds
// a reference, so the string must outlive it.
struct Reader {
  const std::string& s;
  size_t pos = 0;
  size_t end;
  Reader(const std::string& str, size_t p, size_t e) : s(str), pos(p), end(e) {}
  bool Byte(uint8_t& v) {
    if (pos >= end) return false;
    v = static_cast<uint8_t>(s[pos++]);
    return true;
  }
  // Each byte adds seven bits, high group first, and a set top bit means more follow: 0x81 0x48
  // gives (1 << 7) | 0x48 = 200.
  bool VarLen(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;  // more than four bytes
  }
};

// Does no bounds check: the caller must have made sure that four bytes exist at p. The uint8_t
// casts keep bytes above 0x7F from being sign-extended.
uint32_t Be32(const std::string& s, size_t p) {
  return (uint32_t(uint8_t(s[p])) << 24) | (uint32_t(uint8_t(s[p + 1])) << 16) | (uint32_t(uint8_t(s[p + 2])) << 8) |
         uint32_t(uint8_t(s[p + 3]));
}
uint16_t Be16(const std::string& s, size_t p) { return uint16_t((uint8_t(s[p]) << 8) | uint8_t(s[p + 1])); }

void PutBe32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
}
void PutBe16(std::string& s, uint16_t v) {
  s += char(v >> 8);
  s += char(v & 0xFF);
}
// Collects the groups low first and emits them backwards: 200 is stored as 0x48, 0x81 and written
// as 0x81 0x48.
void PutVarLen(std::string& s, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while ((v >>= 7) && n < 5) buf[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n--) s += char(buf[n]);
}

int DataBytes(uint8_t status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 1;
    default:
      return 2;
  }
}

// Turns delta times into absolute ticks and stops at the end-of-track event, ignoring chunk bytes
// after it. On failure the track may be partly filled; Parse then discards it.
bool ParseTrack(const std::string& s, size_t begin, size_t end, Track& track, std::string& error) {
  Reader r(s, begin, end);
  uint32_t tick = 0;
  uint8_t running = 0;
  while (r.pos < r.end) {
    uint32_t delta;
    if (!r.VarLen(delta)) return error = "bad delta time", false;
    tick += delta;
    uint8_t status;
    if (!r.Byte(status)) return error = "truncated event", false;
    Event e;
    e.tick = tick;
    if (status == 0xFF) {
      uint8_t type;
      uint32_t len;
      // The length is compared with the bytes left rather than added to the position, so a huge
      // value cannot overflow the check.
      if (!r.Byte(type) || !r.VarLen(len) || len > r.end - r.pos) return error = "bad meta event", false;
      if (type == 0x2F) {
        track.endTick = tick;
        return true;
      }
      // The length is left out of the stored bytes; Serialize works it out again from their count.
      e.bytes = {0xFF, type};
      e.bytes.insert(e.bytes.end(), s.begin() + long(r.pos), s.begin() + long(r.pos + len));
      r.pos += len;
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t len;
      if (!r.VarLen(len) || len > r.end - r.pos) return error = "bad system exclusive event", false;
      e.bytes = {status};
      e.bytes.insert(e.bytes.end(), s.begin() + long(r.pos), s.begin() + long(r.pos + len));
      r.pos += len;
    } else {
      uint8_t first;
      if (status & 0x80) {
        running = status;
        if (!r.Byte(first)) return error = "truncated channel event", false;
      } else {
        if (!running) return error = "data byte without a status", false;
        // With running status the byte just read is already the first data byte: after 90 3C 40, a
        // following 3E 40 is stored as 90 3E 40.
        first = status;
        status = running;
      }
      e.bytes = {status, first};
      if (DataBytes(status) == 2) {
        uint8_t second;
        if (!r.Byte(second)) return error = "truncated channel event", false;
        e.bytes.push_back(second);
      }
    }
    track.events.push_back(std::move(e));
  }
  track.endTick = tick;  // a track without its end event ends at its last event
  return true;
}

// The tempo changes of all tracks in tick order.
std::map<uint32_t, uint32_t> TempoMap(const File& file) {
  // Keyed by tick, so changes come out in order whichever track holds them; on the same tick the
  // one read last wins.
  std::map<uint32_t, uint32_t> tempos;
  for (const auto& t : file.tracks)
    for (const auto& e : t.events)
      if (e.IsMeta(0x51) && e.bytes.size() == 5)
        tempos[e.tick] = (uint32_t(e.bytes[2]) << 16) | (uint32_t(e.bytes[3]) << 8) | e.bytes[4];
  return tempos;
}
}  // namespace

bool Parse(const std::string& s, File& out, std::string& error) {
  // Clears results of an earlier parse. After a failure, out may still hold the header and the
  // tracks read so far.
  out = File();
  if (s.size() < 14 || s.compare(0, 4, "MThd") != 0) return error = "not a MIDI file", false;
  const uint32_t headerLen = Be32(s, 4);
  // The size test above guarantees at least 14 bytes, so the subtraction cannot wrap. Headers
  // longer than six bytes are accepted and their extra bytes skipped.
  if (headerLen < 6 || headerLen > s.size() - 8) return error = "bad header", false;
  out.format = Be16(s, 8);
  const uint16_t count = Be16(s, 10);
  out.division = Be16(s, 12);
  if (out.format > 2) return error = "unknown format", false;
  // The time conversions divide by the division, so zero must not get through.
  if (out.division == 0 || (out.division & 0x8000)) return error = "unsupported time division", false;
  size_t pos = 8 + headerLen;
  for (uint16_t i = 0; i < count; ++i) {
    if (s.size() - pos < 8) return error = "missing track", false;
    const uint32_t len = Be32(s, pos + 4);
    if (len > s.size() - pos - 8) return error = "truncated track", false;
    if (s.compare(pos, 4, "MTrk") == 0) {
      Track t;
      if (!ParseTrack(s, pos + 8, pos + 8 + len, t, error)) return false;
      out.tracks.push_back(std::move(t));
    } else {
      // At i = 0 this wraps to 65535 and the loop's increment brings it back to 0, which is well
      // defined for unsigned values.
      --i;  // an unknown chunk is skipped and does not count as a track
    }
    pos += 8 + len;
  }
  return true;
}

bool Load(const std::string& path, File& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot open " + path, false;
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), out, error);
}

// Events must be in tick order, since each delta is the unsigned difference from the previous
// tick. Channel events are written with their full status byte, so running status in the source is
// not reproduced.
std::string Serialize(const File& file) {
  std::string out = "MThd";
  PutBe32(out, 6);
  PutBe16(out, file.format);
  PutBe16(out, uint16_t(file.tracks.size()));
  PutBe16(out, file.division);
  for (const auto& t : file.tracks) {
    std::string body;
    uint32_t tick = 0;
    for (const auto& e : t.events) {
      PutVarLen(body, e.tick - tick);
      tick = e.tick;
      if (e.bytes.empty()) continue;
      if (e.bytes[0] == 0xFF && e.bytes.size() >= 2) {
        body += char(0xFF);
        body += char(e.bytes[1]);
        PutVarLen(body, uint32_t(e.bytes.size() - 2));
        body.append(e.bytes.begin() + 2, e.bytes.end());
      } else if (e.bytes[0] == 0xF0 || e.bytes[0] == 0xF7) {
        body += char(e.bytes[0]);
        PutVarLen(body, uint32_t(e.bytes.size() - 1));
        body.append(e.bytes.begin() + 1, e.bytes.end());
      } else {
        body.append(e.bytes.begin(), e.bytes.end());
      }
    }
    // An end tick before the last event is raised to that event, which keeps the delta from
    // wrapping.
    PutVarLen(body, std::max(t.endTick, tick) - tick);
    body += "\xFF\x2F";
    body += char(0);
    out += "MTrk";
    PutBe32(out, uint32_t(body.size()));
    out += body;
  }
  return out;
}

bool Save(const std::string& path, const File& file) {
  const std::string bytes = Serialize(file);
  // The process id keeps two processes saving to the same path from sharing a temporary file.
  const std::string temp = path + ".part" + std::to_string(getpid());
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    if (!o) return false;
    o.write(bytes.data(), std::streamsize(bytes.size()));
    o.flush();
    if (!o) {
      o.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Adds up the time of each tempo span before the tick. With division 480, 500000 us until tick 960
// and 250000 after, tick 1440 gives 1000 + 250 = 1250 ms.
double TickToMs(const File& file, uint32_t tick) {
  const auto tempos = TempoMap(file);
  double ms = 0;
  uint32_t at = 0, tempo = 500000;
  for (const auto& [t, value] : tempos) {
    if (t >= tick) break;
    ms += double(t - at) * tempo / 1000.0 / file.division;
    at = t;
    tempo = value;
  }
  return ms + double(tick - at) * tempo / 1000.0 / file.division;
}

// The inverse walk of TickToMs, rounded to the nearest tick. In the same example 1250 ms uses up
// the first 1000 ms, and the remaining 250 ms give 480 ticks, so 960 + 480 = 1440.
uint32_t MsToTick(const File& file, double ms) {
  if (ms <= 0) return 0;
  const auto tempos = TempoMap(file);
  double spent = 0;
  uint32_t at = 0, tempo = 500000;
  for (const auto& [t, value] : tempos) {
    const double span = double(t - at) * tempo / 1000.0 / file.division;
    if (spent + span > ms) break;
    spent += span;
    at = t;
    tempo = value;
  }
  return at + uint32_t(std::lround((ms - spent) * 1000.0 * file.division / tempo));
}

uint32_t LastTick(const File& file) {
  uint32_t last = 0;
  for (const auto& t : file.tracks) {
    last = std::max(last, t.endTick);
    if (!t.events.empty()) last = std::max(last, t.events.back().tick);
  }
  return last;
}

// Checks size and tag as well as type, so other sequencer-specific events survive
// ReplaceUserEvents.
bool IsUserEvent(const Event& e) {
  return e.IsMeta(0x7F) && e.bytes.size() == 8 && e.bytes[2] == 'L' && e.bytes[3] == 'M' && e.bytes[4] == 'T';
}

std::vector<UserEvent> ReadUserEvents(const File& file) {
  std::vector<std::pair<uint32_t, UserEvent>> found;
  for (const auto& t : file.tracks)
    for (const auto& e : t.events)
      if (IsUserEvent(e)) {
        UserEvent u;
        u.timeMs = TickToMs(file, e.tick);
        u.channel = (e.bytes[5] & 0x0F) + 1;
        // High byte first: bytes 1 and 2 give 258.
        u.event = (int(e.bytes[6]) << 8) | e.bytes[7];
        found.emplace_back(e.tick, u);
      }
  // Events are gathered track by track; the stable sort keeps that order for events on the same
  // tick.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UserEvent> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

// Only user events are removed or added, so the tempo map, and with it the conversion of each
// time, stays the same throughout.
void ReplaceUserEvents(File& file, const std::vector<UserEvent>& events) {
  for (auto& t : file.tracks)
    t.events.erase(std::remove_if(t.events.begin(), t.events.end(), IsUserEvent), t.events.end());
  if (file.tracks.empty()) file.tracks.emplace_back();
  Track& first = file.tracks.front();
  for (const auto& u : events) {
    Event e;
    e.tick = MsToTick(file, u.timeMs);
    const int ev = std::clamp(u.event, 0, 0xFFFF);
    e.bytes = {0xFF, 0x7F, 'L', 'M', 'T', uint8_t((std::clamp(u.channel, 1, 16) - 1) & 0x0F), uint8_t(ev >> 8),
               uint8_t(ev & 0xFF)};
    // Inserting after the events already on that tick keeps the track sorted for Serialize and
    // keeps the list's order for equal ticks.
    auto at = std::upper_bound(first.events.begin(), first.events.end(), e.tick,
                               [](uint32_t tick, const Event& x) { return tick < x.tick; });
    first.events.insert(at, std::move(e));
  }
  // An event past the old end of the track moves the end out with it.
  if (!first.events.empty()) first.endTick = std::max(first.endTick, first.events.back().tick);
}

// Logging is best effort: an unset or empty variable, or a file that cannot be opened, is silently
// ignored.
void AppendLog(const char* variable, const std::string& line) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

}  // namespace smf
