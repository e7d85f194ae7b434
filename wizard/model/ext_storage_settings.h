// The external-storage settings object that the project's external-storage information hands out
// for id 257: numbered settings read and written as numbers. It is the project's extension agent
// (its items 2, 3 and 4), so it is declared once, there.
#pragma once

#include "project/kestrul_extend_info_mgr.h"

using I_ExtStorageSettings = I_SvExtendInfoAgent;

// Settings numbers the pin model and the pin-selection checker read.
enum : int { kExtStorageKind = 2, kExtStorageEnabled = 3, kExtStoragePin = 4, kExtStorageSettingsId = 257 };
