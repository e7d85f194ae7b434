// Test helpers of the wizard pages.
#include "wizard/pages/tests/pages_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/ui/capture.h"
#include "tests/support/golden.h"
#include "wizard/pages/sv_list_ctrl.h"

namespace pagetest {

LRESULT ListParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LIST_CELL_CHANGED || message == WM_LIST_DELETE_ROW) {
    notes.push_back({message, wParam, lParam});
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

int ListParent::Count(UINT message) const {
  int n = 0;
  for (const Note& note : notes) n += note.message == message;
  return n;
}

ScopedRegistry::ScopedRegistry() {
  pfs::MakePrivateTempFolder("pagesreg", m_dir);
  setenv("SARVEK_REGISTRY_FILE", (m_dir + "/registry.ini").c_str(), 1);
}

ScopedRegistry::~ScopedRegistry() {
  unsetenv("SARVEK_REGISTRY_FILE");
  pfs::RemoveTree(m_dir);
}

void ExpectGolden(HWND window, const std::string& name) {
  testsupport::ExpectGoldenWindow(window, testsupport::SourcePath("wizard/pages/tests/testdata/" + name));
}

}  // namespace pagetest
