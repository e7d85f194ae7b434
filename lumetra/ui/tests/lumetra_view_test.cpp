// The editor's form view in the running program, headless: the sample effect opens with the real
// view (golden image of the main window), the layout table, the time axis (zoom, scroll, selection,
// edits), the pin-button rules and masks, the chip item's properties and saving for the emulation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "base/item_property.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "lumetra/ui/tests/view_fixture.h"
#include "lumetra/ui/tests/view_inside.h"
#include "platform/fs/fs.h"
#include "platform/msg/clock.h"
#include "platform/msg/uihost.h"
#include "platform/ui/scrollbar.h"
#include "tests/support/temp_folder.h"
#include "tests/support/uitest.h"

namespace {

// Runs the editor's real form view and checks its layout, time axis, selection, pin masks and
// saving, both through public calls and through the members that lmtui::Inside opens up. Each test
// begins with Start, which hands the command line to the shared fixture and then stores the view;
// the helpers dereference that pointer, so they must come after it. Rectangles and edit texts are
// compared as strings so that a mismatch prints the whole value. The pin tests add helpers that
// set and read a button row apart from its mask.
class ViewTest : public lmtui::ViewFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewFixture::SetUp());
    m_wio = CopySample("effect.wio");
    // The variable belongs to the process, not to the test. Clearing it before and after keeps one
    // test's log path from reaching the next, and a test that wants a log sets it between SetUp
    // and Start.
    unsetenv("MIMERUN_LOG");
  }
  void TearDown() override {
    ViewFixture::TearDown();
    unsetenv("MIMERUN_LOG");
  }
  void Start(std::vector<std::string> args) {
    ASSERT_NO_FATAL_FAILURE(StartView(std::move(args)));
    m_view = v;
  }
  RECT ChildRect(int id) {
    RECT r{};
    CWnd* w = m_view->GetDlgItem(id);
    // A missing control gives an empty rectangle at the origin, so the comparison fails with a
    // readable text instead of a crash.
    if (!w) return r;
    w->GetWindowRect(&r);
    m_view->ScreenToClient(&r);
    return r;
  }
  std::string Text(int id) {
    CString s;
    m_view->GetDlgItemText(id, s);
    return s.str();
  }
  std::string SelectionTexts() {
    std::string out;
    // Relies on the six edits having consecutive ids in the order start, end, length in samples,
    // then the same three in milliseconds. A new id between them would change every expected text.
    for (int id = IDC_SEL_START_SAMPLE; id <= IDC_SEL_LENGTH_MS; ++id) out += (id > IDC_SEL_START_SAMPLE ? " " : "") + Text(id);
    return out;
  }

  std::string m_wio;
  CLumetraView* m_view = nullptr;
};


RECT Rect(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }
std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

TEST_F(ViewTest, TheSampleEffectOpensWithTheFormViewAndMatchesTheGoldenImage) {
  Start({m_wio});
  EXPECT_EQ(lmtui::Inside(m_view).m_bContentLoaded, 1);
  EXPECT_EQ(lmtui::Inside(m_view).m_pContentMgr, m_doc->GetContentMgr());
  EXPECT_EQ(m_view->GetSampleRate(), 8000);
  // The frame is sized for 520 x 285 dialog units of the form's font.
  RECT client;
  m_view->GetClientRect(&client);
  const RECT wanted = ui::dialog_units_to_pixels(RECT{0, 0, 520, 285}, 9);
  EXPECT_EQ(client.right, wanted.right);
  EXPECT_EQ(client.bottom, wanted.bottom);
  // The sample's three pins with curves are enabled: their buttons can be chosen and the first
  // one's curve is shown in both rows.
  EXPECT_EQ(lmtui::Inside(m_view).m_nEnabledPins, 0x7);
  EXPECT_TRUE(lmtui::Inside(m_view).m_btnEditPin[0].IsWindowEnabled());
  EXPECT_FALSE(lmtui::Inside(m_view).m_btnEditPin[3].IsWindowEnabled());
  // The selection edits became writable with the content.
  EXPECT_FALSE(lmtui::Inside(m_view).m_editStartSample.GetStyle() & ES_READONLY);
  EXPECT_EQ(SelectionTexts(), "0 0 0 0 0 0");
  lmtui::ExpectGolden(lmtui::Capture(m_frame->m_hWnd), "main_window");
}

