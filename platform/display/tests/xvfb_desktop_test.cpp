// The editor as a desktop program: a display that cannot be opened ends it at once with a message,
// an X error (a window another client destroyed) does not end it, and it leaves no work folder behind.
#include <dlfcn.h>

#include <functional>

#include "platform/display/tests/xvfb_session.h"

namespace {

using xvfb::Ended;
using testsupport::ReadFile;
using xvfb::RunToEnd;
using xvfb::Spawn;

std::string Lumetra() { return std::string(TOOLSET_BIN_DIR) + "/Lumetra"; }

// A display number with no server (no socket and no lock).
std::string FreeDisplay() {
  for (int n = 97; n < 400; ++n) {
    const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (access(sock.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) return ":" + std::to_string(n);
  }
  return ":399";
}

// Either way of asking for real windows: by DISPLAY alone (outside CTest) and by TOOLSET_DISPLAY=sdl.
TEST(DisplayWithoutServer, ThePersonsProgramEndsAtOnceWithAMessage) {
  testsupport::TempFolder tmp("no_server");
  const std::string wio = tmp.Path() + "/effect.wio";
  ASSERT_TRUE(CopyFile((std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio").c_str(), wio.c_str(), FALSE));
  for (const char* mode : {"", "sdl"}) {
    const std::vector<std::string> env = {"DISPLAY=" + FreeDisplay(), std::string("TOOLSET_DISPLAY=") + mode,
                                          "DASHBOARD_TEST_FROM_CTEST=", "TOOLSET_WAVE_DEVICE=null",
                                          "SARVEK_REGISTRY_FILE=" + tmp.Path() + "/registry.ini"};
    const std::string said = tmp.Path() + "/said.txt";
    const pid_t pid = Spawn({Lumetra(), wio}, env, said, tmp.Path());
    ASSERT_GT(pid, 0);
    int status = -1;
    // Within a second on a quiet machine; the bound leaves room for a loaded one, never a wait.
    if (!Ended(pid, &status, 5000)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "Lumetra waited for a display that is not there (TOOLSET_DISPLAY=" << mode << ")";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    const std::string text = ReadFile(said);
    EXPECT_NE(text.find("Lumetra: "), std::string::npos) << text;
    EXPECT_NE(text.find("display"), std::string::npos) << text;
  }
}

// Headless with no script the editor cannot be used and says so; it leaves no folder of its own.
TEST(DisplayWithoutServer, AHeadlessStartLeavesNoWorkFolder) {
  testsupport::TempFolder tmp("headless_start");
  const std::string temp = tmp.Path() + "/temp";
  ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
  const std::string wio = tmp.Path() + "/effect.wio";
  ASSERT_TRUE(CopyFile((std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio").c_str(), wio.c_str(), FALSE));
  int status = -1;
  const std::string out = RunToEnd({Lumetra(), wio},
                                   {"TOOLSET_DISPLAY=headless", "TMPDIR=" + temp, "TOOLSET_WAVE_DEVICE=null",
                                    "SARVEK_REGISTRY_FILE=" + tmp.Path() + "/registry.ini"},
                                   &status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
  std::string left;
  std::function<void(const std::string&)> walk = [&](const std::string& folder) {
    for (const auto& e : pfs::ListFolder(folder, "*")) {
      left += folder + "/" + e.name + "\n";
      if (e.isDirectory) walk(folder + "/" + e.name);
    }
  };
  walk(temp);
  EXPECT_EQ(left.find("lmt"), std::string::npos) << left;
}

class XvfbDesktop : public xvfb::Session {};

// Another client destroys the editor's window under it: its next requests on that window are X
// errors, which the editor reports and lives through.
TEST_F(XvfbDesktop, XErrorsDoNotEndTheProgram) {
  const std::string wio = work_ + "/effect.wio";
  ASSERT_TRUE(CopyFile((std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio").c_str(), wio.c_str(), FALSE));
  const std::string said = dir_ + "/said.txt";
  const pid_t app = Start({Lumetra(), wio},
                          {"DISPLAY=" + display_, "TOOLSET_DISPLAY=sdl", "TOOLSET_WAVE_DEVICE=null",
                           "SARVEK_REGISTRY_FILE=" + dir_ + "/registry.ini", "TOOLSET_CLIPBOARD_DIR=" + dir_ + "/clip"},
                          said, work_);
  ASSERT_GT(app, 0);
  const std::string frame = WaitWindow("effect");
  ASSERT_FALSE(frame.empty()) << ReadFile(said);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) GTEST_SKIP() << "libX11 cannot be loaded";
  using Open = void* (*)(const char*);
  using Destroy = int (*)(void*, unsigned long);
  using Sync = int (*)(void*, int);
  using Close = int (*)(void*);
  auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
  auto destroy = reinterpret_cast<Destroy>(dlsym(x11, "XDestroyWindow"));
  auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
  auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
  ASSERT_TRUE(open && destroy && sync && close);
  void* dpy = open(display_.c_str());
  ASSERT_NE(dpy, nullptr);
  destroy(dpy, std::stoul(frame));
  sync(dpy, 0);
  close(dpy);
  // The editor paints on: a menu opened by key makes requests on the window that is gone.
  Tool({"key", "alt+f"});
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  int status = 0;
  EXPECT_FALSE(Ended(app, &status, 100)) << "the editor ended on an X error: " << ReadFile(said);
  EXPECT_NE(ReadFile(said).find("X error"), std::string::npos) << ReadFile(said);
}

// The resource window's four bands (Directory, Sound, LCD, Equation) under its resource-file combo
// box, which is only its field: a click on each band makes it the shown one.
TEST_F(XvfbDesktop, TheResourceWindowsBandsSwitchByMouse) {
  const std::string folder = work_ + "/project";
  RunToEnd({"/bin/cp", "-r", std::string(TOOLSET_SOURCE_DIR) + "/samples/project", folder}, {});
  const std::string said = dir_ + "/said.txt";
  const pid_t app = Start({std::string(TOOLSET_BIN_DIR) + "/SvIDE", "resources", folder + "/Sample.sprj"},
                          {"DISPLAY=" + display_, "TOOLSET_DISPLAY=sdl",
                           "SARVEK_REGISTRY_FILE=" + dir_ + "/registry.ini", "TOOLSET_CLIPBOARD_DIR=" + dir_ + "/clip"},
                          said, work_);
  ASSERT_GT(app, 0);
  std::string window = WaitWindow("^Resources - Sample.sprj$");
  ASSERT_FALSE(window.empty()) << ReadFile(said);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // The bands' middles in the window (below the 22-pixel caption and the combo box's field).
  const int bands[4] = {64, 96, 126, 156};
  auto colourAt = [](const gdi::Surface& s, int x, int y) {
    return s.Pixels()[static_cast<size_t>(y * s.Width() + x)];
  };
  gdi::Surface first;
  ASSERT_TRUE(Dump(&window, "^Resources - Sample.sprj$", &first));
  ASSERT_GT(first.Height(), 200);
  // The band shown at the start has the highlight; the others do not.
  int shown = -1;
  for (int i = 0; i < 4; ++i)
    if (colourAt(first, 300, bands[i]) != colourAt(first, 300, bands[(i + 1) % 4]) &&
        colourAt(first, 300, bands[(i + 1) % 4]) == colourAt(first, 300, bands[(i + 2) % 4]))
      shown = i;
  ASSERT_GE(shown, 0) << "no band stands out";
  const uint32_t highlight = colourAt(first, 300, bands[shown]);
  for (int target : {0, 1, 2, 3, shown}) {
    ClickIn(window, 150, bands[target]);
    gdi::Surface now;
    ASSERT_TRUE(Dump(&window, "^Resources - Sample.sprj$", &now));
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(colourAt(now, 300, bands[i]) == highlight, i == target)
          << "band " << i << " after a click on " << target;
  }
  int w = 0, h = 0;
  Size(window, &w, &h);
  ClickIn(window, w - 3 - 2 - 8, 3 + 10);
  EXPECT_TRUE(EndsWell(app)) << ReadFile(said);
}

}  // namespace
