// The time-line windows under scripted mouse runs (selection by click, Shift-click and drag with
// auto-scroll on the virtual clock; curve selection, moving and stretching with their limits; the
// two snaps) and their drawing at three zooms against golden images.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lumetra/app/lmt_samples.h"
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
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

using L = S_LMTSampleLayout;

class TimeLineTest : public lmtui::ViewFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewFixture::SetUp());
    m_wio = CopySample("effect.wio");
    ASSERT_NO_FATAL_FAILURE(StartView({m_wio}));
    EnableAllPins();
  }
  static LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))); }
  void Press(CWnd& w, int x, int y, UINT flags = MK_LBUTTON) { w.SendMessage(WM_LBUTTONDOWN, flags, At(x, y)); }
  void Move(CWnd& w, int x, int y, UINT flags = MK_LBUTTON) { w.SendMessage(WM_MOUSEMOVE, flags, At(x, y)); }
  void Release(CWnd& w, int x, int y) { w.SendMessage(WM_LBUTTONUP, 0, At(x, y)); }
  // The selected curve's ends as columns of the curve edit window's client area.
  int ClientColumn(int64_t sample) {
    return v->SampleToColumn(sample) - lmtui::Inside(v).m_wndCurveEdit.m_nFirstColumn;
  }
  int LevelRow(int level) {
    RECT client;
    lmtui::Inside(v).m_wndCurveEdit.GetClientRect(&client);
    return LMTLevelToRow(LMTGetPlotRect(client), level);
  }
  C_LMTPwmPinCtrlCurve* Pin(int p) { return lmtui::Inside(v).m_pCurveAgent->GetPinCurve(p); }
  // The centre row of a selected curve's handle i (its cached record's lowest and highest rows).
  int HandleRow(C_LMTUnitCtrlCurve* curve, int i) {
    const tagLMTWaveColumn* r = curve->GetCachedColumns();
    if (!r) return -100;
    return (LevelRow(r[i].minimum) + LevelRow(r[i].maximum)) / 2;
  }

  std::string m_wio;
};

TEST_F(TimeLineTest, AClickSetsTheCursorAndShiftMovesTheNearerEndWithTiesToTheAnchor) {
  Press(lmtui::Inside(v).m_wndWaveForm, 100, 20);
  Release(lmtui::Inside(v).m_wndWaveForm, 100, 20);
  EXPECT_EQ(lmtui::Inside(v).m_nActiveArea, 0);
  EXPECT_EQ(lmtui::Inside(v).m_nCursorColumn, 100);
  EXPECT_EQ(lmtui::Inside(v).m_nSelAnchorColumn, 100);
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 100);
  EXPECT_EQ(lmtui::Inside(v).m_bDragging, 0);
  v->SetColumnSelection(100, 200);
  ui::set_key_state(VK_SHIFT, true);
  Press(lmtui::Inside(v).m_wndWaveForm, 150, 20);  // midway: the anchor moves and takes the cursor
  Release(lmtui::Inside(v).m_wndWaveForm, 150, 20);
  EXPECT_EQ(lmtui::Inside(v).m_nSelAnchorColumn, 150);
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 200);
  EXPECT_EQ(lmtui::Inside(v).m_nCursorColumn, 150);
  Press(lmtui::Inside(v).m_wndWaveForm, 190, 20);  // nearer the end
  Release(lmtui::Inside(v).m_wndWaveForm, 190, 20);
  ui::set_key_state(VK_SHIFT, false);
  EXPECT_EQ(lmtui::Inside(v).m_nSelAnchorColumn, 150);
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 190);
  EXPECT_EQ(lmtui::Inside(v).m_nCursorColumn, 150);
  // A drag selects from the press to the release; a double click selects the visible columns.
  Press(lmtui::Inside(v).m_wndCurveEdit, 300, 20);
  Move(lmtui::Inside(v).m_wndCurveEdit, 340, 20);
  Move(lmtui::Inside(v).m_wndCurveEdit, 380, 20);
  Release(lmtui::Inside(v).m_wndCurveEdit, 380, 20);
  EXPECT_EQ(lmtui::Inside(v).m_nActiveArea, 1);
  EXPECT_EQ(lmtui::Inside(v).m_nSelAnchorColumn, 300);
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 380);
  EXPECT_EQ(lmtui::Inside(v).m_nHoverColumn, 380);
  lmtui::Inside(v).m_wndWaveForm.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(10, 10));
  EXPECT_EQ(lmtui::Inside(v).m_nSelAnchorColumn, 0);
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 816);
}

