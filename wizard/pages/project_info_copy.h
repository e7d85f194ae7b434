// Value-by-value copies of the script-project information between project informations.
#pragma once

#include "project/synth_lib_config_copy.h"

class I_KestrulInfoMgr2;

// Overwrites the destination's counts, debounce times, volume meters, random ranges, sound settings
// and RAM sizes with the source's; with userPins also the user-defined pin assignments. Entries
// follow the source's counts, so a source with 0 keys empties the destination's key lists.
void CopyScriptProjectInfo(const char* chipName, I_KestrulInfoMgr2* source, I_KestrulInfoMgr2* sourcePart6,
                           I_KestrulInfoMgr2* destination, I_KestrulInfoMgr2* destinationPart6, int userPins);

class I_LumetraPinMapInfoMgr;

// Every pin record and the six scalar settings of the light/IO pin map; the last setter's result.
int CopyLumetraPinMap(I_LumetraPinMapInfoMgr* source, I_LumetraPinMapInfoMgr* destination);
// The synthesis-library settings the pin pages carry between projects: CopySynthLibConfig, shared
// with the builder's snapshot.
