// The extended message box's window: text sized by the width search, the button row, centring, the close
// box, the keys that end it, and pictures of its main states.
#include "base/msg_box_ex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/msg/uihost.h"
#include "platform/ui/capture.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"

namespace {

// Builds the extended message box as a real window, then measures its layout, sends it keys and
// compares its picture with a stored one. Buttons and text are set before Create, which returns
// the window without waiting for an answer; the test then inspects it and destroys it itself. The
// modal test goes the other way: it queues a script step that presses a button while DoModal is
// running. Child rectangles are converted to the dialog's client coordinates, so they can be
// checked directly against margins in pixels.
RECT ClientRectIn(HWND dlg, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dlg, &a);
  ScreenToClient(dlg, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

std::string Golden(const std::string& name) { return std::string(TOOLSET_SOURCE_DIR) + "/base/tests/testdata/" + name; }

void ExpectGolden(HWND dlg, const std::string& name) { testsupport::ExpectGoldenWindow(dlg, Golden(name + ".png")); }

// The first flag marks the default button and the second the cancel button. No button is the
// default here, so the focus has to fall on the first one.
void YesNoCancel(C_MsgBoxEx& box) {
  box.AddButton(IDYES, false, false, "Yes");
  box.AddButton(IDNO, false, false, "No");
  box.AddButton(IDCANCEL, false, true, "Cancel");
}

const char* const kLong =
    "Warning: the file \"effect.wio\" was changed by another program while it was open here. Saving now replaces "
    "those changes; the curves, user events and silence regions of this window are kept.";

TEST(MsgBoxExWindow, LaysOutTextAndButtonRowByTheDialogUnits) {
  C_MsgBoxEx box(nullptr);
  YesNoCancel(box);
  box.SetText("%s", kLong);
  HWND dlg = box.Create();
  ASSERT_NE(dlg, nullptr);
  char title[64] = {};
  GetWindowText(dlg, title, sizeof title);
  EXPECT_EQ(box.GetCaption(), title);
  EXPECT_NE(GetWindowLongPtr(dlg, GWL_STYLE) & WS_SYSMENU, 0) << "a cancel button keeps the close box";

  RECT client{};
  GetClientRect(dlg, &client);
  HWND text = GetDlgItem(dlg, C_MsgBoxEx::kTextControlID);
  ASSERT_NE(text, nullptr);
  char cls[32] = {};
  GetClassName(text, cls, sizeof cls);
  EXPECT_STREQ(cls, RICHEDIT_CLASSA);
  const RECT t = ClientRectIn(dlg, text);
  // 8-point units: 1.5 pixels across, 1.625 down; margins 10 (15 px, 16 px) and 7 (11 px).
  EXPECT_EQ(t.top, 16);
  EXPECT_EQ(t.left, 15);
  // The 30 is the left and right margin of 15 pixels each.
  EXPECT_EQ(client.right, (t.right - t.left) + 30) << "the text is wider than the button row";

  const RECT yes = ClientRectIn(dlg, GetDlgItem(dlg, IDYES)), no = ClientRectIn(dlg, GetDlgItem(dlg, IDNO)),
             cancel = ClientRectIn(dlg, GetDlgItem(dlg, IDCANCEL));
  EXPECT_LT(yes.left, no.left);
  EXPECT_LT(no.left, cancel.left);
  // The buttons share one width, whatever the length of their captions.
  EXPECT_EQ(yes.right - yes.left, cancel.right - cancel.left);
  // 40 units at 1.5 pixels are 60, and 7 units are 10.5, rounded up to 11 on each side.
  EXPECT_EQ(yes.right - yes.left, 60 + 2 * 11) << "40 units or the caption, plus 7 units each side";
  EXPECT_EQ(no.left - yes.right, 11) << "7 units between buttons";
  EXPECT_EQ(yes.top, no.top);
  // Down the window 7 units are 7 * 1.625 = 11.375 pixels, which also gives 11.
  EXPECT_EQ(client.bottom - yes.bottom, 11);
  EXPECT_EQ(yes.top - t.bottom, 11);
  // The row is centred.
  EXPECT_LE(std::abs(yes.left - (client.right - cancel.right)), 1);
  // The window is centred on the screen.
  RECT w{};
  GetWindowRect(dlg, &w);
  // Comparing left + right with the full screen width avoids halving; the one pixel of tolerance
  // covers an odd remainder.
  EXPECT_LE(std::abs((w.left + w.right) - GetSystemMetrics(SM_CXSCREEN)), 1);
  EXPECT_LE(std::abs((w.top + w.bottom) - GetSystemMetrics(SM_CYSCREEN)), 1);
  // The default-less box focuses its first button.
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDYES));
  ExpectGolden(dlg, "msg_box_ex_yes_no_cancel");
  DestroyWindow(dlg);
}

