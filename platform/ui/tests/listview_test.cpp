// The report list view: state changes notify in order (old row first), programmatic ones too; hit tests and rectangles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/listview.h"
#include "tests/support/uitest.h"
#include "ui_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// A parent that writes every list notification as "<code> <item> <old>-><new>".
class ListHost {
 public:
  // The window class is registered once per process, so its procedure captures nothing and finds
  // the object through GWLP_USERDATA. The object builds a 400x300 host holding a list with id 77,
  // columns of 100 and 80 pixels, and rows "row0" to "row3" whose item data runs from 100 to 103.
  // Tests rely on these numbers for hit points and lookups.
  ListHost() {
    static bool registered = false;
    if (!registered) {
      registered = true;
      ui::register_class("ListHost", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Null until the constructor stores the pointer, so messages sent while the host is being
        // created fall through to DefWindowProc.
        auto* self = reinterpret_cast<ListHost*>(GetWindowLongPtr(h, GWLP_USERDATA));
        if (self && m == WM_NOTIFY) return self->on_notify(reinterpret_cast<NMHDR*>(l));
        return DefWindowProc(h, m, w, l);
      });
    }
    host = ui::create_window("ListHost", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
    // Must come before the list is created and filled, or the list's notifications would find no
    // object to receive them.
    SetWindowLongPtr(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    list = ui::create_window(WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                             RECT{0, 0, 300, 200}, host, 77);
    add_column(0, "Name", 100);
    add_column(1, "Value", 80);
    for (int i = 0; i < 4; ++i) add_row(i, ("row" + std::to_string(i)).c_str(), 100 + i);
    // Drops whatever the set-up itself caused, so each test's expected lines begin with its own
    // first action.
    log.clear();
  }
  // Destroying the host takes the child list with it. The destructor body runs before the members
  // go, so a notification sent during destruction still reaches a live log.
  ~ListHost() { DestroyWindow(host); }

  // pszText is a non-const pointer because the same structure also serves for reading text back;
  // inserting only reads it, which makes the const_cast acceptable.
  void add_column(int i, const char* text, int cx) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<LPSTR>(text);
    c.cx = cx;
    SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
  }
  // The row index travels inside the item here, unlike set_state, where it goes in wParam.
  void add_row(int i, const char* text, LPARAM data) {
    LVITEM it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = i;
    it.pszText = const_cast<LPSTR>(text);
    it.lParam = data;
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  }
  // Only the bits named in mask can change; state supplies their new values. An index of -1
  // applies the change to every row.
  void set_state(int i, UINT state, UINT mask) {
    LVITEM it{};
    it.state = state;
    it.stateMask = mask;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
  POINT row_centre(int i) {
    RECT r{};
    // The message reads the wanted part of the row from left and then overwrites the whole
    // rectangle, so the code has to be set again before each call.
    r.left = LVIR_LABEL;
    SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Turns notifications into log lines in arrival order. LVN_ITEMCHANGING leaves no line, so
  // expected logs show only changes that went through; its return value decides whether the change
  // may happen.
  LRESULT on_notify(NMHDR* nm) {
    if (nm->code == LVN_ITEMCHANGED) {
      auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
      log.push_back("CHANGED " + std::to_string(lv->iItem) + " " + std::to_string(lv->uOldState) + "->" +
                    std::to_string(lv->uNewState));
    } else if (nm->code == LVN_ITEMCHANGING) {
      auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
      // TRUE refuses the change and FALSE lets it pass, so just the row stored in veto_row is held
      // back.
      return veto_row == lv->iItem ? TRUE : FALSE;
    } else if (nm->code == NM_CLICK) {
      log.push_back("CLICK " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(nm)->iItem));
    } else if (nm->code == LVN_DELETEITEM) {
      log.push_back("DELETE " + std::to_string(reinterpret_cast<NMLISTVIEW*>(nm)->iItem));
    } else if (nm->code == LVN_KEYDOWN) {
      log.push_back("KEY " + std::to_string(reinterpret_cast<NMLVKEYDOWN*>(nm)->wVKey));
    } else if (nm->code == LVN_COLUMNCLICK) {
      log.push_back("COLUMN " + std::to_string(reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem));
    }
    return 0;
  }

  HWND host = nullptr;
  HWND list = nullptr;
  Lines log;
  // Matches no row by default, and also differs from -1, which list messages use for "every row"
  // or "no row".
  int veto_row = -100;
};

// LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so this is "3" and selecting a fresh row by click logs
// "CHANGED 1 0->3".
const std::string kSelFocus = std::to_string(LVIS_SELECTED | LVIS_FOCUSED);

}  // namespace