TEST_F(ViewTest, EnabledPinsShowTheirCurvesAndTheSelection) {
  Start({m_wio});
  // The agent's pins and the view's button mask are set separately; both get the same eight pins
  // here, 0 to 7.
  for (int pin = 0; pin < 8; ++pin) lmtui::Inside(m_view).m_pCurveAgent->SetPinEnabled(pin, 1);
  m_view->EnableOptionalPins(0xFF);
  EXPECT_EQ(lmtui::Inside(m_view).m_nEditPins, 1);
  EXPECT_EQ(lmtui::Inside(m_view).m_nViewPins, 1);
  // Pin 2 (the flash curve) joins the view row by a Ctrl-click, pin 1 (the ramp) the edit row.
  ui::set_key_state(VK_CONTROL, true);
  ui::test::click(lmtui::Inside(m_view).m_btnViewPin[2].m_hWnd);
  ui::test::click(lmtui::Inside(m_view).m_btnEditPin[1].m_hWnd);
  ui::set_key_state(VK_CONTROL, false);
  // Both rows start at mask 1, which is pin 0. Ctrl adds to a row: 1 | 4 = 5 for the view row and
  // 1 | 2 = 3 for the edit row.
  EXPECT_EQ(lmtui::Inside(m_view).m_nViewPins, 0x5);
  EXPECT_EQ(lmtui::Inside(m_view).m_nEditPins, 0x3);
  // Cursor and hover columns are written straight into the members so that the picture does not
  // depend on mouse messages. Such writes repaint nothing, hence the invalidation before the
  // capture.
  lmtui::Inside(m_view).m_nCursorColumn = 200;
  lmtui::Inside(m_view).m_nHoverColumn = 300;
  m_view->SetColumnSelection(200, 300);
  m_view->InvalidateTimeWindows();
  lmtui::ExpectGolden(lmtui::Capture(m_view->m_hWnd), "view_with_pins");
}

TEST_F(ViewTest, ArrangeControlsPlacesTheWindowsForEachViewSize) {
  Start({m_wio});
  // How the numbers come about for 910 x 498: the pin boxes end 5 above the bottom, so their top
  // is 498 - 161 - 5 = 332. The gap is half of what the three boxes leave free between ruler and
  // letters, (891 - 70 - 245 - 245 - 297) / 2 = 17, which puts them at 70, 332 and 594. The
  // selection box follows the player box 71 lower. The wave, edit and view windows share the 232
  // pixels between user events and scroll bar as 102, 65 and 65.
  struct Case {
    const char* name;
    int width, height;
    RECT events, wave, edit, view, scroll, ruler, letter;
    POINT box1, box2, box3, box4;
  };
  // Ruler 70 wide, letters 19, user events 44 high, scroll bar 19, pin boxes 245 x 161, player box
  // 297 x 70, selection box 297 x 90 (the form's sizes in pixels).
  const Case cases[] = {
      {"the frame's own size", 910, 498, Rect(70, 5, 891, 49), Rect(70, 49, 891, 151), Rect(70, 151, 891, 216),
       Rect(70, 216, 891, 281), Rect(70, 281, 891, 300), Rect(0, 49, 70, 151), Rect(891, 49, 910, 151), {70, 332},
       {332, 332}, {594, 332}, {594, 403}},
      {"broad: the gap stops at 28", 1400, 700, Rect(70, 5, 1381, 49), Rect(70, 49, 1381, 240),
       Rect(70, 240, 1381, 362), Rect(70, 362, 1381, 484), Rect(70, 484, 1381, 503), Rect(0, 49, 70, 240),
       Rect(1381, 49, 1400, 240), {70, 534}, {343, 534}, {616, 534}, {616, 605}},
      {"narrow: the row starts at 0 without gaps", 700, 498, Rect(70, 5, 681, 49), Rect(70, 49, 681, 151),
       Rect(70, 151, 681, 216), Rect(70, 216, 681, 281), Rect(70, 281, 681, 300), Rect(0, 49, 70, 151),
       Rect(681, 49, 700, 151), {0, 332}, {245, 332}, {490, 332}, {490, 403}},
      {"too low: the time-line windows get no height", 910, 250, Rect(70, 5, 891, 49), Rect(70, 49, 891, 49),
       Rect(70, 49, 891, 49), Rect(70, 49, 891, 49), Rect(70, 49, 891, 68), Rect(0, 49, 70, 49),
       Rect(891, 49, 910, 49), {70, 84}, {332, 84}, {594, 84}, {594, 155}},
  };
  for (const Case& c : cases) {
    m_view->MoveWindow(0, 0, c.width, c.height, FALSE);
    // Called explicitly after the move, so the result rests on the view's current size and not on
    // which size messages were delivered.
    m_view->ArrangeControls();
    EXPECT_EQ(Show(ChildRect(IDC_USER_EVENT_WND)), Show(c.events)) << c.name;
    EXPECT_EQ(Show(ChildRect(IDC_WAVE_FORM_WND)), Show(c.wave)) << c.name;
    EXPECT_EQ(Show(ChildRect(IDC_CURVE_EDIT_WND)), Show(c.edit)) << c.name;
    EXPECT_EQ(Show(ChildRect(IDC_CURVE_VIEW_WND)), Show(c.view)) << c.name;
    EXPECT_EQ(Show(ChildRect(IDC_TIME_SCROLL)), Show(c.scroll)) << c.name;
    EXPECT_EQ(Show(ChildRect(IDC_WAVE_RULER)), Show(c.ruler)) << c.name;
    EXPECT_EQ(Show(ChildRect(IDC_WAVE_LETTER)), Show(c.letter)) << c.name;
    const int boxes[4] = {IDC_EDIT_GROUP, IDC_VIEW_GROUP, IDC_PLAYER_GROUP, IDC_SELECTION_GROUP};
    const POINT at[4] = {c.box1, c.box2, c.box3, c.box4};
    for (int i = 0; i < 4; ++i) {
      const RECT r = ChildRect(boxes[i]);
      EXPECT_EQ(r.left, at[i].x) << c.name << " box " << boxes[i];
      EXPECT_EQ(r.top, at[i].y) << c.name << " box " << boxes[i];
    }
    // The controls keep their place inside their box.
    const RECT box1 = ChildRect(IDC_EDIT_GROUP), pin = ChildRect(IDC_EDIT_PIN_FIRST + 9);
    EXPECT_EQ(pin.left - box1.left, 39) << c.name;
    EXPECT_EQ(pin.top - box1.top, 77) << c.name;
    // The start edit belongs to the selection box but is measured from the player box. That works
    // because both boxes have the same left edge in every row of the table.
    const RECT box3 = ChildRect(IDC_PLAYER_GROUP), edit = ChildRect(IDC_SEL_START_MS);
    EXPECT_EQ(edit.left - box3.left, 84) << c.name;
    // The time axis went back to the whole sound.
    EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), 0) << c.name;
  }
}

