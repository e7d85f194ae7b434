// Dropped files: the accepting ancestor gets WM_DROPFILES and reads the paths with the size rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/drop_files.h"

namespace {

// Drives ui::drop_files against a window whose procedure writes down what the drag queries answer.
// A test points g_seen at a Seen on its own stack, drops files on a window of the class, checks
// the fields straight after the call, and clears g_seen before the Seen goes out of scope. While
// g_seen is null, drop_proc hands WM_DROPFILES to DefWindowProc.
struct Seen {
  HWND window = nullptr;
  std::vector<std::string> paths;
  UINT count = 0;
  UINT needed = 0;
  UINT shortCopy = 0;
  std::string shortText;
  POINT point{};
  bool finish = true;
};
Seen* g_seen;

LRESULT drop_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DROPFILES && g_seen) {
    auto drop = reinterpret_cast<HDROP>(w);
    g_seen->window = h;
    // The index 0xFFFFFFFF asks for the number of files instead of a path.
    g_seen->count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < g_seen->count; ++i) {
      char buf[260];
      DragQueryFile(drop, i, buf, sizeof buf);
      g_seen->paths.push_back(buf);
    }
    // Without a buffer the query answers the path's length, the ending zero not counted: 10 for
    // "/a/one.wav".
    g_seen->needed = DragQueryFile(drop, 0, nullptr, 0);
    char small[4];
    // Four bytes hold three characters and the ending zero, so "/a/one.wav" comes back as "/a/"
    // with the answer 3.
    g_seen->shortCopy = DragQueryFile(drop, 0, small, sizeof small);
    g_seen->shortText = small;
    DragQueryPoint(drop, &g_seen->point);
    if (g_seen->finish) DragFinish(drop);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

struct DropClass {
  DropClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &drop_proc;
    wc.lpszClassName = "DropTestWnd";
    RegisterClass(&wc);
  }
};
// Built during static initialisation, so the class is registered before a test creates its window.
DropClass drop_class;

}  // namespace

TEST(DroppedFiles, TheAcceptingAncestorReadsEveryPath) {
  Seen seen;
  g_seen = &seen;
  HWND top = ui::create_window("DropTestWnd", "top", WS_OVERLAPPED, RECT{0, 0, 200, 200}, nullptr, 0, 0);
  HWND child = ui::create_window("DropTestWnd", "child", WS_CHILD | WS_VISIBLE, RECT{10, 20, 110, 120}, top, 5, 0);
  EXPECT_FALSE(ui::drop_files(child, {"/a/x.wav"}));  // nobody accepts files yet
  DragAcceptFiles(top, TRUE);
  // The point is given in the child's coordinates but read in those of the accepting window: the
  // child stands at (10, 20), so (5, 6) arrives as (15, 26).
  ASSERT_TRUE(ui::drop_files(child, {"/a/one.wav", "/b/two.wav"}, POINT{5, 6}));
  EXPECT_EQ(seen.window, top);
  EXPECT_EQ(seen.count, 2u);
  EXPECT_EQ(seen.paths, (std::vector<std::string>{"/a/one.wav", "/b/two.wav"}));
  EXPECT_EQ(seen.needed, 10u);
  EXPECT_EQ(seen.shortCopy, 3u);
  EXPECT_EQ(seen.shortText, "/a/");
  EXPECT_EQ(seen.point.x, 15);
  EXPECT_EQ(seen.point.y, 26);
  DragAcceptFiles(top, FALSE);
  EXPECT_FALSE(ui::drop_files(child, {"/a/x.wav"}));
  DestroyWindow(top);
  g_seen = nullptr;
}

TEST(DroppedFiles, AFinishedDropAnswersNothing) {
  Seen seen;
  seen.finish = false;  // the drop is freed by the sender when the receiver leaves it open
  g_seen = &seen;
  // WS_EX_ACCEPTFILES makes the window accept from the start, without a call of DragAcceptFiles.
  HWND top = ui::create_window("DropTestWnd", "top", WS_OVERLAPPED, RECT{0, 0, 50, 50}, nullptr, 0, WS_EX_ACCEPTFILES);
  // An empty list is still delivered, as a drop with a count of 0.
  ASSERT_TRUE(ui::drop_files(top, {}));
  EXPECT_EQ(seen.count, 0u);
  EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);
  DestroyWindow(top);
  g_seen = nullptr;
}
