// The generators' tables in the project's "UserSettings.cfg": state sections, entry sections, the generate flag.
#pragma once

#include <string>
#include <vector>

#include "wizard/model/gen_records.h"

namespace user_settings {

// Sections prefix_State_0 .. of the states, then removes section prefix_State_<count>.
bool SaveStates(const std::string& path, const std::string& prefix, std::vector<StateInfo>& states);
// Replaces the table with the states stored from section 0 up to the first without a name; true when
// any was read.
bool LoadStates(const std::string& path, const std::string& prefix, std::vector<StateInfo>& states);
// Sections prefix_0 .. of the entries, then removes the first unused section; the AND of the writes.
bool SaveEntries(const std::string& path, const std::string& prefix, EntryMap& entries);
// Adds the entries stored from section 0 up to the first incomplete one (replacing entries with the
// same key); true when the map is then not empty.
bool LoadEntries(const std::string& path, const std::string& prefix, EntryMap& entries);
bool ReadGenerateFlag(const std::string& path, const std::string& prefix, int& out);
bool WriteGenerateFlag(const std::string& path, const std::string& prefix, int value);

}  // namespace user_settings