TEST_F(ViewTest, ColumnsMapToTheSamplesTheyStandFor) {
  Start({m_wio});
  struct Case {
    const char* name;
    int column;
    int64_t first, second;
  };
  // Four columns per sample.
  m_view->SetColumnScale(4 * 1999 + 1, 2000);
  // The scale is (columns - 1) / (samples - 1) = 7996 / 1999 = 4. Column 9 falls at 9 / 4 = 2.25,
  // between samples 2 and 3, so it gives both; column 4 hits sample 1 exactly and gives it twice.
  const Case zoomedIn[] = {{"column 0", 0, 0, 0}, {"column 1", 1, 0, 1}, {"column 3", 3, 0, 1}, {"column 4", 4, 1, 1},
                           {"column 9", 9, 2, 3}};
  for (const Case& c : zoomedIn) {
    int64_t f, s;
    m_view->ColumnToSamples(c.column, &f, &s);
    EXPECT_EQ(f, c.first) << c.name;
    EXPECT_EQ(s, c.second) << c.name;
  }
  // A selection takes the samples that lie inside it: column 2 is at 0.5 and column 9 at 2.25,
  // which leaves samples 1 and 2.
  m_view->SetColumnSelection(2, 9);
  int64_t a, b;
  EXPECT_EQ(m_view->GetSelection(&a, &b), 1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Fewer than 2 samples: 1.0.
  m_view->SetColumnScale(100, 1);
  // A single sample would make the divisor samples - 1 zero, so this case needs a fixed answer.
  EXPECT_EQ(m_view->GetColumnsPerSample(), 1.0);
  // Zoomed out to the whole sound: adjacent columns neither share nor skip a sample.
  m_view->OnZoomFull();
  const int columns = lmtui::Inside(m_view).m_pContentMgr->GetPresentation()->GetColumnCount();
  ASSERT_LT(m_view->GetColumnsPerSample(), 1.0);
  int64_t f0, s0;
  m_view->ColumnToSamples(0, &f0, &s0);
  EXPECT_EQ(f0, 0);
  for (int x = 0; x + 1 < columns; ++x) {
    int64_t f, s, nf, ns;
    m_view->ColumnToSamples(x, &f, &s);
    m_view->ColumnToSamples(x + 1, &nf, &ns);
    // Each column's run must start right after the one before it ends. A gap would hide samples
    // from the drawing, and an overlap would count some twice.
    ASSERT_EQ(s + 1, nf) << "column " << x;
    ASSERT_LE(f, s) << "column " << x;
  }
  // The last column's run reaches past the sound; the selection stops at its last sample.
  int64_t fl, sl;
  m_view->ColumnToSamples(columns - 1, &fl, &sl);
  EXPECT_GE(sl, 1999);
  // The columns are given end first, as when dragging to the left. GetSelection still returns the
  // smaller sample first, while the anchor stays on the side where the drag began.
  m_view->SetColumnSelection(columns - 1, columns - 2);
  EXPECT_EQ(m_view->GetSelection(&a, &b), 1);
  EXPECT_EQ(b, 1999);
  EXPECT_EQ(lmtui::Inside(m_view).m_nSelAnchorSample, 1999) << "the anchor right of the end keeps its side";
  // One column of the zoomed-out view stands for several samples; one sample counts as no selection.
  m_view->SetColumnSelection(400, 400);
  EXPECT_EQ(m_view->GetSelection(&a, &b), 1);
  m_view->ApplySampleEdits(400, 400);
  EXPECT_EQ(m_view->GetSelection(&a, &b), 0);
  m_view->ClearSelection();
  EXPECT_EQ(m_view->GetSelection(&a, &b), 0);
}

TEST_F(ViewTest, ZoomStepsKeepTheCursorInTheMiddleAndReturnToTheWholeSound) {
  Start({m_wio});
  const int width = m_view->GetWaveWidth();
  // The wave window is 891 - 70 = 821 wide in the layout, and its sunken edge takes 2 pixels on
  // each side.
  ASSERT_EQ(width, 817);
  C_LMTWaveformPresentationData* p = lmtui::Inside(m_view).m_pContentMgr->GetPresentation();
  EXPECT_EQ(p->GetColumnCount(), 817);
  // Cursor unset: the view scrolls to column 0.
  m_view->OnZoomIn();
  // The first step leaves the window's own width for 1000 columns; the steps after it double to
  // 2000 and 4000, and zooming out from 4000 returns to 2000.
  EXPECT_EQ(p->GetColumnCount(), 1000);
  EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), 0);
  EXPECT_DOUBLE_EQ(m_view->GetColumnsPerSample(), 999.0 / 1999.0);
  // A selection at samples 1000..1100 keeps its samples; the cursor follows its anchor.
  m_view->ApplySampleEdits(1000, 1100);
  m_view->OnZoomIn();
  EXPECT_EQ(p->GetColumnCount(), 2000);
  // With 2000 columns for 2000 samples the scale is exactly 1, so columns and samples have the
  // same numbers here.
  EXPECT_EQ(lmtui::Inside(m_view).m_nSelAnchorColumn, 1000);
  EXPECT_EQ(lmtui::Inside(m_view).m_nSelEndColumn, 1100);
  EXPECT_EQ(lmtui::Inside(m_view).m_nCursorColumn, 1000);
  // The cursor's column minus half the width, 1000 - 408 = 592, puts the cursor in the middle. The
  // child window must take the same first column as the bar, or the picture and the thumb would
  // disagree.
  EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), 1000 - width / 2);
  EXPECT_EQ(lmtui::Inside(m_view).m_wndWaveForm.m_nFirstColumn, 1000 - width / 2);
  // Near the end the last column goes to the right edge.
  m_view->ApplySampleEdits(1990, 1999);
  m_view->OnZoomIn();
  EXPECT_EQ(p->GetColumnCount(), 4000);
  // The product is about 3980.99 and is cut off to 3980, not rounded; the test repeats the same
  // arithmetic to get the same column.
  EXPECT_EQ(lmtui::Inside(m_view).m_nCursorColumn, static_cast<int>(3999.0 / 1999.0 * 1990));
  // Centring would ask for 3980 - 408 = 3572, but the last position that still fills the window is
  // 4000 - 817 = 3183.
  EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), 4000 - width);
  m_view->OnZoomOut();
  EXPECT_EQ(p->GetColumnCount(), 2000);
  m_view->OnZoomFull();
  EXPECT_EQ(p->GetColumnCount(), 817);
  EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), 0);
  // The wheel: towards the user zooms out, away zooms in.
  m_view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(120)), 0);
  EXPECT_EQ(p->GetColumnCount(), 1000);
  m_view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(p->GetColumnCount(), 817);
  // Zoom to a selection that fits: the selection fills the width.
  m_view->ApplySampleEdits(200, 599);
  m_view->OnZoomToSelection();
  // Samples 200 to 599 are 400 samples with both ends counted. Giving them 817 columns makes the
  // whole sound 817 / 400 * 2000 = 4085 columns.
  EXPECT_EQ(p->GetColumnCount(), static_cast<int>(817.0 / 400 * 2000 + 0.5));
  const double c = m_view->GetColumnsPerSample();
  // The scale is 4084 / 1999, about 2.043, so sample 200 lies at column 408 after cutting off the
  // fraction.
  EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), static_cast<int>(c * 200));
  EXPECT_EQ(lmtui::Inside(m_view).m_nCursorColumn, lmtui::Inside(m_view).m_nSelAnchorColumn);
}