TEST(MsgBoxExWindow, WidthSearchFindsTheNarrowestWidthWithoutMoreLines) {
  C_MsgBoxEx box(nullptr);
  box.AddButton(IDOK, true, false, "Ok");
  box.SetText("%s", kLong);
  HWND dlg = box.Create();
  ASSERT_NE(dlg, nullptr);
  HWND text = GetDlgItem(dlg, C_MsgBoxEx::kTextControlID);
  const RECT t = ClientRectIn(dlg, text);
  const int width = t.right - t.left, height = t.bottom - t.top;
  // Measures with the control's own font and the same format flags, so lines break where the
  // control breaks them. DT_CALCRECT draws nothing and only sets the bottom of the rectangle to
  // the height needed.
  auto needed = [&](int w) {
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(text, WM_GETFONT, 0, 0)));
    RECT r{0, 0, w, 0};
    DrawText(dc, kLong, -1, &r, kRichEditTextFormat | DT_CALCRECT);
    // The old font goes back before the device context is released, so the control's font is not
    // left selected in it.
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    return r.bottom;
  };
  const int half = GetSystemMetrics(SM_CXSCREEN) / 2;
  // The line count at half the screen width is the target; the search then narrows the text as
  // long as that count holds.
  EXPECT_EQ(height, needed(half)) << "as many lines as half the screen width needs";
  // The control is two pixels wider than the narrowest fitting text, hence the pair of checks at
  // width - 2 and width - 3.
  EXPECT_EQ(needed(width - 2), height);
  EXPECT_GT(needed(width - 3), height) << "one pixel narrower needs another line";
  EXPECT_LT(width, half);
  DestroyWindow(dlg);
}

TEST(MsgBoxExWindow, OkOnlyHasNoCloseBoxAndTheDefaultButtonHasTheFocus) {
  C_MsgBoxEx box(nullptr);
  box.AddButton(IDOK, true, false, "Ok");
  box.SetText("Saved.");
  HWND dlg = box.Create();
  ASSERT_NE(dlg, nullptr);
  // Without a cancel button there is no answer a close box could give, so the window has none.
  EXPECT_EQ(GetWindowLongPtr(dlg, GWL_STYLE) & WS_SYSMENU, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
  RECT client{};
  GetClientRect(dlg, &client);
  const RECT ok = ClientRectIn(dlg, GetDlgItem(dlg, IDOK));
  // Here the row is a single button, so the client width is that button plus two margins of 15
  // pixels.
  EXPECT_EQ(client.right, (ok.right - ok.left) + 30) << "the button row is wider than a short text";
  ExpectGolden(dlg, "msg_box_ex_ok");
  DestroyWindow(dlg);
}

struct KeyCase {
  const char* name;
  bool withCancel;
  UINT key;      // 0: the close box; else a key pressed with the focus on the first button
  int expected;  // 0: the box stays up
};

TEST(MsgBoxExWindow, KeysAndTheCloseBoxEndItAsItsButtonsSay) {
  const KeyCase cases[] = {
      {"escape with cancel", true, VK_ESCAPE, IDCANCEL},
      {"escape without cancel", false, VK_ESCAPE, 0},
      {"enter on the focused button", true, VK_RETURN, IDYES},
      {"close box with cancel", true, 0, IDCANCEL},
      {"close box without cancel", false, 0, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    C_MsgBoxEx box(nullptr);
    box.AddButton(IDYES, false, false, "Yes");
    box.AddButton(IDNO, false, false, "No");
    // The cancel button is the only difference between the paired rows, so it alone decides
    // whether Escape or the close box ends the box.
    if (c.withCancel) box.AddButton(IDCANCEL, false, true, "Cancel");
    box.SetText("Replace the file?");
    HWND dlg = box.Create();
    ASSERT_NE(dlg, nullptr);
    if (c.key) {
      // As the dialog loop hands a key to the dialog manager.
      MSG m{};
      // The key is addressed to the focused button, the first one, which is why Enter is expected
      // to give IDYES.
      m.hwnd = GetFocus();
      m.message = WM_KEYDOWN;
      m.wParam = c.key;
      EXPECT_TRUE(IsDialogMessage(dlg, &m));
    } else
      SendMessage(dlg, WM_CLOSE, 0, 0);
    // An end ID of 0 means that no answer has been given yet.
    EXPECT_EQ(box.GetEndID(), c.expected);
    EXPECT_TRUE(IsWindow(dlg)) << "the box itself decides when it goes";
    DestroyWindow(dlg);
  }
}

TEST(MsgBoxExWindow, DoModalRunsTheWindowThroughTheScript) {
  uihost::ScopedScript script;
  uihost::Step step;
  step.kind = uihost::Kind::MessageBox;
  HWND seen = nullptr;
  step.act = [&seen](HWND dlg) {
    seen = dlg;
    // The answer comes from this press and not from the step's return value, which is 0 while the
    // recorded answer is IDNO.
    ui::test::press(dlg, IDNO);
    return 0;
  };
  // The step must be queued before DoModal, which does not return until the box has been answered.
  uihost::push(step);
  C_MsgBoxEx box(nullptr);
  YesNoCancel(box);
  box.SetText("Keep the curves?");
  EXPECT_EQ(box.DoModal(), IDNO);
  EXPECT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen)) << "the window goes with the box";
  ASSERT_EQ(uihost::records().size(), 1u);
  EXPECT_EQ(uihost::records()[0].answer, IDNO);
}

}  // namespace
