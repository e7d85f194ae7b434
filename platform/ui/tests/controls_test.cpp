// Controls as models: which calls notify and which do not, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/capture.h"
#include "platform/ui/dc.h"
#include "platform/ui/scrollbar.h"
#include "tests/support/uitest.h"
#include "ui_test_support.h"

using Lines = std::vector<std::string>;

// Drives the standard controls with messages and simulated input and checks what the parent hears,
// what state reads back, and where bars, lists and pixels end up. The fixture owns a logging
// parent; make puts a control under it, and the parent notes each notification as a line with the
// control's id and the notification. Tests clear the log after their setup, so a comparison covers
// just the step in question, in order. Tests that need a parent with answers of its own register a
// window class for it.
class Controls : public ::testing::Test {
 protected:
  uitest_support::LoggingParent parent;
  // The id matters beyond the lookup: it begins the log lines of this control. The rectangle is in
  // the parent's client coordinates, and for a combo box its height includes the drop list.
  HWND make(const char* cls, DWORD style, int id, RECT r = RECT{0, 0, 120, 24}, const char* text = "") {
    HWND h = ui::create_window(cls, text, WS_CHILD | WS_VISIBLE | style, r, parent.hwnd(), id);
    EXPECT_TRUE(IsWindow(h));
    return h;
  }
  // A reference to the live list, so notifications that arrive later are seen through it.
  Lines& log() { return parent.log().lines; }
};

TEST_F(Controls, EditNotifiesOnSetTextAndTypingButNotOnLimitOrSelection) {
  HWND e = make(WC_EDIT, ES_AUTOHSCROLL, 10);
  parent.log().clear();
  // On a single-line edit a text set by the program notifies just as typing does; the multi-line
  // edit below stays quiet.
  SetWindowText(e, "12");
  EXPECT_EQ(log(), (Lines{"10 EN_UPDATE", "10 EN_CHANGE"}));
  parent.log().clear();
  // 0 to -1 selects the whole text, so the first character typed below replaces "12" instead of
  // following it.
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, EM_LIMITTEXT, 3, 0);
  EXPECT_TRUE(log().empty());
  ui::test::type(e, "ab");
  EXPECT_EQ(ui::text_of(e), "ab");
  ui::test::type(e, "cd");  // one character over the limit
  EXPECT_EQ(ui::text_of(e), "abc");
  // The focus comes first, then one pair for each of a, b and c. With the limit of 3 reached, d
  // changes nothing and gives EN_MAXTEXT without a pair.
  EXPECT_EQ(log(), (Lines{"10 EN_SETFOCUS", "10 EN_UPDATE", "10 EN_CHANGE", "10 EN_UPDATE", "10 EN_CHANGE",
                          "10 EN_UPDATE", "10 EN_CHANGE", "10 EN_MAXTEXT"}));
  // Typing sets the modified flag.
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(Controls, MultiLineEditDoesNotNotifyProgrammaticText) {
  HWND e = make(WC_EDIT, ES_MULTILINE | ES_READONLY, 11);
  parent.log().clear();
  SetWindowText(e, "line one\r\nline two");
  EXPECT_TRUE(log().empty());
  // The carriage return and line feed count as one line end, so the text has two lines.
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  ui::test::type(e, "x");  // read-only: refused with a beep
  EXPECT_EQ(ui::text_of(e), "line one\r\nline two");
  // The message clears the style bit as well, so code that asks the window's style sees the same
  // state as the control.
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLongPtr(e, GWL_STYLE) & ES_READONLY);
}

TEST_F(Controls, NumberEditRefusesOtherCharacters) {
  HWND e = make(WC_EDIT, ES_NUMBER, 12);
  // The letter and the minus sign are dropped one by one while the digits around them stay, which
  // leaves "42".
  ui::test::type(e, "4a2-");
  EXPECT_EQ(ui::text_of(e), "42");
  // Home puts the caret before the 4, so Delete takes that digit and leaves "2".
  ui::test::key(VK_HOME);
  ui::test::key(VK_DELETE);
  EXPECT_EQ(ui::text_of(e), "2");
  ui::test::retype(e, "777");
  EXPECT_EQ(ui::text_of(e), "777");
}

TEST_F(Controls, CheckBoxSetCheckIsQuietClickToggles) {
  HWND c = make(WC_BUTTON, BS_AUTOCHECKBOX, 20);
  parent.log().clear();
  SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(log().empty());
  // The box was checked by the message above, so the click unchecks it, and the parent hears one
  // BN_CLICKED.
  ui::test::click(c);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(log(), (Lines{"20 BN_CLICKED"}));
  EnableWindow(c, FALSE);
  ui::test::click(c);
  // The log is not cleared in between: the one line is the earlier click, and the disabled box has
  // added nothing.
  EXPECT_EQ(log().size(), 1u);
}

