// The rich-edit control ("RichEdit20A") as the tool set shows text with it: multi-line, word-wrapped text
// in the control's font over a background colour that can be set; read-only when asked.
#pragma once

#include "platform/ui/controls.h"

#define RICHEDIT_CLASSA "RichEdit20A"
#define RICHEDIT_CLASS RICHEDIT_CLASSA

constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;

// The DrawText format the control lays its text out with, so a caller can measure the height a text needs.
constexpr UINT kRichEditTextFormat = 0x00000010 /* DT_WORDBREAK */ | 0x00000800 /* DT_NOPREFIX */;