TEST_F(TimeLineTest, DraggingOffTheLeftEdgeScrollsAndTheTimerKeepsScrollingOnTheVirtualClock) {
  msg::clock::ScopedVirtualClock clock;
  v->OnZoomIn();
  v->OnZoomIn();  // 2000 columns
  v->UpdateTimeScrollBar(2000, 817, 500);
  v->ScrollWindowsTo(500);
  Press(lmtui::Inside(v).m_wndWaveForm, 100, 20);
  EXPECT_EQ(lmtui::Inside(v).m_nSelAnchorColumn, 600);
  Move(lmtui::Inside(v).m_wndWaveForm, -5, 20);
  EXPECT_EQ(lmtui::Inside(v).m_timeScroll.GetScrollPos(), 460) << "5 % of 817 columns";
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 460) << "the end sticks to the first visible column";
  EXPECT_EQ(lmtui::Inside(v).m_nAutoScrollTimer, LMT_AUTOSCROLL_TIMER);
  msg::advance_and_pump(100);
  EXPECT_EQ(lmtui::Inside(v).m_timeScroll.GetScrollPos(), 420);
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 420);
  msg::advance_and_pump(200);
  EXPECT_EQ(lmtui::Inside(v).m_timeScroll.GetScrollPos(), 340);
  // Back inside: the timer stops; the release ends the drag.
  Move(lmtui::Inside(v).m_wndWaveForm, 10, 20);
  EXPECT_EQ(lmtui::Inside(v).m_nAutoScrollTimer, 0u);
  Release(lmtui::Inside(v).m_wndWaveForm, 10, 20);
  EXPECT_EQ(lmtui::Inside(v).m_bDragging, 0);
  EXPECT_EQ(lmtui::Inside(v).m_nSelAnchorColumn, 600);
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 350);
  msg::advance_and_pump(300);
  EXPECT_EQ(lmtui::Inside(v).m_timeScroll.GetScrollPos(), 340);
}

TEST_F(TimeLineTest, CurvesAreSelectedByClickingAndMovedWithinTheSound) {
  v->OnZoomIn();
  v->OnZoomIn();  // one column per sample, 817 visible from column 0
  C_LMTPwmPinCtrlCurve* pin = Pin(L::kLevelPin);
  ASSERT_GE(pin->GetCount(), 2);
  C_LMTUnitCtrlCurve* level = pin->GetAt(1);
  const int64_t start = level->GetStart(), end = level->GetEnd(), length = end - start;
  // A click on the level curve's top selects it.
  const int mid = ClientColumn((start + end) / 2), top = LevelRow(255);
  Press(lmtui::Inside(v).m_wndCurveEdit, mid, top);
  Release(lmtui::Inside(v).m_wndCurveEdit, mid, top);
  ASSERT_TRUE(level->IsSelected());
  lmtui::Inside(v).m_wndCurveEdit.RedrawWindow();
  // Dragging its middle handle far to the left stops at sample 0 with the length kept.
  Press(lmtui::Inside(v).m_wndCurveEdit, mid, top);
  EXPECT_EQ(lmtui::Inside(v).m_wndCurveEdit.m_nDragMode, C_CtrlCurveEditWnd::DRAG_MOVE);
  Move(lmtui::Inside(v).m_wndCurveEdit, mid - 30, top);
  EXPECT_EQ(level->GetStart(), static_cast<uint32_t>(start)) << "the preview moves a copy only";
  Release(lmtui::Inside(v).m_wndCurveEdit, mid - 2000, top);
  EXPECT_EQ(level->GetStart(), 0u);
  EXPECT_EQ(static_cast<int64_t>(level->GetEnd()), length);
  // Every curve of the pin keeps an id of its own.
  std::set<int> ids;
  for (int i = 0; i < pin->GetCount(); ++i) ids.insert(pin->GetAt(i)->GetID());
  EXPECT_EQ(ids.size(), static_cast<size_t>(pin->GetCount()));
  EXPECT_TRUE(v->GetDocument()->GetContentMgr()->CanUndo());
}

