// Window DCs and capture: a window with two children captured to PNG shows both, against a small golden image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/capture.h"
#include "platform/ui/dc.h"
#include "platform/ui/window.h"
#include "tests/support/golden.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks that capturing a window includes its visible children, and that a child's DC has its
// origin and its clipping at the child. PanelProc fills each window with a colour chosen by
// control id and adds a black frame and diagonal, so a sampled pixel tells which window drew it.
// The first test samples one capture, compares it with a golden image and a PNG round trip, then
// captures again with a child hidden and with the parent destroyed. The second paints through the
// child's DC and reads the result through the parent's.
const COLORREF kParent = RGB(200, 220, 240);
const COLORREF kLeft = RGB(220, 60, 40);
const COLORREF kRight = RGB(40, 160, 70);

COLORREF ColourOf(HWND w) {
  switch (GetDlgCtrlID(w)) {
    case 2:
      return kLeft;
    case 3:
      return kRight;
    default:
      return kParent;
  }
}

LRESULT PanelProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ERASEBKGND) {
    RECT rc;
    GetClientRect(w, &rc);
    HBRUSH b = CreateSolidBrush(ColourOf(w));
    FillRect(reinterpret_cast<HDC>(wp), &rc, b);
    DeleteObject(b);
    // Nonzero reports the background as erased, so BeginPaint does not mark it as still to be
    // done.
    return 1;
  }
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT rc;
    GetClientRect(w, &rc);
    // The null brush keeps Rectangle from filling its inside, which would cover the colour laid
    // down by WM_ERASEBKGND.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out its right and bottom coordinates: in the 64 x 48 parent the far corner
    // of the frame is pixel 61,45, which the test samples.
    Rectangle(dc, rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2);
    MoveToEx(dc, rc.left + 2, rc.top + 2, nullptr);
    LineTo(dc, rc.right - 2, rc.bottom - 2);
    SelectObject(dc, oldBrush);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

std::string Golden(const char* name) { return std::string(TOOLSET_SOURCE_DIR) + "/platform/ui/tests/testdata/" + name; }

TEST(WindowCapture, WindowWithTwoChildrenShowsBoth) {
  ASSERT_TRUE(ui::register_class("GdiCapturePanel", PanelProc));
  HWND parent = ui::create_window("GdiCapturePanel", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 164, 148}, nullptr, 1);
  ASSERT_NE(parent, nullptr);
  HWND left = ui::create_window("GdiCapturePanel", "", WS_CHILD | WS_VISIBLE, RECT{4, 4, 30, 40}, parent, 2);
  HWND right = ui::create_window("GdiCapturePanel", "", WS_CHILD | WS_VISIBLE, RECT{34, 8, 60, 44}, parent, 3);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);

  gdi::Surface shot;
  std::string err;
  ASSERT_TRUE(ui::CaptureWindow(parent, &shot, &err)) << err;
  ASSERT_EQ(shot.Width(), 64);
  ASSERT_EQ(shot.Height(), 48);
  auto at = [&](int x, int y) { return gdi::PixelToColor(shot.At(x, y)); };
  EXPECT_EQ(at(1, 1), kParent);
  EXPECT_EQ(at(10, 30), kLeft);
  EXPECT_EQ(at(50, 15), kRight);
  EXPECT_EQ(at(4 + 2, 4 + 20), RGB(0, 0, 0));   // left child's frame, drawn at its own origin
  EXPECT_EQ(at(34 + 23, 8 + 20), RGB(0, 0, 0));  // right child's frame
  EXPECT_EQ(at(32, 20), kParent);               // the gap between the children
  EXPECT_EQ(at(61, 45), RGB(0, 0, 0)) << "the parent's frame";

  testsupport::ExpectGoldenImage(shot, Golden("two_children.png"));

  // The same picture through the PNG file a person would open.
  {
    testsupport::TempFolder dir("gdi_capture");
    const std::string path = dir.Path("capture.png");
    ASSERT_TRUE(ui::CaptureWindowToPng(parent, path, &err)) << err;
    gdi::Surface back;
    ASSERT_TRUE(gdi::ReadPng(path, &back, &err));
    EXPECT_TRUE(back == shot);
  }

  // A hidden child is left out.
  ShowWindow(right, SW_HIDE);
  ASSERT_TRUE(ui::CaptureWindow(parent, &shot, &err));
  // This point showed the right child's colour in the first capture, so the parent's background
  // proves the child was skipped.
  EXPECT_EQ(gdi::PixelToColor(shot.At(50, 15)), kParent);
  DestroyWindow(parent);
  EXPECT_FALSE(ui::CaptureWindow(parent, &shot, &err));
}

TEST(WindowDC, ClientDCIsOffsetToTheChildAndClippedToIt) {
  ASSERT_TRUE(ui::register_class("GdiClipPanel", DefWindowProc));
  HWND parent = ui::create_window("GdiClipPanel", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 40, 30}, nullptr, 1);
  HWND child = ui::create_window("GdiClipPanel", "", WS_CHILD | WS_VISIBLE, RECT{10, 5, 20, 15}, parent, 2);
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  RECT box;
  GetClipBox(dc, &box);
  // The clip box is in the child's client coordinates: it starts at 0,0 and measures 10 x 10,
  // although the child sits at 10,5 in its parent.
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Reaches past the child on all four sides, so only clipping can keep the red inside it.
  RECT all{-50, -50, 100, 100};
  FillRect(dc, &all, red);
  DeleteObject(red);
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  HDC pdc = GetDC(parent);
  // In the parent the child covers 10,5 through 19,14; x = 20 and x = 9 are the first columns
  // outside it.
  EXPECT_EQ(GetPixel(pdc, 10, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(pdc, 19, 14), RGB(255, 0, 0));
  EXPECT_NE(GetPixel(pdc, 20, 14), RGB(255, 0, 0));
  EXPECT_NE(GetPixel(pdc, 9, 5), RGB(255, 0, 0));
  ReleaseDC(parent, pdc);
  HDC screen = GetDC(nullptr);
  GetClipBox(screen, &box);
  EXPECT_EQ(box.right, GetSystemMetrics(SM_CXSCREEN));
  ReleaseDC(nullptr, screen);
  DestroyWindow(parent);
}

}  // namespace
