// Frames, captions, the menu bar and open popup menus, list headers, up-down buttons and the parent's colours of edits and lists paint themselves, against golden images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/frame_paint.h"
#include "platform/ui/listview.h"
#include "platform/ui/menu.h"
#include "platform/ui/scrollbar.h"
#include "tests/support/golden.h"

namespace {

// Builds small windows, compares their whole picture with a stored image and then probes single
// pixels and rectangles against the system colours and sizes. Golden finds the image under the
// source tree, ExpectGolden compares a window with it, and At reads one pixel. The tests set
// menus, activation, scroll positions and hot items before they capture, because the picture shows
// the state at that moment. The last test also records the colour messages that its parent window
// receives while its controls paint.
std::string Golden(const std::string& name) { return std::string(TOOLSET_SOURCE_DIR) + "/platform/ui/tests/testdata/" + name; }

void ExpectGolden(HWND h, const std::string& name) { testsupport::ExpectGoldenWindow(h, Golden(name)); }

// Each call captures the window anew, so a probe sees changes made since the last one. x and y
// count from the corner of the whole window, frame included: (0, 0) of a framed window is its
// outer edge. The surface's pixel is converted because its byte order differs from a COLORREF's.
COLORREF At(HWND h, int x, int y) {
  gdi::Surface shot;
  EXPECT_TRUE(ui::CaptureWindow(h, &shot));
  return gdi::PixelToColor(shot.At(x, y));
}

// The tab in a label parts the item's text from its shortcut text. The bar has three entries,
// which is the number of rectangles the test expects back.
const ui::MenuTemplate kMenu{300,
                             {{0, "&File", 0, {{101, "&New\tCtrl+N"}, {102, "&Open..."}, {0, ""}, {103, "E&xit"}}},
                              {0, "&Edit", 0, {{111, "&Undo"}}},
                              {0, "&Help", 0, {{121, "&About"}}}}};

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND Frame(DWORD style, int w, int hgt) {
  // The static makes the registration run on the first call only, since several tests build their
  // frames here.
  static bool once = ui::register_class("FramePaintTest", &Plain);
  (void)once;
  return CreateWindowEx(0, "FramePaintTest", "Frame title", style, 10, 10, w, hgt, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(FramePaint, CaptionFrameAndMenuBarOfATopLevelWindow) {
  HWND f = Frame(WS_OVERLAPPEDWINDOW, 240, 120);
  ASSERT_NE(f, nullptr);
  HMENU bar = ui::menu_from_template(kMenu);
  RECT before{};
  GetClientRect(f, &before);
  ASSERT_TRUE(SetMenu(f, bar));
  RECT after{};
  GetClientRect(f, &after);
  EXPECT_EQ(before.bottom - after.bottom, 20) << "the menu bar takes its band from the client area";
  // The check runs backwards from the client area: its size, widened by the frame, the caption and
  // the menu (the TRUE), has to give the window's height of 120 again.
  RECT adjusted{0, 0, after.right, after.bottom};
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 120) << "and AdjustWindowRect agrees";
  ShowWindow(f, SW_SHOW);
  SetActiveWindow(f);
  std::vector<RECT> items = ui::MenuBarItemRects(f);
  ASSERT_EQ(items.size(), 3u);
  // Neighbouring entries may touch but not overlap: a right edge equal to the next left edge
  // passes, one pixel more fails.
  EXPECT_LT(items[0].right, items[1].left + 1);
  // The window stands at (10, 10) on the screen, so this 27 is counted from the window's own top
  // edge and not from the screen's.
  EXPECT_EQ(items[0].top, 4 + 22 + 1);
  ExpectGolden(f, "frame_menu_bar.png");
  EXPECT_EQ(At(f, 0, 0), GetSysColor(COLOR_3DLIGHT)) << "the raised outer frame";
  // The window is 240 by 120, so (239, 119) is its last pixel at the bottom right.
  EXPECT_EQ(At(f, 239, 119), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(At(f, 6, 8), GetSysColor(COLOR_ACTIVECAPTION)) << "the caption starts in the active colour";
  ui::SetMenuBarHot(f, 1);  // the Edit menu shown open
  ExpectGolden(f, "frame_menu_bar_open.png");
  // Index -1 leaves no entry hot.
  ui::SetMenuBarHot(f, -1);
  // Taking the menu off gives its band back to the client area. It also leaves the bar with the
  // test: DestroyWindow destroys a menu that is still attached, and the DestroyMenu at the end
  // would then get a dead handle.
  ASSERT_TRUE(SetMenu(f, nullptr));
  GetClientRect(f, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  DestroyWindow(f);
  DestroyMenu(bar);
}

TEST(FramePaint, InactiveCaptionAndEdgesOfChildren) {
  HWND f = Frame(WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 170);
  HWND other = Frame(WS_POPUP, 20, 20);
  ShowWindow(f, SW_SHOW);
  ShowWindow(other, SW_SHOW);
  // The second window is there to take the activation, so that the first one paints its caption in
  // the inactive colour.
  SetActiveWindow(other);
  ui::create_window(WC_EDIT, "client edge", WS_CHILD | WS_VISIBLE, RECT{6, 6, 100, 28}, f, 1, WS_EX_CLIENTEDGE);
  ui::create_window(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{110, 6, 190, 60}, f, 2);
  ui::create_window(WC_STATIC, "static edge", WS_CHILD | WS_VISIBLE, RECT{6, 36, 100, 56}, f, 3, WS_EX_STATICEDGE);
  // A window's own scroll bars beside its client area, the thumb where the position is.
  HWND scrolled = ui::create_window(WC_STATIC, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_BORDER,
                                    RECT{110, 62, 190, 134}, f, 4);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // With a range of 0 to 99 and a page of 25 the last position is 99 - 25 + 1 = 75, so the
  // position set below puts the thumb at the very end of the bar.
  si.nMax = 99;
  si.nPage = 25;
  si.nPos = 75;
  SetScrollInfo(scrolled, SB_VERT, &si, FALSE);
  ExpectGolden(f, "inactive_caption_edges.png");
  EXPECT_EQ(At(f, 5, 8), GetSysColor(COLOR_INACTIVECAPTION));
  DestroyWindow(other);
  DestroyWindow(f);
}

TEST(FramePaint, OpenPopupMenuWithItsStates) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 1, "&Play\tSpace");
  AppendMenu(m, MF_STRING | MF_CHECKED, 2, "&Loop");
  AppendMenu(m, MF_STRING | MF_GRAYED, 3, "&Record");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 5, "Half");
  // Once appended with MF_POPUP the submenu belongs to its parent, and the DestroyMenu of the
  // parent at the end destroys both.
  AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Speed");
  HWND p = ui::CreatePopupMenuWindow(m, 40, 50, nullptr);
  ASSERT_NE(p, nullptr);
  // "#32768" is the class name the system uses for its menu windows.
  EXPECT_EQ(ui::class_of(p), "#32768");
  ShowWindow(p, SW_SHOWNOACTIVATE);
  RECT r{};
  GetClientRect(p, &r);
  EXPECT_EQ(r.bottom, 4 * 20 + 8) << "items of 20 pixels, a separator of 8";
  // Items fill the client area from y = 0 in steps of 20: y = 25 falls in 20 to 39, which is item
  // 1.
  EXPECT_EQ(ui::PopupMenuItemAt(p, POINT{10, 25}), 1);
  // Three items end at 60 and the separator takes 60 to 67.
  EXPECT_EQ(ui::PopupMenuItemAt(p, POINT{10, 63}), -1) << "a separator is no choice";
  // The separator counts as index 3 although it can't be chosen, so the item from 68 to 87 is
  // number 4.
  EXPECT_EQ(ui::PopupMenuItemAt(p, POINT{10, 70}), 4);
  ui::SetPopupMenuHot(p, 0);
  ExpectGolden(p, "popup_menu.png");
  DestroyWindow(p);
  EXPECT_TRUE(IsMenu(m)) << "closing the window leaves the menu";
  DestroyMenu(m);
}

TEST(FramePaint, ListHeaderAndUpDownButtons) {
  HWND f = Frame(WS_POPUP, 220, 90);
  ShowWindow(f, SW_SHOW);
  HWND list = ui::create_window(WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 160, 60}, f, 1);
  const char* names[] = {"Name", "Size", "Kind"};
  int widths[] = {60, 50, 40};
  // One column for each alignment, so the golden image covers all three in the header.
  int fmts[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.pszText = const_cast<LPSTR>(names[i]);
    c.cx = widths[i];
    c.fmt = fmts[i];
    SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
  }
  LVITEM it{};
  it.mask = LVIF_TEXT;
  it.pszText = const_cast<LPSTR>("voice.wav");
  SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  HWND edit = ui::create_window(WC_EDIT, "", WS_CHILD | WS_VISIBLE, RECT{170, 4, 214, 26}, f, 2);
  HWND spin = ui::create_window(UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, RECT{0, 0, 16, 22}, f, 3);
  // The buddy has to be set before the position: UDS_SETBUDDYINT writes the number into the
  // buddy's text, and the edit shows 42 only if it is known by then. UDS_ALIGNRIGHT places the
  // buttons at the edit's right edge, whatever rectangle they were created with.
  SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessage(spin, UDM_SETPOS32, 0, 42);
  HWND across = ui::create_window(UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, RECT{170, 40, 210, 56}, f, 4);
  ASSERT_NE(across, nullptr);
  ExpectGolden(f, "header_updown.png");
  EXPECT_EQ(At(f, 0, 10), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the first column's raised edge";
  // The first column is 60 pixels wide, so x = 59 is its last one.
  EXPECT_EQ(At(f, 59, 10), GetSysColor(COLOR_BTNSHADOW)) << "and its right side";
  DestroyWindow(f);
}

namespace {
HBRUSH g_edit_brush = nullptr, g_list_brush = nullptr;
// The colour messages in the order they came, filled by Colouring and searched by the test.
std::vector<UINT> g_asked;
LRESULT Colouring(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CTLCOLOREDIT || m == WM_CTLCOLORLISTBOX || m == WM_CTLCOLORSTATIC) {
    g_asked.push_back(m);
    // Returning 0 gives no brush, which is how the test sees a control fall back to its own
    // colour.
    if (m == WM_CTLCOLORSTATIC) return 0;
    // The text colour is set on the control's device context, which comes in wParam; the
    // background comes back as the returned brush.
    SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 160));
    return reinterpret_cast<LRESULT>(m == WM_CTLCOLOREDIT ? g_edit_brush : g_list_brush);
  }
  return DefWindowProc(h, m, w, l);
}
}  // namespace

