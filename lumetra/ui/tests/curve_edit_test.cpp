// The curve edit window's crests and troughs, the colour-group drag preview and its release, the
// live curve, and re-editing a curve by a double click through the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumetra/app/lmt_samples.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "lumetra/ui/tests/view_fixture.h"
#include "lumetra/ui/tests/view_inside.h"
#include "platform/fs/fs.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

using L = S_LMTSampleLayout;

// The form view with the re-edit call recorded instead of a dialog.
class C_SpyLumetraView : public CLumetraView {
  // Gives the class the runtime class that SetUp hands to the fixture; the matching
  // IMPLEMENT_DYNCREATE below supplies the creation function, so the view can be built without
  // naming its type.
  DECLARE_DYNCREATE(C_SpyLumetraView)
 public:
  // Does not call the base, so a double click returns without waiting for a dialog. Calls are kept
  // in order, and tests clear the list before each click they check.
  void EditCurve(C_LMTPwmPinCtrlCurve* pinList, C_LMTUnitCtrlCurve* curve) override {
    edits.push_back({pinList, curve});
  }
  std::vector<std::pair<C_LMTPwmPinCtrlCurve*, C_LMTUnitCtrlCurve*>> edits;
};
IMPLEMENT_DYNCREATE(C_SpyLumetraView, CLumetraView)

class CurveEditTest : public lmtui::ViewFixture {
 protected:
  void SetUp() override {
    // Set before any base step runs, so it is in place when the view is built. The
    // ASSERT_NO_FATAL_FAILURE wrappers matter: a fatal failure inside a called function leaves
    // only that function, and the wrapper makes this SetUp stop too.
    m_viewClass = RUNTIME_CLASS(C_SpyLumetraView);
    ASSERT_NO_FATAL_FAILURE(ViewFixture::SetUp());
    m_wio = CopySample("effect.wio");
    ASSERT_NO_FATAL_FAILURE(StartView({m_wio}));
    // Null if the fixture built some other view class, and the assert then ends the test before
    // spy is used.
    spy = dynamic_cast<C_SpyLumetraView*>(v);
    ASSERT_NE(spy, nullptr);
    EnableAllPins();
    // Column and sample numbers coincide after the two steps, and the tests rely on it: 950 can
    // stand for a curve's start as well as for a column.
    v->OnZoomIn();
    v->OnZoomIn();  // one column per sample, 817 visible from column 0
  }
  // Each coordinate goes through short to WORD, so a negative one keeps its sign within its own
  // half: -1 is packed as 0xFFFF and reads back as -1.
  static LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))); }
  // These helpers send rather than post, so the window's handler has finished when they return and
  // its state can be checked at once.
  void Press(int x, int y) { Edit().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)); }
  void Move(int x, int y) { Edit().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
  void Release(int x, int y) { Edit().SendMessage(WM_LBUTTONUP, 0, At(x, y)); }
  void DoubleClick(int x, int y) { Edit().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y)); }
  C_CtrlCurveEditWnd& Edit() { return lmtui::Inside(v).m_wndCurveEdit; }
  C_LMTPwmPinCtrlCurve* Pin(int p) { return lmtui::Inside(v).m_pCurveAgent->GetPinCurve(p); }
  // Turns a sample into a column of the client area. The result holds only for the current scroll
  // position, so call it after scrolling: with first column 900, sample 1400 gives 500.
  int ClientColumn(int64_t sample) { return v->SampleToColumn(sample) - Edit().m_nFirstColumn; }
  int LevelRow(int level) {
    RECT client;
    Edit().GetClientRect(&client);
    return LMTLevelToRow(LMTGetPlotRect(client), level);
  }
  // Row halfway between the curve's minimum and maximum in cached column i. The index counts from
  // GetCachedFirst() and is not range checked. Without cached columns the result is -100, a row
  // above the client area, so redraw before calling.
  int HandleRow(C_LMTUnitCtrlCurve* curve, int i) {
    const tagLMTWaveColumn* r = curve->GetCachedColumns();
    if (!r) return -100;
    return (LevelRow(r[i].minimum) + LevelRow(r[i].maximum)) / 2;
  }
  // Ctrl-clicks toggle the edit pins: the given ones on, pin 0 off.
  void EditPinsOnly(std::initializer_list<int> pins) {
    // Each click flips a pin, so this expects pin 0 on and the given pins off beforehand. For {3}
    // the mask goes 0x1, 0x9, 0x8. The key state outlives the clicks and must be cleared again.
    ui::set_key_state(VK_CONTROL, true);
    for (int p : pins) ui::test::click(lmtui::Inside(v).m_btnEditPin[p].m_hWnd);
    ui::test::click(lmtui::Inside(v).m_btnEditPin[0].m_hWnd);
    ui::set_key_state(VK_CONTROL, false);
  }
  // A colour flyer over pins 3, 4 and 5 from red at `start` to blue at `end`.
  C_LMTUnitCtrlCurve* AddColorGroup(uint32_t start, uint32_t end) {
    // Colours are COLORREF values with red in the low byte, so 0x0000FF is red and 0xFF0000 is
    // blue.
    tagLMTColorEntry colours[2] = {{start, 0x0000FF, 1}, {end, 0xFF0000, 0}};
    C_LMTUnitCtrlCurve *r = nullptr, *g = nullptr, *b = nullptr;
    if (!lmtui::Inside(v).m_pCurveAgent->AddColorFlyerGroup(&r, &g, &b, 3, 4, 5, start, end, 0, colours, 2, 0))
      return nullptr;
    // All three pins are rendered again because the group puts one channel on each. Only the red
    // curve is returned; the others are reached through FindColorGroup.
    for (int p = 3; p <= 5; ++p) lmtui::Inside(v).m_pCurveAgent->RerenderPin(p);
    return r;
  }

  std::string m_wio;
  C_SpyLumetraView* spy = nullptr;
};

