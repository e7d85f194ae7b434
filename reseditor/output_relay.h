// The relay of the resource manager's output records to the shell: records of a .uid import are
// cleaned, and records about UID details are dropped.
#pragma once

struct tagOutputRecord;

// Cleans the record in place; false when it is to be dropped.
bool CleanRelayedRecord(tagOutputRecord* record);
