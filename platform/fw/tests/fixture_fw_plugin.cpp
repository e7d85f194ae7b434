// A plug-in with the framework linked in and an application object of its own, as plug-ins have.
#include "platform/fw/fw.h"

namespace {
CWinApp thePluginApp("FixtureFwPlugin");
}  // namespace

TOOLSET_EXPORT HWND FixtureMainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}