TEST_F(Controls, SpaceClicksOnlyTheButtonItWentDownOn) {
  // The release of a Space that went down elsewhere (say on the window that opened a message box)
  // must not answer the box's focused button.
  HWND b = make(WC_BUTTON, BS_DEFPUSHBUTTON, 21);
  SetFocus(b);
  parent.log().clear();
  // The upper bits of 0xC0000001 say that the key is being released and was down before; the low
  // part is a repeat count of 1. The button has seen no press, so this must not click.
  SendMessage(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
  EXPECT_TRUE(log().empty());
  ui::test::key(VK_SPACE);
  EXPECT_EQ(log(), (Lines{"21 BN_CLICKED"}));
  // Focus lost between press and release: no click.
  HWND other = make(WC_BUTTON, BS_PUSHBUTTON, 22, RECT{0, 30, 120, 54});
  SetFocus(b);
  parent.log().clear();
  SendMessage(b, WM_KEYDOWN, VK_SPACE, 1);
  // Moving the focus away drops the button's pressed state, so the release that follows finds
  // nothing to complete.
  SetFocus(other);
  SendMessage(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
  // Counts the clicks instead of asking for an empty log, because other notifications do not
  // matter here.
  EXPECT_EQ(std::count(log().begin(), log().end(), "21 BN_CLICKED"), 0);
  // Repeats of a held key (bit 30 set) do not push: a box opened by a held Space is not answered
  // by the key's autorepeat and release.
  SetFocus(b);
  parent.log().clear();
  // In 0x40000001 bit 30 says the key was already down, which marks an autorepeat and not a fresh
  // press.
  SendMessage(b, WM_KEYDOWN, VK_SPACE, static_cast<LPARAM>(0x40000001u));
  SendMessage(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
  EXPECT_TRUE(log().empty());
}

TEST_F(Controls, AutoRadioGroupKeepsOneChecked) {
  // WS_GROUP starts a group that runs up to the next control with that style: 31 to 33 form one
  // group, and 34 starts another.
  HWND r1 = make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 31);
  HWND r2 = make(WC_BUTTON, BS_AUTORADIOBUTTON, 32);
  HWND r3 = make(WC_BUTTON, BS_AUTORADIOBUTTON, 33);
  HWND other = make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 34);
  // Checked before the clicks, to show that choosing in the first group leaves the second alone.
  SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
  ui::test::click(r2);
  ui::test::click(r3);
  EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(r3, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1);  // another group
  // Works on the given range of ids: 31 gets the check, and the others from 31 to 33 lose it.
  CheckRadioButton(parent.hwnd(), 31, 33, 31);
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 31), 1u);
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 33), 0u);
}

TEST_F(Controls, ComboProgrammaticSelectionIsQuietUserChoiceNotifies) {
  HWND cb = make(WC_COMBOBOX, CBS_DROPDOWNLIST, 40, RECT{0, 0, 100, 120});
  for (const char* s : {"4000", "8000", "16000"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  parent.log().clear();
  // A successful selection returns the index chosen, not zero.
  EXPECT_EQ(SendMessage(cb, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(ui::text_of(cb), "16000");
  // -1 starts the search at the first item. "800" is the beginning of "8000", so index 1 is
  // selected although the text is not complete.
  EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("800")), 1);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(log().empty());
  ui::test::choose(cb, 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
  // The order counts: the choice is reported while the list is still open, and CBN_CLOSEUP comes
  // last.
  EXPECT_EQ(log(), (Lines{"40 CBN_SETFOCUS", "40 CBN_DROPDOWN", "40 CBN_SELCHANGE", "40 CBN_SELENDOK",
                          "40 CBN_CLOSEUP"}));
  RECT r{};
  GetWindowRect(cb, &r);
  EXPECT_EQ(r.bottom - r.top, 18);  // the field; the list is its own window
}

TEST_F(Controls, ComboSelectStringMatchesPrefixWithoutCaseFromTheStart) {
  // CBS_SORT places each string as it is added, so the indexes below follow the sorted order:
  // Alpha 0, alphabet 1, beta 2, gamma 3.
  HWND cb = make(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT, 41, RECT{0, 0, 100, 120});
  for (const char* s : {"beta", "Alpha", "alphabet", "gamma"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  char buf[32];
  SendMessage(cb, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "Alpha");  // sorted without case
  EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ALPHA")), 0);
  // The search begins after the index given, so Alpha at 0 is passed over and "alphabet" at 1
  // matches the prefix.
  EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("alpha")), 1);  // after index 0
  // The exact search wants the whole string but still ignores case.
  EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GAMMA")), 3);
  EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("delta")), CB_ERR);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);  // a failed search leaves the selection
  SendMessage(cb, CB_SETITEMDATA, 2, 77);
  EXPECT_EQ(SendMessage(cb, CB_GETITEMDATA, 2, 0), 77);
  // Index 9 is past the four items and gives CB_ERR.
  EXPECT_EQ(SendMessage(cb, CB_GETITEMDATA, 9, 0), CB_ERR);
}

TEST_F(Controls, DropDownComboEditTypingGivesEditNotifications) {
  HWND cb = make(WC_COMBOBOX, CBS_DROPDOWN, 42, RECT{0, 0, 100, 120});
  SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  COMBOBOXINFO info{};
  // The size has to be filled in before the call, as the structure's contract asks.
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(cb, &info));
  ASSERT_NE(info.hwndItem, nullptr);
  EXPECT_EQ(GetDlgCtrlID(info.hwndItem), COMBO_EDIT_ID);
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  // The text of a CBS_DROPDOWN box is that of its edit and need not match an item of the list.
  SetWindowText(cb, "zz");
  parent.log().clear();
  ui::test::type(info.hwndItem, "q");
  EXPECT_EQ(ui::text_of(info.hwndItem), "q");  // entering the combo selected its text
  // The inner edit's notifications reach the parent as the combo box's own, with id 42 and CBN_
  // codes. The parent does not hear of the edit as a separate control.
  EXPECT_EQ(log(), (Lines{"42 CBN_SETFOCUS", "42 CBN_EDITUPDATE", "42 CBN_EDITCHANGE"}));
  char buf[16];
  GetWindowText(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "q");
}

