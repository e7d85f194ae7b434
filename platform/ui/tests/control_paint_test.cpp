// Standard controls paint themselves: push buttons raised with their caption, check marks, edit and list backgrounds, static text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/sys/console.h"
#include "platform/ui/capture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listview.h"
#include "platform/ui/progress.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/trackbar.h"
#include "platform/ui/treeview.h"

namespace {

// Puts dialogs and single controls on screen, captures them into a gdi::Surface and compares
// chosen pixels with system colours; the last two tests listen to the debugger output instead. A
// test creates its window, fills it through messages, shows it and then captures it, since the
// pixels are a snapshot that later changes do not reach. ChildRect gives a control's place in that
// picture, and AnyPixelNot and InkRuns look for ink inside it. The owner-draw test also shares
// g_fieldItems with its dialog procedure, so the list is emptied before the dialog exists.
const ui::DialogTemplate kPainted{
    0, "Painted", "MS Shell Dlg", 8, 0, 0, 160, 90, WS_POPUP | WS_CAPTION, 0,
    {
        {10, WC_STATIC, "Label text", 5, 5, 60, 8},
        {11, WC_EDIT, "abc", 5, 16, 60, 12, ES_AUTOHSCROLL},
        {12, WC_BUTTON, "Check", 5, 32, 60, 10, BS_AUTOCHECKBOX},
        {13, WC_LISTBOX, "", 80, 5, 70, 40, LBS_NOTIFY},
        {14, WC_COMBOBOX, "", 80, 50, 70, 40, CBS_DROPDOWNLIST},
        {IDOK, WC_BUTTON, "OK", 5, 70, 50, 14, BS_DEFPUSHBUTTON},
    }};

// The rectangle is half open: right and bottom are not looked at, and an empty one gives false.
// Nothing is clipped here, so callers keep r inside the surface.
bool AnyPixelNot(const gdi::Surface& s, const RECT& r, COLORREF c) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (gdi::PixelToColor(s.At(x, y)) != c) return true;
  return false;
}

// Both rectangles are in screen coordinates. Taking off the dialog's window corner, not its client
// corner, keeps the caption in the offset, as the captured picture begins at the window's corner
// too.
RECT ChildRect(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  RECT r;
  GetWindowRect(c, &r);
  RECT d;
  GetWindowRect(dlg, &d);
  OffsetRect(&r, -d.left, -d.top);
  return r;
}

}  // namespace