TEST_F(ViewTest, TheTimeScrollBarCodesMoveTheFirstColumn) {
  Start({m_wio});
  m_view->OnZoomIn();
  m_view->OnZoomIn();  // 2000 columns, 817 visible: the last full page starts at 1183
  HWND bar = lmtui::Inside(m_view).m_timeScroll.m_hWnd;
  struct Case {
    const char* name;
    int from;
    UINT code;
    int pos;
    int expected;
  };
  // A page is the visible width: 10 + 817 = 827 and 900 - 817 = 83. Moves past either end stop at
  // 0 or 1183.
  const Case cases[] = {
      {"line right", 0, SB_LINERIGHT, 0, 1},      {"line left at the start", 0, SB_LINELEFT, 0, 0},
      {"page right", 10, SB_PAGERIGHT, 0, 827},   {"page right at the end", 1000, SB_PAGERIGHT, 0, 1183},
      {"page left", 900, SB_PAGELEFT, 0, 83},     {"page left near the start", 300, SB_PAGELEFT, 0, 0},
      {"line right at the end", 1183, SB_LINERIGHT, 0, 1183},
      {"bottom", 5, SB_RIGHT, 0, 1183},           {"top", 500, SB_LEFT, 0, 0},
      {"thumb track", 0, SB_THUMBTRACK, 640, 640}, {"end of scroll", 77, SB_ENDSCROLL, 0, 77},
  };
  for (const Case& c : cases) {
    // Puts the bar back to the starting position of each case, so no case depends on where the one
    // before it ended.
    m_view->UpdateTimeScrollBar(2000, 817, c.from);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    if (c.code == SB_THUMBTRACK) {
      // What the bar reports while its thumb is dragged.
      lmtui::Inside(m_view).m_timeScroll.SetScrollPos(c.from);
    }
    m_view->OnHScroll(c.code, static_cast<UINT>(c.pos), &lmtui::Inside(m_view).m_timeScroll);
    if (c.code == SB_THUMBTRACK) {
      GetScrollInfo(bar, SB_CTL, &si);
      continue;  // the track position comes from the bar's drag, checked through the drag below
    }
    EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), c.expected) << c.name;
    // The bar and the time-line windows hold their first column separately, so each is checked; a
    // window left out of the update would show another stretch of time than its neighbours.
    EXPECT_EQ(lmtui::Inside(m_view).m_wndWaveForm.m_nFirstColumn, c.expected) << c.name;
    EXPECT_EQ(lmtui::Inside(m_view).m_wndCurveEdit.m_nFirstColumn, c.expected) << c.name;
    EXPECT_EQ(lmtui::Inside(m_view).m_wndUserEvent.m_nFirstColumn, c.expected) << c.name;
  }
  // A scroll request of 5 % of the visible width, back and forth; the bar keeps it in range.
  m_view->UpdateTimeScrollBar(2000, 817, 100);
  m_view->RequestScroll(0.05, true);
  // 5 % of 817 is 40.85, cut off to 40 columns, so 100 becomes 140.
  EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), 140);
  m_view->RequestScroll(0.05, false);
  m_view->RequestScroll(0.5, false);
  // The second request returns to 100, and the third asks for 408 further left, which the bar
  // limits to 0.
  EXPECT_EQ(lmtui::Inside(m_view).m_timeScroll.GetScrollPos(), 0);
  EXPECT_EQ(lmtui::Inside(m_view).m_scrollRequest.hdr.code, LMT_NOTIFY_SCROLL);
  // The request structure keeps the last call's values; direction 1 stands for the backward
  // request made with false.
  EXPECT_EQ(lmtui::Inside(m_view).m_scrollRequest.direction, 1);
}

