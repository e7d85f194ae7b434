// The window tree: classes, creation messages, z-order, geometry, state, focus order and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dc.h"
#include "tests/support/uitest.h"
#include "ui_test_support.h"

namespace {

// Exercises the window layer through its Win32-style calls: classes, creation and destruction,
// z-order, geometry, state, focus, capture, painting and show commands. Two window procedures turn
// messages into text so that a test can compare whole sequences: recording_proc writes to the
// vector behind g_seen, size_recording_proc to the one behind g_sizes. Both pointers refer to
// vectors owned by a test or by a Placed object, so they are set back to null before the vector
// goes away. The first focus test gets its sequence from LoggingParent instead.
std::vector<std::string>* g_seen;

// With g_seen null nothing is recorded, so a test can build its windows unheard and set the
// pointer just before the step it compares.
LRESULT recording_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_seen) {
    switch (m) {
      case WM_NCCREATE: g_seen->push_back("WM_NCCREATE"); break;
      case WM_CREATE: g_seen->push_back("WM_CREATE"); break;
      case WM_SIZE: g_seen->push_back("WM_SIZE " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l))); break;
      case WM_DESTROY: g_seen->push_back("WM_DESTROY " + ui::text_of(h)); break;
      case WM_NCDESTROY: g_seen->push_back("WM_NCDESTROY " + ui::text_of(h)); break;
      default: break;
    }
  }
  // Returning -1 from WM_CREATE cancels the creation, and the caller gets a null handle. Choosing
  // by window text lets one class serve both the normal and the refused case.
  if (m == WM_CREATE && ui::text_of(h) == "refuse") return -1;
  return DefWindowProc(h, m, w, l);
}

struct Classes {
  Classes() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &recording_proc;
    wc.lpszClassName = "RecordingWnd";
    RegisterClass(&wc);
  }
};
// Built during static initialization, so the class is registered before a test can call make().
Classes classes;

HWND make(const char* text, DWORD style, RECT r, HWND parent, int id = 0, DWORD ex = 0) {
  return ui::create_window("RecordingWnd", text, style, r, parent, id, ex);
}

}  // namespace

TEST(Classes, RegisteredByNameWithoutCaseAndOnlyOnce) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "C_WaveFormWnd";
  EXPECT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(&wc), 0);
  WNDCLASS got{};
  EXPECT_TRUE(GetClassInfo(nullptr, "c_waveformwnd", &got));
  EXPECT_EQ(got.lpfnWndProc, &DefWindowProc);
  HWND h = CreateWindowEx(0, "C_WAVEFORMWND", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(IsWindow(h));
  char name[64];
  // The length without the terminating null. The name comes back as it was registered, not in the
  // capitals used to create the window.
  EXPECT_EQ(GetClassName(h, name, sizeof name), 13);
  EXPECT_STREQ(name, "C_WaveFormWnd");
  // UnregisterClass needs the windows of the class to be gone first.
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass("C_WaveFormWnd", nullptr));
  EXPECT_FALSE(UnregisterClass("C_WaveFormWnd", nullptr));
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(Creation, MessagesInOrderAndRefusalGivesNull) {
  std::vector<std::string> seen;
  g_seen = &seen;
  HWND h = make("top", WS_POPUP, RECT{10, 20, 110, 70}, nullptr);
  // WM_SIZE carries the client size. A plain popup has no frame, so 10,20 to 110,70 gives 100 x
  // 50.
  EXPECT_EQ(seen, (std::vector<std::string>{"WM_NCCREATE", "WM_CREATE", "WM_SIZE 100x50"}));
  seen.clear();
  EXPECT_EQ(make("refuse", WS_POPUP, RECT{0, 0, 5, 5}, nullptr), nullptr);
  // A refused window still gets WM_NCDESTROY as its last message, so cleanup done there runs for
  // it too.
  EXPECT_EQ(seen.back(), "WM_NCDESTROY refuse");
  DestroyWindow(h);
  g_seen = nullptr;
}

