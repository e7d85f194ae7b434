// Test helpers of the wizard controls.
#include "wizard/controls/tests/controls_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ui/capture.h"
#include "tests/support/golden.h"

namespace wiztest {

// Records what reaches a test parent window, so that a test can count the notices its controls
// sent. The command and notify overrides let the framework dispatch first and add a note when the
// message comes back as not taken, while WindowProc notes watched messages before dispatch. Count
// reads that shared list, which grows until a test clears it.
BOOL Parent::OnCommand(WPARAM wParam, LPARAM lParam) {
  // What the control itself takes (reflected) never reaches the parent's handlers.
  BOOL taken = CWnd::OnCommand(wParam, lParam);
  if (!taken) notes.push_back({WM_COMMAND, LOWORD(wParam), HIWORD(wParam), wParam, lParam});
  return taken;
}

BOOL Parent::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  BOOL taken = CWnd::OnNotify(wParam, lParam, pResult);
  const auto* h = reinterpret_cast<const NMHDR*>(lParam);
  if (!taken && h) notes.push_back({WM_NOTIFY, static_cast<int>(h->idFrom), h->code, wParam, lParam});
  return taken;
}

LRESULT Parent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (std::find(watched.begin(), watched.end(), message) != watched.end())
    notes.push_back({message, 0, 0, wParam, lParam});
  return CWnd::WindowProc(message, wParam, lParam);
}

// For messages other than WM_COMMAND and WM_NOTIFY the code argument is ignored, since WindowProc
// stores 0 as their code.
int Parent::Count(UINT message, UINT code) const {
  int n = 0;
  for (const Note& note : notes)
    if (note.message == message && (message != WM_COMMAND && message != WM_NOTIFY ? true : note.code == code)) ++n;
  return n;
}

void ExpectGolden(HWND window, const std::string& name) {
  testsupport::ExpectGoldenWindow(window, testsupport::SourcePath("wizard/controls/tests/testdata/" + name));
}

}  // namespace wiztest
