// The user-event text file the event-list editor stand-in rewrites: any bytes read as events and kept
// lines, edited, written and read again keep every event.
#include <cstdlib>
#include <string>

#include "outside/lmteventlisteditor/event_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  evlist::EventList list = evlist::ReadEventList(std::string(reinterpret_cast<const char*>(data), size));
  evlist::ApplyEdits(list, "add:5,1,2;shiftms:-20;shiftms:9223372036854775807;delete:0", 16000);
  const std::string text = evlist::EventListText(list);
  if (evlist::ReadEventList(text).events.size() != list.events.size()) std::abort();
  return 0;
}