TEST(FramePaint, EditsAndListsTakeTheParentsColours) {
  ui::register_class("CtlColourParent", &Colouring);
  // The brushes exist before the window does, because Colouring returns them whenever a control
  // asks.
  g_edit_brush = CreateSolidBrush(RGB(255, 255, 200));
  g_list_brush = CreateSolidBrush(RGB(220, 240, 255));
  HWND f = CreateWindowEx(0, "CtlColourParent", "", WS_POPUP, 0, 0, 160, 60, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(f, SW_SHOW);
  HWND edit = ui::create_window(WC_EDIT, "typed", WS_CHILD | WS_VISIBLE, RECT{4, 4, 76, 24}, f, 1);
  HWND ro = ui::create_window(WC_EDIT, "read only", WS_CHILD | WS_VISIBLE | ES_READONLY, RECT{4, 30, 76, 50}, f, 2);
  HWND list = ui::create_window(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE, RECT{84, 4, 156, 56}, f, 3);
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(ro, nullptr);
  // Drops whatever was asked during creation, so the searches below find only messages sent since
  // the capture began.
  g_asked.clear();
  ExpectGolden(f, "ctlcolor_edit_list.png");
  EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), WM_CTLCOLOREDIT), g_asked.end());
  EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), WM_CTLCOLORLISTBOX), g_asked.end());
  EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), WM_CTLCOLORSTATIC), g_asked.end()) << "the read-only edit asks as a static";
  // The probes lie near the lower right corner of each control, away from its short text, so they
  // hit plain background. The popup has no frame, so the controls' rectangles are also positions
  // in the picture.
  EXPECT_EQ(At(f, 70, 20), RGB(255, 255, 200));
  EXPECT_EQ(At(f, 150, 50), RGB(220, 240, 255));
  EXPECT_EQ(At(f, 70, 46), GetSysColor(COLOR_BTNFACE)) << "no brush: the read-only edit keeps its own colour";
  DestroyWindow(f);
  // The brushes go after the window, since its controls could still ask for them while it lives.
  DeleteObject(g_edit_brush);
  DeleteObject(g_list_brush);
}
