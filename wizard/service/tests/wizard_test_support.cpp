// Test helpers of the wizard library.
#include "wizard/service/tests/wizard_test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/gdi/capture.h"
#include "platform/gdi/surface.h"
#include "wizard/model/pin_mapping.h"

namespace wizardtest {

StagedFolder::StagedFolder(bool withHelp) {
  char name[] = "/tmp/wizard-stage-XXXXXX";
  const char* made = mkdtemp(name);
  path = made ? made : "";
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

StagedFolder::~StagedFolder() {
  if (path.empty()) return;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") unlink(Path(n).c_str());
    }
    closedir(d);
  }
  rmdir(path.c_str());
}

void ExpectGolden(HWND window, const std::string& name) {
  gdi::Surface shot;
  std::string err;
  ASSERT_TRUE(gdi::CaptureWindow(window, &shot, &err)) << err;
  const std::string golden = std::string(TOOLSET_SOURCE_DIR) + "/wizard/service/tests/testdata/" + name;
  if (std::getenv("TOOLSET_UPDATE_GOLDEN")) {
    ASSERT_TRUE(gdi::WritePng(shot, golden, &err)) << err;
  }
  gdi::Surface expected;
  ASSERT_TRUE(gdi::ReadPng(golden, &expected, &err)) << err;
  if (!(expected == shot)) {
    const std::string actual = golden + ".actual.png";
    gdi::WritePng(shot, actual);
    ADD_FAILURE() << "capture differs from " << golden << "; the image made is " << actual;
  }
}

void PreparePins(TestProject& project, const char* chip, const PinCounts& counts) {
  project.SetCounts(counts);
  C_TFPinMapping pins;
  pins.Load(chip, &project.mgr);
  pins.AllocatePins(1, 1, 0, 1);
  pins.WriteDefaultUserPinInfo();
}

}  // namespace wizardtest