TEST_F(TimeLineTest, CtrlClickTogglesOneCurveAndDeselectsTheOtherPins) {
  v->OnZoomIn();
  v->OnZoomIn();
  ui::set_key_state(VK_CONTROL, true);
  ui::test::click(lmtui::Inside(v).m_btnEditPin[L::kFlashPin].m_hWnd);
  ui::set_key_state(VK_CONTROL, false);
  ASSERT_EQ(lmtui::Inside(v).m_nEditPins, 0x5);
  C_LMTUnitCtrlCurve* level = Pin(L::kLevelPin)->GetAt(1);
  C_LMTUnitCtrlCurve* flash = Pin(L::kFlashPin)->GetAt(1);
  C_LMTUnitCtrlCurve* ramp = Pin(L::kRampPin)->GetAt(1);
  level->SetSelected(1);
  ramp->SetSelected(1);  // a pin without the edit flag is deselected too
  v->UpdateTimeScrollBar(2000, 817, 900);
  v->ScrollWindowsTo(900);
  lmtui::Inside(v).m_wndCurveEdit.RedrawWindow();
  // The flash curve's first high stretch, away from the level curve.
  const int x = ClientColumn(L::kFlashStart + 10), y = LevelRow(255);
  ui::set_key_state(VK_CONTROL, true);
  Press(lmtui::Inside(v).m_wndCurveEdit, x, y, MK_LBUTTON | MK_CONTROL);
  Release(lmtui::Inside(v).m_wndCurveEdit, x, y);
  ui::set_key_state(VK_CONTROL, false);
  EXPECT_EQ(flash->IsSelected(), 1);
  EXPECT_EQ(level->IsSelected(), 0);
  EXPECT_EQ(ramp->IsSelected(), 0);
  EXPECT_EQ(lmtui::Inside(v).m_wndCurveEdit.m_nDragMode, C_CtrlCurveEditWnd::DRAG_NONE) << "a Ctrl press never drags";
  // Ctrl-clicking it again toggles it off; a plain click away from curves deselects.
  ui::set_key_state(VK_CONTROL, true);
  Press(lmtui::Inside(v).m_wndCurveEdit, x, y, MK_LBUTTON | MK_CONTROL);
  Release(lmtui::Inside(v).m_wndCurveEdit, x, y);
  ui::set_key_state(VK_CONTROL, false);
  EXPECT_EQ(flash->IsSelected(), 0);
}

