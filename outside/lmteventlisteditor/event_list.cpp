/*
 * Splits the text of a user-event file into events and other lines, edits the events by a script
 * and turns both back into text. ReadEventList fills the two lists, ApplyEdits touches just the
 * events, and EventListText sorts them and joins everything again. Nothing records where a kept
 * line stood among the events, so its place relative to them is lost on writing.
 */
#include "outside/lmteventlisteditor/event_list.h"
#include "base/path_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace evlist {

namespace {

// A decimal field; past the range of a long it stops at the limit.
long Number(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

// Positions never go below 0 nor past the largest long.
long Shifted(long position, long by) {
  // A sum of two longs overflows only when both have the same sign, so the sign of the shift tells
  // which end was passed. Position 100 shifted by -150 gives -50, which becomes 0.
  long out = 0;
  if (__builtin_add_overflow(position, by, &out)) return by > 0 ? LONG_MAX : 0;
  return std::max(0L, out);
}

}  // namespace

bool ParseEvent(const std::string& line, UserEvent& e) {
  const size_t c1 = line.find(','), c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
  if (c2 == std::string::npos) return false;
  const std::string a = cu_text::Trimmed(line.substr(0, c1)), b = cu_text::Trimmed(line.substr(c1 + 1, c2 - c1 - 1)),
                    c = cu_text::Trimmed(line.substr(c2 + 1));
  if (a.empty() || b.empty() || c.empty() || a.find_first_not_of("0123456789") != std::string::npos) return false;
  // The caller's event is written only here, after the checks have passed.
  e = {Number(a), Number(b), Number(c)};
  return true;
}

EventList ReadEventList(const std::string& bytes) {
  EventList list;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    UserEvent e;
    if (line.rfind("//", 0) != 0 && ParseEvent(line, e))
      list.events.push_back(e);
    else
      list.kept.push_back(line);
  }
  return list;
}

int ApplyEdits(EventList& list, const std::string& script, long rate) {
  std::vector<UserEvent>& events = list.events;
  std::stringstream ss(script);
  std::string step;
  int edits = 0;
  // Steps run from left to right on the result of the ones before, so a delete after a shift must
  // name the shifted position.
  while (std::getline(ss, step, ';')) {
    step = cu_text::Trimmed(step);
    UserEvent e;
    if (step.rfind("add:", 0) == 0 && ParseEvent(step.substr(4), e)) {
      events.push_back(e);
    } else if (step.rfind("delete:", 0) == 0) {
      const long at = Number(step.substr(7));
      events.erase(std::remove_if(events.begin(), events.end(), [at](const UserEvent& x) { return x.position == at; }),
                   events.end());
    } else if (step.rfind("shiftms:", 0) == 0) {
      const long ms = Number(step.substr(8));
      long by = 0;
      // Multiplying before dividing keeps the fraction: 10 ms at 44100 is 441000 / 1000 = 441
      // samples. An overflowing product stops at the limit of its own sign.
      if (__builtin_mul_overflow(ms, rate, &by)) by = (ms < 0) != (rate < 0) ? LONG_MIN : LONG_MAX;
      by /= 1000;
      for (auto& x : events) x.position = Shifted(x.position, by);
    } else if (step == "clear") {
      events.clear();
    } else {
      // Unknown steps, malformed adds and empty pieces are skipped without being counted.
      continue;
    }
    ++edits;
  }
  return edits;
}

std::string EventListText(EventList list) {
  // The list came by value, so the caller's order stays. Events sharing a position keep their
  // relative order because the sort is stable.
  std::stable_sort(list.events.begin(), list.events.end(),
                   [](const UserEvent& a, const UserEvent& b) { return a.position < b.position; });
  std::string text;
  size_t k = 0;
  const std::vector<std::string>& kept = list.kept;
  while (k < kept.size() && (kept[k].rfind("//", 0) == 0 || kept[k].empty())) text += kept[k++] + "\r\n";
  for (const auto& e : list.events)
    text += std::to_string(e.position) + "," + std::to_string(e.main) + "," + std::to_string(e.sub) + "\r\n";
  for (; k < kept.size(); ++k)
    if (!kept[k].empty()) text += kept[k] + "\r\n";
  return text;
}

}  // namespace evlist
