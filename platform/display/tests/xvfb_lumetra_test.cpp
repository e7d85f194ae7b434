// The effect editor on a real X display (an Xvfb of the test's own): its window shows what the
// layer paints, and a person's clicks and keys (xdotool) open menus and dialogs, answer the
// file dialog and a message box, and play on the null device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/surface.h"

extern char** environ;

namespace {

std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string d;
  while (std::getline(dirs, d, ':'))
    if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return "";
}

// Starts a program with an argument vector and extra environment; output to the file (or nowhere).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& out = "",
            const std::string& folder = "") {
  std::vector<std::string> all_env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (const auto& n : env) replaced = replaced || v.compare(0, n.find('=') + 1, n, 0, n.find('=') + 1) == 0;
    if (!replaced) all_env.push_back(v);
  }
  all_env.insert(all_env.end(), env.begin(), env.end());
  std::vector<char*> argv, envp;
  std::vector<std::string> a = args;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : all_env) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
  pid_t pid = 0;
  if (posix_spawn(&pid, a[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Runs a program to its end; its standard output.
std::string RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env, int* status = nullptr) {
  char name[] = "/tmp/xvfb_run_XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  pid_t pid = Spawn(args, env, name);
  int st = -1;
  if (pid > 0) waitpid(pid, &st, 0);
  if (status) *status = st;
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  unlink(name);
  return s.str();
}

bool Ended(pid_t pid, int* status, int wait_ms) {
  for (int i = 0; i < wait_ms / 20; ++i) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// An XWD image (the dump format of xwd) as 0x00RRGGBB pixels; false when it is not 24/32-bit.
bool ReadXwd(const std::string& data, gdi::Surface* out) {
  auto word = [&](size_t i) -> uint32_t {
    if (i * 4 + 4 > data.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + i * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  };
  uint32_t header = word(0), version = word(1), width = word(4), height = word(5), order = word(7),
           bpp = word(11), line = word(12), red = word(14), green = word(15), blue = word(16), colours = word(19);
  if (version != 7 || (bpp != 32 && bpp != 24) || width == 0 || height == 0 || width > 8192 || height > 8192) return false;
  size_t start = header + colours * 12;
  if (start + size_t{line} * height > data.size()) return false;
  *out = gdi::Surface(static_cast<int>(width), static_cast<int>(height), 0);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + start + size_t{y} * line + x * (bpp / 8);
      uint32_t v = bpp == 32 ? (order ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                                      : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]))
                             : (order ? (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2])
                                      : (uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]));
      auto channel = [v](uint32_t mask) { return mask ? (v & mask) >> __builtin_ctz(mask) : 0u; };
      uint32_t r = channel(red), g = channel(green), b = channel(blue);
      out->Set(static_cast<int>(x), static_cast<int>(y), (r << 16) | (g << 8) | b);
    }
  return true;
}