TEST(Tree, ChildrenInCreationOrderIdsAndDestroyOrder) {
  HWND top = make("top", WS_POPUP, RECT{0, 0, 200, 200}, nullptr);
  HWND a = make("a", WS_CHILD, RECT{0, 0, 10, 10}, top, 11);
  HWND b = make("b", WS_CHILD, RECT{0, 0, 10, 10}, top, 12);
  HWND a1 = make("a1", WS_CHILD, RECT{0, 0, 5, 5}, a, 13);
  // GW_CHILD gives the child at the top of the z-order. Children made later go below their
  // siblings, so the order of creation is also the order from the top.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetDlgItem(top, 12), b);
  EXPECT_EQ(GetDlgItem(top, 13), nullptr);  // only direct children
  EXPECT_EQ(GetDlgCtrlID(a1), 13);
  EXPECT_EQ(GetParent(a1), a);
  EXPECT_TRUE(IsChild(top, a1));
  EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);

  // HWND_TOP puts b in front of a; naming a as the window to follow then puts b behind it again.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // after a again
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);

  std::vector<std::string> seen;
  // Recording starts only now, which keeps the creation messages of the four windows out of the
  // list.
  g_seen = &seen;
  DestroyWindow(top);
  g_seen = nullptr;
  // WM_DESTROY goes from a parent down to its children and WM_NCDESTROY comes back up. Each
  // child's subtree is finished before its next sibling starts: a and a1 are gone before b hears
  // anything.
  EXPECT_EQ(seen, (std::vector<std::string>{"WM_DESTROY top", "WM_DESTROY a", "WM_DESTROY a1", "WM_NCDESTROY a1",
                                            "WM_NCDESTROY a", "WM_DESTROY b", "WM_NCDESTROY b", "WM_NCDESTROY top"}));
  EXPECT_FALSE(IsWindow(a1));
}

TEST(Geometry, FramesFromStylesAndCoordinateMapping) {
  HWND top = make("top", WS_POPUP | WS_CAPTION, RECT{100, 50, 300, 250}, nullptr);
  RECT c{};
  GetClientRect(top, &c);
  // The frame takes 3 pixels on each side and the caption 22 more at the top, so the 200 x 200
  // window keeps a 194 x 172 client area.
  EXPECT_EQ(c.right, 200 - 6);
  EXPECT_EQ(c.bottom, 200 - 6 - 22);
  // The way back: growing that client area by the same styles must give the 200 x 200 window
  // again.
  RECT want{0, 0, c.right, c.bottom};
  AdjustWindowRectEx(&want, WS_POPUP | WS_CAPTION, FALSE, 0);
  EXPECT_EQ(want.right - want.left, 200);
  EXPECT_EQ(want.bottom - want.top, 200);

  HWND child = make("child", WS_CHILD | WS_BORDER, RECT{10, 20, 60, 50}, top, 1, WS_EX_CLIENTEDGE);
  RECT wr{};
  GetWindowRect(child, &wr);
  // A child's position counts from the parent's client area, which begins 3 pixels in and 25 down
  // (3 of frame, 22 of caption). The child therefore lands at 113,95 on the screen.
  EXPECT_EQ(wr.left, 100 + 3 + 10);
  EXPECT_EQ(wr.top, 50 + 25 + 20);
  GetClientRect(child, &c);
  // The border takes 1 pixel and the client edge 2 on each side, leaving 44 of 50.
  EXPECT_EQ(c.right, 50 - 6);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 113 + 3);
  ScreenToClient(top, &p);
  // The child's client origin is 116,98 on the screen and the parent's is 103,75; the difference
  // is 13,23.
  EXPECT_EQ(p.x, 13);
  EXPECT_EQ(p.y, 23);
  POINT q{5, 5};
  MapWindowPoints(child, top, &q, 1);
  // The child's client area starts 13 pixels into the parent's, so 5 becomes 18.
  EXPECT_EQ(q.x, 18);
  MoveWindow(child, 0, 0, 30, 30, TRUE);
  GetWindowRect(child, &wr);
  EXPECT_EQ(wr.right - wr.left, 30);
  DestroyWindow(top);
}