TEST_F(Controls, ListBoxUserSelectionNotifiesWithNotifyStyleOnly) {
  HWND lb = make(WC_LISTBOX, LBS_NOTIFY, 50, RECT{0, 0, 100, 100});
  for (const char* s : {"a", "b", "c"}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  parent.log().clear();
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  EXPECT_TRUE(log().empty());
  // A choice made like a user's, in contrast to LB_SETCURSEL above, which stays quiet.
  ui::test::choose(lb, 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(log(), (Lines{"50 LBN_SETFOCUS", "50 LBN_SELCHANGE"}));
  // A row that does not exist gives LB_ERR and not a length of 0, which an empty string would
  // have.
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 7, 0), LB_ERR);
  // Returns the number of rows left. The deleted row was the selected one, so afterwards nothing
  // is selected.
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 2, 0), 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(Controls, OwnerDrawListBoxMeasuresAndDrawsThroughTheParent) {
  std::vector<UINT> measured, drawn;
  // The procedure refers to the two local vectors, so the window and its class have to go before
  // this test returns.
  ui::register_class("OwnerDrawParent", [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      measured.push_back(mis->itemID);
      // The height given here sets the layout: with 20 px a row, the second row runs from 20 to
      // 40, as checked below.
      mis->itemHeight = 20;
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(l)->itemID);
      return TRUE;
    }
    return DefWindowProc(h, m, w, l);
  });
  HWND p = ui::create_window("OwnerDrawParent", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0);
  HWND lb = ui::create_window(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                              RECT{0, 0, 100, 100}, p, 60);
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("y"));
  // With LBS_OWNERDRAWVARIABLE each row is measured as it is added, so both indexes are here
  // before anything is drawn.
  EXPECT_EQ(measured, (std::vector<UINT>{0, 1}));
  RECT r{};
  SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.bottom, 40);
  UpdateWindow(lb);
  EXPECT_EQ(drawn, (std::vector<UINT>{0, 1}));
  DestroyWindow(p);
  UnregisterClass("OwnerDrawParent", nullptr);
}

TEST(OwnerDrawCombo, DropListItemsAreDrawnThroughTheComboBoxParent) {
  struct Drawn {
    UINT type, id, item;
    HWND control;
  };
  // Static, so that the procedure below can reach it without a capture. It therefore outlives a
  // run and is emptied at the start.
  static std::vector<Drawn> drawn;
  drawn.clear();
  ui::register_class("OwnerDrawComboParent", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 16;
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      drawn.push_back({d->CtlType, d->CtlID, d->itemID, d->hwndItem});
      return TRUE;
    }
    return DefWindowProc(h, m, w, l);
  });
  HWND p = ui::create_window("OwnerDrawComboParent", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0);
  HWND combo = ui::create_window(WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE |
                                 CBS_HASSTRINGS, RECT{0, 0, 100, 120}, p, 61);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("y"));
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  // Drops what was drawn while the box was filled and opened, the closed field included, so that
  // the checks see the list's rows alone.
  drawn.clear();
  UpdateWindow(info.hwndList);
  // Forces a full repaint, so there are drawings to check even if nothing was waiting to be
  // painted.
  RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_GE(drawn.size(), 2u);
  for (const Drawn& d : drawn) {
    // The rows lie in the list's own window, yet the owner is told the combo box's type, id and
    // handle. An owner that handles several controls can thus tell them apart by the id it
    // created.
    EXPECT_EQ(d.type, ODT_COMBOBOX);
    EXPECT_EQ(d.id, 61u);
    EXPECT_EQ(d.control, combo);
  }
  SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(p);
  UnregisterClass("OwnerDrawComboParent", nullptr);
}

TEST_F(Controls, UpDownSetPosIsQuietArrowsNotifyAndCanBeVetoed) {
  HWND edit = make(WC_EDIT, 0, 70);
  // With UDS_SETBUDDYINT the control writes its position into its buddy as text, which is why
  // SETPOS32 below changes the edit.
  HWND ud = make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 71, RECT{0, 0, 16, 24});
  SendMessage(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessage(ud, UDM_SETRANGE32, 0, 10);
  parent.log().clear();
  SendMessage(ud, UDM_SETPOS32, 0, 9);
  EXPECT_EQ(ui::text_of(edit), "9");
  Lines no_spin_notes;
  // rfind with start 0 can match at the beginning only, so this keeps the lines whose id begins
  // with 71.
  for (auto& line : log())
    if (line.rfind("71", 0) == 0) no_spin_notes.push_back(line);
  EXPECT_TRUE(no_spin_notes.empty());  // the buddy's own EN_CHANGE is the edit's business
  parent.log().clear();
  // The first step goes from 9 to 10; the second would reach 11 and is held at 10.
  ui::test::spin(ud, 1);
  ui::test::spin(ud, 1);  // clamps at the top without wrap
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 10);
  // Both steps are announced, also the one that changes nothing, so the count is 2. The log writes
  // the notification code as a number.
  EXPECT_EQ(std::count(log().begin(), log().end(), "71 WM_NOTIFY " + std::to_string(static_cast<int>(UDN_DELTAPOS))), 2);
  SetWindowText(edit, "3");  // the control reads its buddy back
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 3);
  // A position set by the program is held to the range too: 99 becomes 10.
  SendMessage(ud, UDM_SETPOS32, 0, 99);
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 10);
}

TEST_F(Controls, UpDownWrapsWithWrapStyle) {
  HWND ud = make(UPDOWN_CLASS, UDS_WRAP, 72, RECT{0, 0, 16, 24});
  SendMessage(ud, UDM_SETRANGE32, 1, 3);
  SendMessage(ud, UDM_SETPOS32, 0, 3);
  // In the range 1 to 3, one step up from 3 goes on at 1, and one step down from 1 goes back to 3.
  ui::test::spin(ud, 1);
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 1);
  ui::test::spin(ud, -1);
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 3);
}

