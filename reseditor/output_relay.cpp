// Output relay rules.
#include "reseditor/output_relay.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/messages.h"

// Decides whether an output record is passed on. Records from a .uid source are rewritten in
// place: leading blanks and the first bracketed part go, errors are made to start with "Error",
// and source and value are cleared. Other records only get their strings terminated before the "
// UID " test.
bool CleanRelayedRecord(tagOutputRecord* record) {
  if (!record) return false;
  record->source[sizeof record->source - 1] = 0;
  record->text[sizeof record->text - 1] = 0;
  std::string source = record->source, text = record->text;
  bool fromUid = source.size() >= 4 && strcasecmp(source.c_str() + source.size() - 4, ".uid") == 0;
  if (!fromUid) return text.find(" UID ") == std::string::npos;
  // "Error:Error 5" becomes "Error 5", which needs no new prefix below.
  size_t first = text.find("Error:");
  if (first != std::string::npos && text.find("Error ", first + 6) != std::string::npos)
    for (size_t at; (at = text.find("Error:")) != std::string::npos;) text.erase(at, 6);
  size_t start = text.find_first_not_of(" \t\r\n");
  text.erase(0, start == std::string::npos ? text.size() : start);
  if (record->kind == kOutputError && strncasecmp(text.c_str(), "Error", 5) != 0) text.insert(0, "Error:");
  size_t open = text.find('(');
  if (open != std::string::npos) {
    size_t close = text.find(')', open);
    if (close != std::string::npos) text.erase(open, close - open + 1);
  }
  std::snprintf(record->text, sizeof record->text, "%.255s", text.c_str());
  record->source[0] = 0;
  record->value = 0;
  // The final tests look at the text as stored, after the cut to 255 characters.
  text = record->text;
  return text.find(" UID ") == std::string::npos &&
         text.find("Can't recognized equation or equation syntax error.") == std::string::npos;
}