TEST(State, VisibilityFollowsParentsAndEnableReportsBefore) {
  HWND top = make("top", WS_POPUP, RECT{0, 0, 100, 100}, nullptr);
  HWND c = make("c", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, top, 1);
  // The child has WS_VISIBLE itself, but IsWindowVisible also asks its parents, and top is still
  // hidden.
  EXPECT_FALSE(IsWindowVisible(c));
  // ShowWindow returns whether the window was visible before the call, hence false now and true
  // when repeated below.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(c));
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  // EnableWindow returns whether the window was disabled before: false for this first call, true
  // when it is enabled again.
  EXPECT_FALSE(EnableWindow(c, FALSE));
  EXPECT_FALSE(IsWindowEnabled(c));
  EXPECT_TRUE(EnableWindow(c, TRUE));
  SetWindowText(c, "hello");
  char buf[4];
  EXPECT_EQ(GetWindowText(c, buf, sizeof buf), 3);  // cut to the buffer
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(GetWindowTextLength(c), 5);
  DestroyWindow(top);
}

TEST(Focus, KillFocusReachesOldFocusBeforeSetFocusOfNew) {
  uitest_support::LoggingParent parent;
  HWND e1 = ui::create_window(WC_EDIT, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, parent.hwnd(), 1);
  HWND e2 = ui::create_window(WC_EDIT, "", WS_CHILD | WS_VISIBLE, RECT{0, 30, 50, 50}, parent.hwnd(), 2);
  parent.watch(e1, "e1");
  parent.watch(e2, "e2");
  SetFocus(e1);
  // Drops the lines from the first SetFocus, so that only the move from e1 to e2 is compared.
  parent.log().clear();
  EXPECT_EQ(SetFocus(e2), e1);
  // Each WM_ line precedes its EN_ line because watch_proc logs first and then calls the edit's
  // own procedure, which is what notifies the parent.
  EXPECT_EQ(parent.log().lines, (std::vector<std::string>{"e1 WM_KILLFOCUS", "e1 EN_KILLFOCUS", "e2 WM_SETFOCUS",
                                                          "e2 EN_SETFOCUS"}));
  EXPECT_EQ(GetFocus(), e2);
  parent.log().clear();
  SetFocus(e2);  // already focused: nothing
  EXPECT_TRUE(parent.log().lines.empty());
  // Destroying the window that has the focus leaves no focus at all; it does not pass to e1.
  DestroyWindow(e2);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(Focus, CommitInKillFocusSeesTheNewFocusWindow) {
  // An in-place editor commits when it loses the focus: it learns where the focus goes.
  uitest_support::LoggingParent parent;
  HWND editor = ui::create_window(WC_EDIT, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, parent.hwnd(), 1);
  HWND list = ui::create_window(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE, RECT{0, 30, 50, 90}, parent.hwnd(), 2);
  // Both are static because a window procedure must be a plain function pointer, and a lambda with
  // captures cannot become one.
  static HWND told;
  static WNDPROC prev;
  prev = reinterpret_cast<WNDPROC>(SetWindowLongPtr(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(
      +[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The wParam of WM_KILLFOCUS is the window about to receive the focus.
        if (m == WM_KILLFOCUS) told = reinterpret_cast<HWND>(w);
        return CallWindowProc(prev, h, m, w, l);
      })));
  SetFocus(editor);
  SetFocus(list);
  EXPECT_EQ(told, list);
}

TEST(Capture, ChangeIsAnnounced) {
  std::vector<UINT> seen;
  ui::register_class("CaptureLogger", [&seen](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CAPTURECHANGED) seen.push_back(m);
    return DefWindowProc(h, m, w, l);
  });
  HWND a = ui::create_window("CaptureLogger", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // The one message comes from ReleaseCapture. SetCapture sent none, as no window held the capture
  // before.
  EXPECT_EQ(seen.size(), 1u);
  DestroyWindow(a);
  // The class procedure refers to the local vector, so the class is removed before the vector goes
  // out of scope.
  UnregisterClass("CaptureLogger", nullptr);
}

TEST(Painting, InvalidateCollectsAndUpdateWindowPaintsOnce) {
  static int paints;
  // Assigned here and not only initialized above, so a repeated run in the same process also
  // starts from zero.
  paints = 0;
  ui::register_class("PaintCounter", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      ++paints;
      RECT r{};
      bool erase = false;
      // Nothing else in this handler clears the update area, and the single paint counted below
      // depends on that. The rectangle encloses both invalidated ones, with its left 5 from a and
      // its right 30 from b. Erase is true because b asked for it, although a did not.
      EXPECT_TRUE(ui::take_update(h, &r, &erase));
      EXPECT_EQ(r.left, 5);
      EXPECT_EQ(r.right, 30);
      EXPECT_TRUE(erase);
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  });
  HWND h = ui::create_window("PaintCounter", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0);
  // Clears what creating a visible window left to paint, so the first UpdateWindow has nothing to
  // do.
  ValidateRect(h, nullptr);
  UpdateWindow(h);
  EXPECT_EQ(paints, 0);
  RECT a{5, 5, 10, 10}, b{20, 0, 30, 40};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, TRUE);
  UpdateWindow(h);
  UpdateWindow(h);
  EXPECT_EQ(paints, 1);
  DestroyWindow(h);
}