// Fills its client area with a colour that no system colour is expected to match, so a single
// pixel tells whether this window shows. The fill is done in WM_ERASEBKGND, which BeginPaint sends
// when the background needs erasing.
LRESULT ProbeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ERASEBKGND) {
    RECT rc;
    GetClientRect(w, &rc);
    HBRUSH b = CreateSolidBrush(RGB(10, 200, 30));
    FillRect(reinterpret_cast<HDC>(wp), &rc, b);
    DeleteObject(b);
    // A result other than zero says the background is done, so it is not erased again.
    return 1;
  }
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(Controls, GroupBoxDrawsFrameAndLabelOnlySoTheControlsInsideShow) {
  ASSERT_TRUE(ui::register_class("GroupBoxProbe", ProbeProc));
  // The box comes first, as in a template: it lies above the button in the window order.
  HWND box = ui::create_window(WC_BUTTON, "Box", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, RECT{0, 0, 120, 80}, parent.hwnd(), 30);
  HWND inside = ui::create_window("GroupBoxProbe", "", WS_CHILD | WS_VISIBLE, RECT{20, 30, 60, 60}, parent.hwnd(), 31);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(inside, nullptr);
  gdi::Surface shot;
  ASSERT_TRUE(ui::CaptureWindow(parent.hwnd(), &shot));
  POINT o{0, 0};
  // The picture starts at the window's corner while the controls are placed in the client area; dx
  // and dy are the distance between the two.
  ClientToScreen(parent.hwnd(), &o);
  RECT wr;
  GetWindowRect(parent.hwnd(), &wr);
  const int dx = o.x - wr.left, dy = o.y - wr.top;
  // The inner window spans 20 to 60 across and 30 to 60 down, so this is its middle.
  EXPECT_EQ(gdi::PixelToColor(shot.At(dx + 40, dy + 45)), RGB(10, 200, 30)) << "the control inside the box is not covered";
  EXPECT_EQ(gdi::PixelToColor(shot.At(dx, dy + 40)), GetSysColor(COLOR_BTNSHADOW)) << "the frame";
  // -1 is HTTRANSPARENT, which lets the window below be asked; 1 on the next check is HTCLIENT.
  // Without it the box, being on top, would take the clicks meant for the controls inside.
  EXPECT_EQ(SendMessage(box, WM_NCHITTEST, 0, 0), -1) << "the mouse goes through the box";
  EXPECT_EQ(SendMessage(inside, WM_NCHITTEST, 0, 0), 1);
  DestroyWindow(inside);
  DestroyWindow(box);
}

TEST_F(Controls, ScrollBarControlPaintsArrowsTrackAndThumb) {
  HWND bar = make(WC_SCROLLBAR, SBS_HORZ, 40, RECT{0, 0, 200, 17});
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // Positions 0 to 99 make 100 units, so a page of 25 is a quarter. With 17 px arrows at both ends
  // the track is 166 px long and a proportional thumb about 41 px: x 30 lies on it and x 150 does
  // not.
  si.nMax = 99;
  si.nPage = 25;
  si.nPos = 0;
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  gdi::Surface shot;
  ASSERT_TRUE(ui::CaptureWindow(bar, &shot));
  const COLORREF face = GetSysColor(COLOR_BTNFACE), track = RGB(224, 224, 224);
  EXPECT_EQ(gdi::PixelToColor(shot.At(8, 4)), face) << "left arrow button";
  EXPECT_EQ(gdi::PixelToColor(shot.At(191, 4)), face) << "right arrow button";
  EXPECT_EQ(gdi::PixelToColor(shot.At(30, 8)), face) << "thumb at the start";
  EXPECT_EQ(gdi::PixelToColor(shot.At(150, 8)), track);
  // With SIF_POS alone the range and page set before stay as they are.
  si.fMask = SIF_POS;
  // 75 is the last position a page of 25 allows, 99 - 25 + 1, so the thumb ends at the right arrow
  // and covers x 170.
  si.nPos = 75;
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  ASSERT_TRUE(ui::CaptureWindow(bar, &shot));
  EXPECT_EQ(gdi::PixelToColor(shot.At(30, 8)), track);
  EXPECT_EQ(gdi::PixelToColor(shot.At(170, 8)), face) << "thumb at the end";
  // A bar that cannot move shows no thumb.
  si.fMask = SIF_PAGE;
  // A page of 100 covers the whole range of 0 to 99, so no position is left to move to.
  si.nPage = 100;
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  ASSERT_TRUE(ui::CaptureWindow(bar, &shot));
  EXPECT_EQ(gdi::PixelToColor(shot.At(100, 8)), track);
  DestroyWindow(bar);
}

// Sets the text colour for each static but returns a brush for id 51 alone, so the test can tell
// the two answers apart. The brush is static because the control paints with it after this
// procedure has returned.
LRESULT ColourParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  static HBRUSH yellow = CreateSolidBrush(RGB(250, 240, 10));
  if (m == WM_CTLCOLORSTATIC) {
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(200, 0, 0));
    return GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == 51 ? reinterpret_cast<LRESULT>(yellow) : 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

