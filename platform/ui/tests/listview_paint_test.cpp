// The list view's painting (custom-draw stages and colours, grid lines, check boxes), its image lists and its label editing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/msg/clock.h"
#include "platform/ui/capture.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/listview.h"
#include "platform/ui/scrollbar.h"
#include "tests/support/uitest.h"

namespace {

using Lines = std::vector<std::string>;
constexpr COLORREF kRed = RGB(192, 0, 0);
constexpr COLORREF kGreen = RGB(0, 192, 0);

// Turns a COLORREF, which keeps red in the lowest byte, into the surface's 0xRRGGBB: RGB(192, 0,
// 0) is 0x0000C0 and becomes 0xC00000.
uint32_t px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A parent window with a report list of two 100-pixel columns and three rows, "row0" to "row2",
// whose item parameters are 10 to 12. The list's notifications arrive at the host's window
// procedure, which passes them to on_notify; that notes them in draws or log and answers as the
// two flags say. A test changes the list by messages, then compares the notes, the rectangles and
// captured pixels.
class PaintHost {
 public:
  explicit PaintHost(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS) {
    // The window class is registered once and shared by every PaintHost of the run.
    static bool registered = false;
    if (!registered) {
      registered = true;
      ui::register_class("LvPaintHost", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        auto* self = reinterpret_cast<PaintHost*>(GetWindowLongPtr(h, GWLP_USERDATA));
        // The pointer is still null while the host is being created, so those messages take the
        // default way.
        if (self && m == WM_NOTIFY) return self->on_notify(reinterpret_cast<NMHDR*>(l));
        return DefWindowProc(h, m, w, l);
      });
    }
    host = ui::create_window("LvPaintHost", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
    // Set before the list is created, so that even the set-up notifications find this object. The
    // window keeps the bare address, so a PaintHost must stay where it was built.
    SetWindowLongPtr(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    list = ui::create_window(WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 260, 150}, host, 90);
    for (int c = 0; c < 2; ++c) {
      LVCOLUMN col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.pszText = const_cast<LPSTR>(c ? "Value" : "Name");
      col.cx = 100;
      SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    for (int i = 0; i < 3; ++i) {
      std::string t = "row" + std::to_string(i);
      LVITEM it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      it.pszText = t.data();
      it.lParam = 10 + i;
      SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
    // Filling the list may already have left notes; a test starts with none.
    log.clear();
    draws.clear();
  }
  // Destroying the host destroys the list with it. The members outlive this call, so a late
  // notification can still be noted.
  ~PaintHost() { DestroyWindow(host); }

  // The return value steers the list: at the draw stages it chooses which stages follow, and at
  // the label stages it refuses or accepts the edit.
  LRESULT on_notify(NMHDR* nm) {
    if (nm->code == NM_CUSTOMDRAW) {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
      DWORD stage = cd->nmcd.dwDrawStage;
      int item = static_cast<int>(cd->nmcd.dwItemSpec);
      if (stage == CDDS_PREPAINT) {
        draws.push_back("PRE");
        // These two flags ask for the item stages and for the closing one; without them "ITEM" and
        // "POST" would not appear in draws.
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
      }
      if (stage == CDDS_ITEMPREPAINT) {
        // The parameter is always 10 more than the row, so a wrong one shows up as "bad param" and
        // breaks the comparison of the stages.
        draws.push_back("ITEM " + std::to_string(item) + (cd->nmcd.lItemlParam == 10 + item ? "" : " bad param"));
        // Only row 1 asks for its cells, so only row 1 gives "SUB" notes.
        if (item == 1) return CDRF_NOTIFYSUBITEMDRAW;
        if (item == 2) {
          cd->clrTextBk = kGreen;
          // With the selected flag cleared here, a selected row paints in the colours given above
          // instead of the highlight.
          if (unselect) cd->nmcd.uItemState &= ~CDIS_SELECTED;
        }
        return CDRF_DODEFAULT;
      }
      if (stage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
        draws.push_back("SUB " + std::to_string(item) + "." + std::to_string(cd->iSubItem));
        if (cd->iSubItem == 1) cd->clrTextBk = kRed;
        return CDRF_DODEFAULT;
      }
      if (stage == CDDS_POSTPAINT) draws.push_back("POST");
      return CDRF_DODEFAULT;
    }
    if (nm->code == LVN_BEGINLABELEDIT) {
      auto* d = reinterpret_cast<NMLVDISPINFO*>(nm);
      log.push_back("BEGIN " + std::to_string(d->item.iItem) + " " + d->item.pszText);
      return veto_edit ? TRUE : FALSE;
    }
    if (nm->code == LVN_ENDLABELEDIT) {
      auto* d = reinterpret_cast<NMLVDISPINFO*>(nm);
      // A cancelled edit arrives with a null text, noted as "(null)".
      log.push_back("END " + std::to_string(d->item.iItem) + " " + (d->item.pszText ? d->item.pszText : "(null)"));
      // TRUE lets the list take the new text.
      return TRUE;
    }
    return 0;
  }
  // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the rectangle
  // with its answer, so the code has to be written anew for each call.
  RECT rect(int i, UINT code) {
    RECT r{};
    r.left = static_cast<LONG>(code);
    SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  std::string text(int i) {
    char buf[32];
    LVITEM it{};
    it.iSubItem = 0;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  gdi::Surface capture() {
    gdi::Surface s;
    std::string error;
    EXPECT_TRUE(ui::CaptureWindow(list, &s, &error)) << error;
    return s;
  }

  HWND host = nullptr, list = nullptr;
  Lines log;
  Lines draws;  // custom-draw stages, apart from the other notes
  bool veto_edit = false;
  bool unselect = false;
};

}  // namespace

TEST(ListViewPaint, CustomDrawStagesAndTheirColours) {
  PaintHost t;
  // A whole repaint is forced before the stages are compared, so every row is drawn in one pass.
  InvalidateRect(t.list, nullptr, TRUE);
  UpdateWindow(t.list);
  EXPECT_EQ(t.draws, (Lines{"PRE", "ITEM 0", "ITEM 1", "SUB 1.0", "SUB 1.1", "ITEM 2", "POST"}));
  gdi::Surface s = t.capture();
  RECT cell{};
  // LVM_GETSUBITEMRECT takes the column in top and the wanted part in left, and replaces both with
  // the answer.
  cell.top = 1;
  cell.left = LVIR_BOUNDS;
  SendMessage(t.list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
  EXPECT_EQ(s.At(cell.right - 3, cell.top + 2), px(kRed));       // row 1, column 1
  EXPECT_EQ(s.At(cell.left - 3, cell.top + 2), 0xFFFFFFu);        // row 1, column 0 keeps the default
  RECT row2 = t.rect(2, LVIR_BOUNDS);
  // Column 1 is empty here, so the pixel shows a background colour set for the item and not for a
  // single cell.
  EXPECT_EQ(s.At(row2.right - 3, row2.top + 2), px(kGreen));     // the row's colour reaches every cell
}

TEST(ListViewPaint, SelectedCellsUseTheHighlightUnlessTheParentClearsIt) {
  PaintHost t;
  SendMessage(t.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
              LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  LVITEM st{};
  // The state and its mask are the same bit: the mask says which bits change, the state says to
  // what.
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessage(t.list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&st));
  RECT row2 = t.rect(2, LVIR_BOUNDS);
  gdi::Surface s = t.capture();
  uint32_t highlight = px(GetSysColor(COLOR_HIGHLIGHT));
  // 30 pixels from the right edge lies in the empty column 1, so the highlight there proves that
  // the full row is selected.
  EXPECT_EQ(s.At(row2.right - 30, row2.top + 2), highlight);
  EXPECT_EQ(s.At(row2.left + 60, row2.bottom - 1), px(GetSysColor(COLOR_BTNFACE)));  // grid line
  // The first column is 100 pixels wide, and its edge is drawn in its last pixel, x = 99.
  EXPECT_EQ(s.At(99, row2.top + 3), px(GetSysColor(COLOR_BTNFACE)));                  // column edge
  // The row stays selected; only the parent's answer changes, so the same pixel turns from the
  // highlight to the green of clrTextBk.
  t.unselect = true;
  s = t.capture();
  EXPECT_EQ(s.At(row2.right - 30, row2.top + 2), px(kGreen));
}

TEST(ListViewPaint, CheckBoxesAreDrawnFromTheStateImage) {
  PaintHost t;
  SendMessage(t.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  LVITEM st{};
  // State image 1 is the empty box and 2 the checked one. The macro moves the index into the state
  // bits that LVIS_STATEIMAGEMASK covers.
  st.state = INDEXTOSTATEIMAGEMASK(2);
  st.stateMask = LVIS_STATEIMAGEMASK;
  SendMessage(t.list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
  gdi::Surface s = t.capture();
  RECT r0 = t.rect(0, LVIR_BOUNDS), r1 = t.rect(1, LVIR_BOUNDS);
  // The 13-pixel boxes stand 4 pixels in from the list's edge, clear of it.
  const int box = r0.left + 4, top0 = r0.top + (r0.bottom - r0.top - 13) / 2, top1 = r1.top + (r1.bottom - r1.top - 13) / 2;
  // The pixels left of the box, at the height of its middle, have to stay white.
  for (int x = r1.left; x < box; ++x) EXPECT_EQ(s.At(x, top1 + 6), 0xFFFFFFu) << x;
  EXPECT_EQ(s.At(box, top1 + 6), 0u);             // the unchecked box's frame
  EXPECT_EQ(s.At(box + 6, top1 + 6), 0xFFFFFFu);  // and its clear inside
  // The checked box holds the system's tick, not a filled square.
  const char* tick[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
  // The 7-pixel tick sits in the middle of the 13-pixel box, with 3 pixels around it: 3 + 7 + 3 =
  // 13.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(s.At(box + 3 + x, top0 + 3 + y), tick[y][x] == '#' ? 0u : 0xFFFFFFu) << x << "," << y;
  // The box covers x = 4 to 16, and the label starts clear of it at 18.
  EXPECT_EQ(t.rect(0, LVIR_LABEL).left, 18);
}

TEST(ListViewImages, SmallImagesSetTheRowHeightAndTheIconPlace) {
  PaintHost t;
  // The list holds no image; its image size of 1 by 18 is enough to set the row height.
  HIMAGELIST tall = ImageList_Create(1, 18, ILC_COLOR24, 1, 0);
  SendMessage(t.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(tall));
  RECT r1 = t.rect(1, LVIR_BOUNDS);
  EXPECT_EQ(r1.bottom - r1.top, 18);
  // Row 0 starts under the header, so row 1 starts one row of 18 further down.
  EXPECT_EQ(r1.top, LV_HEADER_HEIGHT + 18);
  // The division drops the remainder: a row that is only partly visible doesn't count.
  EXPECT_EQ(SendMessage(t.list, LVM_GETCOUNTPERPAGE, 0, 0), (150 - LV_HEADER_HEIGHT) / 18);
  ImageList_Destroy(tall);

  HIMAGELIST icons = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
  HIMAGELIST states = ImageList_Create(12, 12, ILC_COLOR24, 2, 0);
  SendMessage(t.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));
  SendMessage(t.list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states));
  RECT icon = t.rect(0, LVIR_ICON), label = t.rect(0, LVIR_LABEL);
  // The columns of a row follow each other: the 12-pixel state image takes 0 to 11, the 16-pixel
  // icon 12 to 27, and the label starts at 28.
  EXPECT_EQ(icon.left, 12);
  EXPECT_EQ(icon.right, 28);
  EXPECT_EQ(label.left, 28);
  struct Case {
    int x;
    UINT flags;
  };
  // One x from each of the three stretches: 4 in the state image, 20 in the icon, 40 in the label.
  for (Case c : {Case{4, LVHT_ONITEMSTATEICON}, Case{20, LVHT_ONITEMICON}, Case{40, LVHT_ONITEMLABEL}}) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{c.x, label.top + 3};
    EXPECT_EQ(SendMessage(t.list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0) << c.x;
    EXPECT_EQ(hit.flags, c.flags) << c.x;
  }
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessage(t.list, LVM_GETIMAGELIST, LVSIL_STATE, 0)), states);
  ImageList_Destroy(icons);
  ImageList_Destroy(states);
}

TEST(ListViewEdit, LabelEditingNotifiesAndTakesTheAcceptedText) {
  PaintHost t;
  HWND edit = reinterpret_cast<HWND>(SendMessage(t.list, LVM_EDITLABEL, 1, 0));
  ASSERT_TRUE(IsWindow(edit));
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(t.list, LVM_GETEDITCONTROL, 0, 0)), edit);
  RECT er{};
  GetWindowRect(edit, &er);
  RECT lr = t.rect(1, LVIR_LABEL);
  // The label's corner is in the list's coordinates while GetWindowRect answers in the screen's,
  // so it is converted before the two are compared.
  POINT o{lr.left, lr.top};
  ClientToScreen(t.list, &o);
  EXPECT_EQ(er.left, o.x);
  ui::test::type(edit, "renamed");
  // Return commits the edit, and the label takes the text because on_notify answers TRUE; Escape
  // below leaves the old one.
  ui::test::key(VK_RETURN);
  EXPECT_EQ(t.text(1), "renamed");
  edit = reinterpret_cast<HWND>(SendMessage(t.list, LVM_EDITLABEL, 0, 0));
  ui::test::type(edit, "gone");
  ui::test::key(VK_ESCAPE);
  EXPECT_EQ(t.text(0), "row0");
  EXPECT_EQ(t.log, (Lines{"BEGIN 1 row1", "END 1 renamed", "BEGIN 0 row0", "END 0 (null)"}));
  // The parent's TRUE to the begin notification stops the edit, so no edit window comes back. Row
  // 9 gives 0 as well, since the list has three rows.
  t.veto_edit = true;
  EXPECT_EQ(SendMessage(t.list, LVM_EDITLABEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(t.list, LVM_EDITLABEL, 9, 0), 0);
}

TEST(ListViewEdit, DeletingTheRowCancelsAndAClickOnTheSelectedLabelEdits) {
  // Stands before the host so that the clock is already virtual when the list starts a timer, and
  // is still there when the list is destroyed.
  msg::clock::ScopedVirtualClock clock;
  PaintHost t;
  HWND edit = reinterpret_cast<HWND>(SendMessage(t.list, LVM_EDITLABEL, 2, 0));
  // The edit can't outlive its row: deleting the row closes the edit window and reports a cancel
  // with a null text.
  SendMessage(t.list, LVM_DELETEITEM, 2, 0);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(t.log, (Lines{"BEGIN 2 row2", "END 2 (null)"}));
  t.log.clear();
  RECT lr = t.rect(1, LVIR_LABEL);
  POINT p{lr.left + 5, (lr.top + lr.bottom) / 2};
  ui::test::click_at(t.list, p);  // selects
  ui::test::click_at(t.list, p);  // edits later
  // The second click has only started the wait, so there is no edit window until the clock moves
  // on.
  EXPECT_EQ(SendMessage(t.list, LVM_GETEDITCONTROL, 0, 0), 0);
  msg::advance_and_pump(500);
  edit = reinterpret_cast<HWND>(SendMessage(t.list, LVM_GETEDITCONTROL, 0, 0));
  ASSERT_TRUE(IsWindow(edit));
  ui::test::type(edit, "clicked");
  ui::test::click_at(t.list, POINT{5, 140});  // a click elsewhere commits
  EXPECT_EQ(t.text(1), "clicked");
}

// Grid lines lie under the texts: a text that reaches a row's last pixel row keeps its ink there.
TEST(ListViewPaint, GridLinesLieUnderTheText) {
  PaintHost t;
  SendMessage(t.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
  // A negative height gives the size of the characters themselves, here 24 pixels.
  HFONT tall = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  SendMessage(t.list, WM_SETFONT, reinterpret_cast<WPARAM>(tall), FALSE);
  LVITEM it{};
  it.iSubItem = 0;
  // Letters with descenders, so that their ink reaches down to the row's last pixel row, where the
  // grid line runs.
  it.pszText = const_cast<LPSTR>("gjpqy");
  SendMessage(t.list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&it));
  gdi::Surface s = t.capture();
  RECT row0 = t.rect(0, LVIR_BOUNDS);
  const uint32_t grid = px(GetSysColor(COLOR_BTNFACE));
  int ink = 0;
  // Stops at 98 to keep clear of the first column's edge at x = 99.
  for (int x = row0.left + 2; x < 98; ++x) {
    const uint32_t p = s.At(x, row0.bottom - 1);
    // What is neither the line's colour nor the white background has to be ink of the text.
    if (p != grid && p != 0xFFFFFFu) ++ink;
  }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(s.At(150, row0.bottom - 1), grid);  // the line goes on beside the text
  // The list gives the font up before it is deleted; otherwise it would keep a dead handle.
  SendMessage(t.list, WM_SETFONT, 0, FALSE);
  DeleteObject(tall);
}

// The horizontal bar shows while the columns are wider than the list and scrolls them with the header.
TEST(ListViewScroll, AHorizontalBarShowsWhileTheColumnsDoNotFit) {
  PaintHost t;
  UpdateWindow(t.list);
  EXPECT_FALSE(GetWindowLongPtr(t.list, GWL_STYLE) & WS_HSCROLL);  // 200 of 260 pixels
  // The columns now need 100 + 300 = 400 pixels, more than the list is wide.
  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 1, 300);
  InvalidateRect(t.list, nullptr, TRUE);
  UpdateWindow(t.list);
  ASSERT_TRUE(GetWindowLongPtr(t.list, GWL_STYLE) & WS_HSCROLL);
  RECT c{};
  GetClientRect(t.list, &c);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(t.list, SB_HORZ, &si);
  // The range counts pixels from 0 and includes its end, so 400 pixels end at 399. The page is the
  // visible width.
  EXPECT_EQ(si.nMax, 399);
  EXPECT_EQ(static_cast<LONG>(si.nPage), c.right);
  // Column 1 is the last, so at the far right its right edge meets that of the client area.
  SendMessage(t.list, WM_HSCROLL, SB_RIGHT, 0);
  RECT cell{};
  cell.top = 1;
  cell.left = LVIR_BOUNDS;
  SendMessage(t.list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
  EXPECT_EQ(cell.right, c.right);  // scrolled to the last column's end, no further
  SendMessage(t.list, WM_HSCROLL, SB_LINELEFT, 0);
  // The previous answer has overwritten both input fields, so they are set again before each
  // query.
  cell.top = 1;
  cell.left = LVIR_BOUNDS;
  SendMessage(t.list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
  // One line is 16 pixels, and scrolling left moves the cells to the right.
  EXPECT_EQ(cell.right, c.right + 16);
  // Narrow columns again: the bar goes and the columns start at the left edge.
  SendMessage(t.list, LVM_SETCOLUMNWIDTH, 1, 100);
  InvalidateRect(t.list, nullptr, TRUE);
  UpdateWindow(t.list);
  EXPECT_FALSE(GetWindowLongPtr(t.list, GWL_STYLE) & WS_HSCROLL);
  cell.top = 1;
  cell.left = LVIR_BOUNDS;
  SendMessage(t.list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
  // With the offset back at 0, column 1 starts right after the 100 pixels of column 0.
  EXPECT_EQ(cell.left, 100);
}

// A cell text wider than its column ends in "..." in every column: the ink at the text's right end is
// then the dots on the baseline, where a cut letter would stand full height (ink: anything not the
// white background, the letters' edges being smoothed).
TEST(ListViewPaint, TextsWiderThanTheirColumnEndInAnEllipsis) {
  // One text in one column: with or without check boxes, its alignment, and whether it is expected
  // to be cut.
  struct Case {
    int column;
    bool checks;
    int fmt;
    const char* text;
    bool cut;
  };
  const Case cases[] = {
      {0, false, LVCFMT_LEFT, "HHHHHHHHHHHHHHHH", true},  {0, true, LVCFMT_LEFT, "HHHHHHHHHHHHHHHH", true},
      {1, false, LVCFMT_LEFT, "HHHHHHHHHHHHHHHH", true},  {1, false, LVCFMT_RIGHT, "HHHHHHHHHHHHHHHH", true},
      {1, false, LVCFMT_CENTER, "HHHHHHHHHHHHHHHH", true}, {0, false, LVCFMT_LEFT, "HHH", false},
      {1, false, LVCFMT_LEFT, "HHH", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + (c.checks ? " checks " : " ") + std::to_string(c.fmt) + " " + c.text);
    // Each case gets a new host, so no width, alignment or text carries over from the one before.
    PaintHost t;
    if (c.checks) SendMessage(t.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVCOLUMN col{};
    col.mask = LVCF_FMT;
    col.fmt = c.fmt;
    SendMessage(t.list, LVM_SETCOLUMN, static_cast<WPARAM>(c.column), reinterpret_cast<LPARAM>(&col));
    // At 60 pixels the sixteen letters don't fit and the three do.
    SendMessage(t.list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c.column), 60);
    LVITEM it{};
    it.iSubItem = c.column;
    it.pszText = const_cast<LPSTR>(c.text);
    // The zero in wParam is the row; the column comes from iSubItem.
    SendMessage(t.list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&it));
    gdi::Surface s = t.capture();
    RECT cell{};
    cell.top = c.column;
    cell.left = LVIR_BOUNDS;
    SendMessage(t.list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
    // The box is ink too, and would otherwise count towards the text's extent.
    if (c.checks) cell.left += 18;  // past the check box
    // Starts as an empty box turned inside out, which the first ink pixel sets right. If right is
    // still -1 after the loops, nothing was drawn.
    int right = -1, top = cell.bottom, bottom = cell.top;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x)
        if (s.At(x, y) != 0xFFFFFFu) {
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << "no text drawn";
    EXPECT_LT(right, cell.right - 1) << "the text runs to the column's edge";
    // The top half of the letters' height, in the text's last four pixel columns.
    int tall = 0;
    // With ink from y = 20 to 30, for example, rows 20 to 25 are looked at. Dots sit at the bottom
    // and leave them empty, while the right stem of an H fills them.
    for (int y = top; y <= (top + bottom) / 2; ++y)
      for (int x = right - 3; x <= right; ++x) tall += s.At(x, y) != 0xFFFFFFu;
    if (c.cut)
      EXPECT_EQ(tall, 0) << "the text ends in a cut letter, not in dots";
    else
      EXPECT_GT(tall, 0) << "a text that fits ends in its own last letter";
  }
}