TEST_F(CurveEditTest, CrestsAndTroughsOfTheEditedCurve) {
  // Pin 3 alone: 100 over 100..199, 200 over 300..399, 50 over 500..599, 0 elsewhere. Its records
  // at one column per sample blend the sample before a step into its column (column 99 reaches
  // 50), so each trough before a rise is the column before that.
  ASSERT_NE(lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(3, 100, 199, 100, 0), nullptr);
  ASSERT_NE(lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(3, 300, 399, 200, 0), nullptr);
  ASSERT_NE(lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(3, 500, 599, 50, 0), nullptr);
  lmtui::Inside(v).m_pCurveAgent->RerenderPin(3);
  EditPinsOnly({3});
  ASSERT_EQ(lmtui::Inside(v).m_nEditPins, 0x8);
  struct Case {
    const char* name;
    int first, last;
    bool crests, troughs;
    std::vector<int64_t> wantCrests, wantTroughs;
  };
  // In the first case column 99 already blends to 50, so 98 is the last column at 0 before the
  // rise. The same holds for 298 and 498, while 1000 is the range's own end on the flat 0. A flat
  // stretch counts as both kinds: 1500..5000 is cut to the sound's 2000 samples and gives 1999 in
  // both lists.
  const Case cases[] = {
      {"each plateau's last column; the fall after the last one is skipped", 0, 1000, true, true,
       {199, 399, 599}, {98, 298, 498, 1000}},
      {"a range ending on a rise ends on a crest", 150, 350, true, true, {199, 350}, {298}},
      {"a negative first column starts at 0", -50, 150, true, true, {150}, {98}},
      {"the range is cut at the sound's end", 1500, 5000, true, true, {1999}, {1999}},
      {"an empty range gives nothing", 600, 600, true, true, {}, {}},
      {"only what is wanted", 0, 1000, false, true, {}, {98, 298, 498, 1000}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop because CollectExtrema appends; shared lists would carry one case's
    // columns into the next.
    std::vector<int64_t> crests, troughs;
    Edit().CollectExtrema(c.first, c.last, &crests, &troughs, c.crests, c.troughs);
    EXPECT_EQ(crests, c.wantCrests) << c.name;
    EXPECT_EQ(troughs, c.wantTroughs) << c.name;
  }
  // The lists are appended to, not replaced.
  std::vector<int64_t> crests{7}, troughs;
  Edit().CollectExtrema(0, 1000, &crests, &troughs, true, false);
  EXPECT_EQ(crests, (std::vector<int64_t>{7, 199, 399, 599}));
}

TEST_F(CurveEditTest, DraggingAColourCurvePreviewsItsGroupAndMovesAllThreeOnRelease) {
  C_LMTUnitCtrlCurve* red = AddColorGroup(1200, 1599);
  ASSERT_NE(red, nullptr);
  // Something above the group on pin 4, so that bringing it to the top shows.
  ASSERT_NE(lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(4, 1700, 1799, 128, 0), nullptr);
  lmtui::Inside(v).m_pCurveAgent->RerenderPin(4);
  EditPinsOnly({3, 4, 5});
  ASSERT_EQ(lmtui::Inside(v).m_nEditPins, 0x38);
  // Shows columns 900..1716, which hold both the group's place at 1200..1599 and the place it is
  // dragged to.
  v->UpdateTimeScrollBar(2000, 817, 900);
  v->ScrollWindowsTo(900);
  red->SetSelected(1);
  Edit().RedrawWindow();
  const int n = red->GetCachedLast() - red->GetCachedFirst();
  ASSERT_GT(n, 10);
  // Grabs the curve at client column 500, well inside 1200..1599 and far from both ends, so the
  // press starts a move. HandleRow needs the redraw above for its cached columns.
  const int x = ClientColumn(1400), y = HandleRow(red, 1400 - red->GetCachedFirst());
  Press(x, y);
  ASSERT_EQ(Edit().m_nDragMode, C_CtrlCurveEditWnd::DRAG_MOVE);
  // 250 columns are 250 samples here, so 1200..1599 becomes 950..1349 with its length unchanged.
  // One drag copy stands for all three channels.
  Move(x - 250, y);
  ASSERT_EQ(Edit().m_dragCopies.size(), 1u);
  EXPECT_EQ(Edit().m_dragCopies[0]->GetStart(), 950u);
  EXPECT_EQ(Edit().m_dragCopies[0]->GetEnd(), 1349u);
  EXPECT_EQ(red->GetStart(), 1200u) << "the preview leaves the group alone";
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->GetGroupList()->At(0)->GetStart(), 1200u);
  Edit().RedrawWindow();
  lmtui::ExpectGolden(lmtui::Capture(Edit().m_hWnd), "curve_edit_color_drag");
  // The preview draws the three channels at the copy's range: red rows over columns 950..1349.
  const gdi::Surface shot = lmtui::Capture(Edit().m_hWnd);
  // Takes a column of the whole sound and subtracts the scroll position, so 1000 looks at client
  // column 100. Only exact red counts.
  auto redIn = [&](int column) {
    for (int row = 0; row < shot.Height(); ++row)
      if (gdi::PixelToColor(shot.At(column - Edit().m_nFirstColumn, row)) == RGB(255, 0, 0)) return true;
    return false;
  };
  // Column 1000 lies in the preview's range but left of the group's real start at 1200, so red
  // here can only come from the preview.
  EXPECT_TRUE(redIn(1000));
  EXPECT_FALSE(redIn(1650)) << "nothing highlighted past both ranges";

  Release(x - 250, y);
  const int64_t delta = 950 - 1200;
  C_LMTUnitCtrlCurve* curves[3];
  // Returns 0 when the group is found. The nulls skip outputs this test does not need; the curves
  // arrive in the order of pins 3, 4 and 5.
  ASSERT_EQ(lmtui::Inside(v).m_pCurveAgent->FindColorGroup(red, nullptr, nullptr, nullptr, nullptr, &curves[0],
                                                           &curves[1], &curves[2]),
            0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(static_cast<int64_t>(curves[k]->GetStart()), 1200 + delta) << k;
    EXPECT_EQ(static_cast<int64_t>(curves[k]->GetEnd()), 1599 + delta) << k;
    C_LMTPwmPinCtrlCurve* p = Pin(3 + k);
    // The last entry of a pin's list is its top. On pin 4 the level curve was added after the
    // group, so this fails there unless the release reorders the list.
    EXPECT_EQ(p->GetAt(p->GetCount() - 1), curves[k]) << "each channel comes to the top of its pin";
  }
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->GetGroupList()->At(0)->GetStart(), 950u);
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->GetGroupList()->At(0)->GetEnd(), 1349u);
  EXPECT_TRUE(Edit().m_dragCopies.empty());
  EXPECT_TRUE(v->GetDocument()->GetContentMgr()->CanUndo());
  // The pin re-rendered: red starts at full level where the group now starts.
  uint16_t level = 0;
  // Sample 950 was outside the group before the drop, so a high level here needs both the move and
  // a fresh rendering.
  ASSERT_EQ(lmtui::Inside(v).m_pCurveAgent->GetPinValue(3, 950, &level), 0);
  EXPECT_GT(level, 200);
}

