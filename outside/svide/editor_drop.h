// The drop protocol between the wizard's state pages and the shell's script editor: the page
// publishes the dragged text ("\t" + name + "\0") in a named page-file mapping, sends 2029 with
// wParam 0 to ask the editor whether it takes a drop (answer 1) and posts 2029 with wParam 1 to
// drop. lParam of the drop names the mapping: 0 the input-action page's, 1 the output-state page's.
#pragma once

#include "platform/core/wintypes.h"

constexpr UINT WM_EDITOR_DROP = 2029;

inline constexpr const char* kEditorDropMappingNames[] = {
    "MAINEDIT_{7C1E5A02-3B9D-4F6A-9E21-5D8C0B4A7F13}",
    "MAINEDIT_{7C1E5A02-3B9D-4F6A-9E21-5D8C0B4A7F14}",
};