TEST(Points, WindowFromPointFindsDeepestVisibleChild) {
  HWND top = make("top", WS_POPUP | WS_VISIBLE, RECT{500, 500, 600, 600}, nullptr);
  HWND c = make("c", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, top, 1);
  HWND hidden = make("h", WS_CHILD, RECT{60, 60, 90, 90}, top, 2);
  // Screen point 520,520 is 20,20 inside top and falls in c. Point 570,570 is 70,70, where the
  // hidden child lies; that one is passed over and top answers.
  EXPECT_EQ(WindowFromPoint(POINT{520, 520}), c);
  EXPECT_EQ(WindowFromPoint(POINT{570, 570}), top);
  // Unlike WindowFromPoint, this call takes the point in the parent's client coordinates.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 15}), c);
  (void)hidden;
  DestroyWindow(top);
}

namespace {

// Set by the Placed constructed last and cleared when one is destroyed, so with two alive the
// inner one does the recording.
std::vector<std::string>* g_sizes;

LRESULT size_recording_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SIZE && g_sizes) {
    const char* kind = w == SIZE_MAXIMIZED ? "max" : w == SIZE_MINIMIZED ? "min" : w == SIZE_RESTORED ? "restored" : "?";
    g_sizes->push_back(std::string(kind) + " " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l)));
  }
  return DefWindowProc(h, m, w, l);
}

// Owns one window and the list of sizes heard while it lives. The list is emptied after creation,
// so a test sees only what its own steps cause. The destructor checks the handle first because
// some tests close the window themselves.
struct Placed {
  std::vector<std::string> sizes;
  HWND h = nullptr;
  explicit Placed(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND parent = nullptr, RECT r = RECT{100, 50, 400, 250}) {
    static bool registered = ui::register_class("SizeRecorder", &size_recording_proc);
    (void)registered;
    g_sizes = &sizes;
    h = ui::create_window("SizeRecorder", "placed", style, r, parent, parent ? 5 : 0);
    sizes.clear();
  }
  ~Placed() {
    if (IsWindow(h)) DestroyWindow(h);
    g_sizes = nullptr;
  }
  RECT rect() const {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }
};

