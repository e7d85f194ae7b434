// Golden images of the editor window tests.
#include "lumetra/ui/tests/ui_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/msg/uihost.h"
#include "platform/ui/capture.h"
#include "tests/support/golden.h"

namespace lmtui {

std::string TestData(const std::string& name) {
  return std::string(TOOLSET_SOURCE_DIR) + "/lumetra/ui/tests/testdata/" + name;
}

void CloseMainWindow(CWinApp* app, const std::function<bool()>& changed) {
  if (!app || !app->m_pMainWnd) return;
  if (changed && changed()) {
    // Both answers are queued before the close is posted, because the boxes come up inside Run(),
    // where the caller has no chance to answer them.
    uihost::answer_message_box(IDNO);
    uihost::answer_message_box(IDYES);
  }
  app->m_pMainWnd->PostMessage(WM_CLOSE);
  app->Run();
}

gdi::Surface Capture(HWND hwnd) {
  gdi::Surface shot;
  std::string error;
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value: a failed
  // capture is reported and shot is still returned.
  EXPECT_TRUE(ui::CaptureWindow(hwnd, &shot, &error)) << error;
  return shot;
}

void ExpectGolden(const gdi::Surface& shot, const std::string& name) {
  testsupport::ExpectGoldenImage(shot, TestData(name + ".png"));
}

}  // namespace lmtui