TEST(StaticColours, TheParentsBrushAndTextColourPaintTheStatic) {
  ASSERT_TRUE(ui::register_class("StaticColourParent", ColourParentProc));
  HWND parent = ui::create_window("StaticColourParent", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 60}, nullptr, 0);
  HWND coloured = ui::create_window(WC_STATIC, "WWWW", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 30}, parent, 51);
  HWND plain = ui::create_window(WC_STATIC, "WWWW", WS_CHILD | WS_VISIBLE, RECT{100, 0, 200, 30}, parent, 52);
  gdi::Surface a, b;
  ASSERT_TRUE(ui::CaptureWindow(coloured, &a));
  ASSERT_TRUE(ui::CaptureWindow(plain, &b));
  // (95, 25) is near the lower right corner of the 100 by 30 control, clear of the text.
  EXPECT_EQ(gdi::PixelToColor(a.At(95, 25)), RGB(250, 240, 10)) << "the parent's brush";
  EXPECT_EQ(gdi::PixelToColor(b.At(95, 25)), GetSysColor(COLOR_BTNFACE)) << "no brush: the face colour";
  bool red = false, black = false;
  // Looks through the whole picture, as one pixel of exactly this colour is proof enough and the
  // place of the letters does not matter.
  for (uint32_t p : a.Pixels()) red = red || gdi::PixelToColor(p) == RGB(200, 0, 0);
  for (uint32_t p : b.Pixels()) black = black || gdi::PixelToColor(p) == RGB(0, 0, 0);
  EXPECT_TRUE(red) << "text in the colour the parent set";
  EXPECT_TRUE(black) << "without a brush the text keeps the window text colour";
  DestroyWindow(parent);
}