TEST_F(TimeLineTest, StretchingStopsTwoSamplesFromTheOtherEnd) {
  v->OnZoomIn();
  v->OnZoomIn();
  // The end of the level curve dragged past its start.
  C_LMTUnitCtrlCurve* level = Pin(L::kLevelPin)->GetAt(1);
  const int64_t start = level->GetStart();
  level->SetSelected(1);
  lmtui::Inside(v).m_wndCurveEdit.RedrawWindow();
  const int n = level->GetCachedLast() - level->GetCachedFirst();
  Press(lmtui::Inside(v).m_wndCurveEdit, ClientColumn(level->GetEnd()), HandleRow(level, n));
  EXPECT_EQ(lmtui::Inside(v).m_wndCurveEdit.m_nDragMode, C_CtrlCurveEditWnd::DRAG_END);
  Move(lmtui::Inside(v).m_wndCurveEdit, ClientColumn(start) - 40, 5);
  Release(lmtui::Inside(v).m_wndCurveEdit, ClientColumn(start) - 40, 5);
  EXPECT_EQ(static_cast<int64_t>(level->GetStart()), start);
  EXPECT_EQ(static_cast<int64_t>(level->GetEnd()), start + 2);
  // The start of the ramp (pin 1, now edited too) dragged past its end.
  ui::set_key_state(VK_CONTROL, true);
  ui::test::click(lmtui::Inside(v).m_btnEditPin[L::kRampPin].m_hWnd);
  ui::set_key_state(VK_CONTROL, false);
  C_LMTUnitCtrlCurve* ramp = Pin(L::kRampPin)->GetAt(1);
  const int64_t rampEnd = ramp->GetEnd();
  level->SetSelected(0);
  ramp->SetSelected(1);
  lmtui::Inside(v).m_wndCurveEdit.RedrawWindow();
  Press(lmtui::Inside(v).m_wndCurveEdit, ClientColumn(ramp->GetStart()), HandleRow(ramp, 0));
  EXPECT_EQ(lmtui::Inside(v).m_wndCurveEdit.m_nDragMode, C_CtrlCurveEditWnd::DRAG_START);
  // The preview of a start pushed far past the end stops 2 samples before it.
  C_CtrlCurveEditWnd& edit = lmtui::Inside(v).m_wndCurveEdit;
  ASSERT_EQ(edit.ApplyDrag(100000, false), 1);
  ASSERT_EQ(edit.m_dragCopies.size(), 1u);
  EXPECT_EQ(static_cast<int64_t>(edit.m_dragCopies[0]->GetStart()), rampEnd - 2);
  EXPECT_EQ(static_cast<int64_t>(ramp->GetStart()), L::kRampStart) << "the real curve waits for the release";
  Release(lmtui::Inside(v).m_wndCurveEdit, 816, 5);
  EXPECT_EQ(static_cast<int64_t>(ramp->GetStart()), std::min<int64_t>(816, rampEnd - 2));
  EXPECT_EQ(static_cast<int64_t>(ramp->GetEnd()), rampEnd);
  EXPECT_EQ(Pin(L::kRampPin)->GetAt(Pin(L::kRampPin)->GetCount() - 1), ramp) << "a dragged curve comes to the top";
}

TEST_F(TimeLineTest, SnapByCurveAndByWaveMoveTheSelection) {
  v->OnZoomIn();
  v->OnZoomIn();
  // The level curve of pin 0 (255 over samples 200..799, 0 elsewhere): the range's lowest value is
  // first met at its start, its highest last met at the curve's end.
  v->SetColumnSelection(100, 900);
  v->OnSnapByCurve();
  int a, b;
  v->GetColumnSelection(&a, &b);
  EXPECT_EQ(a, 100);
  EXPECT_GE(b, L::kLevelEnd);
  EXPECT_LE(b, L::kLevelEnd + 1);
  // Inside the flat top nothing moves.
  v->SetColumnSelection(300, 400);
  v->OnSnapByCurve();
  v->GetColumnSelection(&a, &b);
  EXPECT_EQ(a, 300);
  EXPECT_EQ(b, 400);
  // Snap by Wave moves each end to the nearer crest or trough of the visible wave.
  v->SetColumnSelection(103, 207);
  v->OnSnapByWave();
  v->GetColumnSelection(&a, &b);
  const tagLMTWaveColumn* r = lmtui::Inside(v).m_wndWaveForm.m_pColumns;
  ASSERT_NE(r, nullptr);
  RECT client;
  lmtui::Inside(v).m_wndWaveForm.GetClientRect(&client);
  const RECT plot = LMTGetPlotRect(client);
  // Rows, as the window compares them: a crest is not below its neighbours, a trough not above.
  auto hi = [&](int c) { return LMTSampleToRow(plot, r[c].maximum); };
  auto lo = [&](int c) { return LMTSampleToRow(plot, r[c].minimum); };
  auto extreme = [&](int c) {
    return (hi(c) <= hi(c - 1) && hi(c) <= hi(c + 1)) || (lo(c) >= lo(c - 1) && lo(c) >= lo(c + 1));
  };
  EXPECT_TRUE(extreme(a)) << a;
  EXPECT_TRUE(extreme(b)) << b;
  EXPECT_LE(std::abs(a - 103), 10);
  EXPECT_LE(std::abs(b - 207), 10);
}

