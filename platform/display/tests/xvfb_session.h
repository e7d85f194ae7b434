// What the real-display suites share: programs started with an argument vector, an Xvfb of the
// suite's own with xdotool for the person's hands and xwd for the window's pixels.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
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
#include <functional>
#include <memory>
#include <source_location>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/surface.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "tests/support/golden.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace xvfb {

inline std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string d;
  while (std::getline(dirs, d, ':'))
    if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return "";
}

// Starts a program with an argument vector and extra environment; output to the file (or nowhere).
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& out = "", const std::string& folder = "") {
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

// Runs a program to its end; its standard output (and error).
inline std::string RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            int* status = nullptr, const std::string& folder = "") {
  char name[] = "/tmp/xvfb_run_XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  pid_t pid = Spawn(args, env, name, folder);
  int st = -1;
  if (pid > 0) waitpid(pid, &st, 0);
  if (status) *status = st;
  std::string said = testsupport::ReadFile(name);
  unlink(name);
  return said;
}

inline bool Ended(pid_t pid, int* status, int wait_ms) {
  for (int i = 0; i < wait_ms / 20; ++i) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// An XWD image (the dump format of xwd) as 0x00RRGGBB pixels; false when it is not 24/32-bit.
inline bool ReadXwd(const std::string& data, gdi::Surface* out) {
  auto word = [&](size_t i) -> uint32_t {
    if (i * 4 + 4 > data.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + i * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  };
  uint32_t header = word(0), version = word(1), width = word(4), height = word(5), order = word(7), bpp = word(11),
           line = word(12), red = word(14), green = word(15), blue = word(16), colours = word(19);
  if (version != 7 || (bpp != 32 && bpp != 24) || width == 0 || height == 0 || width > 8192 || height > 8192)
    return false;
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

// Empty when the pictures are equal; else where they differ.
inline std::string Differences(const gdi::Surface& real, const gdi::Surface& layer) {
  if (real.Width() != layer.Width() || real.Height() != layer.Height())
    return "sizes differ: " + std::to_string(real.Width()) + "x" + std::to_string(real.Height()) + " against " +
           std::to_string(layer.Width()) + "x" + std::to_string(layer.Height());
  int differ = 0, left = real.Width(), top = real.Height(), right = 0, bottom = 0;
  for (int y = 0; y < real.Height(); ++y)
    for (int x = 0; x < real.Width(); ++x)
      if (real.At(x, y) != layer.At(x, y)) {
        ++differ;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
  if (!differ) return "";
  return std::to_string(differ) + " pixels differ in (" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
         std::to_string(right) + "," + std::to_string(bottom) + ")";
}

// Numbers the window layer measures, got in a child process so that the test's own process (which
// forks the programs) never starts the layer; they come back through a pipe.
inline std::vector<int> MeasuredApart(const std::function<std::vector<int>()>& measure) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string out;
    for (int v : measure()) out += std::to_string(v) + " ";
    ssize_t written = write(fds[1], out.data(), out.size());
    _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; pid > 0 && (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  std::vector<int> values;
  std::istringstream in(text);
  for (int v; in >> v;) values.push_back(v);
  return values;
}

// The middle of a dialog's control, found by its id in the dialog's template, in pixels of the
// dialog's window (frame and caption included) as the layer lays the template out; {-1, -1} when
// the template has no such control.
inline std::pair<int, int> ControlMiddle(const ui::DialogTemplate& dialog, int id) {
  std::vector<int> v = MeasuredApart([&] {
    for (const auto& item : dialog.items) {
      if (item.id != id) continue;
      RECT px = ui::dialog_units_to_pixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, dialog),
           outer{0, 0, 0, 0};
      AdjustWindowRectEx(&outer, dialog.style, FALSE, dialog.ex_style);
      return std::vector<int>{(px.left + px.right) / 2 - outer.left, (px.top + px.bottom) / 2 - outer.top};
    }
    return std::vector<int>{};
  });
  return v.size() == 2 ? std::pair<int, int>{v[0], v[1]} : std::pair<int, int>{-1, -1};
}

// A test with an X server of its own (skipped where none can start) and a private folder.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = Which("Xvfb");
    xdotool_ = Which("xdotool");
    xwd_ = Which("xwd");
    if (xvfb_.empty() || xdotool_.empty() || xwd_.empty())
      GTEST_SKIP()
          << "Xvfb, xdotool or xwd is not installed (Debian: xvfb, xdotool, x11-apps); no X server can be started";
    // The server picks a display nobody uses and names it on a pipe once it takes connections, so
    // neither another server starting at the same time nor a slow start can give a test a display
    // that is not its own.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      fcntl(fds[1], F_SETFD, 0);
      server_ = Spawn({xvfb_, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                      {});
      close(fds[1]);
      std::string number;
      pollfd p{fds[0], POLLIN, 0};
      char c = 0;
      while (server_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
      close(fds[0]);
      int st = 0;
      if (server_ > 0 && !number.empty() && waitpid(server_, &st, WNOHANG) == 0) {
        display_ = ":" + number;
      } else if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, &st, 0);
        server_ = 0;
      }
    }
    if (!server_) GTEST_SKIP() << "no X server could be started (Xvfb " << display_ << " did not come up)";
    tmp_ = std::make_unique<testsupport::TempFolder>("xvfb_session");
    ASSERT_FALSE(tmp_->Path().empty());
    dir_ = tmp_->Path();
    work_ = dir_ + "/work";
    caps_ = dir_ + "/captures";
    mkdir(work_.c_str(), 0700);
  }
  void TearDown() override {
    for (pid_t& app : apps_) {
      int st = 0;
      if (app > 0 && waitpid(app, &st, WNOHANG) == 0) {
        kill(app, SIGKILL);
        waitpid(app, &st, 0);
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
    tmp_.reset();
  }

  // Starts a program on the display; TearDown ends it if it is still running.
  pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& said,
              const std::string& folder) {
    pid_t pid = Spawn(args, env, said, folder);
    apps_.push_back(pid);
    return pid;
  }
  // The program ended by itself (within the time) with status 0; a loaded machine can take many
  // seconds to unload a program's modules.
  ::testing::AssertionResult EndsWell(pid_t pid, int wait_ms = 30000) {
    int status = -1;
    if (!Ended(pid, &status, wait_ms)) return ::testing::AssertionFailure() << "it did not end";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "status " << status;
    return ::testing::AssertionSuccess();
  }

  std::vector<std::string> XEnv() const { return {"DISPLAY=" + display_}; }
  std::string Tool(std::vector<std::string> args) {
    args.insert(args.begin(), xdotool_);
    return RunToEnd(args, XEnv());
  }
  // The ids of the shown windows whose name matches. xdotool's search ends on an X error when a
  // window it walks goes away under it (a window manager's or a program's short-lived windows), and
  // says so instead of listing: such a search is made again.
  std::vector<std::string> ShownWindows(const std::string& name) {
    std::vector<std::string> ids;
    for (int attempt = 0; attempt < 10; ++attempt) {
      std::istringstream out(Tool({"search", "--onlyvisible", "--name", name}));
      bool listed = true;
      ids.clear();
      for (std::string line; std::getline(out, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
          ids.push_back(line);
        else if (!line.empty())
          listed = false;
      }
      if (listed) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ids;
  }
  bool IsShown(const std::string& name) { return !ShownWindows(name).empty(); }
  // The first window whose name matches, waited for up to 20 s on a loaded machine (empty when
  // none came).
  std::string WaitWindow(const std::string& name, int tenths = 200) {
    for (int i = 0; i < tenths; ++i) {
      const std::vector<std::string> ids = ShownWindows(name);
      if (!ids.empty()) return ids.front();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }
  // Opens a menu by its title and clicks one of its items, until the window the item opens comes:
  // on a loaded machine the menu may not be up yet when the item is clicked, and a person then
  // opens the menu again. The window's id, or empty when it never came.
  std::string ChooseMenuItem(const std::string& window, POINT title, POINT item, const std::string& opens) {
    std::string found;
    for (int attempt = 0; attempt < 3 && found.empty(); ++attempt) {
      if (attempt > 0) Keys("Escape");
      ClickIn(window, title.x, title.y);
      std::this_thread::sleep_for(std::chrono::milliseconds(300 * (attempt + 1)));
      ClickIn(window, item.x, item.y);
      found = WaitWindow(opens, attempt == 2 ? 200 : 80);
    }
    return found;
  }
  bool WaitGone(const std::string& name) {
    for (int i = 0; i < 100; ++i) {
      if (!IsShown(name)) return true;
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
  void Type(const std::string& text) {
    Tool({"type", "--delay", "20", text});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // The window's size (xdotool's geometry); on a loaded machine a window just mapped may not answer
  // at once, so an answer without a size is asked again for a few seconds.
  void Size(const std::string& window, int* w, int* h) {
    for (int attempt = 0; attempt < 15; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::string g = Tool({"getwindowgeometry", window});
      size_t at = g.find("Geometry: ");
      *w = *h = 0;
      if (at != std::string::npos) std::sscanf(g.c_str() + at + 10, "%dx%d", w, h);
      if (*w > 0 && *h > 0) return;
    }
  }
  // The window's pixels; a loaded machine may still be mapping it, so the dump is tried again for
  // a few seconds (the window found anew by its name each time).
  bool Dump(std::string* window, const std::string& name, gdi::Surface* real) {
    std::string dump;
    for (int attempt = 0; attempt < 12; ++attempt) {
      if (attempt > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::string again = WaitWindow(name);
        if (!again.empty()) *window = again;
      }
      dump = RunToEnd({xwd_, "-silent", "-id", *window}, XEnv());
      if (ReadXwd(dump, real)) return true;
    }
    return false;
  }
  // The window's pixels once it has been painted and stopped changing: a slow machine (or a sanitizer build)
  // may not have drawn a window just mapped (all one colour) or still be painting it, so dumps are taken
  // until two painted ones in a row agree.
  bool DumpSettled(std::string* window, const std::string& name, gdi::Surface* real) {
    if (!Dump(window, name, real)) return false;
    auto painted = [](const gdi::Surface& s) {
      const std::vector<uint32_t>& p = s.Pixels();
      return !p.empty() && std::any_of(p.begin(), p.end(), [&](uint32_t x) { return x != p.front(); });
    };
    for (int attempt = 0; attempt < 40; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      gdi::Surface again;
      if (!Dump(window, name, &again)) return false;
      const bool same = painted(again) && Differences(*real, again).empty();
      *real = std::move(again);
      if (same) return true;
    }
    return true;
  }
  // The window's pixels compared with a golden picture of this folder's testdata; a loaded machine
  // may still be painting what the person's last step changed, so the picture is waited for.
  void ExpectShownAsGolden(std::string* window, const std::string& name, const std::string& golden,
                           std::source_location where = std::source_location::current()) {
    const std::string path = testsupport::SourcePath("platform/display/tests/testdata/" + golden);
    gdi::Surface expected, real;
    std::string error;
    gdi::ReadPng(path, &expected, &error);
    for (int i = 0; i < 40; ++i) {
      if (Dump(window, name, &real) && Differences(expected, real).empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    testsupport::ExpectGoldenImage(real, path, where);
  }
  // The capture a window wrote to the capture folder: the last whose name holds both parts.
  std::string CaptureOf(const std::string& part, const std::string& when) {
    std::string found;
    for (const auto& e : pfs::ListFolder(caps_, "*.png"))
      if (e.name.find(part) != std::string::npos && e.name.find(when) != std::string::npos) found = e.name;
    return found.empty() ? "" : caps_ + "/" + found;
  }
  // What the program showed so far (its captures) and said, for the failure messages.
  std::string Story(const std::string& said) {
    std::string out = " [pictures:";
    for (const auto& e : pfs::ListFolder(caps_, "*.png")) out += " " + e.name;
    return out + "] [said: " + testsupport::ReadFile(said) + "]";
  }

  std::string xvfb_, xdotool_, xwd_, display_, dir_, work_, caps_;
  std::unique_ptr<testsupport::TempFolder> tmp_;
  pid_t server_ = 0;
  std::vector<pid_t> apps_;
};

}  // namespace xvfb
