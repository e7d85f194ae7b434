// Clipboard text between two programs of one X display that share no clipboard store (as the
// editor and any other program of the desktop): what one copies, the other pastes, through the
// display's own clipboard.
#include <chrono>

#include "platform/display/display.h"
#include "platform/display/tests/xvfb_session.h"
#include "platform/msg/msg.h"
#include "platform/shm/clipboard.h"

namespace {

class XvfbClipboard : public xvfb::Session {
 protected:
  // A child process on the display with a clipboard store of its own; it ends with the code the
  // work gives (10 + n when the display would not start).
  pid_t Child(const std::string& store, const std::function<int()>& work) {
    const pid_t pid = fork();
    if (pid != 0) {
      apps_.push_back(pid);
      return pid;
    }
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("TOOLSET_DISPLAY", "sdl", 1);
    setenv("TOOLSET_CLIPBOARD_DIR", store.c_str(), 1);
    unsetenv("TOOLSET_UI_SCRIPT");
    std::string error;
    if (!display::Start("clipboard", &error)) _exit(10);
    _exit(work());
  }
  // Runs the child's messages (and so its display's events) for a while, or until the file is there.
  static void Serve(int ms, const std::string& until = "") {
    SetTimer(nullptr, 1, 20, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG m;
    while (std::chrono::steady_clock::now() < end && (until.empty() || access(until.c_str(), F_OK) != 0) &&
           GetMessage(&m, nullptr, 0, 0))
      DispatchMessage(&m);
    KillTimer(nullptr, 1);
  }
};

TEST_F(XvfbClipboard, TextCopiedInOneProgramPastesInAnotherWithItsOwnStore) {
  const std::string first = dir_ + "/first", second = dir_ + "/second", done = dir_ + "/pasted";
  // The first keeps its copy offered until the second has it (or a while on a loaded machine).
  const pid_t owner = Child(first, [done] {
    if (!sys::SetClipboardText("K720 words")) return 1;
    Serve(20000, done);
    return 0;
  });
  ASSERT_GT(owner, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const pid_t reader = Child(second, [done] {
    std::string text;
    for (int i = 0; i < 50; ++i) {
      if (sys::GetClipboardText(&text) && text == "K720 words") {
        std::ofstream(done) << "yes";
        return 0;
      }
      Serve(200);
    }
    return 1;
  });
  ASSERT_GT(reader, 0);
  EXPECT_TRUE(EndsWell(reader, 20000)) << "the second program did not paste the first one's text";
  EXPECT_TRUE(EndsWell(owner, 25000)) << "the first program did not copy";
}

}  // namespace
