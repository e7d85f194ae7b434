// Dialogs from C++ templates: layout in dialog units, a scripted modal run, dialog keys and defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/text_fit.h"
#include "tests/support/uitest.h"

namespace {

// Exercises a dialog manager through one shared template and dialog procedure, plus small
// templates built inside single tests. The layout tests create a modeless dialog, read back its
// pixel sizes, fonts or text-fit faults, and destroy it. The scripted modal tests queue an answer
// first, because the modal call returns only once the dialog has ended. An answer callback runs
// inside that call, drives the controls and returns the id of a button to press, or 0 for none.
// Values entered come back through a Settings object whose address travels as the init parameter.
constexpr int IDC_NAME = 100, IDC_SPIN = 101, IDC_LOUD = 102, IDC_MONO = 103, IDC_STEREO = 104, IDC_QUAD = 105,
              IDC_RATE = 106, IDC_SWATCH = 107, IDC_COUNT = 108;

// Item order matters twice: it is the tab order, and UDS_AUTOBUDDY pairs the spin control with the
// window created just before it, so IDC_COUNT has to stay directly ahead of IDC_SPIN. WS_GROUP on
// IDC_MONO opens the radio group and WS_GROUP on IDC_RATE closes it; without the second, the group
// would run on into the controls that follow.
const ui::DialogTemplate kSettings{
    283, "Import options", "Tahoma", 9, 0, 0, 200, 120, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
    {
        {IDC_NAME, WC_EDIT, "", 10, 10, 80, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {IDC_COUNT, WC_EDIT, "4", 100, 10, 40, 12, WS_TABSTOP | ES_NUMBER},
        {IDC_SPIN, UPDOWN_CLASS, "", 140, 10, 10, 12, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT},
        {IDC_LOUD, WC_BUTTON, "Loud", 10, 30, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
        {IDC_MONO, WC_BUTTON, "Mono", 10, 45, 60, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
        {IDC_STEREO, WC_BUTTON, "Stereo", 10, 57, 60, 10, BS_AUTORADIOBUTTON},
        {IDC_QUAD, WC_BUTTON, "Quad", 10, 69, 60, 10, BS_AUTORADIOBUTTON},
        {IDC_RATE, WC_COMBOBOX, "", 100, 30, 60, 80, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST},
        {IDC_SWATCH, WC_BUTTON, "", 100, 50, 30, 14, BS_OWNERDRAW},
        {IDOK, WC_BUTTON, "OK", 90, 100, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WC_BUTTON, "Cancel", 145, 100, 50, 14, WS_TABSTOP},
    }};

// Filled in only when OK is handled, apart from swatch_draws, which counts while the dialog is up.
// After a cancel the other members keep these defaults, which the tests use to tell the two
// endings apart.
struct Settings {
  std::string name;
  int count = 0;
  bool loud = false;
  int channels = 0;
  // Index into the combo box list, not a frequency: 2 means the third entry, "22050". The default
  // of -1 lies outside the valid indexes.
  int rate = -1;
  int swatch_draws = 0;
};

// Returns TRUE for messages it has dealt with and FALSE to leave the rest to the dialog manager's
// default handling.
INT_PTR settings_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // One pointer serves every dialog using this procedure, so a newly initialised dialog redirects
  // the results to its own Settings. The object must outlive the dialog, since later messages
  // write through it.
  static Settings* out;
  switch (m) {
    case WM_INITDIALOG:
      out = reinterpret_cast<Settings*>(l);
      // The combo box has no CBS_SORT, so entries keep this insertion order and the indexes stay
      // predictable.
      for (const char* r : {"8000", "16000", "22050"}) SendDlgItemMessage(h, IDC_RATE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r));
      SendDlgItemMessage(h, IDC_RATE, CB_SETCURSEL, 0, 0);
      SendDlgItemMessage(h, IDC_SPIN, UDM_SETRANGE32, 1, 8);
      // UDS_SETBUDDYINT makes the spin control write its position into the buddy edit, so the
      // count field follows it. Starting at 4 within 1 to 8, a spin of 2 leaves "6" for
      // GetDlgItemInt to read.
      SendDlgItemMessage(h, IDC_SPIN, UDM_SETPOS32, 0, 4);
      CheckRadioButton(h, IDC_MONO, IDC_QUAD, IDC_MONO);
      return TRUE;
    case WM_DRAWITEM:
      // For WM_DRAWITEM the WPARAM is the id of the owner-drawn control, so only the swatch is
      // counted.
      if (w == IDC_SWATCH) ++out->swatch_draws;
      return TRUE;
    case WM_COMMAND:
      // The low word holds the control id and the high word a notification code. Edits and the
      // combo box send WM_COMMAND too, and those fall through to FALSE below.
      if (LOWORD(w) == IDOK) {
        char buf[64];
        // The size passed includes the terminator, so a name longer than 63 characters is cut to
        // fit.
        GetDlgItemText(h, IDC_NAME, buf, sizeof buf);
        out->name = buf;
        // With no success flag requested, text that is not a number simply reads as 0. FALSE asks
        // for an unsigned reading.
        out->count = static_cast<int>(GetDlgItemInt(h, IDC_COUNT, nullptr, FALSE));
        out->loud = IsDlgButtonChecked(h, IDC_LOUD) == BST_CHECKED;
        // Maps the radio group to a channel count: Mono gives 1, Stereo 2, and anything else 4.
        // The last branch relies on WM_INITDIALOG having checked a button, so that neither of the
        // first two being set means Quad.
        out->channels = IsDlgButtonChecked(h, IDC_MONO) ? 1 : IsDlgButtonChecked(h, IDC_STEREO) ? 2 : 4;
        out->rate = static_cast<int>(SendDlgItemMessage(h, IDC_RATE, CB_GETCURSEL, 0, 0));
        EndDialog(h, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        // Nothing is copied out here, so a cancelled run leaves the caller's values alone.
        EndDialog(h, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

TEST(DialogLayout, DialogUnitsUseFixedBaseUnitsPerFont) {
  EXPECT_EQ(ui::base_units(8).cx, 6);
  EXPECT_EQ(ui::base_units(8).cy, 13);
  // Horizontal units are quarters of the base width and vertical ones eighths of the base height:
  // 478 * 6 / 4 = 717, and 295 * 13 / 8 = 479.375, which is cut to 479.
  RECT r = ui::dialog_units_to_pixels(RECT{0, 0, 478, 295}, 8);
  EXPECT_EQ(r.right, 717);
  EXPECT_EQ(r.bottom, 479);
  Settings s;
  HWND dlg = ui::create_dialog(kSettings, nullptr, &settings_proc, reinterpret_cast<LPARAM>(&s));
  ASSERT_TRUE(IsWindow(dlg));
  RECT c{};
  GetClientRect(dlg, &c);
  // The template size describes the client area, without caption or frame. Tahoma 9 is expected to
  // have base units of 7 by 14, giving 350 by 210 pixels.
  EXPECT_EQ(c.right, 200 * 7 / 4);
  EXPECT_EQ(c.bottom, 120 * 14 / 8);
  RECT ok{};
  GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
  POINT tl{ok.left, ok.top};
  // GetWindowRect answers in screen coordinates, while template positions are relative to the
  // dialog's client area.
  ScreenToClient(dlg, &tl);
  // 90 * 7 / 4 is 157.5, so this expects 157: positions are truncated, not rounded.
  EXPECT_EQ(tl.x, 90 * 7 / 4);
  EXPECT_EQ(tl.y, 100 * 14 / 8);
  RECT mapped{10, 10, 20, 20};
  MapDialogRect(dlg, &mapped);
  EXPECT_EQ(mapped.right, 35);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NAME));  // WM_INITDIALOG said TRUE
  DestroyWindow(dlg);
}

// A template naming another face is laid out in that face's units, as the system does: the narrow
// "Consolas" gives fewer pixels per unit than "MS Shell Dlg" of the same size, and MapDialogRect agrees.
TEST(DialogLayout, DialogUnitsComeFromTheTemplatesOwnFace) {
  const SIZE consolas = ui::base_units("Consolas", 10), shell = ui::base_units("MS Shell Dlg", 10);
  // The overload without a face name has to agree with "MS Shell Dlg".
  EXPECT_EQ(shell.cx, ui::base_units(10).cx);
  EXPECT_LT(consolas.cx, shell.cx);
  const ui::DialogTemplate tmpl{0, "", "Consolas", 10, 0, 0, 316, 183, WS_POPUP, 0,
                                {{300, WC_STATIC, "External Begin ROM Shifted Byte Size", 7, 7, 302, 10}}};
  HWND dlg = ui::create_dialog(tmpl, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_TRUE(IsWindow(dlg));
  RECT c{};
  GetClientRect(dlg, &c);
  EXPECT_EQ(c.right, 316 * consolas.cx / 4);
  EXPECT_EQ(c.bottom, 183 * consolas.cy / 8);
  RECT mapped{0, 0, 302, 10};
  MapDialogRect(dlg, &mapped);
  EXPECT_EQ(mapped.right, 302 * consolas.cx / 4);
  // Converts from the template alone, without a window, and must reach the same pixels as
  // MapDialogRect on the live dialog.
  const RECT fromTemplate = ui::dialog_units_to_pixels(RECT{0, 0, 302, 10}, tmpl);
  EXPECT_EQ(fromTemplate.right, mapped.right);
  EXPECT_EQ(fromTemplate.bottom, mapped.bottom);
  EXPECT_TRUE(ui::text_fit_faults(dlg).empty());
  DestroyWindow(dlg);
}

// The dialog manager gives the template's font to the dialog and to every control (a combo box's
// field too): the font the dialog units come from, whose line fills 8 vertical units exactly.
TEST(DialogLayout, ControlsGetTheTemplateFontWhoseLineFitsEightUnits) {
  const ui::DialogTemplate tmpl{
      0, "Font", "MS Shell Dlg", 8, 0, 0, 120, 60, WS_POPUP | WS_CAPTION, 0,
      {{200, WC_STATIC, "Gapping yearly", 4, 4, 100, 8},
       {201, WC_BUTTON, "Typing", 4, 16, 100, 10, BS_AUTOCHECKBOX},
       {202, WC_COMBOBOX, "", 4, 30, 60, 60, CBS_DROPDOWN}}};
  HWND dlg = ui::create_dialog(tmpl, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_TRUE(IsWindow(dlg));
  const LRESULT font = SendMessage(dlg, WM_GETFONT, 0, 0);
  // A zero reply to WM_GETFONT means no font was set, and the comparisons below would then pass on
  // zeros alone.
  ASSERT_NE(font, 0);
  for (int id : {200, 201, 202}) EXPECT_EQ(SendDlgItemMessage(dlg, id, WM_GETFONT, 0, 0), font) << id;
  // A CBS_DROPDOWN combo box keeps its editable field as a child window, which has to be given the
  // font separately.
  HWND field = GetWindow(GetDlgItem(dlg, 202), GW_CHILD);
  ASSERT_TRUE(field);
  EXPECT_EQ(SendMessage(field, WM_GETFONT, 0, 0), font);
  HDC dc = GetDC(dlg);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The previous font goes back in before the device context is released, so the dialog's font is
  // not left selected in it.
  SelectObject(dc, old);
  ReleaseDC(dlg, dc);
  EXPECT_EQ(tm.tmHeight, ui::base_units(8).cy);
  RECT label{};
  GetClientRect(GetDlgItem(dlg, 200), &label);
  // 8 units at a base height of 13 are 8 * 13 / 8 = 13 pixels, exactly one line.
  EXPECT_EQ(label.bottom, tm.tmHeight);
  // A second dialog of the same font shares it.
  HWND again = ui::create_dialog(tmpl, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  EXPECT_EQ(SendMessage(again, WM_GETFONT, 0, 0), font);
  DestroyWindow(again);
  DestroyWindow(dlg);
}

// The text-fit check counts a line's descenders: a static or a check box lower than the font's
// line cuts its letters' bottoms.
TEST(DialogLayout, TextFitNamesControlsTooLowForTheLine) {
  // At a base height of 13, the 7-unit controls come out at 7 * 13 / 8 = 11 pixels, short of the
  // 13-pixel line, while 8 units give 13 and 10 give 16. Item 204 is tall enough, but its 20 units
  // are only 30 pixels wide and its single word cannot wrap.
  const ui::DialogTemplate tmpl{0,
                                "Fit",
                                "MS Shell Dlg",
                                8,
                                0,
                                0,
                                160,
                                80,
                                WS_POPUP | WS_CAPTION,
                                0,
                                {{200, WC_STATIC, "Gapping yearly", 4, 4, 100, 8},
                                 {201, WC_STATIC, "Gapping yearly", 4, 16, 100, 7},
                                 {202, WC_BUTTON, "Typing", 4, 28, 100, 10, BS_AUTOCHECKBOX},
                                 {203, WC_BUTTON, "Typing", 4, 40, 100, 7, BS_AUTOCHECKBOX},
                                 {204, WC_STATIC, "Unbreakable", 4, 52, 20, 8}}};
  HWND dlg = ui::create_dialog(
      tmpl, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_TRUE(IsWindow(dlg));
  ShowWindow(dlg, SW_SHOW);
  const std::vector<std::string> faults = ui::text_fit_faults(dlg);
  auto named = [&](const std::string& what) {
    for (const auto& f : faults)
      if (f.find(what) != std::string::npos) return true;
    return false;
  };
  // The spaces around the number match it as a separate word in the fault text.
  EXPECT_FALSE(named(" 200 ")) << "8 units hold the line";
  EXPECT_TRUE(named("Static 201 \"Gapping yearly\": height"));
  EXPECT_FALSE(named(" 202 "));
  EXPECT_TRUE(named("Button 203 \"Typing\": height"));
  EXPECT_TRUE(named("Static 204 \"Unbreakable\": width"));
  // Exactly 201, 203 and 204: the total catches extra faults that the name searches above would
  // not notice.
  EXPECT_EQ(faults.size(), 3u);
  DestroyWindow(dlg);
}

// A dialog is measured as its template lays it out before anything shows it; a control that stays hidden
// in it is not measured.
TEST(DialogLayout, TextFitMeasuresAHiddenDialogButNotItsHiddenControls) {
  ui::DialogTemplate tmpl{
      0,
      "Fit",
      "MS Shell Dlg",
      8,
      0,
      0,
      160,
      40,
      WS_POPUP | WS_CAPTION,
      0,
      {{200, WC_STATIC, "Unbreakable", 4, 4, 20, 8}, {201, WC_STATIC, "Unbreakable", 4, 16, 20, 8}}};
  // Both statics have the same text and the same narrow width, so either would be reported if
  // measured. Hiding one leaves the flag as the only difference between them.
  tmpl.items[1].hidden = true;
  HWND dlg = ui::create_dialog(
      tmpl, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_TRUE(IsWindow(dlg));
  // Children of a hidden window also count as invisible to IsWindowVisible, so the check has to
  // tell a control's own hidden state from its parent's.
  ASSERT_FALSE(IsWindowVisible(dlg));
  const std::vector<std::string> faults = ui::text_fit_faults(dlg);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("Static 200 \"Unbreakable\": width"), std::string::npos) << faults[0];
  DestroyWindow(dlg);
}

// Follows entered values all the way round: control, dialog procedure, Settings, then the host's
// record of the dialog.
TEST(ModalDialog, ScriptTypesSelectsAndPressesOk) {
  uihost::ScopedScript script;
  uihost::answer_dialog([](HWND dlg) {
    ui::test::type(GetDlgItem(dlg, IDC_NAME), "voice");
    ui::test::spin(GetDlgItem(dlg, IDC_SPIN), 2);
    ui::test::click(GetDlgItem(dlg, IDC_LOUD));
    ui::test::click(GetDlgItem(dlg, IDC_STEREO));
    ui::test::choose(GetDlgItem(dlg, IDC_RATE), 2);
    // UpdateWindow paints a pending region at once, so the WM_DRAWITEM arrives before OK closes
    // the dialog.
    UpdateWindow(GetDlgItem(dlg, IDC_SWATCH));
    return IDOK;
  });
  Settings s;
  HWND owner = ui::create_window(WC_STATIC, "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300}, nullptr, 0);
  INT_PTR r = ui::run_modal(kSettings, owner, &settings_proc, reinterpret_cast<LPARAM>(&s));
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(s.name, "voice");
  EXPECT_EQ(s.count, 6);
  EXPECT_TRUE(s.loud);
  EXPECT_EQ(s.channels, 2);
  EXPECT_EQ(s.rate, 2);
  // A lower bound, because the swatch may be painted more than once during the run.
  EXPECT_GE(s.swatch_draws, 1);
  EXPECT_TRUE(IsWindowEnabled(owner));  // given back after the modal run
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, uihost::Kind::Dialog);
  EXPECT_EQ(shown[0].caption, "Import options");
  // For this dialog the record's style member carries the template number, not window style bits.
  EXPECT_EQ(shown[0].style, 283u);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].answer, IDOK);
  EXPECT_TRUE(uihost::errors().empty());
  DestroyWindow(owner);
}

TEST(ModalDialog, OwnerIsDisabledWhileTheDialogRuns) {
  uihost::ScopedScript script;
  HWND owner = ui::create_window(WC_STATIC, "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300}, nullptr, 0);
  bool disabled_inside = false;
  uihost::answer_dialog([&](HWND) {
    // Sampled from inside the run, since the owner is enabled again by the time run_modal returns.
    // Capturing by reference works because the locals outlive that call.
    disabled_inside = !IsWindowEnabled(owner);
    return IDCANCEL;
  });
  Settings s;
  EXPECT_EQ(ui::run_modal(kSettings, owner, &settings_proc, reinterpret_cast<LPARAM>(&s)), IDCANCEL);
  EXPECT_TRUE(disabled_inside);
  EXPECT_TRUE(s.name.empty());
  DestroyWindow(owner);
}

// One row of the key test. The name becomes part of the test's name, so it must be unique and use
// only characters googletest accepts there.
struct KeyCase {
  const char* name;
  UINT vk;
  bool swallow;  // a filter (the framework's PreTranslateMessage) takes the key
  INT_PTR expected;
};

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, EnterAndEscapeBecomeOkAndCancelUnlessTaken) {
  uihost::ScopedScript script;
  const KeyCase c = GetParam();
  uihost::answer_dialog([c](HWND dlg) {
    // The filter returns true to claim a message before it becomes a dialog command. It is popped
    // before the callback returns, so it does not stay in place for later dialogs.
    if (c.swallow)
      ui::push_message_filter([](MSG& m) { return m.message == WM_KEYDOWN && (m.wParam == VK_RETURN || m.wParam == VK_ESCAPE); });
    SetFocus(GetDlgItem(dlg, IDC_NAME));
    ui::test::key(c.vk);
    if (c.swallow) {
      ui::pop_message_filter();
      return IDCANCEL + 100;  // not a button: the dialog stays open and is cancelled
    }
    // No button is requested, so the result has to come from the key itself.
    return 0;
  });
  Settings s;
  EXPECT_EQ(ui::run_modal(kSettings, nullptr, &settings_proc, reinterpret_cast<LPARAM>(&s)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys,
                         ::testing::Values(KeyCase{"Enter", VK_RETURN, false, IDOK},
                                           KeyCase{"Escape", VK_ESCAPE, false, IDCANCEL},
                                           KeyCase{"EnterTaken", VK_RETURN, true, IDCANCEL},
                                           KeyCase{"EscapeTaken", VK_ESCAPE, true, IDCANCEL}),
                         [](const auto& info) { return std::string(info.param.name); });

// Enter goes to the focused push button ahead of the template's default. OK is the default here,
// so ignoring the focus would give IDOK.
TEST(ModalDialog, EnterOnAFocusedPushButtonPressesThatButton) {
  uihost::ScopedScript script;
  uihost::answer_dialog([](HWND dlg) {
    SetFocus(GetDlgItem(dlg, IDCANCEL));
    ui::test::key(VK_RETURN);
    return 0;
  });
  Settings s;
  EXPECT_EQ(ui::run_modal(kSettings, nullptr, &settings_proc, reinterpret_cast<LPARAM>(&s)), IDCANCEL);
}

TEST(ModalDialog, TabMovesThroughTabStopsInOrder) {
  uihost::ScopedScript script;
  std::vector<int> order;
  uihost::answer_dialog([&](HWND) {
    for (int i = 0; i < 7; ++i) {
      // Focus is read before each Tab, so the first entry is the initial focus and the seventh
      // key's destination is not recorded. The spin control, swatch, Stereo and Quad lack
      // WS_TABSTOP and are passed over.
      order.push_back(GetDlgCtrlID(GetFocus()));
      ui::test::key(VK_TAB);
    }
    return IDCANCEL;
  });
  Settings s;
  ui::run_modal(kSettings, nullptr, &settings_proc, reinterpret_cast<LPARAM>(&s));
  EXPECT_EQ(order, (std::vector<int>{IDC_NAME, IDC_COUNT, IDC_LOUD, IDC_MONO, IDC_RATE, IDOK, IDCANCEL}));
}

TEST(ModalDialog, DisabledOkCannotBePressedAndTheRunEndsCancelled) {
  uihost::ScopedScript script;
  uihost::answer_dialog([](HWND dlg) {
    EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
    // A press on a disabled button reports false, and the dialog stays open.
    EXPECT_FALSE(ui::test::press(dlg, IDOK));
    return 0;
  });
  Settings s;
  EXPECT_EQ(ui::run_modal(kSettings, nullptr, &settings_proc, reinterpret_cast<LPARAM>(&s)), IDCANCEL);
  EXPECT_TRUE(s.name.empty());
  EXPECT_EQ(uihost::errors().size(), 1u);  // the scripted step left it open
}

TEST(ModalDialog, WithoutAScriptItIsWrittenToStderrAndCancelled) {
  // Precondition: with a script still installed from another test, the run would not take the
  // stderr path.
  ASSERT_FALSE(uihost::installed());
  testing::internal::CaptureStderr();
  Settings s;
  INT_PTR r = ui::run_modal(kSettings, nullptr, &settings_proc, reinterpret_cast<LPARAM>(&s));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(err, "[dialog] Import options -> Cancel\n");
  uihost::reset();
}

// Looks a template up by module and number, the way resource dialogs are opened. The registration
// takes a pointer, and kSettings has static storage, so the address stays valid.
TEST(ModalDialog, TemplatesRegisteredPerModuleAreFoundByNumber) {
  ui::register_dialog(nullptr, &kSettings);
  uihost::ScopedScript script;
  uihost::answer_dialog(IDCANCEL);
  Settings s;
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(283), nullptr, &settings_proc, reinterpret_cast<LPARAM>(&s)), IDCANCEL);
  // An unregistered number gives -1, which differs from any button id, so a failure to open cannot
  // be mistaken for a cancel.
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(999), nullptr, &settings_proc, 0), -1);
}

// Creation fails as a whole instead of leaving the control out. The result is -1, not the IDCANCEL
// of an unscripted run, and stderr names the class.
TEST(ModalDialog, UnknownControlClassFailsTheDialog) {
  ui::DialogTemplate bad{1, "Bad", "MS Shell Dlg", 8, 0, 0, 50, 50, WS_POPUP, 0, {{5, "NoSuchControl", "", 0, 0, 5, 5}}};
  testing::internal::CaptureStderr();
  EXPECT_EQ(ui::run_modal(bad, nullptr, nullptr, 0), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("NoSuchControl"), std::string::npos);
}

TEST(ModelessDialog, ChildPageForwardsNothingByItselfAndDefIdMoves) {
  ui::DialogTemplate page{170, "", "MS Shell Dlg", 8, 0, 0, 100, 50, WS_CHILD | DS_CONTROL, 0,
                          {{1, WC_BUTTON, "A", 0, 0, 20, 10, WS_TABSTOP}, {2, WC_BUTTON, "B", 30, 0, 20, 10, WS_TABSTOP}}};
  HWND host = ui::create_window(WC_STATIC, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
  // A null dialog procedure is accepted, which leaves the DM_ messages below to the default
  // handling.
  HWND dlg = ui::create_dialog(page, host, nullptr, 0);
  ASSERT_TRUE(IsWindow(dlg));
  EXPECT_EQ(GetParent(dlg), host);
  // The template has no WS_VISIBLE, so the page stays hidden even though its host is shown.
  EXPECT_FALSE(IsWindowVisible(dlg));
  SendMessage(dlg, DM_SETDEFID, 2, 0);
  // The low word of the reply is the id; the high word carries a flag saying that a default
  // exists.
  EXPECT_EQ(LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)), 2);
  // Changing the default must also restyle the button. The mask isolates the button type from
  // style bits such as WS_TABSTOP.
  EXPECT_EQ(GetWindowLongPtr(GetDlgItem(dlg, 2), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
  // Destroying a parent destroys its child windows, so the page needs no call of its own.
  DestroyWindow(host);
  EXPECT_FALSE(IsWindow(dlg));
}