class XvfbLumetra : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = Which("Xvfb");
    xdotool_ = Which("xdotool");
    xwd_ = Which("xwd");
    if (xvfb_.empty() || xdotool_.empty() || xwd_.empty())
      GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed (Debian: xvfb, xdotool, x11-apps); no X server can be started";
    // A display number nobody uses.
    for (int n = 90 + static_cast<int>(getpid() % 100); n < 400; ++n) {
      std::string sock = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (access(sock.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) continue;
      display_ = ":" + std::to_string(n);
      server_ = Spawn({xvfb_, display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
      for (int i = 0; i < 250 && server_ > 0 && access(sock.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      int st = 0;
      if (server_ > 0 && access(sock.c_str(), F_OK) == 0 && waitpid(server_, &st, WNOHANG) == 0) break;
      if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, &st, 0);
      }
      server_ = 0;
      break;
    }
    if (!server_) GTEST_SKIP() << "no X server could be started (Xvfb " << display_ << " did not come up)";
    char tmpl[] = "/tmp/xvfb_lumetra_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    work_ = dir_ + "/work";
    caps_ = dir_ + "/captures";
    mkdir(work_.c_str(), 0700);
    std::string sample = std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio";
    ASSERT_TRUE(CopyFile(sample.c_str(), (work_ + "/effect.wio").c_str(), FALSE));
    ASSERT_TRUE(CopyFile(sample.c_str(), (work_ + "/other.wio").c_str(), FALSE));
  }
  void TearDown() override {
    if (app_ > 0) {
      int st = 0;
      if (waitpid(app_, &st, WNOHANG) == 0) {
        kill(app_, SIGKILL);
        waitpid(app_, &st, 0);
      }
    }
    if (server_ > 0) {
      int st = 0;
      kill(server_, SIGTERM);
      if (!Ended(server_, &st, 3000)) {
        kill(server_, SIGKILL);
        waitpid(server_, &st, 0);
      }
    }
    if (!dir_.empty()) RunToEnd({"/bin/rm", "-rf", dir_}, {});
  }

  std::vector<std::string> XEnv() const { return {"DISPLAY=" + display_}; }
  std::string Tool(std::vector<std::string> args) {
    args.insert(args.begin(), xdotool_);
    return RunToEnd(args, XEnv());
  }
  // The first window whose name matches, waited for up to 10 s (0 when none came).
  std::string WaitWindow(const std::string& name) {
    for (int i = 0; i < 100; ++i) {
      std::string out = Tool({"search", "--onlyvisible", "--name", name});
      if (!out.empty()) return out.substr(0, out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }
  bool WaitGone(const std::string& name) {
    for (int i = 0; i < 100; ++i) {
      if (Tool({"search", "--onlyvisible", "--name", name}).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void ClickIn(const std::string& window, int x, int y) {
    Tool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Tool({"click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void Keys(const std::string& keys) {
    Tool({"key", keys});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Clicks button `index` of the message box on screen (buttons of 56 dialog units in a centred
  // row, 22 units above the bottom of the client area).
  bool ClickBoxButton(int index, int count) {
    std::string box = WaitWindow("^Message$");
    if (box.empty()) return false;
    int bw = 0, bh = 0;
    Size(box, &bw, &bh);
    int cx = (bw - 6) * 4 / 6, cy = (bh - 6 - 22) * 8 / 13;
    int x0 = (cx - count * 56) / 2 + 3;
    ClickIn(box, 3 + (x0 + index * 56 + 25) * 6 / 4, 3 + 22 + (cy - 22 + 7) * 13 / 8);
    for (int i = 0; i < 50; ++i) {
      if (Tool({"search", "--onlyvisible", "--name", "^Message$"}).find(box) == std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // What the program showed so far (its captures) and said, for the failure messages.
  std::string Story() {
    std::string out = " [pictures:";
    for (const auto& e : pfs::ListFolder(caps_, "*.png")) out += " " + e.name;
    std::ifstream in(dir_ + "/said.txt");
    std::stringstream said;
    said << in.rdbuf();
    return out + "] [said: " + said.str() + "]";
  }
  // The window's size (xdotool's geometry).
  void Size(const std::string& window, int* w, int* h) {
    std::string g = Tool({"getwindowgeometry", window});
    size_t at = g.find("Geometry: ");
    *w = *h = 0;
    if (at != std::string::npos) std::sscanf(g.c_str() + at + 10, "%dx%d", w, h);
  }

  std::string xvfb_, xdotool_, xwd_, display_, dir_, work_, caps_;
  pid_t server_ = 0, app_ = 0;
};

}  // namespace

TEST_F(XvfbLumetra, APersonOpensMenusAndDialogsAnswersBoxesAndTheWindowShowsWhatTheLayerPaints) {
  const std::string lumetra = std::string(TOOLSET_BIN_DIR) + "/Lumetra";
  app_ = Spawn({lumetra, "effect.wio"},
               {"DISPLAY=" + display_, "TOOLSET_DISPLAY=sdl", "TOOLSET_CAPTURE_DIR=" + caps_, "TOOLSET_WAVE_DEVICE=null",
                "SARVEK_REGISTRY_FILE=" + dir_ + "/registry.ini", "TOOLSET_CLIPBOARD_DIR=" + dir_ + "/clipboard"},
               dir_ + "/said.txt", work_);
  ASSERT_GT(app_, 0);
  std::string main = WaitWindow("effect.wio");
  ASSERT_FALSE(main.empty()) << "the main window never came";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // Space plays the effect on the null device and returns to rest.
  Keys("space");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // A change (Ctrl+Q adds the default event at the cursor).
  Keys("ctrl+q");
  ASSERT_FALSE(WaitWindow("effect.wio\\*").empty()) << "the change did not mark the document" << Story();

  // The menu bar's "File" (its titles start 5 pixels in, below the 4-pixel frame and the 22-pixel
  // caption) opens its menu under the title; its second item is "Open...".
  ClickIn(main, 15, 36);
  ClickIn(main, 5 + 40, 45 + 3 + 20 + 10);
  // The changed document first asks to be saved: a real message box, answered "No".
  ASSERT_TRUE(ClickBoxButton(1, 2)) << "no save question" << Story();
  // The real file dialog lists the work folder; a name typed and a click on its Open button.
  std::string open = WaitWindow("^Open$");
  ASSERT_FALSE(open.empty()) << "no file dialog" << Story();
  Tool({"type", "--delay", "20", "other.wio"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The Open button: 202,138 dialog units, 50 x 14 (1.5 x 1.625 pixels each), inside the frame.
  ClickIn(open, 3 + (202 + 25) * 6 / 4, 3 + 22 + (138 + 7) * 13 / 8);
  ASSERT_TRUE(WaitGone("^Open$")) << "the file dialog stayed";
  std::string other = WaitWindow("other.wio");
  ASSERT_FALSE(other.empty()) << "other.wio was not opened" << Story();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));

  // The real window's pixels are the layer's own picture of it (taken as it closes, nothing
  // having changed in between).
  // A loaded machine may still be mapping the window: the dump is tried again for a few seconds.
  std::string dump;
  gdi::Surface real;
  bool dumped = false;
  for (int attempt = 0; attempt < 12 && !dumped; ++attempt) {
    if (attempt > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::string again = WaitWindow("other.wio");
      if (!again.empty()) other = again;
    }
    dump = RunToEnd({xwd_, "-silent", "-id", other}, XEnv());
    dumped = ReadXwd(dump, &real);
  }
  ASSERT_TRUE(dumped) << "no window dump (" << dump.size() << " bytes)";
  // Its close box ends the program (nothing to save).
  int w = 0, h = 0;
  Size(other, &w, &h);
  ASSERT_GT(w, 40);
  ClickIn(other, w - 4 - 2 - 8, 4 + 10);
  int status = -1;
  ASSERT_TRUE(Ended(app_, &status, 10000)) << "Lumetra did not end by its close box" << Story();
  app_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // The capture of the main window as it closed.
  std::string closed;
  for (const auto& e : pfs::ListFolder(caps_, "*.png"))
    if (e.name.find("other_wio") != std::string::npos && e.name.find("-closed.png") != std::string::npos) closed = e.name;
  ASSERT_FALSE(closed.empty()) << "no capture of the closed main window";
  gdi::Surface layer;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(caps_ + "/" + closed, &layer, &error)) << error;
  ASSERT_EQ(real.Width(), layer.Width());
  ASSERT_EQ(real.Height(), layer.Height());
  int differ = 0;
  RECT where{real.Width(), real.Height(), 0, 0};
  for (int y = 0; y < real.Height(); ++y)
    for (int x = 0; x < real.Width(); ++x)
      if (real.At(x, y) != layer.At(x, y)) {
        ++differ;
        where = RECT{std::min<LONG>(where.left, x), std::min<LONG>(where.top, y), std::max<LONG>(where.right, x + 1),
                     std::max<LONG>(where.bottom, y + 1)};
      }
  EXPECT_EQ(differ, 0) << "pixels of the real window differ from the layer's picture in (" << where.left << ","
                       << where.top << ")-(" << where.right << "," << where.bottom << ")";
  // The changed document was not saved ("No").
  EXPECT_EQ(pfs::GetFileLength64(work_ + "/effect.wio"),
            pfs::GetFileLength64(std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio"));
}

TEST(HeadlessLumetra, WithoutDisplayOrScriptItSaysSoAndEndsWithOne) {
  char tmpl[] = "/tmp/headless_lumetra_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, said = dir + "/said.txt";
  pid_t pid = Spawn({std::string(TOOLSET_BIN_DIR) + "/Lumetra"},
                    {"TOOLSET_DISPLAY=headless", "TOOLSET_UI_SCRIPT=", "SARVEK_REGISTRY_FILE=" + dir + "/registry.ini"}, said);
  ASSERT_GT(pid, 0);
  int status = -1;
  bool ended = Ended(pid, &status, 20000);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "Lumetra waited for nobody";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::ifstream in(said);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("no display found"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("batch mode"), std::string::npos) << text.str();
  RunToEnd({"/bin/rm", "-rf", dir}, {});
}

TEST(HeadlessLumetra, AScriptAndACaptureFolderPictureTheMainWindowWithoutADisplay) {
  char tmpl[] = "/tmp/headless_lumetra_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, script = dir + "/answers.txt", caps = dir + "/pictures/new";
  std::ofstream(script) << "# nothing to answer\n";
  const std::string sample = std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio";
  pid_t pid = Spawn({std::string(TOOLSET_BIN_DIR) + "/Lumetra", sample},
                    {"TOOLSET_DISPLAY=headless", "TOOLSET_UI_SCRIPT=" + script, "TOOLSET_CAPTURE_DIR=" + caps,
                     "TOOLSET_WAVE_DEVICE=null", "SARVEK_REGISTRY_FILE=" + dir + "/registry.ini"},
                    dir + "/said.txt");
  ASSERT_GT(pid, 0);
  std::string shown;
  for (int i = 0; i < 200 && shown.empty(); ++i) {
    for (const auto& e : pfs::ListFolder(caps, "*-shown.png"))
      if (e.name.find("Lumetra") != std::string::npos) shown = caps + "/" + e.name;
    if (shown.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  EXPECT_FALSE(Ended(pid, &status, 100)) << "the scripted program keeps running its loop";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ASSERT_FALSE(shown.empty()) << "no picture of the main window in " << caps;
  gdi::Surface picture;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(shown, &picture, &error)) << error;
  EXPECT_GT(picture.Width(), 400);
  EXPECT_GT(picture.Height(), 300);
  RunToEnd({"/bin/rm", "-rf", dir}, {});
}
