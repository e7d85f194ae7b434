// Test helpers of the wizard library.
#include "wizard/service/tests/wizard_test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/gdi/surface.h"
#include "platform/ui/capture.h"
#include "tests/support/golden.h"
#include "wizard/model/pin_mapping.h"

namespace wizardtest {

// Fills the folder in the constructor, once the base has created it, so path is usable from the
// first member call on. TFWizard720.ini is left out besides the RAM-variable generator, so a test
// starts without the settings in the program folder.
StagedFolder::StagedFolder(bool withHelp) : TempFolder("wizard-stage"), path(Path()) {
  const std::string bin = TOOLSET_BIN_DIR;
  if (DIR* d = opendir(bin.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n == "." || n == ".." || n == "GenRamVar720.so" || n == "TFWizard720.ini") continue;
      if (n == "Help" && !withHelp) continue;
      // The wizard finds its folder through its real path, so it is copied; the rest is linked.
      if (n == "TFWizard720.so") {
        std::string bytes;
        if (pfs::ReadFileBytes(bin + "/" + n, bytes)) pfs::WriteFileAtomic(Path(n), bytes);
        continue;
      }
      symlink((bin + "/" + n).c_str(), Path(n).c_str());
    }
    closedir(d);
  }
}

void ExpectGolden(HWND window, const std::string& name) {
  testsupport::ExpectGoldenWindow(window, testsupport::SourcePath("wizard/service/tests/testdata/" + name));
}

// The steps depend on each other: the counts must be in the project before the mapping loads from
// it, and the pins must be allocated before they can be written back as user pins.
void PreparePins(TestProject& project, const char* chip, const PinCounts& counts) {
  project.SetCounts(counts);
  C_TFPinMapping pins;
  pins.Load(chip, &project.mgr);
  pins.AllocatePins(1, 1, 0, 1);
  pins.WriteDefaultUserPinInfo();
}

}  // namespace wizardtest
