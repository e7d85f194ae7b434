// WM_PAINT from the message loop: made when nothing is posted, for visible windows with a pending update, until they are painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace {

// Windows of one class write their paint and user messages into a shared Painter, which shows when
// the message loop makes WM_PAINT and in what order. make() creates a window and ties it to a
// Painter through GWLP_USERDATA; the window procedure appends to seen and, if validate is set,
// ends the pending update. Each test pumps the queue empty first, invalidates windows, and then
// pumps or peeks and looks at what arrived.
struct Painter {
  std::vector<std::string> seen;
  bool validate = true;
};

Painter* painter_of(HWND h) { return reinterpret_cast<Painter*>(GetWindowLongPtr(h, GWLP_USERDATA)); }

// The Painter is attached after creation, so messages sent during creation are not recorded. The
// window keeps a plain pointer, so p must outlive it. The menu argument doubles as the child id: 1
// with a parent, 0 without.
HWND make(Painter* p, const char* name, DWORD style, HWND parent = nullptr) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    ui::register_class("LoopPaintCounter", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      Painter* p = painter_of(h);
      if (p && (m == WM_PAINT || m == WM_USER)) {
        p->seen.push_back(ui::text_of(h) + (m == WM_PAINT ? " paint" : " user"));
        // WM_PAINT keeps coming while an update is pending. This clears the whole update area,
        // taking the place of BeginPaint and EndPaint.
        if (m == WM_PAINT && p->validate) ValidateRect(h, nullptr);
        return 0;
      }
      return DefWindowProc(h, m, w, l);
    });
  }
  HWND h = ui::create_window("LoopPaintCounter", name, style, RECT{0, 0, 50, 50}, parent, parent ? 1 : 0);
  SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(p));
  return h;
}

}  // namespace

// WM_USER is posted after both invalidations and still arrives first, because paints are made only
// once the posted queue is empty.
TEST(PaintLoop, PostedMessagesComeFirstThenParentsThenChildren) {
  msg::pump_messages();
  Painter p;
  HWND top = make(&p, "top", WS_POPUP | WS_VISIBLE);
  HWND child = make(&p, "child", WS_CHILD | WS_VISIBLE, top);
  InvalidateRect(top, nullptr, TRUE);
  InvalidateRect(child, nullptr, TRUE);
  PostMessage(top, WM_USER, 0, 0);
  msg::pump_messages();
  EXPECT_EQ(p.seen, (std::vector<std::string>{"top user", "top paint", "child paint"}));
  p.seen.clear();
  msg::pump_messages();  // painted: nothing more
  EXPECT_TRUE(p.seen.empty());
  DestroyWindow(top);
}

TEST(PaintLoop, HiddenWindowsWaitAndFiltersAreHonoured) {
  msg::pump_messages();
  Painter p;
  HWND top = make(&p, "hidden", WS_POPUP);
  // The update is remembered while the window is hidden and becomes due when it is shown, as the
  // peeks below find.
  InvalidateRect(top, nullptr, TRUE);
  msg::pump_messages();
  EXPECT_TRUE(p.seen.empty());
  ShowWindow(top, SW_SHOW);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));  // the range leaves WM_PAINT out
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, top);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // never removed until painted
  EXPECT_EQ(m.message, WM_PAINT);
  // Runs the window procedure, which validates the window; neither peek above did that, so only
  // now does WM_PAINT stop.
  DispatchMessage(&m);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(top);
}

TEST(PaintLoop, AWindowThatDoesNotValidateDoesNotStallTheLoop) {
  msg::pump_messages();
  Painter p;
  p.validate = false;
  HWND top = make(&p, "lazy", WS_POPUP | WS_VISIBLE);
  InvalidateRect(top, nullptr, TRUE);
  // The update is still pending after the paint, yet one pump delivers it just once and returns 1,
  // the number of messages handled, instead of looping for ever.
  EXPECT_EQ(msg::pump_messages(), 1);
  EXPECT_EQ(p.seen, (std::vector<std::string>{"lazy paint"}));
  DestroyWindow(top);
}