TEST_F(TimeLineTest, WindowsAtThreeZoomsMatchTheGoldenImages) {
  ui::set_key_state(VK_CONTROL, true);
  ui::test::click(lmtui::Inside(v).m_btnEditPin[2].m_hWnd);
  ui::test::click(lmtui::Inside(v).m_btnViewPin[1].m_hWnd);
  ui::set_key_state(VK_CONTROL, false);
  Pin(L::kFlashPin)->GetAt(1)->SetSelected(1);  // the flash curve highlighted
  struct Zoom {
    const char* name;
    int steps;
    int first;
  };
  const Zoom zooms[] = {{"whole", 0, 0}, {"samples", 2, 300}, {"zoomed_in", 4, 1500}};
  for (const Zoom& z : zooms) {
    v->OnZoomFull();
    for (int i = 0; i < z.steps; ++i) v->OnZoomIn();
    v->UpdateTimeScrollBar(lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount(), v->GetWaveWidth(),
                           z.first);
    v->ScrollWindowsTo(lmtui::Inside(v).m_timeScroll.GetScrollPos());
    lmtui::Inside(v).m_nCursorColumn = z.first + 100;
    lmtui::Inside(v).m_nHoverColumn = z.first + 160;
    v->SetColumnSelection(z.first + 200, z.first + 260);
    RECT r{0, 0, 0, 0};
    lmtui::Inside(v).m_wndWaveForm.GetWindowRect(&r);
    RECT bottom;
    lmtui::Inside(v).m_wndCurveView.GetWindowRect(&bottom);
    gdi::Surface shot = lmtui::Capture(v->m_hWnd);
    RECT vr;
    v->GetWindowRect(&vr);
    // The wave, both curve windows and their rulers.
    lmtui::ExpectGolden(shot.Crop(RECT{0, r.top - vr.top, vr.right - vr.left, bottom.bottom - vr.top}),
                        std::string("time_line_") + z.name);
  }
}

TEST_F(TimeLineTest, ThePlayLineStaysInViewAndTheMouseHeightGivesTheAmplitude) {
  v->OnZoomIn();
  v->OnZoomIn();  // 2000 columns, 817 visible
  C_WaveFormWnd& wave = lmtui::Inside(v).m_wndWaveForm;
  wave.SetPlayColumn(817);  // exactly one width past the first column: one width forward
  EXPECT_EQ(lmtui::Inside(v).m_timeScroll.GetScrollPos(), 817);
  EXPECT_EQ(wave.m_nFirstColumn, 817);
  wave.SetPlayColumn(817);  // at the first column: a scroll of 0
  EXPECT_EQ(lmtui::Inside(v).m_timeScroll.GetScrollPos(), 817);
  wave.SetPlayColumn(408);  // before it: back by the difference
  EXPECT_EQ(lmtui::Inside(v).m_timeScroll.GetScrollPos(), 408);
  wave.SetPlayColumn(-1);
  EXPECT_EQ(wave.GetPlayColumn(), -1);
  EXPECT_EQ(lmtui::Inside(v).m_timeScroll.GetScrollPos(), 408);
  // The mouse on the middle row, and on the plot's top row.
  RECT client;
  wave.GetClientRect(&client);
  const RECT plot = LMTGetPlotRect(client);
  Move(wave, 50, (plot.top + plot.bottom) / 2, 0);
  EXPECT_EQ(wave.m_nMouseAmplitude, 0);
  Move(wave, 50, plot.top, 0);
  EXPECT_EQ(wave.m_nMouseAmplitude, 32767);
  EXPECT_EQ(lmtui::Inside(v).m_nHoverColumn, 408 + 50);
  // Outside the visible columns, or on the last one, a snap leaves the column.
  EXPECT_EQ(wave.SnapToExtremum(100), 100);
  EXPECT_EQ(wave.SnapToExtremum(408 + 816), 408 + 816);
}