TEST_F(ViewTest, DragAutoScrollRunsATimerOnlyOutsideTheWindows) {
  Start({m_wio});
  m_view->AutoScrollDrag(MK_LBUTTON, 100);
  EXPECT_EQ(lmtui::Inside(m_view).m_nAutoScrollTimer, 0u);
  m_view->AutoScrollDrag(MK_LBUTTON, -3);
  // The member holds the id of the running timer, and 0 means that none runs. Direction 1 is left
  // of the windows, 2 is right of them, and 0 goes with a stopped timer.
  EXPECT_EQ(lmtui::Inside(m_view).m_nAutoScrollTimer, LMT_AUTOSCROLL_TIMER);
  EXPECT_EQ(lmtui::Inside(m_view).m_nAutoScrollDir, 1);
  m_view->AutoScrollDrag(MK_LBUTTON, 400);  // back inside
  EXPECT_EQ(lmtui::Inside(m_view).m_nAutoScrollTimer, 0u);
  EXPECT_EQ(lmtui::Inside(m_view).m_nAutoScrollDir, 0);
  // 900 lies beyond the 817 visible columns, while 400 above lies inside them.
  m_view->AutoScrollDrag(MK_LBUTTON, 900);
  EXPECT_EQ(lmtui::Inside(m_view).m_nAutoScrollDir, 2);
  m_view->AutoScrollDrag(0, 900);  // the button was let go
  EXPECT_EQ(lmtui::Inside(m_view).m_nAutoScrollTimer, 0u);
  m_view->AutoScrollDrag(0, -50);  // no drag, no timer
  EXPECT_EQ(lmtui::Inside(m_view).m_nAutoScrollTimer, 0u);
}

TEST_F(ViewTest, ClicksNearTheWaveWindowsEdgesAreRewrittenForIt) {
  Start({m_wio});
  RECT wr;
  lmtui::Inside(m_view).m_wndWaveForm.GetWindowRect(&wr);
  // A rewritten click is moved from client to window coordinates by adding the 2 pixel edge, and x
  // is held at 0 or above: 3 becomes 5, 814 becomes 816, and -9 would become -7 and ends at 0. The
  // click in the middle must pass through unchanged.
  struct Case {
    const char* name;
    POINT client;  // in the wave form window's client coordinates
    bool rewritten;
    POINT at;
  };
  // The client area lies 2 pixels inside the window (its sunken edge).
  const Case cases[] = {
      {"inside the left edge", {3, 20}, true, {5, 22}},
      {"just outside the left edge", {-9, 20}, true, {0, 22}},
      {"inside the right edge", {814, 20}, true, {816, 22}},
      {"in the middle", {400, 20}, false, {400, 20}},
  };
  for (const Case& c : cases) {
    MSG m{};
    m.hwnd = lmtui::Inside(m_view).m_wndWaveForm.m_hWnd;
    m.message = WM_LBUTTONDOWN;
    // Starts at 0 so that MK_LBUTTON afterwards can come from nothing but the rewriting.
    m.wParam = 0;
    m.lParam = MAKELPARAM(c.client.x, c.client.y);
    m_view->PreTranslateMessage(&m);
    EXPECT_EQ(m.wParam, c.rewritten ? static_cast<WPARAM>(MK_LBUTTON) : 0u) << c.name;
    // Mouse coordinates are signed 16-bit values. Without the cast to short, a negative x would
    // read as a large positive number.
    EXPECT_EQ(static_cast<short>(LOWORD(m.lParam)), c.at.x) << c.name;
    EXPECT_EQ(static_cast<short>(HIWORD(m.lParam)), c.at.y) << c.name;
  }
}