TEST_F(CurveEditTest, AColourCurveWithoutItsGroupIsNeitherPreviewedNorResized) {
  C_LMTUnitCtrlCurve* red = AddColorGroup(1200, 1599);
  ASSERT_NE(red, nullptr);
  EditPinsOnly({3});
  v->UpdateTimeScrollBar(2000, 817, 900);
  v->ScrollWindowsTo(900);
  red->SetSelected(1);
  Edit().RedrawWindow();
  ASSERT_NE(red->GetCachedColumns(), nullptr);
  const int x = ClientColumn(1400), y = HandleRow(red, 1400 - red->GetCachedFirst());
  Press(x, y);
  ASSERT_EQ(Edit().m_nDragMode, C_CtrlCurveEditWnd::DRAG_MOVE);
  // The group is lost while the drag runs.
  auto* colour = static_cast<C_LMTColorCtrlCurve*>(red);
  // The list holds one group, at index 0, so 99 matches none.
  colour->SetGroupIndex(99);
  Move(x - 250, y);
  Edit().RedrawWindow();
  const gdi::Surface shot = lmtui::Capture(Edit().m_hWnd);
  int redInPreview = 0;
  // Client column of sample 1000: inside the range a preview would cover, outside the curve's own
  // 1200..1599.
  for (int row = 0; row < shot.Height(); ++row)
    redInPreview += gdi::PixelToColor(shot.At(ClientColumn(1000), row)) == RGB(255, 0, 0);
  EXPECT_EQ(redInPreview, 0) << "no preview without the group";
  Release(x - 250, y);
  EXPECT_EQ(red->GetStart(), 1200u);
  EXPECT_EQ(red->GetEnd(), 1599u);
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->GetGroupList()->At(0)->GetStart(), 1200u);
  // Points the curve at its real group again before the fixture is torn down.
  colour->SetGroupIndex(0);
}