TEST_F(TimeLineTest, TheRightButtonShowsTheEditMenuWithItsGreyItems) {
  uihost::reset();
  lmtui::Inside(v).m_wndWaveForm.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(120, 30));
  EXPECT_EQ(lmtui::Inside(v).m_nCursorColumn, 120);
  EXPECT_EQ(lmtui::Inside(v).m_nHoverColumn, 120);
  std::vector<uihost::Record> popups;
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::PopupMenu) popups.push_back(r);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].owner, v->m_hWnd) << "the view is the target of the commands";
  EXPECT_EQ(popups[0].text,
            "&Undo\tCtrl+Z\t57643\tgrey\n&Redo\tCtrl+Y\t57644\tgrey\n-\nCu&t\tCtrl+X\t57635\tgrey\n"
            "&Copy\tCtrl+C\t57634\tgrey\n&Paste\tCtrl+V\t57637\tgrey\n-\n&Delete\tDel\t57632\tgrey");
  // With a selection, cut, copy and delete are no longer grey.
  CMenu menu;
  menu.CreatePopupMenu();
  for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR})
    menu.AppendMenu(MF_STRING, id, "x");
  v->EnableEditMenuItems(&menu);
  EXPECT_TRUE(menu.GetMenuState(ID_EDIT_CUT, MF_BYCOMMAND) & MF_GRAYED);
  v->ApplySampleEdits(100, 300);
  v->EnableEditMenuItems(&menu);
  EXPECT_FALSE(menu.GetMenuState(ID_EDIT_CUT, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(menu.GetMenuState(ID_EDIT_CLEAR, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(menu.GetMenuState(ID_EDIT_REDO, MF_BYCOMMAND) & MF_GRAYED);
}

TEST(RulerTest, HorizontalScalesMatchTheGoldenImages) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 420, 3 * 34 + 4, nullptr, nullptr));
  C_RulerBaseWnd rulers[3];
  struct Scale {
    uint32_t columns;
    int samples;
    int unit;
    int percent;
    int first;
  };
  // Zoomed out (samples), 20 columns per sample (milliseconds), 100 columns per sample (percent).
  const Scale scales[] = {{400, 8000, 0, 0, 0}, {20 * 99 + 1, 100, 1, 0, 45}, {100 * 99 + 1, 100, 0, 1, 0}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(rulers[i].Create(WS_CHILD | WS_VISIBLE, CRect(2, 2 + 34 * i, 418, 34 + 34 * i), &parent, 10 + i));
    rulers[i].SetStyle(C_RulerBaseWnd::STYLE_HORIZONTAL | C_RulerBaseWnd::STYLE_RIGHT_BOTTOM | C_RulerBaseWnd::STYLE_RAISED);
    rulers[i].SetBkColor(RGB(175, 214, 214));
    rulers[i].SetScale(scales[i].columns, scales[i].samples);
    rulers[i].m_nTimeUnit = scales[i].unit;
    rulers[i].m_bPercent = scales[i].percent;
    rulers[i].m_nFirstColumn = scales[i].first;
  }
  rulers[1].m_nSampleRate = 500;  // milliseconds twice the sample numbers
  EXPECT_EQ(rulers[2].IsSampleStartColumn(0), 1);
  EXPECT_EQ(rulers[2].IsSampleStartColumn(100), 1);
  EXPECT_EQ(rulers[2].IsSampleStartColumn(150), 0);
  lmtui::ExpectGolden(lmtui::Capture(parent.m_hWnd), "ruler_horizontal");
  parent.DestroyWindow();
}

}  // namespace
