// Loading modules and looking up their exports, with error boxes on request.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/module/module.h"

HMODULE LoadLibraryWithMessage(const char* path, const char* caption, HWND owner, int report);
FARPROC GetProcAddressWithMessage(HMODULE module, const char* name, const char* caption, HWND owner, int report);