TEST_F(CurveEditTest, TheLiveCurveIsHighlightedWhileAPinIsEdited) {
  // A copy of the ramp (pin 1, not edited) over 300..399 as the live curve.
  C_LMTUnitCtrlCurve* ramp = Pin(L::kRampPin)->GetAt(1);
  C_LMTUnitCtrlCurve* live = nullptr;
  ramp->Clone(&live);
  ASSERT_NE(live, nullptr);
  live->SetStart(300);
  live->SetEnd(399);
  // Unlike redIn in the drag test, this takes a client column, and it captures the window afresh
  // on each call.
  auto redPixels = [&](int column) {
    const gdi::Surface shot = lmtui::Capture(Edit().m_hWnd);
    int n = 0;
    for (int row = 0; row < shot.Height(); ++row) n += gdi::PixelToColor(shot.At(column, row)) == RGB(255, 0, 0);
    return n;
  };
  Edit().RedrawWindow();
  // Counted before the live curve is set, so the later check asks for more red than this and does
  // not assume the column had none.
  const int before = redPixels(ClientColumn(350));
  lmtui::Inside(v).m_pLiveCurve = live;  // owned by the view from now on
  Edit().RedrawWindow();
  ASSERT_NE(live->GetCachedColumns(), nullptr);
  EXPECT_EQ(live->GetCachedFirst(), v->SampleToColumn(300));
  EXPECT_GT(redPixels(ClientColumn(350)), before);
  EXPECT_EQ(redPixels(ClientColumn(250)), 0) << "nothing red outside the live curve";
}

