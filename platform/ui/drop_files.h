// Dropped files: a window that accepts files (WS_EX_ACCEPTFILES) gets WM_DROPFILES with a drop
// handle that lists the paths; the receiver reads them with DragQueryFile and ends with DragFinish.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"

typedef struct HDROP__* HDROP;

void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// Index 0xFFFFFFFF: the number of files. A null buffer: the length of that path without its NUL.
// Otherwise copies at most cch - 1 characters with a NUL and answers the count copied.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
// The drop point in the client coordinates of the window it was dropped on; TRUE when it was
// dropped in the client area.
BOOL DragQueryPoint(HDROP hDrop, POINT* ppt);
void DragFinish(HDROP hDrop);

namespace ui {

// Drops the paths on the window at a client point as a person dragging them from the file
// manager would: the window or its nearest ancestor that accepts files gets WM_DROPFILES (sent).
// False when none accepts. A drop the receiver did not finish is freed afterwards.
bool drop_files(HWND hwnd, const std::vector<std::string>& paths, POINT client = {0, 0});

}  // namespace ui