std::string rect_text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

}  // namespace

// Each step: the show command, then the state, the window rectangle and the WM_SIZE heard (the
// frame of WS_OVERLAPPEDWINDOW takes 8 x 30 of the window: 300 x 200 has a 292 x 170 client).
TEST(Placement, MaximizeMinimizeAndRestoreKeepTheNormalRectangle) {
  struct Step {
    int show;
    bool zoomed, iconic;
    const char* rect;
    const char* size;  // "" when no WM_SIZE
  };
  // Each row starts from the state the previous one left, so the order matters. Minimizing
  // remembers that the window was maximized: SW_RESTORE then returns to maximized, while
  // SW_SHOWNORMAL goes straight to the normal rectangle. A maximized client is 1280 - 8 by 1024 -
  // 30, or 1272 x 994.
  const Step steps[] = {
      {SW_MAXIMIZE, true, false, "0,0 1280x1024", "max 1272x994"},
      {SW_MAXIMIZE, true, false, "0,0 1280x1024", ""},
      {SW_RESTORE, false, false, "100,50 300x200", "restored 292x170"},
      {SW_RESTORE, false, false, "100,50 300x200", ""},
      {SW_MINIMIZE, false, true, "100,50 300x200", "min 0x0"},
      {SW_RESTORE, false, false, "100,50 300x200", "restored 292x170"},
      {SW_SHOWMAXIMIZED, true, false, "0,0 1280x1024", "max 1272x994"},
      {SW_MINIMIZE, false, true, "0,0 1280x1024", "min 0x0"},
      {SW_RESTORE, true, false, "0,0 1280x1024", "max 1272x994"},  // back to maximized
      {SW_SHOWMINIMIZED, false, true, "0,0 1280x1024", "min 0x0"},
      {SW_SHOWNORMAL, false, false, "100,50 300x200", "restored 292x170"},
      {SW_SHOWNORMAL, false, false, "100,50 300x200", ""},
  };
  Placed w;
  int n = 0;
  for (const auto& s : steps) {
    w.sizes.clear();
    ShowWindow(w.h, s.show);
    std::string at = "step " + std::to_string(n++);
    EXPECT_EQ(IsZoomed(w.h) != FALSE, s.zoomed) << at;
    EXPECT_EQ(IsIconic(w.h) != FALSE, s.iconic) << at;
    EXPECT_EQ(rect_text(w.rect()), s.rect) << at;
    // An empty size text demands an empty list: repeating a state already reached must send no
    // WM_SIZE.
    EXPECT_EQ(w.sizes, *s.size ? std::vector<std::string>{s.size} : std::vector<std::string>{}) << at;
  }
}

TEST(Placement, MaximizedChildFillsItsParentsClientArea) {
  Placed parent(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 500, 400});
  Placed child(WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, parent.h, RECT{10, 10, 110, 90});
  ShowWindow(child.h, SW_MAXIMIZE);
  RECT r{};
  GetWindowRect(child.h, &r);
  // The parent is a frameless popup at 0,0, so its client area and the screen share coordinates.
  // The child fills those 500 x 400 pixels, not the screen.
  EXPECT_EQ(rect_text(r), "0,0 500x400");
  ShowWindow(child.h, SW_RESTORE);
  GetWindowRect(child.h, &r);
  EXPECT_EQ(rect_text(r), "10,10 100x80") << "screen position of the child in a parent at 0,0";
}

// WM_SYSCOMMAND left to DefWindowProc does what it names.
TEST(Placement, SystemCommandsThroughTheDefaultProcedure) {
  Placed w;
  SendMessage(w.h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(w.h));
  SendMessage(w.h, WM_SYSCOMMAND, SC_MINIMIZE | 0x2, 0);  // the low bits are the system's own
  EXPECT_TRUE(IsIconic(w.h));
  SendMessage(w.h, WM_SYSCOMMAND, SC_RESTORE, 0);
  // It was maximized when it was minimized, so the first restore brings that state back and the
  // second reaches the normal one.
  EXPECT_TRUE(IsZoomed(w.h));
  SendMessage(w.h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(w.h));
  EXPECT_FALSE(IsIconic(w.h));
  SendMessage(w.h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w.h)) << "SC_CLOSE sends WM_CLOSE, which destroys by default";
}