TEST_F(CurveEditTest, ADoubleClickHandsTheCurveToTheViewByItsKind) {
  // Pin 3 carries a point list (an image curve) at 100..199.
  const tagLMTCurveCtrlPoint points[2] = {{100, 200}, {199, 200}};
  ASSERT_NE(Pin(3)->AddPointList(100, 199, points, 2), nullptr);
  lmtui::Inside(v).m_pCurveAgent->RerenderPin(3);
  ASSERT_NE(AddColorGroup(1200, 1599), nullptr);
  EditPinsOnly({L::kRampPin, L::kFlashPin, 3});
  // Bits 1, 2 and 3. EditPinsOnly switched pin 0 off, so one more Ctrl-click brings it back and
  // gives 0xF.
  ASSERT_EQ(lmtui::Inside(v).m_nEditPins, 0xE);
  ui::set_key_state(VK_CONTROL, true);
  ui::test::click(lmtui::Inside(v).m_btnEditPin[0].m_hWnd);  // pin 0 back on
  ui::set_key_state(VK_CONTROL, false);
  ASSERT_EQ(lmtui::Inside(v).m_nEditPins, 0xF);
  struct Case {
    const char* name;
    int pin;
    int64_t sample;
    int level;           // where the pin's output is
    bool edit;           // handed to the view
    bool imageMessage;   // refused with the message box
  };
  const Case cases[] = {
      {"level", L::kLevelPin, 500, 255, true, false},
      {"ramp", L::kRampPin, 100, -1, true, false},
      {"image", 3, 150, 200, false, true},
      {"colour flyer", 3, 1300, -1, true, false},
  };
  for (const Case& c : cases) {
    // The window shows 817 columns, so sample 1300 needs the scroll to 900, which puts it at
    // client column 400. The scroll comes before ClientColumn is used.
    const int first = c.sample > 700 ? 900 : 0;
    v->UpdateTimeScrollBar(2000, 817, first);
    v->ScrollWindowsTo(first);
    Edit().RedrawWindow();
    uint16_t value = 0;
    lmtui::Inside(v).m_pCurveAgent->GetPinValue(c.pin, static_cast<uint32_t>(c.sample), &value);
    // A level of -1 in the table means the row is taken from the pin's output at that sample, for
    // curves whose level varies.
    const int row = LevelRow(c.level >= 0 ? c.level : value);
    spy->edits.clear();
    uihost::reset();
    // The answer has to be queued before the click, because the message box opens and closes
    // inside the sent message.
    uihost::answer_message_box(IDOK);
    DoubleClick(ClientColumn(c.sample), row);
    int boxes = 0;
    for (const auto& r : uihost::records())
      if (r.kind == uihost::Kind::MessageBox && r.text == "Image Curve does not support Modify function." &&
          r.caption == "Image Curve")
        ++boxes;
    EXPECT_EQ(boxes, c.imageMessage ? 1 : 0) << c.name;
    // Stops the test on a wrong count, since edits[0] is read just below.
    ASSERT_EQ(spy->edits.size(), c.edit ? 1u : 0u) << c.name;
    if (c.edit) {
      EXPECT_EQ(spy->edits[0].first, Pin(c.pin)) << c.name;
      EXPECT_NE(spy->edits[0].second, Pin(c.pin)->GetAt(0)) << c.name << ": never the base curve";
      EXPECT_TRUE(spy->edits[0].second->GetStart() <= c.sample && c.sample <= spy->edits[0].second->GetEnd()) << c.name;
    }
  }
  // Away from every curve (pin 3 alone, outside its point list): the visible columns are selected
  // and nothing is edited.
  ui::set_key_state(VK_CONTROL, true);
  // Ctrl-clicks switch pins 0, 1 and 2 off again, taking the mask from 0xF to 0x8.
  for (int p : {0, 1, 2}) ui::test::click(lmtui::Inside(v).m_btnEditPin[p].m_hWnd);
  ui::set_key_state(VK_CONTROL, false);
  ASSERT_EQ(lmtui::Inside(v).m_nEditPins, 0x8);
  v->UpdateTimeScrollBar(2000, 817, 0);
  v->ScrollWindowsTo(0);
  spy->edits.clear();
  // At column 600 pin 3 has neither its point list (100..199) nor the colour curve (1200..1599),
  // only its base curve.
  DoubleClick(600, LevelRow(0));
  EXPECT_TRUE(spy->edits.empty());
  EXPECT_EQ(lmtui::Inside(v).m_nSelAnchorColumn, 0);
  // The end column is inclusive: 817 visible columns from 0 end at 816.
  EXPECT_EQ(lmtui::Inside(v).m_nSelEndColumn, 816);
}

}  // namespace
