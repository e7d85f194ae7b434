// Shared helpers of the editor window tests: golden-image comparison and a host window.
#pragma once

#include <functional>
#include <string>

#include "platform/fw/fw.h"
#include "platform/gdi/surface.h"

namespace lmtui {

// Compares the capture with testdata/<name>.png pixel for pixel; with TOOLSET_UPDATE_GOLDEN set the
// golden image is written first. A difference writes testdata/<name>.actual.png beside it.
void ExpectGolden(const gdi::Surface& shot, const std::string& name);
// Captures the window with its children.
gdi::Surface Capture(HWND hwnd);
// The folder of the test's golden images.
std::string TestData(const std::string& name);
// Closes the application's main window and runs its loop to the end; when changed() says the document
// holds changes, the save question is answered No (and the close confirmed). changed is asked only
// while the window is still there.
void CloseMainWindow(CWinApp* app, const std::function<bool()>& changed);

}  // namespace lmtui
