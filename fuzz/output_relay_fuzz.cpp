// Any bytes as an output record the resource manager relays through the resource window: the
// cleaned record keeps its texts terminated.
#include <cstdlib>
#include <cstring>

#include "base/messages.h"
#include "reseditor/output_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tagOutputRecord record{};
  std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
  CleanRelayedRecord(&record);
  if (!std::memchr(record.text, 0, sizeof record.text) || !std::memchr(record.source, 0, sizeof record.source))
    std::abort();
  return 0;
}
