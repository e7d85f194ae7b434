// Shared helpers of the wizard library's tests: a staged copy of the program folder without the
// RAM-variable generator, golden-image comparison, and a K720 project with its user pins written.
#pragma once

#include <string>

#include "platform/core/wintypes.h"
#include "tests/support/temp_folder.h"
#include "wizard/model/tests/pin_fixture_helpers.h"

namespace wizardtest {

// A private folder with every file of the program folder but "GenRamVar720.so" (the wizard copied,
// the others linked), and without the help folder when asked. Removed with the object.
struct StagedFolder : testsupport::TempFolder {
  explicit StagedFolder(bool withHelp = true);
  const std::string path;
};

// Compares the capture of the window with wizard/service/tests/testdata/<name> pixel for pixel;
// with TOOLSET_UPDATE_GOLDEN set the golden image is written first.
void ExpectGolden(HWND window, const std::string& name);

// The project's counts, with the automatic pin allocation written into its user pin lists, as the
// "IO Settings" page leaves them.
void PreparePins(TestProject& project, const char* chip, const PinCounts& counts);

}  // namespace wizardtest
