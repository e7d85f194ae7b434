// The user-event text file the event-list editor stand-in edits: "position,main,sub" lines among remarks
// ("//"), silence and other lines, which are kept in order.
#pragma once

#include <string>
#include <vector>

namespace evlist {

struct UserEvent {
  long position, main, sub;
};

struct EventList {
  std::vector<std::string> kept;  // remarks, silence and other lines, in order
  std::vector<UserEvent> events;
};

// "pos,main,sub" with decimal fields; anything else is not an event line.
bool ParseEvent(const std::string& line, UserEvent& e);
// The file's bytes (LF or CR LF line ends).
EventList ReadEventList(const std::string& bytes);
// Applies the edits of a script ("add:p,m,s;delete:p;shiftms:ms;clear", see the program); the number applied.
int ApplyEdits(EventList& list, const std::string& script, long rate);
// The file again: header remarks and the empty line behind them, the events in position order, the rest.
std::string EventListText(EventList list);

}  // namespace evlist
