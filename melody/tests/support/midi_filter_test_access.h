// The tests' hold on the filter's configuration folder: a run reads the module's own folder.
#pragma once

#include <string>

#include "melody/t745x/midi_filter.h"

struct MidiFilterTestAccess {
  static void SetConfigFolder(const std::string& folder) { C_MidiFilter::s_configFolder = folder; }
};
