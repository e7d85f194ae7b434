// GetWindowsVersion: the system's version as numbers and as a display text.
#pragma once

#include "platform/core/wintypes.h"

bool GetWindowsVersion(DWORD* platformId, char* text, int textSize, DWORD* major, DWORD* minor);