// Each click changes selection and focus in a single notification per row, and NM_CLICK follows
// the state changes. The second click therefore logs row 1 going 3->0, row 2 going 0->3, then the
// click.
TEST(ListView, ClickDeselectsTheOldRowBeforeSelectingTheNew) {
  ListHost t;
  ui::test::click_at(t.list, t.row_centre(1));
  ui::test::click_at(t.list, t.row_centre(2));
  EXPECT_EQ(t.log, (Lines{"CHANGED 1 0->" + kSelFocus, "CLICK 1", "CHANGED 1 " + kSelFocus + "->0",
                          "CHANGED 2 0->" + kSelFocus, "CLICK 2"}));
  // Starting from -1 makes the search include row 0.
  EXPECT_EQ(SendMessage(t.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessage(t.list, LVM_GETSELECTIONMARK, 0, 0), 2);
}

// Only real differences are reported: repeating the same state is silent. The numbers are raw
// state bits: 2 is LVIS_SELECTED, and state image 2 sits in bits 12 and up, giving 2 << 12 =
// 0x2000.
TEST(ListView, ProgrammaticStateChangesNotifyToo) {
  ListHost t;
  t.set_state(0, LVIS_SELECTED, LVIS_SELECTED);
  t.set_state(0, LVIS_SELECTED, LVIS_SELECTED);  // no change: nothing
  t.set_state(3, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  EXPECT_EQ(t.log, (Lines{"CHANGED 0 0->2", "CHANGED 3 0->" + std::to_string(0x2000)}));
  t.log.clear();
  // Row 3 still carries its state image, but the mask covers the selected bit only, and row 0 is
  // the one row that has it set. Hence a single line.
  t.set_state(-1, 0, LVIS_SELECTED);  // every row
  EXPECT_EQ(t.log, (Lines{"CHANGED 0 2->0"}));
  EXPECT_EQ(SendMessage(t.list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

// A refused change leaves the row unselected and sends no LVN_ITEMCHANGED, yet the click itself is
// still reported.
TEST(ListView, ItemChangingCanRefuse) {
  ListHost t;
  t.veto_row = 1;
  ui::test::click_at(t.list, t.row_centre(1));
  EXPECT_EQ(SendMessage(t.list, LVM_GETITEMSTATE, 1, LVIS_SELECTED), 0);
  EXPECT_EQ(t.log, (Lines{"CLICK 1"}));
}

// The key notification comes before the selection moves, so a parent handling it still sees the
// old selection. After it the order is the same as for a click: old row cleared, then new row set.
TEST(ListView, ArrowKeysMoveTheSelectionAfterLvnKeyDown) {
  ListHost t;
  t.set_state(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  t.log.clear();
  // The key helper is given no window, so the list must hold the focus to receive the key.
  SetFocus(t.list);
  ui::test::key(VK_DOWN);
  EXPECT_EQ(t.log, (Lines{"KEY " + std::to_string(VK_DOWN), "CHANGED 0 " + kSelFocus + "->0",
                          "CHANGED 1 0->" + kSelFocus}));
}

// State image 1 is the empty box and 2 the ticked one, so a click on the box takes the bits from
// 0x1000 to 0x2000.
TEST(ListView, CheckBoxesAreStateImagesToggledByClickOnTheBox) {
  ListHost t;
  // The first argument is the mask of styles to change and the second their new values; other
  // extended styles stay as they are.
  SendMessage(t.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  EXPECT_EQ(SendMessage(t.list, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(1)));
  RECT r{};
  r.left = LVIR_BOUNDS;
  SendMessage(t.list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  LVHITTESTINFO hit{};
  // Four pixels in from the row's corner falls on the box, not on the label that row_centre aims
  // at.
  hit.pt = POINT{r.left + 4, r.top + 4};
  EXPECT_EQ(SendMessage(t.list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_EQ(hit.flags, LVHT_ONITEMSTATEICON);
  ui::test::click_at(t.list, hit.pt);
  EXPECT_EQ(SendMessage(t.list, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_EQ(SendMessage(t.list, LVM_GETITEMSTATE, 2, LVIS_SELECTED), 0);  // the box does not select
}

TEST(ListView, SubItemsHitTestsAndRectangles) {
  ListHost t;
  LVITEM it{};
  it.iSubItem = 1;
  it.pszText = const_cast<LPSTR>("42");
  // For item texts the row goes in wParam and the column in iSubItem.
  SendMessage(t.list, LVM_SETITEMTEXT, 1, reinterpret_cast<LPARAM>(&it));
  char buf[8];
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  // The return value counts characters without the terminator: 2 for "42".
  EXPECT_EQ(SendMessage(t.list, LVM_GETITEMTEXT, 1, reinterpret_cast<LPARAM>(&it)), 2);
  EXPECT_STREQ(buf, "42");
  it.iSubItem = 5;  // no such column: empty text
  // buf still holds "42" from the read above, so an empty result proves that the control wrote a
  // terminator and did not just leave the buffer alone.
  SendMessage(t.list, LVM_GETITEMTEXT, 1, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(buf, "");

  RECT sub{};
  // On input top carries the column index and left the part wanted; both are replaced by the
  // resulting rectangle.
  sub.top = 1;
  sub.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessage(t.list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&sub)));
  // Column 0 is 100 wide and column 1 is 80, so the cell spans 100 to 180. Its row is number 1,
  // one row height below the header.
  EXPECT_EQ(sub.left, 100);
  EXPECT_EQ(sub.right, 180);
  EXPECT_EQ(sub.top, LV_HEADER_HEIGHT + LV_ROW_HEIGHT);

  LVHITTESTINFO hit{};
  // x = 150 lies inside 100..180, hence column 1; two pixels below the cell's top stays within row
  // 1.
  hit.pt = POINT{150, sub.top + 2};
  EXPECT_EQ(SendMessage(t.list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.iSubItem, 1);
  // Ten rows below the header is past the four rows present, so the test must yield no item, even
  // though x lies in the first column.
  hit.pt = POINT{10, LV_HEADER_HEIGHT + 10 * LV_ROW_HEIGHT};
  EXPECT_EQ(SendMessage(t.list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, LVHT_NOWHERE);

  LVITEM get{};
  get.mask = LVIF_PARAM;
  get.iItem = 3;
  SendMessage(t.list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&get));
  // add_row stored 100 + index, so row 3 holds 103, and the search for 102 below finds row 2.
  EXPECT_EQ(get.lParam, 103);
  LVFINDINFO f{};
  f.flags = LVFI_PARAM;
  f.lParam = 102;
  EXPECT_EQ(SendMessage(t.list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&f)), 2);
}


// LVSCW_AUTOSIZE_USEHEADER is -2; the WORD cast makes it arrive as 0xFFFE, the way MAKELPARAM
// packs a width. The control has to read the low word as signed to recognise it. LVSCW_AUTOSIZE is
// passed as a full negative number in these tests, so both forms are covered.
LPARAM use_header() { return static_cast<LPARAM>(static_cast<WORD>(LVSCW_AUTOSIZE_USEHEADER)); }

// Fitting measures the widest text in the list's own font (6 pixels kept on each side), the title
// only when asked; a wider font given by WM_SETFONT gives wider columns.
TEST(ListView, AutoSizeColumnsMeasureTheWidestTextInTheListsFont) {
  ListHost t;
  LVITEM it{};
  // Stays 1 through all the text changes below, so they all go to the "Value" column.
  it.iSubItem = 1;
  it.pszText = const_cast<LPSTR>("WWWW");
  SendMessage(t.list, LVM_SETITEMTEXT, 2, reinterpret_cast<LPARAM>(&it));
  it.pszText = const_cast<LPSTR>("iiiiiiii");  // more characters, fewer pixels
  SendMessage(t.list, LVM_SETITEMTEXT, 3, reinterpret_cast<LPARAM>(&it));
  // The comparison is meaningful only if four characters really are wider than eight; otherwise a
  // control that picked the longest string could pass.
  ASSERT_GT(uitest_support::width_in_font(t.list, "WWWW"), uitest_support::width_in_font(t.list, "iiiiiiii"));

  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
  EXPECT_EQ(SendMessage(t.list, LVM_GETCOLUMNWIDTH, 0, 0), uitest_support::width_in_font(t.list, "row0") + 12);
  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
  EXPECT_EQ(SendMessage(t.list, LVM_GETCOLUMNWIDTH, 1, 0), uitest_support::width_in_font(t.list, "WWWW") + 12);

  // A title wider than every item widens its column only when the header is asked for.
  it.pszText = const_cast<LPSTR>("ii");
  // Rows 0 and 1 never got a text in this column, so after both replacements "ii" is its widest
  // item.
  SendMessage(t.list, LVM_SETITEMTEXT, 2, reinterpret_cast<LPARAM>(&it));
  SendMessage(t.list, LVM_SETITEMTEXT, 3, reinterpret_cast<LPARAM>(&it));
  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
  EXPECT_EQ(SendMessage(t.list, LVM_GETCOLUMNWIDTH, 1, 0), uitest_support::width_in_font(t.list, "ii") + 12);
  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 1, use_header());
  EXPECT_EQ(SendMessage(t.list, LVM_GETCOLUMNWIDTH, 1, 0), uitest_support::width_in_font(t.list, "Value") + 12);

  HFONT wide = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  // Measured before the font changes, to prove below that the new font is wider and the fit cannot
  // pass with the old width.
  const int plain = uitest_support::width_in_font(t.list, "Value");
  SendMessage(t.list, WM_SETFONT, reinterpret_cast<WPARAM>(wide), FALSE);
  ASSERT_GT(uitest_support::width_in_font(t.list, "Value"), plain);
  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 1, use_header());
  EXPECT_EQ(SendMessage(t.list, LVM_GETCOLUMNWIDTH, 1, 0), uitest_support::width_in_font(t.list, "Value") + 12);
  // The list uses the font without owning it, so it is taken away from the list before being
  // deleted.
  SendMessage(t.list, WM_SETFONT, 0, FALSE);
  DeleteObject(wide);
}

// The first column's items also hold their check boxes; its title does not.
TEST(ListView, AutoSizeOfTheFirstColumnKeepsRoomForCheckBoxes) {
  ListHost t;
  SendMessage(t.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
  EXPECT_EQ(SendMessage(t.list, LVM_GETCOLUMNWIDTH, 0, 0), uitest_support::width_in_font(t.list, "row0") + 18 + 12);  // the box's margin and state image
  // With no rows left, the title alone decides the width, and the 18 pixels for the box must not
  // be added.
  SendMessage(t.list, LVM_DELETEALLITEMS, 0, 0);
  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 0, use_header());
  EXPECT_EQ(SendMessage(t.list, LVM_GETCOLUMNWIDTH, 0, 0), uitest_support::width_in_font(t.list, "Name") + 12);
}

// Deleting row 0 moves the selected row from 2 to 1 and the mark with it. Deleting all then goes
// from the last row to the first, so the three remaining rows log 2, 1, 0 after the first "DELETE
// 0".
TEST(ListView, DeletionsNotifyAndTheSelectionMarkFollows) {
  ListHost t;
  t.set_state(2, LVIS_SELECTED, LVIS_SELECTED);
  t.log.clear();
  SendMessage(t.list, LVM_DELETEITEM, 0, 0);
  EXPECT_EQ(SendMessage(t.list, LVM_GETSELECTIONMARK, 0, 0), 1);
  SendMessage(t.list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(t.log, (Lines{"DELETE 0", "DELETE 2", "DELETE 1", "DELETE 0"}));
  EXPECT_EQ(SendMessage(t.list, LVM_GETITEMCOUNT, 0, 0), 0);
  // Deleting from an empty list fails instead of notifying.
  EXPECT_FALSE(SendMessage(t.list, LVM_DELETEITEM, 0, 0));
}

TEST(ListView, HeaderClickIsAColumnClick) {
  ListHost t;
  HWND header = reinterpret_cast<HWND>(SendMessage(t.list, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(IsWindow(header));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
  // x = 150 is inside the second column, 100 to 180. The click goes to the header window, and the
  // list reports it to its own parent as LVN_COLUMNCLICK with the column in iSubItem.
  ui::test::click_at(header, POINT{150, 5});
  EXPECT_EQ(t.log, (Lines{"COLUMN 1"}));
}

// Columns live in the header window, so it has to exist even when it isn't shown: hidden, with
// zero height, and still counting both columns.
TEST(ListView, WithoutTheHeaderStyleTheHeaderIsHiddenButHoldsTheColumns) {
  HWND host = ui::create_window("Static", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
  HWND list = ui::create_window(WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER,
                                RECT{0, 0, 200, 100}, host, 78);
  for (int i = 0; i < 2; ++i) {
    LVCOLUMN c{};
    c.mask = LVCF_WIDTH;
    c.cx = 60;
    SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
  }
  // Code that walks the columns through the header (grid painters) finds them; the rows start at the top.
  HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(IsWindow(header));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_FALSE(IsWindowVisible(header));
  RECT hr{};
  GetClientRect(header, &hr);
  EXPECT_EQ(hr.bottom, 0);
  LVITEM it{};
  it.mask = LVIF_TEXT;
  it.pszText = const_cast<LPSTR>("row");
  SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // With a visible header the first row would start at LV_HEADER_HEIGHT; here no space is kept for
  // it.
  EXPECT_EQ(row.top, 0);
  DestroyWindow(host);
}