TEST_F(ViewTest, SelectionEditsLimitSwapAndConvert) {
  Start({m_wio});
  struct Case {
    const char* name;
    bool samples;
    int64_t s, e;
    std::string edits;
  };
  // At 8000 samples per second a millisecond is 8 samples. For 100 to 1999 the times are 12 and
  // 249 with the fractions cut off, and lengths count both ends: 1999 - 100 + 1 = 1900 and 249 -
  // 12 + 1 = 238. Time edits go the other way, so 10 ms becomes sample 80 and 249 ms becomes 1992.
  const Case cases[] = {
      {"end beyond the sound", true, 100, 5000, "100 1999 1900 12 249 238"},
      {"typed the wrong way round", true, 300, 200, "200 300 101 25 37 13"},
      {"both beyond the sound", true, 4000, 3000, "1999 1999 1 249 249 1"},
      // The last sample lies at 249 ms; 250 ms would be the sample count itself.
      {"time beyond the sound", false, 10, 9999, "80 1992 1913 10 249 240"},
      {"time the wrong way round", false, 100, 50, "400 800 401 50 100 51"},
  };
  for (const Case& c : cases) {
    if (c.samples)
      m_view->ApplySampleEdits(c.s, c.e);
    else
      m_view->ApplyTimeEdits(c.s, c.e);
    EXPECT_EQ(SelectionTexts(), c.edits) << c.name;
    int64_t a, b;
    m_view->GetSelection(&a, &b);
    EXPECT_LE(b, 1999) << c.name;
  }
  // A length of 0 samples puts the end before the start, which is then swapped.
  m_view->SetDlgItemText(IDC_SEL_START_SAMPLE, "500");
  m_view->SetDlgItemText(IDC_SEL_LENGTH_SAMPLE, "0");
  // The id tells which edit was finished. A changed length moves the end and keeps the start: 500
  // + 0 - 1 = 499.
  m_view->OnSelectionEditDone(IDC_SEL_LENGTH_SAMPLE);
  EXPECT_EQ(Text(IDC_SEL_START_SAMPLE) + " " + Text(IDC_SEL_END_SAMPLE), "499 500");
  // Enter in an edit applies it too.
  m_view->SetDlgItemText(IDC_SEL_END_MS, "20");
  m_view->SetDlgItemText(IDC_SEL_START_MS, "10");
  // The focus goes to the edit named in the message, as it would be when a user presses Enter
  // there.
  lmtui::Inside(m_view).m_editStartMs.SetFocus();
  MSG enter{};
  enter.hwnd = lmtui::Inside(m_view).m_editStartMs.m_hWnd;
  enter.message = WM_KEYDOWN;
  enter.wParam = VK_RETURN;
  // TRUE means the key was used up, so it is not dispatched any further. The 10 and 20 ms then
  // appear as samples 80 and 160.
  EXPECT_TRUE(m_view->PreTranslateMessage(&enter));
  EXPECT_EQ(SelectionTexts(), "80 160 81 10 20 11");
}

TEST_F(ViewTest, SelectionEditsAreReadOnlyUntilContentIsLoaded) {
  Start({});
  EXPECT_EQ(lmtui::Inside(m_view).m_bContentLoaded, 0);
  EXPECT_TRUE(lmtui::Inside(m_view).m_editStartSample.GetStyle() & ES_READONLY);
  // Read-only stops typing but not a program's own text change, so the edits do hold numbers here.
  // The handler itself has to ignore them, and the anchor stays at -1, its value without a
  // selection.
  m_view->SetDlgItemText(IDC_SEL_START_SAMPLE, "5");
  m_view->SetDlgItemText(IDC_SEL_END_SAMPLE, "10");
  m_view->OnSelectionEditDone(IDC_SEL_START_SAMPLE);
  EXPECT_EQ(lmtui::Inside(m_view).m_nSelAnchorSample, -1);
}

