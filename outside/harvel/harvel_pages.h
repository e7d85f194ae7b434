// The project manager stand-in's option pages: child windows of the options dialog answering message 1126.
#pragma once

#include "platform/core/wintypes.h"

namespace harvel {

// A page that answers apply (1126, wParam 0) with `applyAnswer` and accepts part changes.
HWND CreateOptionPage(HWND dialog, int id, int applyAnswer);

}  // namespace harvel