// A parent that ends the combo box while it hears of a user's choice (an in-place editor whose
// choice opens a dialog) leaves nothing behind that the combo box still touches.
TEST(ComboEndedByItsParent, AUserChoiceThatEndsTheComboBox) {
  // Static, so the class is registered once per process and a repeated run uses the first result.
  static bool registered = ui::register_class("ComboEnderParent", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // For a control's notification the long parameter is its handle. The box is destroyed while it
    // is still sending this message, so its own code goes on afterwards and must not use the
    // window's state.
    if (m == WM_COMMAND && HIWORD(w) == CBN_SELCHANGE) DestroyWindow(reinterpret_cast<HWND>(l));
    return DefWindowProc(h, m, w, l);
  });
  ASSERT_TRUE(registered);
  HWND parent = ui::create_window("ComboEnderParent", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0);
  HWND cb = ui::create_window(WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{0, 0, 100, 120}, parent, 42);
  for (const char* s : {"<Edit...>", "<Browse...>"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  ui::test::choose(cb, 1);
  // The box is gone already, so it was the parent's answer to the choice that ended it, not the
  // clean-up below.
  EXPECT_FALSE(IsWindow(cb));
  DestroyWindow(parent);
}

// A list box's bar follows its items (100 px high rows of 16 px: six fit): with items to scroll
// it shows a thumb over them; when all fit it goes, or stays disabled with LBS_DISABLENOSCROLL.
TEST_F(Controls, ListBoxBarFollowsItsItemsAsTheStyleSays) {
  struct Case {
    DWORD style;
    int items;
    bool bar;
    bool movable;
  };
  const Case cases[] = {
      {WS_VSCROLL, 0, false, false},
      {WS_VSCROLL, 3, false, false},
      {WS_VSCROLL, 6, false, false},
      {WS_VSCROLL, 7, true, true},
      {WS_VSCROLL | LBS_DISABLENOSCROLL, 3, true, false},
      {WS_VSCROLL | LBS_DISABLENOSCROLL, 20, true, true},
      {0, 20, false, false},
  };
  for (const auto& c : cases) {
    HWND list = make(WC_LISTBOX, c.style, 20, RECT{0, 0, 120, 100});
    for (int i = 0; i < c.items; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    std::string what = "style " + std::to_string(c.style) + ", " + std::to_string(c.items) + " items";
    // The bar is present exactly while the style bit is set, so the bit changes at run time and
    // need not equal the style given at creation.
    EXPECT_EQ((GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL) != 0, c.bar) << what;
    RECT client{};
    GetClientRect(list, &client);
    // The bar takes 17 px of the client width; without it the rows have the full 120.
    EXPECT_EQ(client.right, c.bar ? 120 - 17 : 120) << what;
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &si);
    // The highest position is nMax less nPage - 1. Seven rows with a page of 6 give 6 - 5 = 1,
    // above nMin 0, so the bar can move; three rows give 2 - 5 = -3 and it cannot. The max keeps a
    // page of 0 from raising the limit.
    bool movable = si.nMax - std::max(0, static_cast<int>(si.nPage) - 1) > si.nMin;
    EXPECT_EQ(movable, c.movable) << what;
    if (c.movable) {
      // Positions count rows from zero, so seven rows end at 6.
      EXPECT_EQ(si.nMax, c.items - 1) << what;
      EXPECT_EQ(si.nPage, 6u) << what;
    }
    DestroyWindow(list);
  }
}

TEST_F(Controls, ListBoxBarComesAndGoesAndScrollsTheRows) {
  HWND list = make(WC_LISTBOX, WS_VSCROLL, 21, RECT{0, 0, 120, 100});
  auto bar_shown = [&] { return (GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL) != 0; };
  for (int i = 0; i < 3; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
  EXPECT_FALSE(bar_shown());
  for (int i = 0; i < 7; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
  EXPECT_TRUE(bar_shown()) << "ten rows do not fit";
  struct Step {
    UINT code;
    int thumb;
    int top;
  };
  // Ten rows, six shown: the top row goes from 0 to 4.
  const Step steps[] = {{SB_PAGEDOWN, 0, 4}, {SB_LINEUP, 0, 3}, {SB_LINEDOWN, 0, 4}, {SB_LINEDOWN, 0, 4},
                        {SB_TOP, 0, 0},      {SB_THUMBTRACK, 2, 2}, {SB_BOTTOM, 0, 4}, {SB_PAGEUP, 0, 0}};
  for (const auto& s : steps) {
    // The low word carries the scroll code and the high word the thumb's position, which counts
    // for SB_THUMBTRACK alone among these steps.
    SendMessage(list, WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), s.top) << "code " << s.code;
    EXPECT_EQ(GetScrollPos(list, SB_VERT), s.top) << "the thumb follows, code " << s.code;
  }
  // Three deletions leave seven rows, one more than fits, so the bar is still there. The fourth,
  // after the list has been taken back to its top, makes six.
  SendMessage(list, LB_DELETESTRING, 0, 0);
  SendMessage(list, LB_DELETESTRING, 0, 0);
  SendMessage(list, LB_DELETESTRING, 0, 0);
  SendMessage(list, LB_SETTOPINDEX, 0, 0);
  SendMessage(list, LB_DELETESTRING, 0, 0);
  EXPECT_FALSE(bar_shown()) << "six rows fit again";
  for (int i = 0; i < 4; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
  EXPECT_TRUE(bar_shown());
  // Emptying the list at once must update the bar just as deleting single rows does.
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(bar_shown());
  DestroyWindow(list);
}

// A bar kept while nothing scrolls is drawn disabled: grey arrows and no thumb.
TEST_F(Controls, ListBoxBarKeptWithoutScrollingShowsDisabled) {
  HWND list = make(WC_LISTBOX, WS_VSCROLL | LBS_DISABLENOSCROLL, 22, RECT{0, 0, 120, 100});
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("only"));
  gdi::Surface shot;
  ASSERT_TRUE(ui::CaptureWindow(list, &shot));
  const COLORREF track = RGB(224, 224, 224);
  const int x = 120 - 17 + 8;  // the middle of the bar
  // Between the arrows (the box is as tall as its whole rows).
  for (int y = 20; y < shot.Height() - 20; ++y) ASSERT_EQ(gdi::PixelToColor(shot.At(x, y)), track) << "no thumb at y " << y;
  // Looks down the middle of the top arrow button, 17 px high. The arrow's colour tells the state:
  // COLOR_GRAYTEXT when disabled, COLOR_BTNTEXT when it can be used.
  bool grey_arrow = false, dark_arrow = false;
  for (int y = 0; y < 17; ++y) {
    COLORREF c = gdi::PixelToColor(shot.At(x, y));
    grey_arrow |= c == GetSysColor(COLOR_GRAYTEXT);
    dark_arrow |= c == GetSysColor(COLOR_BTNTEXT);
  }
  EXPECT_TRUE(grey_arrow);
  EXPECT_FALSE(dark_arrow);
  for (int i = 0; i < 20; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
  ASSERT_TRUE(ui::CaptureWindow(list, &shot));
  // y 25 is just below the arrow button, where the thumb begins while the first row is on top.
  EXPECT_EQ(gdi::PixelToColor(shot.At(x, 25)), GetSysColor(COLOR_BTNFACE)) << "a thumb at the top once rows scroll";
  DestroyWindow(list);
}

// WS_VSCROLL on a combo box is its drop list's: the closed box keeps its width, and the drop list
// shows a bar when it holds more rows than it shows.
TEST_F(Controls, ComboScrollStyleIsItsDropLists) {
  // Both kinds are tried, because one has an edit in its field and the other paints the field
  // itself.
  for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
    HWND with = make(WC_COMBOBOX, kind | WS_VSCROLL, 30, RECT{0, 0, 120, 120});
    HWND without = make(WC_COMBOBOX, kind, 31, RECT{0, 0, 120, 120});
    RECT a{}, b{};
    GetClientRect(with, &a);
    GetClientRect(without, &b);
    EXPECT_EQ(a.right, 120) << "kind " << kind;
    EXPECT_EQ(a.right, b.right);
    // The first member is the structure's own size, which the call below needs.
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(GetComboBoxInfo(with, &info));
    HWND drop = info.hwndList;
    auto drop_bar = [&] { return (GetWindowLongPtr(drop, GWL_STYLE) & WS_VSCROLL) != 0; };
    for (int i = 0; i < 3; ++i) SendMessage(with, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("few"));
    SendMessage(with, CB_SHOWDROPDOWN, TRUE, 0);
    // Read while the list is open, since its bar depends on the rows it holds at that time.
    EXPECT_FALSE(drop_bar()) << "three rows fit";
    SendMessage(with, CB_SHOWDROPDOWN, FALSE, 0);
    for (int i = 0; i < 9; ++i) SendMessage(with, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("many"));
    SendMessage(with, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(drop_bar()) << "twelve rows, eight shown";
    RECT dw{}, dc{};
    GetWindowRect(drop, &dw);
    GetClientRect(drop, &dc);
    // The outer width less 1 px of border on each side and the 17 px bar.
    EXPECT_EQ(dc.right, dw.right - dw.left - 2 - 17) << "border and bar";
    SendMessage(with, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(with);
    DestroyWindow(without);
  }
}

// The drop list stays inside the screen's work area (1280 x 1024 here): below the field, above it
// where the screen ends first, on the larger side cut to whole rows where it fits on neither; the
// selection is in view when it opens, and the wheel and the keys reach the last row.
TEST_F(Controls, ComboDropListStaysOnTheScreenAndReachesItsLastRow) {
  struct Case {
    const char* what;
    POINT at;       // the field's top left on the screen
    int room;       // the height given at creation (field and drop list)
    int items;
    bool above;     // the list opens above the field
    bool cut;       // the list is shorter than its room
  };
  // The field is 18 px high, so a room of 220 leaves 202 for the list. From 900 down it would end
  // at 1120, past 1024, so it opens above. At x 1230 a width of 120 would reach 1350, so it has to
  // move left. From 400, a room of 2000 fits neither way, and below is the larger side.
  const Case cases[] = {
      {"room below", {100, 300}, 220, 30, false, false},
      {"screen ends below", {100, 900}, 220, 30, true, false},
      {"at the right edge", {1230, 300}, 220, 30, false, false},
      {"fits on no side", {100, 400}, 2000, 200, false, true},
  };
  for (const Case& c : cases) {
    // The popup stands at the case's point and the box in its corner, so the field's place on the
    // screen is the one in the table.
    HWND top = ui::create_window(WC_STATIC, "", WS_POPUP | WS_VISIBLE, RECT{c.at.x, c.at.y, c.at.x + 120, c.at.y + 40},
                                 nullptr, 0);
    HWND cb = ui::create_window(WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL,
                                RECT{0, 0, 120, c.room}, top, 40);
    for (int i = 0; i < c.items; ++i)
      SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("row " + std::to_string(i)).c_str()));
    // A row in the middle, beyond what the list shows from its top, so the list has to scroll by
    // itself to bring it into view.
    SendMessage(cb, CB_SETCURSEL, static_cast<WPARAM>(c.items / 2), 0);
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(GetComboBoxInfo(cb, &info));
    HWND drop = info.hwndList;
    // ui::test::key names no window, so the box needs the focus before the keys below.
    SetFocus(cb);
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    RECT field{}, list{}, client{};
    GetWindowRect(cb, &field);
    GetWindowRect(drop, &list);
    GetClientRect(drop, &client);
    EXPECT_GE(list.left, 0) << c.what;
    EXPECT_LE(list.right, 1280) << c.what;
    EXPECT_GE(list.top, 0) << c.what;
    EXPECT_LE(list.bottom, 1024) << c.what;
    // The list touches the field without a gap: its bottom on the field's top, or its top on the
    // field's bottom.
    EXPECT_EQ(c.above ? list.bottom : list.top, c.above ? field.top : field.bottom) << c.what;
    // Cutting to whole rows may take up to a row, 16 px, off the room given. A list counts as cut
    // short only if it is smaller than that.
    EXPECT_EQ(list.bottom - list.top < c.room - (field.bottom - field.top) - 16, c.cut) << c.what;
    EXPECT_EQ(client.bottom % 16, 0) << c.what << ": whole rows";
    // The row's rectangle is relative to the list's client area, so a row scrolled out above has a
    // negative top. Only a row that is wholly visible counts as shown.
    auto shown = [&](int index) {
      RECT r{};
      SendMessage(drop, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
      return r.top >= 0 && r.bottom <= client.bottom;
    };
    EXPECT_TRUE(shown(c.items / 2)) << c.what << ": the selection";
    // The wheel over the box turns the open list down to its end.
    for (int turn = 0; turn < c.items; ++turn)
      SendMessage(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    // One notch for each item is at least as far as the list can scroll, whatever number of rows a
    // notch moves.
    EXPECT_TRUE(shown(c.items - 1)) << c.what << ": the wheel";
    // All notches up in a single message. The distance travels as a signed 16-bit number: 200
    // items give 24000, which still fits below 32767.
    SendMessage(drop, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(120 * c.items)), 0);
    EXPECT_TRUE(shown(0)) << c.what << ": the wheel over the list";
    // Keys move the selection in the open list, which stays open and follows it.
    ui::test::key(VK_END);
    EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), c.items - 1) << c.what;
    EXPECT_TRUE(shown(c.items - 1)) << c.what << ": End";
    // Checks the row that is selected afterwards instead of a fixed index, as the size of a page
    // differs from case to case.
    ui::test::key(VK_PRIOR);
    EXPECT_TRUE(shown(static_cast<int>(SendMessage(cb, CB_GETCURSEL, 0, 0)))) << c.what << ": Page Up";
    // Escape closes the list, so the next case starts without one on the screen.
    ui::test::key(VK_ESCAPE);
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
    DestroyWindow(top);
  }
}

// A closed drop-down list with the focus steps its selection a notch of the wheel at a time; without
// the focus the turn goes on to its parent.
TEST_F(Controls, ClosedComboStepsItsSelectionByTheWheelWhenFocused) {
  HWND cb = make(WC_COMBOBOX, CBS_DROPDOWNLIST, 41, RECT{0, 0, 120, 120});
  for (const char* s : {"one", "two", "three"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  SetFocus(cb);
  log().clear();
  // -120 is one notch towards the user and moves down the list, from 0 to 1. Unlike CB_SETCURSEL
  // it counts as the user's choice and is notified.
  SendMessage(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(log(), (Lines{"41 CBN_SELCHANGE"}));
  // Two notches from index 1 would pass the end, so the selection stops at the last item, 2.
  SendMessage(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
  SetFocus(parent.hwnd());
  // A notch up would give 1 if the box took it; index 2 shows that it left the turn alone.
  SendMessage(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(120)), 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
}

// A multi-line edit keeps its bar (as the system's do) and shows a thumb only when lines are
// hidden (100 px high, lines 16 px apart: six fit); typing, new text and undo keep it in step.
TEST_F(Controls, MultiLineEditBarHasAThumbOnlyWhenLinesAreHidden) {
  // Puts the line end between the lines and none after the last, so n lines count as n and no
  // empty one is added.
  auto lines = [](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return t;
  };
  struct Case {
    DWORD style;
    int lines;
    bool movable;
  };
  const Case cases[] = {
      {ES_MULTILINE | WS_VSCROLL, 1, false},
      {ES_MULTILINE | WS_VSCROLL, 6, false},
      {ES_MULTILINE | WS_VSCROLL | ES_READONLY, 6, false},
      {ES_MULTILINE | WS_VSCROLL, 7, true},
      {ES_MULTILINE | WS_VSCROLL | ES_READONLY, 30, true},
  };
  auto movable = [](HWND e) {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(e, SB_VERT, &si);
    // The highest position is nMax less nPage - 1: seven lines with six shown give 6 - 5 = 1,
    // above 0, so there is something to scroll. With six lines it is 5 - 5 = 0 and there is not.
    return si.nMax - std::max(0, static_cast<int>(si.nPage) - 1) > si.nMin;
  };
  for (const auto& c : cases) {
    HWND e = make(WC_EDIT, c.style, 40, RECT{0, 0, 120, 100}, lines(c.lines).c_str());
    std::string what = std::to_string(c.lines) + " lines, style " + std::to_string(c.style);
    EXPECT_TRUE(GetWindowLongPtr(e, GWL_STYLE) & WS_VSCROLL) << "the bar stays, " << what;
    EXPECT_EQ(movable(e), c.movable) << what;
    DestroyWindow(e);
  }
  HWND e = make(WC_EDIT, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 41, RECT{0, 0, 120, 100});
  EXPECT_FALSE(movable(e)) << "empty";
  SetWindowText(e, lines(6).c_str());
  EXPECT_FALSE(movable(e));
  // A position past the text is taken as its end, so the return typed next adds its line after the
  // last one.
  SendMessage(e, EM_SETSEL, 1000, 1000);  // the end
  SendMessage(e, WM_CHAR, '\r', 0);
  EXPECT_TRUE(movable(e)) << "a seventh line typed";
  // Takes the typed line back, leaving six, and the bar has to follow this as it follows typing.
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_FALSE(movable(e)) << "undone";
  SetWindowText(e, lines(9).c_str());
  EXPECT_TRUE(movable(e));
  SetWindowText(e, "one");
  EXPECT_FALSE(movable(e));
  // Typed lines past the bottom scroll the caret's line into view; Home brings the first back.
  for (int i = 0; i < 8; ++i) SendMessage(e, WM_CHAR, '\r', 0);
  // "one" and eight returns make nine lines; with six visible, the first one shown has index 9 - 6
  // = 3.
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 3) << "nine lines, the ninth shown as the sixth";
  SendMessage(e, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
  DestroyWindow(e);
}

// With lines hidden the bar scrolls them, the thumb following; a bar with nothing to move is
// drawn disabled: grey arrows and no thumb.
TEST_F(Controls, MultiLineEditBarScrollsItsLinesAndShowsDisabledWhenAllFit) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  HWND e = make(WC_EDIT, ES_MULTILINE | WS_VSCROLL, 42, RECT{0, 0, 120, 100}, text.c_str());
  struct Step {
    UINT code;
    int thumb;
    int top;
  };
  // Ten lines, six shown: the first line shown goes from 0 to 4.
  const Step steps[] = {{SB_PAGEDOWN, 0, 4}, {SB_LINEUP, 0, 3},     {SB_LINEDOWN, 0, 4}, {SB_LINEDOWN, 0, 4},
                        {SB_TOP, 0, 0},      {SB_THUMBTRACK, 2, 2}, {SB_BOTTOM, 0, 4},   {SB_LINEUP, 0, 3}};
  for (const auto& s : steps) {
    SendMessage(e, WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), s.top) << "code " << s.code;
  }
  // Scrolled by three, the first line shown is "line 3": the picture of the edit equals that of
  // an edit holding the lines from there.
  std::string rest;
  for (int i = 3; i < 10; ++i) rest += (i > 3 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  HWND from = make(WC_EDIT, ES_MULTILINE | WS_VSCROLL, 43, RECT{0, 0, 120, 100}, rest.c_str());
  gdi::Surface scrolled, plain;
  ASSERT_TRUE(ui::CaptureWindow(e, &scrolled));
  ASSERT_TRUE(ui::CaptureWindow(from, &plain));
  // Leaves out the 17 px of the bar, as the two edits hold different numbers of lines and their
  // thumbs differ. It stops at the first pixel that is not the same.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120 - 17; ++x) ASSERT_EQ(scrolled.At(x, y), plain.At(x, y)) << x << "," << y;
  // New text that fits starts at the top, and the bar shows nothing to move.
  SetWindowText(e, "short");
  gdi::Surface shot;
  ASSERT_TRUE(ui::CaptureWindow(e, &shot));
  const COLORREF track = RGB(224, 224, 224);
  const int x = 120 - 17 + 8;
  // Between the arrows (the box is as tall as its whole rows).
  for (int y = 20; y < shot.Height() - 20; ++y) ASSERT_EQ(gdi::PixelToColor(shot.At(x, y)), track) << "no thumb at y " << y;
  // Grey must be found and the normal arrow colour must not: the first alone would also pass if
  // both were drawn.
  bool grey_arrow = false, dark_arrow = false;
  for (int y = 0; y < 17; ++y) {
    COLORREF c = gdi::PixelToColor(shot.At(x, y));
    grey_arrow |= c == GetSysColor(COLOR_GRAYTEXT);
    dark_arrow |= c == GetSysColor(COLOR_BTNTEXT);
  }
  EXPECT_TRUE(grey_arrow);
  EXPECT_FALSE(dark_arrow);
  DestroyWindow(from);
  DestroyWindow(e);
}