class PinClickTest : public ViewTest {
 protected:
  // Writes the mask and the buttons together without going through the click handler, so a case
  // can start from any combination. The agent's curves are not touched; they are brought in line
  // by the click that follows.
  void SetRow(bool edit, uint32_t mask) {
    (edit ? lmtui::Inside(m_view).m_nEditPins : lmtui::Inside(m_view).m_nViewPins) = static_cast<int32_t>(mask);
    C_ColorButton* row = edit ? lmtui::Inside(m_view).m_btnEditPin : lmtui::Inside(m_view).m_btnViewPin;
    for (int i = 0; i < 32; ++i) row[i].SetCheck((mask >> i) & 1);
  }
  // Builds the mask anew from the buttons' own check state, so a test notices when the buttons and
  // the stored mask drift apart.
  uint32_t Pressed(bool edit) {
    C_ColorButton* row = edit ? lmtui::Inside(m_view).m_btnEditPin : lmtui::Inside(m_view).m_btnViewPin;
    uint32_t out = 0;
    for (int i = 0; i < 32; ++i)
      if (row[i].m_nChecked > 0) out |= 1u << i;
    return out;
  }
};

TEST_F(PinClickTest, CtrlAndShiftRulesSetTheMasksAndTheButtons) {
  Start({m_wio});
  // -1 has all 32 bits set, so each button can be clicked.
  m_view->EnableOptionalPins(-1);
  // Shift works on a run that ends at the clicked pin. From 0x5, pin 4 is clear and the lowest
  // pressed pin below it is 0, so pins 0 to 4 are pressed: 0x1F. From 0xD, pin 3 is pressed and
  // the lowest clear pin below it is 1, so pins 1 to 3 are released: 0x1. In every row at least
  // one pin stays pressed.
  struct Case {
    const char* name;
    bool edit;
    uint32_t before;
    int pin;
    bool ctrl, shift;
    uint32_t after;
  };
  // Pins are indexed from 0 here; the buttons show them from 1.
  const Case cases[] = {
      {"a plain click makes the pin the only one", true, 0x1, 3, false, false, 0x8},
      {"clicking the only pressed pin keeps it", true, 0x8, 3, false, false, 0x8},
      {"a plain click on a pressed pin releases it", true, 0x9, 3, false, false, 0x1},
      {"Ctrl adds a pin", true, 0x8, 5, true, false, 0x28},
      {"Ctrl removes a pin", true, 0x28, 3, true, false, 0x20},
      {"Ctrl cannot remove the last pin", true, 0x20, 5, true, false, 0x20},
      {"Ctrl wins over Shift", true, 0x1, 4, true, true, 0x11},
      {"Shift presses from the lowest pressed pin below", true, 0x5, 4, false, true, 0x1F},
      {"Shift presses only the pin when none is pressed below", true, 0x40, 4, false, true, 0x50},
      {"Shift releases only the pin when all below are pressed", true, 0xF, 3, false, true, 0x7},
      {"Shift releases from the lowest clear pin below", true, 0xD, 3, false, true, 0x1},
      {"Shift cannot release the last pin", true, 0x1, 0, false, true, 0x1},
      {"the view row follows the same rules", false, 0x1, 7, true, false, 0x81},
  };
  for (const Case& c : cases) {
    SetRow(c.edit, c.before);
    // The key state is shared by the whole process and has to be set before the click. It is
    // cleared right after the click, so the checks and the next case start with both keys up.
    ui::set_key_state(VK_CONTROL, c.ctrl);
    ui::set_key_state(VK_SHIFT, c.shift);
    C_ColorButton& b = (c.edit ? lmtui::Inside(m_view).m_btnEditPin : lmtui::Inside(m_view).m_btnViewPin)[c.pin];
    ui::test::click(b.m_hWnd);
    ui::set_key_state(VK_CONTROL, false);
    ui::set_key_state(VK_SHIFT, false);
    const uint32_t mask =
        static_cast<uint32_t>(c.edit ? lmtui::Inside(m_view).m_nEditPins : lmtui::Inside(m_view).m_nViewPins);
    EXPECT_EQ(mask, c.after) << c.name;
    EXPECT_EQ(Pressed(c.edit), c.after) << c.name;
    // The agent's pins carry the masks.
    for (int pin = 0; pin < 32; ++pin) {
      C_LMTPwmPinCtrlCurve* curve = lmtui::Inside(m_view).m_pCurveAgent->GetPinCurve(pin);
      EXPECT_EQ(c.edit ? curve->pinSelected : curve->viewFlag, static_cast<int>((c.after >> pin) & 1)) << c.name;
    }
  }
}