TEST(Placement, CaptionBoxesAnswerHitTestsAndClicks) {
  Placed w;
  RECT wr = w.rect();
  auto hit_at_box = [&](LRESULT box) {
    RECT r = ui::caption_box(w.h, box);
    // The box is measured from the window's corner, while WM_NCHITTEST takes a screen point, so
    // the centre of the box is shifted by the window's position.
    POINT s{wr.left + (r.left + r.right) / 2, wr.top + (r.top + r.bottom) / 2};
    return SendMessage(w.h, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
  };
  EXPECT_EQ(hit_at_box(HTCLOSE), HTCLOSE);
  EXPECT_EQ(hit_at_box(HTMAXBUTTON), HTMAXBUTTON);
  EXPECT_EQ(hit_at_box(HTMINBUTTON), HTMINBUTTON);
  EXPECT_EQ(SendMessage(w.h, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 150, wr.top + 100)), 1) << "HTCLIENT";
  ASSERT_TRUE(ui::test::click_caption_box(w.h, HTMAXBUTTON));
  EXPECT_TRUE(IsZoomed(w.h));
  ASSERT_TRUE(ui::test::click_caption_box(w.h, HTMAXBUTTON));
  EXPECT_FALSE(IsZoomed(w.h)) << "the box restores a maximized window";
  ASSERT_TRUE(ui::test::click_caption_box(w.h, HTMINBUTTON));
  EXPECT_TRUE(IsIconic(w.h));
  // The click above minimized the window; it has to be back in its normal state before the close
  // box is tried.
  ShowWindow(w.h, SW_RESTORE);
  ASSERT_TRUE(ui::test::click_caption_box(w.h, HTCLOSE));
  EXPECT_FALSE(IsWindow(w.h));
}

// Boxes the styles do not give are not there, or do nothing: a minimize box alone draws the
// maximize box beside it, which stays inert.
TEST(Placement, CaptionBoxesFollowTheStyles) {
  struct Case {
    DWORD style;
    bool close, max, min;
  };
  // The last row has a border but not the full WS_CAPTION, so its system menu and maximize styles
  // produce no boxes.
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW, true, true, true},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, true, false, false},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, true, false, true},
      {WS_POPUP | WS_CAPTION, false, false, false},
      {WS_POPUP | WS_BORDER | WS_SYSMENU | WS_MAXIMIZEBOX, false, false, false},
  };
  for (const auto& c : cases) {
    Placed w(c.style | WS_VISIBLE);
    RECT wr = w.rect();
    auto hit = [&](LRESULT box) {
      RECT r = ui::caption_box(w.h, box);
      // A box that is not there has an empty rectangle. Its centre would test some unrelated
      // point, so it counts as no hit.
      if (IsRectEmpty(&r)) return false;
      POINT s{wr.left + (r.left + r.right) / 2, wr.top + (r.top + r.bottom) / 2};
      return SendMessage(w.h, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y)) == box;
    };
    EXPECT_EQ(hit(HTCLOSE), c.close) << c.style;
    EXPECT_EQ(hit(HTMAXBUTTON), c.max) << c.style;
    EXPECT_EQ(hit(HTMINBUTTON), c.min) << c.style;
    // The result is ignored because a row without a working maximize box has nothing to click;
    // what counts is whether the window ends up maximized.
    ui::test::click_caption_box(w.h, HTMAXBUTTON);
    EXPECT_EQ(IsZoomed(w.h) != FALSE, c.max) << c.style;
  }
}