TEST(ControlPaint, StandardControlsDrawTheirParts) {
  // A dialog procedure that returns 0 leaves each message to the default handling, so the pixels
  // checked below come from the controls themselves.
  HWND dlg = ui::create_dialog(kPainted, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
  ASSERT_NE(dlg, nullptr);
  SendDlgItemMessage(dlg, 12, BM_SETCHECK, BST_CHECKED, 0);
  SendDlgItemMessage(dlg, 13, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
  SendDlgItemMessage(dlg, 13, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
  // Indexes count from zero, so this selects "second". The highlight is then expected one row
  // down, not at the top where the list begins.
  SendDlgItemMessage(dlg, 13, LB_SETCURSEL, 1, 0);
  SendDlgItemMessage(dlg, 14, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("choice"));
  SendDlgItemMessage(dlg, 14, CB_SETCURSEL, 0, 0);
  ShowWindow(dlg, SW_SHOW);
  gdi::Surface shot;
  std::string err;
  ASSERT_TRUE(ui::CaptureWindow(dlg, &shot, &err)) << err;
  COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);

  RECT label = ChildRect(dlg, 10);
  // The label lies on the dialog's face colour, so a single pixel of another colour in its
  // rectangle has to be text.
  EXPECT_TRUE(AnyPixelNot(shot, label, face)) << "the label's text is drawn";
  RECT edit = ChildRect(dlg, 11);
  // Three pixels in from the lower right corner is past the frame and well to the right of the
  // short text "abc".
  EXPECT_EQ(gdi::PixelToColor(shot.At(edit.right - 3, edit.bottom - 3)), window) << "edits have the window colour";
  EXPECT_TRUE(AnyPixelNot(shot, RECT{edit.left, edit.top, edit.left + 30, edit.bottom}, window)) << "and their text";
  RECT check = ChildRect(dlg, 12);
  // The box is 13 px high and centred in the control: a control 17 px high leaves 4 px over, so
  // the box starts 2 px below its top.
  int boxTop = check.top + (check.bottom - check.top - 13) / 2;
  // Row 6 is the middle of the box's rows 0 to 12, so this hits its left edge away from the
  // corners.
  EXPECT_EQ(gdi::PixelToColor(shot.At(check.left, boxTop + 6)), GetSysColor(COLOR_BTNSHADOW)) << "the box frame";
  EXPECT_EQ(gdi::PixelToColor(shot.At(check.left + 5, boxTop + 8)), GetSysColor(COLOR_BTNTEXT)) << "the check mark";
  RECT list = ChildRect(dlg, 13);
  // Rows are 16 px high, so 16 + 2 lands just inside the second row. The x near the right edge
  // keeps clear of the row's text, which would hide the highlight colour.
  EXPECT_EQ(gdi::PixelToColor(shot.At(list.right - 3, list.top + 16 + 2)), GetSysColor(COLOR_HIGHLIGHT))
      << "the selected second row";
  RECT combo = ChildRect(dlg, 14);
  EXPECT_EQ(gdi::PixelToColor(shot.At(combo.left, combo.top + 5)), GetSysColor(COLOR_BTNSHADOW)) << "the field frame";
  RECT ok = ChildRect(dlg, IDOK);
  EXPECT_EQ(gdi::PixelToColor(shot.At(ok.left, ok.top + 5)), GetSysColor(COLOR_WINDOWTEXT)) << "the default frame";
  // Four pixels off each side leave out the default frame and the raised edges, so what differs
  // from the face colour here is the caption.
  EXPECT_TRUE(AnyPixelNot(shot, RECT{ok.left + 4, ok.top + 4, ok.right - 4, ok.bottom - 4}, face)) << "the caption";
  DestroyWindow(dlg);
}

namespace {

// With CBS_HASSTRINGS the combo box keeps the strings itself although the owner paints the items,
// so the test can fill it with CB_ADDSTRING.
const ui::DialogTemplate kOwnerCombo{
    0, "Owner combo", "MS Shell Dlg", 8, 0, 0, 120, 90, WS_POPUP, 0,
    {{20, WC_COMBOBOX, "", 10, 10, 80, 60, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS}}};

// The rectangles the owner was given to draw the closed field's item in; it fills them red.
std::vector<RECT> g_fieldItems;

// Paints both the closed field and the rows of the open list red, but records a rectangle for the
// field alone. TRUE tells the dialog that the item has been drawn; other messages get 0 and go to
// the default handling.
INT_PTR DrawsRed(HWND, UINT m, WPARAM, LPARAM l) {
  if (m != WM_DRAWITEM) return 0;
  auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
  // ODS_COMBOBOXEDIT marks the item drawn in the closed field; rows of the drop list come without
  // it.
  if (d->itemState & ODS_COMBOBOXEDIT) g_fieldItems.push_back(d->rcItem);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(d->hDC, &d->rcItem, red);
  DeleteObject(red);
  return TRUE;
}

}  // namespace

// The rows of the area that hold ink, as runs of consecutive rows.
int InkRuns(const gdi::Surface& s, const RECT& r, COLORREF background) {
  int runs = 0;
  bool before = false;
  for (int y = r.top; y < r.bottom; ++y) {
    const bool ink = AnyPixelNot(s, RECT{r.left, y, r.right, y + 1}, background);
    // A run is counted where ink starts after a blank row. Rows blank, ink, ink, blank, ink give
    // 2, so two lines of text count as two only if an empty row separates them.
    if (ink && !before) ++runs;
    before = ink;
  }
  return runs;
}

// A multi-line check box breaks its text at its line ends and between words, its lines as one block
// beside the box; without the style the text stays on one line.
TEST(ControlPaint, MultiLineCheckBoxPaintsItsTextAsLines) {
  const ui::DialogTemplate tmpl{
      0,
      "Lines",
      "MS Shell Dlg",
      8,
      0,
      0,
      200,
      80,
      WS_POPUP | WS_CAPTION,
      0,
      {
          {20, WC_BUTTON, "Export when saved\n(Keep the curve)", 5, 5, 150, 18, BS_AUTOCHECKBOX | BS_MULTILINE},
          {21, WC_BUTTON, "Export saved", 5, 28, 40, 18, BS_AUTOCHECKBOX | BS_MULTILINE},
          {22, WC_BUTTON, "Export when saved", 5, 58, 150, 18, BS_AUTOCHECKBOX},
      }};
  HWND dlg = ui::create_dialog(
      tmpl, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  gdi::Surface shot;
  std::string err;
  ASSERT_TRUE(ui::CaptureWindow(dlg, &shot, &err)) << err;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Skips the first 17 px, which hold the 13 px box and the gap after it; otherwise the box would
  // count as ink and could join the two lines into one run.
  auto text = [&](int id) {
    RECT r = ChildRect(dlg, id);
    r.left += 17;
    return r;
  };
  EXPECT_EQ(InkRuns(shot, text(20), face), 2) << "two lines at the line end";
  // This control has no line end in its text. It is 40 units wide against 150 for the others, too
  // narrow for both words beside the box, so the break has to come from wrapping.
  EXPECT_EQ(InkRuns(shot, text(21), face), 2) << "two lines broken between the words";
  EXPECT_EQ(InkRuns(shot, text(22), face), 1);
  // The block stands in the middle of the box's row, as the box does.
  const RECT two = text(20);
  // -1 stands for no inked row found yet; first is set once, while last moves on with each inked
  // row.
  int first = -1, last = -1;
  for (int y = two.top; y < two.bottom; ++y) {
    if (!AnyPixelNot(shot, RECT{two.left, y, two.right, y + 1}, face)) continue;
    if (first < 0) first = y;
    last = y;
  }
  // Compares the blank rows above the text with those below it. With 4 above and 6 below the
  // difference is 2 and passes; 3 is allowed because ink need not fill its lines evenly.
  EXPECT_LE(std::abs((first - two.top) - (two.bottom - 1 - last)), 3) << first << ".." << last;
  DestroyWindow(dlg);
}

TEST(ControlPaint, OwnerDrawnComboKeepsItsFrameAndArrowAndItsOpenListIsCaptured) {
  // The vector outlives the dialog, so entries of an earlier run would otherwise pass for this
  // one's.
  g_fieldItems.clear();
  HWND dlg = ui::create_dialog(kOwnerCombo, nullptr, DrawsRed, 0);
  ASSERT_NE(dlg, nullptr);
  HWND combo = GetDlgItem(dlg, 20);
  for (const char* t : {"one", "two", "three"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  ShowWindow(dlg, SW_SHOW);
  gdi::Surface shot;
  std::string err;
  ASSERT_TRUE(ui::CaptureWindow(dlg, &shot, &err)) << err;
  RECT field = ChildRect(dlg, 20);
  const int w = field.right - field.left, h = field.bottom - field.top;
  // The system draws the field's frame and arrow button, the owner only the item inside them.
  ASSERT_FALSE(g_fieldItems.empty());
  // The field may be drawn several times before the capture; the last rectangle belongs to the
  // newest drawing.
  const RECT item = g_fieldItems.back();
  // The item's rectangle is relative to the combo box, so it is compared with w and h and not with
  // the field's place in the picture.
  EXPECT_GE(item.left, 1);
  EXPECT_GE(item.top, 1);
  EXPECT_LE(item.bottom, h - 1);
  // The rightmost 18 px stay free for the arrow button and the frame; the arrow is looked for in
  // their middle, 9 px from the edge.
  EXPECT_LE(item.right, w - 18);
  EXPECT_EQ(gdi::PixelToColor(shot.At(field.left, field.top + h / 2)), GetSysColor(COLOR_BTNSHADOW)) << "the frame";
  EXPECT_EQ(gdi::PixelToColor(shot.At(field.right - 9, field.top + h / 2)), GetSysColor(COLOR_BTNTEXT)) << "the arrow";
  EXPECT_EQ(gdi::PixelToColor(shot.At(field.left + w / 2, field.top + h / 2)), RGB(255, 0, 0)) << "the item";
  // Six pixels below the field is where the first row of the list will lie. The same point is read
  // again once the list is open, so the change in colour is due to the list.
  EXPECT_NE(gdi::PixelToColor(shot.At(field.left + w / 2, field.bottom + 6)), RGB(255, 0, 0)) << "closed: no list";
  // Dropped, the list is its own window over the dialog; a capture shows it as the screen does.
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(ui::CaptureWindow(dlg, &shot, &err)) << err;
  EXPECT_EQ(gdi::PixelToColor(shot.At(field.left + w / 2, field.bottom + 6)), RGB(255, 0, 0)) << "the open list";
  SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(dlg);
}

// An editable combo's field keeps its frame: the edit lies inside it, left of the arrow button,
// also after the field's height changes.
TEST(ControlPaint, EditableComboKeepsItsFrameAroundTheEdit) {
  // A popup at the screen's origin without a caption makes screen, client and picture coordinates
  // the same, which is why the pixel check below can use 10 for the combo's corner.
  HWND top = ui::create_window(WC_DIALOG, "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 150}, nullptr, 0);
  ASSERT_NE(top, nullptr);
  HWND combo = ui::create_window(WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{10, 10, 130, 110}, top, 20);
  ASSERT_NE(combo, nullptr);
  // -1 checks the field at the height it was created with; 24 then resizes it and repeats the same
  // checks on the same combo box.
  for (int height : {-1, 24}) {
    // Index -1 addresses the field itself; an index from 0 up would mean the rows of the list.
    if (height > 0) SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    RECT field{}, inner{};
    GetWindowRect(combo, &field);
    GetWindowRect(edit, &inner);
    EXPECT_GE(inner.left, field.left + 1) << height;
    EXPECT_GE(inner.top, field.top + 1) << height;
    EXPECT_LE(inner.bottom, field.bottom - 1) << height;
    EXPECT_LE(inner.right, field.right - 18) << height;
    gdi::Surface shot;
    std::string err;
    ASSERT_TRUE(ui::CaptureWindow(top, &shot, &err)) << err;
    const int mid = (field.right - field.left) / 2;
    // The middle of the top row lies over the edit, so an edit that covered the frame would show
    // its own background here.
    EXPECT_EQ(gdi::PixelToColor(shot.At(10 + mid, 10)), GetSysColor(COLOR_BTNSHADOW)) << "the frame's top, " << height;
  }
  DestroyWindow(top);
}

namespace {

// The lines the window layer says on the debugger output while it lives.
struct DebugLines {
  std::vector<std::string> lines;
  DebugLines() {
    // The sink keeps a pointer to this object, so the object must stay where it is until the
    // destructor puts an empty function in its place.
    sys::SetDebugOutputSink([this](const std::string& s) { lines.push_back(s); });
  }
  ~DebugLines() { sys::SetDebugOutputSink({}); }
  // Counts lines, not occurrences: a line that holds the text twice adds one.
  int mentioning(const std::string& what) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.find(what) != std::string::npos) ++n;
    return n;
  }
};

LRESULT leaves_paint_to_default(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// BeginPaint validates the update region, so by the time the default procedure sees WM_PAINT the
// window has done its painting.
LRESULT paints_then_passes_on(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
  }
  return DefWindowProc(h, m, w, l);
}

}  // namespace

TEST(MissingPainting, SaidOncePerClassOnTheDebugOutput) {
  // Listens before the first window exists, so a report made while the windows are being created
  // is counted too.
  DebugLines out;
  ui::register_class("UnpaintedPane", &leaves_paint_to_default);
  ui::register_class("PaintedPane", &paints_then_passes_on);
  HWND a = ui::create_window("UnpaintedPane", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 40}, nullptr, 0);
  HWND b = ui::create_window("UnpaintedPane", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 40}, nullptr, 0);
  HWND c = ui::create_window("PaintedPane", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 40}, nullptr, 0);
  // Each round invalidates again, because UpdateWindow sends WM_PAINT only while part of the
  // window is invalid. Two windows and two rounds give the unpainted class several chances to be
  // reported.
  for (int round = 0; round < 2; ++round)
    for (HWND h : {a, b, c}) {
      InvalidateRect(h, nullptr, TRUE);
      UpdateWindow(h);
    }
  // The quotes belong to the text searched for, so the whole class name has to match.
  EXPECT_EQ(out.mentioning("\"UnpaintedPane\""), 1) << "once for the class, not per window or paint";
  EXPECT_EQ(out.mentioning("\"PaintedPane\""), 0) << "a window that painted before passing the message on is quiet";
  for (HWND h : {a, b, c}) DestroyWindow(h);
}

// Every built-in class paints itself, so none of them is reported.
TEST(MissingPainting, NoBuiltInControlIsReported) {
  struct Case {
    const char* cls;
    DWORD style;
  };
  // Classes whose look depends on the style stand here once for each style tried, as one class may
  // paint along different paths.
  const Case cases[] = {
      {WC_STATIC, SS_LEFT},          {WC_STATIC, SS_ETCHEDFRAME},   {WC_BUTTON, BS_PUSHBUTTON},
      {WC_BUTTON, BS_AUTOCHECKBOX},  {WC_BUTTON, BS_GROUPBOX},      {WC_EDIT, ES_AUTOHSCROLL},
      {WC_EDIT, ES_MULTILINE},       {WC_LISTBOX, LBS_NOTIFY},      {WC_COMBOBOX, CBS_DROPDOWNLIST},
      {WC_COMBOBOX, CBS_DROPDOWN},   {WC_COMBOBOX, CBS_SIMPLE},     {UPDOWN_CLASS, 0},
      {WC_LISTVIEW, LVS_REPORT},     {WC_TREEVIEW, 0},              {WC_TABCONTROL, 0},
      {TRACKBAR_CLASS, 0},           {WC_SCROLLBAR, SBS_VERT},      {PROGRESS_CLASS, 0},
      {RICHEDIT_CLASSA, ES_MULTILINE}, {WC_PROPERTYGRID, 0},   {TOOLTIPS_CLASS, 0},
  };
  DebugLines out;
  HWND top = ui::create_window(WC_DIALOG, "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 150}, nullptr, 0);
  ASSERT_NE(top, nullptr);
  for (const auto& c : cases) {
    HWND h = ui::create_window(c.cls, "Text", WS_CHILD | WS_VISIBLE | c.style, RECT{10, 10, 150, 110}, top, 100);
    ASSERT_NE(h, nullptr) << c.cls;
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
    EXPECT_EQ(out.mentioning("has no painting"), 0) << c.cls << " style " << c.style << ": " << (out.lines.empty() ? "" : out.lines[0]);
    // Emptied after each control, so that what one class says is not held against the next.
    out.lines.clear();
    DestroyWindow(h);
  }
  DestroyWindow(top);
}
