// A plug-in's own application has no main window: its AfxGetMainWnd is the program's.
#include <gtest/gtest.h>

#include "platform/fw/fw.h"
#include "platform/module/module.h"
#include "platform/ui/window.h"

namespace {

// Follows what a plug-in reports as main window while the host's application object comes, changes
// its m_pMainWnd and goes. The answer tracks the pointer at each call, and is null before, between
// and after.
TEST(PluginFramework, APluginSeesTheProgramsMainWindowWhileTheApplicationLives) {
  HMODULE plugin = LoadLibrary("FixtureFwPlugin.dll");
  ASSERT_NE(plugin, nullptr);
  auto mainOf = reinterpret_cast<HWND (*)()>(GetProcAddress(plugin, "FixtureMainWindow"));
  ASSERT_NE(mainOf, nullptr);
  EXPECT_EQ(mainOf(), nullptr);
  HWND shell = ui::create_window("Static", "", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0);
  {
    CWinApp app("Host");
    EXPECT_EQ(mainOf(), nullptr);
    CWnd main;
    main.Attach(shell);
    app.m_pMainWnd = &main;
    EXPECT_EQ(mainOf(), shell);
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(mainOf(), nullptr);
    app.m_pMainWnd = &main;
    EXPECT_EQ(mainOf(), shell);
    // Detach parts the wrapper from the window, so that main's end leaves the shell alive for the
    // last checks.
    main.Detach();
  }
  EXPECT_EQ(mainOf(), nullptr) << "the application's end takes its main window away";
  DestroyWindow(shell);
  EXPECT_TRUE(FreeLibrary(plugin));
}

}  // namespace