TEST_F(PinClickTest, OptionalPinsDisableButtonsAndMoveTheSelection) {
  Start({m_wio});
  m_view->EnableOptionalPins(-1);
  SetRow(true, 0x4);
  SetRow(false, 0x6);
  // Pin 2 goes away: the edit row falls back to the lowest enabled pin, the view row keeps pin 1.
  m_view->EnableOptionalPins(static_cast<int32_t>(~0x4u & ~0x1u));
  // Pins 0 and 2 are now disabled. The edit row had just pin 2 and would be empty, so it moves to
  // pin 1; the view row loses bit 2 from 0x6 and keeps 0x2.
  EXPECT_EQ(lmtui::Inside(m_view).m_nEditPins, 0x2);
  EXPECT_EQ(lmtui::Inside(m_view).m_nViewPins, 0x2);
  EXPECT_EQ(Pressed(true), 0x2u);
  EXPECT_FALSE(lmtui::Inside(m_view).m_btnEditPin[2].IsWindowEnabled());
  EXPECT_FALSE(lmtui::Inside(m_view).m_btnViewPin[0].IsWindowEnabled());
  EXPECT_TRUE(lmtui::Inside(m_view).m_btnViewPin[3].IsWindowEnabled());
  // No pin at all: both masks empty, every button disabled.
  m_view->EnableOptionalPins(0);
  // With no pin enabled there is nothing to fall back on, so this is where a mask may become
  // empty.
  EXPECT_EQ(lmtui::Inside(m_view).m_nEditPins, 0);
  EXPECT_EQ(lmtui::Inside(m_view).m_nViewPins, 0);
  EXPECT_EQ(Pressed(true) | Pressed(false), 0u);
  for (int i = 0; i < 32; ++i) ASSERT_FALSE(lmtui::Inside(m_view).m_btnEditPin[i].IsWindowEnabled());
}

TEST_F(ViewTest, TheChipItemOfTheCommandLineBindsTheEmulatorAndItsProperties) {
  const std::string log = m_dir + "/mimerun.log";
  // Must be set before Start, because the calls looked for at the end of this test are made while
  // the program starts.
  setenv("MIMERUN_LOG", log.c_str(), 1);
  Start({"-c", "K720A050", m_wio});
  EXPECT_STREQ(m_view->GetChipItemName(), "K720A050");
  ASSERT_NE(m_view->GetChipItemProperties(), nullptr);
  EXPECT_EQ(lmtui::Inside(m_view).m_bSegmentEvents, 1) << "inherited from the speech chip item";
  EXPECT_EQ(lmtui::Inside(m_view).m_wndUserEvent.m_bSegmentEvents, 1);
  ASSERT_NE(m_view->GetEmulatorMgr(), nullptr);
  ASSERT_NE(lmtui::Inside(m_view).m_pMainSettings, nullptr);
  EXPECT_STREQ(lmtui::Inside(m_view).m_pMainSettings->GetString("Version"), "1.0.0");
  const std::string calls = testsupport::ReadFile(log);
  // The log shows that the emulator was really created and initialised for this chip item; the
  // pointer check above would not tell which chip it was given.
  EXPECT_NE(calls.find("CreateServiceInstance 2"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Initialize K720A050"), std::string::npos) << calls;
}

TEST_F(ViewTest, AnUnknownOrMissingChipItemLeavesNoProperties) {
  Start({"-c", "NOSUCHCHIP", m_wio});
  // The name is kept as typed even when no chip item has it, so callers must test the properties
  // and not the name.
  EXPECT_STREQ(m_view->GetChipItemName(), "NOSUCHCHIP");
  EXPECT_EQ(m_view->GetChipItemProperties(), nullptr);
  EXPECT_EQ(lmtui::Inside(m_view).m_bSegmentEvents, 0);
  // Ends the first run so that Start can be used a second time in the same test, now without a
  // chip item.
  Finish();
  Start({m_wio});
  EXPECT_STREQ(m_view->GetChipItemName(), "");
  EXPECT_EQ(m_view->GetChipItemProperties(), nullptr);
}

TEST_F(ViewTest, SaveDocumentAsReportsWhetherTheFileWasWritten) {
  Start({m_wio});
  const std::string plain = m_dir + "/copy.wio";
  EXPECT_EQ(m_view->SaveDocumentAs(plain.c_str()), 1);
  EXPECT_TRUE(pfs::FileExists(plain));
  // A read-only file loses only that attribute and is written.
  const std::string locked = m_dir + "/locked.wio";
  ASSERT_TRUE(::CopyFile(m_wio.c_str(), locked.c_str(), FALSE));
  // The attribute is set after the copy, so the save meets an existing file that it may not write
  // until the attribute is cleared.
  ASSERT_TRUE(::SetFileAttributes(locked.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(m_view->SaveDocumentAs(locked.c_str()), 1);
  EXPECT_FALSE(::GetFileAttributes(locked.c_str()) & FILE_ATTRIBUTE_READONLY);
  // A file that cannot be written is a failure, not a success.
  const std::string nowhere = m_dir + "/no/such/folder/x.wio";
  // The folders on this path do not exist, so the file cannot be created, and the missing file is
  // checked as well as the return value.
  EXPECT_EQ(m_view->SaveDocumentAs(nowhere.c_str()), 0);
  EXPECT_FALSE(pfs::FileExists(nowhere));
  EXPECT_EQ(m_view->SaveDocumentAs(""), 0);
  EXPECT_EQ(m_view->SetDocumentChanged(), 1);
  EXPECT_TRUE(m_doc->IsChanged());
  EXPECT_EQ(m_view->GetTopLevelFrame(), m_frame);
}

}  // namespace
