// The colour curve windows: the key list, the energy histogram, the key band with its mouse rules and
// position averaging, the HSL conversions against an independent table, and the colour flyer and
// envelope dialog (random walk, channel radios, colour edits, OK with keys and pins) with captures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "lumetra/ui/color_flyer_bar_wnd.h"
#include "lumetra/ui/color_flyer_dlg.h"
#include "lumetra/ui/color_picker_ctrl.h"
#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/ctrl_point_mgr.h"
#include "lumetra/ui/histogram_wnd.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

// {r, g, b, hue, saturation, luminosity} from python3 colorsys.rgb_to_hls on the 240 scale.
const int kRgbToHsl[][6] = {
    {0, 0, 0, 0, 0, 0},
    {255, 255, 255, 0, 0, 240},
    {255, 0, 0, 0, 240, 120},
    {0, 255, 0, 80, 240, 120},
    {0, 0, 255, 160, 240, 120},
    {255, 255, 0, 40, 240, 120},
    {0, 255, 255, 120, 240, 120},
    {255, 0, 255, 200, 240, 120},
    {128, 128, 128, 0, 0, 120},
    {0, 128, 255, 140, 240, 120},
    {200, 100, 50, 13, 144, 118},
    {10, 20, 30, 140, 120, 19},
    {255, 128, 0, 20, 240, 120},
    {17, 200, 133, 105, 202, 102},
    {90, 0, 45, 220, 240, 42},
    {250, 251, 252, 140, 60, 236},
    {1, 2, 3, 140, 120, 2},
    {64, 192, 32, 72, 171, 105},
};
// {hue, saturation, luminosity, r, g, b} from python3 colorsys.hls_to_rgb, bytes truncated.
const int kHslToRgb[][6] = {
    {0, 0, 0, 0, 0, 0},
    {0, 0, 240, 255, 255, 255},
    {0, 240, 120, 255, 0, 0},
    {80, 240, 120, 0, 255, 0},
    {160, 240, 120, 0, 0, 255},
    {40, 240, 120, 254, 255, 0},
    {120, 120, 60, 31, 95, 95},
    {200, 60, 200, 223, 201, 223},
    {239, 240, 120, 255, 0, 6},
    {10, 100, 30, 45, 25, 18},
    {100, 200, 180, 138, 244, 191},
    {33, 77, 111, 155, 142, 80},
    {160, 240, 60, 0, 0, 127},
    {0, 0, 120, 127, 127, 127},
    {220, 15, 230, 245, 243, 244},
};

std::string Text(HWND dlg, int id) {
  char buffer[256] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

using Keys = std::vector<std::tuple<uint32_t, uint32_t, int>>;

// Copies the keys into tuples that compare as a whole. The list's lock is held for the copy
// because GetPoints returns a bare pointer that is read element by element; an empty list gives
// null and a count of 0, so the loop does not run.
Keys KeysOf(I_CtrlPointMgr& m) {
  std::lock_guard<std::recursive_mutex> lock(m.GetLock());
  int n = 0;
  const tagCtrlPoint* p = m.GetPoints(&n);
  Keys out;
  for (int i = 0; i < n; ++i) out.emplace_back(p[i].position, p[i].color, p[i].ramp);
  return out;
}

// A parent that counts the band's two notifications.
class Host : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == LMT_MSG_COLOR_KEY_CURRENT) ++current;
    if (message == LMT_MSG_COLOR_KEYS_CHANGED) ++changed;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int current = 0, changed = 0;
};

// ---- key list --------------------------------------------------------------------------------------
TEST(CtrlPointMgr, StartsEmptyInsertsBeforeAnIndexAndStartsAgainAfterTheLastRemoval) {
  C_CtrlPointMgr m;
  // The count starts at 5 so that the 0 below proves GetPoints writes it even when it returns
  // null.
  int n = 5;
  EXPECT_EQ(m.GetPoints(&n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(m.GetCurrentIndex(), -1);
  EXPECT_EQ(m.AddPoint({10, 1, 0}), 1);
  EXPECT_EQ(m.RemovePoint(0), 1);
  EXPECT_EQ(m.GetPoints(&n), nullptr);
  EXPECT_EQ(n, 0);
  m.AddPoint({20, 2, 1});
  m.AddPoint({30, 3, 0});
  EXPECT_EQ(m.InsertPoint(0, {5, 4, 1}), 1);
  EXPECT_EQ(m.InsertPoint(3, {40, 5, 0}), 1);  // index = count appends
  EXPECT_EQ(KeysOf(m), (Keys{{5, 4, 1}, {20, 2, 1}, {30, 3, 0}, {40, 5, 0}}));
  m.RemovePoint(1);
  EXPECT_EQ(KeysOf(m), (Keys{{5, 4, 1}, {30, 3, 0}, {40, 5, 0}}));
  m.SetCurrentIndex(7);  // unchecked: the band keeps it within the list
  EXPECT_EQ(m.GetCurrentIndex(), 7);
  EXPECT_EQ(m.RemoveAllPoints(), 1);
  EXPECT_EQ(m.GetPoints(&n), nullptr);
}

// ---- histogram -------------------------------------------------------------------------------------
TEST(EnergyHistogram, CountsTheMagnitudesOfExactlyTheSpan) {
  const std::vector<int16_t> s{0, 32767, -32768, 128, -129, 129, 1000, 5000};
  // The span 1 to 5 includes both ends. Sample 0 lies outside it; were it counted, bin 0 would
  // hold 2 and the total would be 6.
  const std::vector<int32_t> bins = LMTMagnitudeHistogram(s.data(), static_cast<int64_t>(s.size()), 1, 5);
  ASSERT_EQ(bins.size(), 255u);
  // 32767 -> 254, -32768 -> |-255| held to 254, 128 -> 0 (0.996), -129 -> 1, 129 -> 1.
  EXPECT_EQ(bins[254], 2);
  EXPECT_EQ(bins[0], 1);
  EXPECT_EQ(bins[1], 2);
  int total = 0;
  for (int b : bins) total += b;
  EXPECT_EQ(total, 5);
  // A span past the buffer is cut at its end.
  const std::vector<int32_t> cut = LMTMagnitudeHistogram(s.data(), static_cast<int64_t>(s.size()), 6, 100);
  // Samples 6 and 7 remain: 1000 * 255 / 32768 = 7.8 falls in bin 7 and 5000 * 255 / 32768 = 38.2
  // or more in bin 38.
  EXPECT_EQ(cut[7] + cut[38], 2);
  // Without a buffer the result still has a bin 0 to read, and it is zero.
  EXPECT_EQ(LMTMagnitudeHistogram(nullptr, 0, 0, 10)[0], 0);
}

class HistogramWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 260, 80, nullptr, nullptr));
  }
  void TearDown() override { parent.DestroyWindow(); }
  CWnd parent;
};

TEST_F(HistogramWndTest, BarsFillTheHeightForTheLargestBinUnderTheTitle) {
  C_HistogramWnd w;
  ASSERT_TRUE(w.Create(0, 0, 255, 80, IDC_COLOR_HISTOGRAM_WND, &parent));
  EXPECT_EQ(w.GetDlgCtrlID(), static_cast<int>(IDC_COLOR_HISTOGRAM_WND));
  std::vector<int32_t> bins(51, 0);
  // 51 bins over 255 pixels give bars 5 pixels wide. The pattern peaks at 10 * 40 = 400 for k = 9
  // and 19, so column 46 below lies in the first of the highest bars, which covers 45 to 49.
  for (int k = 0; k < 51; ++k) bins[static_cast<size_t>(k)] = (k % 10 + 1) * (k < 25 ? 40 : 10);
  bins[50] = 1;  // too small against the total: height 0
  w.SetBins(bins.data(), 51);
  w.Invalidate();
  msg::pump_messages();
  const gdi::Surface shot = lmtui::Capture(w.m_hWnd);
  // The largest bins (k = 9 and 19) reach two lines under the 20-pixel title, clear of its descenders.
  int top = 0;
  while (top < 80 && shot.At(46, top) != 0x8000FFu) ++top;
  EXPECT_GE(top, 22);
  EXPECT_LE(top, 23) << "a bin as large as the largest is a bar of the whole height, but for rounding";
  // This is column 52, inside bin 10 with 40 of the largest 400: a low bar, but one that reaches
  // the bottom line.
  EXPECT_EQ(shot.At(46 + 10 * 5 - 45 + 1, 79), 0x8000FFu);
  // The title stands in the middle of the window.
  const RECT title = shot.Crop(RECT{0, 0, 255, 20}).BoundsOf(0x000000);
  ASSERT_GT(title.right, 0);
  EXPECT_LE(std::abs(title.left - (255 - title.right)), 2);
  lmtui::ExpectGolden(shot, "energy_histogram");
  // One non-zero bin: one full-height bar.
  std::vector<int32_t> one(5, 0);
  // Five bins are 51 pixels wide each, so bin 2 covers 102 to 152 with 127 in its middle, while
  // column 10 belongs to the empty bin 0.
  one[2] = 7;
  w.SetBins(one.data(), 5);
  w.Invalidate();
  msg::pump_messages();
  const gdi::Surface single = lmtui::Capture(w.m_hWnd);
  EXPECT_EQ(single.At(127, 40), 0x8000FFu);
  EXPECT_EQ(single.At(127, 22), 0x8000FFu);
  EXPECT_NE(single.At(127, 21), 0x8000FFu);
  EXPECT_NE(single.At(10, 79), 0x8000FFu);
  lmtui::ExpectGolden(single, "energy_histogram_one_bin");
  w.SetBins(nullptr, 0);
  EXPECT_TRUE(w.GetBins().empty());
  w.DestroyWindow();
}

// ---- key band --------------------------------------------------------------------------------------
// A band 201 pixels wide over 0..1000 (5 positions a pixel), markers from y 20.
class ColorBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 201, 40, nullptr, nullptr));
    ASSERT_TRUE(bar.Create(CRect(0, 0, 201, 40), &host));
    msg::pump_messages();
  }
  void TearDown() override {
    bar.DestroyWindow();
    host.DestroyWindow();
  }
  void Set(const Keys& keys) {
    std::vector<tagCtrlPoint> p;
    for (auto& [pos, colour, ramp] : keys) p.push_back({pos, colour, ramp});
    bar.SetKeys(p.data(), static_cast<int>(p.size()));
    msg::pump_messages();
  }
  void Click(int x) {
    ui::test::click_at(bar.m_hWnd, POINT{x, 30});
    msg::pump_messages();
  }
  void RightClick(int x) {
    ui::test::right_click_at(bar.m_hWnd, POINT{x, 30});
    msg::pump_messages();
  }
  Host host;
  C_CtrlPointMgr keys;
  // The band is given a pointer to the list, so the list is declared before it and outlives it at
  // destruction.
  C_ColorFlyerBarWnd bar{0, 1000, &keys};
};

TEST_F(ColorBarTest, ResetKeysRunsFromRedToTheSolidLastColour) {
  bar.ResetKeys();
  msg::pump_messages();
  EXPECT_EQ(KeysOf(keys), (Keys{{0, RGB(255, 0, 0), 1}, {1000, RGB(0, 128, 255), 0}}));
  EXPECT_EQ(bar.GetCurrentKey(), 0);
  EXPECT_EQ(keys.GetCurrentIndex(), 0);
  const gdi::Surface shot = lmtui::Capture(bar.m_hWnd);
  // Captured pixels read 0xRRGGBB, the reverse byte order of a COLORREF, so RGB(0, 128, 255)
  // appears as 0x0080FF.
  EXPECT_EQ(shot.At(0, 5), 0xFF0000u);
  EXPECT_EQ(shot.At(200, 5), 0x0080FFu);
  lmtui::ExpectGolden(shot, "color_bar_reset");
}

TEST_F(ColorBarTest, SolidAndMorphingSegmentsAndTheCurrentMarker) {
  // At 5 positions a pixel the keys stand at x = 0, 50, 120 and 180. Key 0 has ramp 0, so its
  // yellow holds unmixed until key 1 at x = 50.
  Set({{0, RGB(255, 255, 0), 0}, {250, RGB(0, 0, 255), 1}, {600, RGB(0, 255, 0), 1}, {900, RGB(255, 0, 255), 1}});
  bar.SelectKey(2);
  bar.Invalidate();
  msg::pump_messages();
  const gdi::Surface shot = lmtui::Capture(bar.m_hWnd);
  EXPECT_EQ(shot.At(20, 5), 0xFFFF00u);  // solid up to key 1
  EXPECT_EQ(shot.At(50, 5), 0x0000FFu);
  EXPECT_EQ(shot.At(120, 24), 0xFFFFFFu);  // the current key's marker is white
  EXPECT_EQ(shot.At(50, 24), 0x808080u);
  lmtui::ExpectGolden(shot, "color_bar_keys");
}

TEST_F(ColorBarTest, AClickInsertsAKeyWithTheAverageColourOrPicksAMarker) {
  Click(100);  // position 500
  // The band starts with the two reset keys, red at 0 and RGB(0, 128, 255) at 1000. Each channel
  // of the new key is half their sum, cut to an integer: 255 / 2 = 127, 128 / 2 = 64, 255 / 2 =
  // 127.
  EXPECT_EQ(KeysOf(keys), (Keys{{0, RGB(255, 0, 0), 1}, {500, RGB(127, 64, 127), 1}, {1000, RGB(0, 128, 255), 0}}));
  EXPECT_EQ(bar.GetCurrentKey(), 1);
  EXPECT_EQ(keys.GetCurrentIndex(), 1);
  EXPECT_EQ(host.current, 1);
  EXPECT_EQ(host.changed, 2);  // the click, then the release
  Click(7);  // within 7 pixels of key 0: picked, nothing inserted
  EXPECT_EQ(KeysOf(keys).size(), 3u);
  EXPECT_EQ(bar.GetCurrentKey(), 0);
  Click(10);  // 2 pixels past the reach of key 0
  EXPECT_EQ(KeysOf(keys).size(), 4u);
  EXPECT_EQ(std::get<0>(KeysOf(keys)[1]), 50u);
  // Above the marker area nothing happens.
  ui::test::click_at(bar.m_hWnd, POINT{150, 5});
  EXPECT_EQ(KeysOf(keys).size(), 4u);
}

TEST_F(ColorBarTest, OverlappingMarkersGiveTheLaterKey) {
  Set({{0, RGB(255, 0, 0), 1}, {500, RGB(0, 255, 0), 1}, {530, RGB(0, 0, 255), 1}, {1000, 0, 0}});
  // The markers of the keys at 500 and 530 stand at x = 100 and 106, and 103 is within 7 pixels of
  // both, so the later key wins. 98 is 8 pixels from 106 and reaches only key 1; 114 is 8 pixels
  // past 106 and hits nothing.
  Click(103);
  EXPECT_EQ(bar.GetCurrentKey(), 2);
  EXPECT_EQ(bar.HitTest(98), 1);
  EXPECT_EQ(bar.HitTest(114), -1);
}

TEST_F(ColorBarTest, AKeyInsertedAfterTheLastKeyTakesTheLastKeysColour) {
  Set({{0, RGB(255, 0, 0), 1}, {800, RGB(0, 0, 200), 0}});
  Click(180);  // position 900: no following key to average with
  // The key at 800 stops being the last one but keeps its ramp of 0; the new key copies its colour
  // and gets ramp 1.
  EXPECT_EQ(KeysOf(keys), (Keys{{0, RGB(255, 0, 0), 1}, {800, RGB(0, 0, 200), 0}, {900, RGB(0, 0, 200), 1}}));
  EXPECT_EQ(bar.GetCurrentKey(), 2);
}

TEST_F(ColorBarTest, DraggingPastANeighbourSwapsAndTheFirstKeyNeverMoves) {
  // The colours 1 to 4 serve as name tags, so the checks can tell which key ended up where.
  Set({{0, 1, 1}, {500, 2, 1}, {700, 3, 1}, {1000, 4, 0}});
  // The key at 700 (x = 140) is pulled to x = 60, position 300. On its way it passes the key at
  // 500, so it changes from index 2 to 1 and the current index has to follow.
  ui::test::drag(bar.m_hWnd, POINT{140, 30}, POINT{60, 30});
  msg::pump_messages();
  EXPECT_EQ(KeysOf(keys), (Keys{{0, 1, 1}, {300, 3, 1}, {500, 2, 1}, {1000, 4, 0}}));
  EXPECT_EQ(bar.GetCurrentKey(), 1);
  EXPECT_EQ(keys.GetCurrentIndex(), 1);
  // Past the range end the key stops at the end after swapping with the last key.
  ui::test::drag(bar.m_hWnd, POINT{100, 30}, POINT{260, 30});
  msg::pump_messages();
  // x = 260 would be position 1300, beyond the band's 1000. Colour 2 in the last place shows that
  // the dragged key, not the old last one, stands there.
  EXPECT_EQ(std::get<0>(KeysOf(keys)[3]), 1000u);
  EXPECT_EQ(std::get<1>(KeysOf(keys)[3]), 2u);
  ui::test::drag(bar.m_hWnd, POINT{0, 30}, POINT{90, 30});
  msg::pump_messages();
  EXPECT_EQ(std::get<0>(KeysOf(keys)[0]), 0u);
}

TEST_F(ColorBarTest, RemovalKeepsTheSelectionOnTheSameKeyOrTheOneBefore) {
  struct Case {
    int current, removeAt, expectedCurrent;
  };
  // The keys stand at x = 0, 40, 100, 160 and 200. With key 2 current, removing key 1 shifts it
  // down to index 1, removing key 2 itself falls back to key 1, and removing key 3 leaves it
  // alone. The last case aims at key 0, which stays.
  const Case cases[] = {{2, 40, 1}, {2, 100, 1}, {2, 160, 2}, {1, 0, 1}};
  for (const Case& c : cases) {
    Set({{0, 1, 1}, {200, 2, 1}, {500, 3, 1}, {800, 4, 1}, {1000, 5, 0}});
    bar.SelectKey(c.current);
    const size_t before = KeysOf(keys).size();
    RightClick(c.removeAt);
    EXPECT_EQ(bar.GetCurrentKey(), c.expectedCurrent) << c.removeAt;
    EXPECT_EQ(keys.GetCurrentIndex(), c.expectedCurrent) << c.removeAt;
    EXPECT_EQ(KeysOf(keys).size(), c.removeAt == 0 ? before : before - 1) << c.removeAt;
  }
}

TEST_F(ColorBarTest, PositionAveragingRespacesAndStopsDragging) {
  Set({{0, 1, 1}, {100, 2, 1}, {150, 3, 1}, {1000, 4, 0}});
  bar.SetPositionAveraging(1);
  // Three gaps share the range by integer division, 1000 / 3 = 333, so the last key lands on 999
  // and not on the range end.
  EXPECT_EQ(KeysOf(keys), (Keys{{0, 1, 1}, {333, 2, 1}, {666, 3, 1}, {999, 4, 0}}));
  // x = 67 grabs the key at 333, and the drag leaves it there: under averaging its place comes
  // from its index alone.
  ui::test::drag(bar.m_hWnd, POINT{67, 30}, POINT{20, 30});
  msg::pump_messages();
  EXPECT_EQ(std::get<0>(KeysOf(keys)[1]), 333u);
  Click(30);  // an insertion respaces: five keys, step 250
  // 1000 / 4 = 250 divides evenly, so the last key is back on 1000 and index 2 is at 500.
  EXPECT_EQ(std::get<0>(KeysOf(keys)[4]), 1000u);
  EXPECT_EQ(std::get<0>(KeysOf(keys)[2]), 500u);
  // Down to one key: it stays at the range start.
  Set({{0, 1, 1}, {1000, 4, 0}});
  // Two keys leave one gap of 1000, so the second is at x = 200, where the right click removes it.
  bar.SetPositionAveraging(1);
  RightClick(200);
  EXPECT_EQ(KeysOf(keys), (Keys{{0, 1, 1}}));
  EXPECT_EQ(bar.GetCurrentKey(), 0);
  // A single key has no gap to share the range over; the call must leave it at 0.
  bar.SetPositionAveraging(1);
  EXPECT_EQ(KeysOf(keys), (Keys{{0, 1, 1}}));
  RightClick(0);  // the last key cannot go
  EXPECT_EQ(KeysOf(keys).size(), 1u);
}

TEST_F(ColorBarTest, CurrentKeyColourAndMorphAndSetToAll) {
  bar.SetCurrentKeyColor(RGB(1, 2, 3));
  bar.SetCurrentKeyMorph(0);
  EXPECT_EQ(bar.GetCurrentKeyColor(), RGB(1, 2, 3));
  EXPECT_EQ(bar.GetCurrentKeyMorph(), 0);
  bar.SetAllMorph(1);
  EXPECT_EQ(KeysOf(keys), (Keys{{0, RGB(1, 2, 3), 1}, {1000, RGB(0, 128, 255), 1}}));
  bar.SelectKey(5);  // out of the list: unchanged
  EXPECT_EQ(bar.GetCurrentKey(), 0);
  bar.SetKeys(nullptr, 0);
  EXPECT_TRUE(KeysOf(keys).empty());
  EXPECT_EQ(bar.GetCurrentKeyColor(), 0u);
}

// ---- HSL -------------------------------------------------------------------------------------------
TEST(ColorPicker, HslAgreesWithColorsys) {
  for (const auto& row : kRgbToHsl) {
    BYTE h = 0, s = 0, l = 0;
    LMTRgbToHsl(RGB(row[0], row[1], row[2]), &h, &s, &l);
    EXPECT_EQ(h, row[3]) << row[0] << "," << row[1] << "," << row[2];
    EXPECT_EQ(s, row[4]) << row[0] << "," << row[1] << "," << row[2];
    EXPECT_EQ(l, row[5]) << row[0] << "," << row[1] << "," << row[2];
  }
  // There and back: the 240 scale keeps each byte within a few steps.
  for (const auto& row : kRgbToHsl) {
    // For example, hue 40 at full saturation returns 254, 255, 0 for the yellow 255, 255, 0, as
    // the second table shows.
    const COLORREF back = LMTHslToRgb(row[3], row[4], row[5]);
    EXPECT_NEAR(GetRValue(back), row[0], 3) << row[0] << "," << row[1] << "," << row[2];
    EXPECT_NEAR(GetGValue(back), row[1], 3) << row[0] << "," << row[1] << "," << row[2];
    EXPECT_NEAR(GetBValue(back), row[2], 3) << row[0] << "," << row[1] << "," << row[2];
  }
  // Here the match is exact, so the conversion has to truncate: grey at luminosity 120 is 127.5
  // and gives 127.
  for (const auto& row : kHslToRgb) {
    const COLORREF c = LMTHslToRgb(row[0], row[1], row[2]);
    EXPECT_EQ(GetRValue(c), row[3]) << row[0] << "," << row[1] << "," << row[2];
    EXPECT_EQ(GetGValue(c), row[4]) << row[0] << "," << row[1] << "," << row[2];
    EXPECT_EQ(GetBValue(c), row[5]) << row[0] << "," << row[1] << "," << row[2];
  }
}

TEST(ColorPicker, ClicksSetHueSaturationAndLuminosityAndMarkersTellTheParent) {
  Host host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 240, 160, nullptr, nullptr));
  C_CtrlPointMgr keys;
  // Red has hue 0 and blue hue 160, which places their markers apart on the spectrum. Key 0 is
  // made current so that the marker click further down causes a visible change.
  keys.AddPoint({0, RGB(255, 0, 0), 1});
  keys.AddPoint({10, RGB(0, 0, 255), 0});
  keys.SetCurrentIndex(0);
  CXColorSpectrumCtrl c;
  c.SetKeyList(&keys);
  ASSERT_TRUE(c.Create(nullptr, WS_VISIBLE, CRect(0, 0, 240, 160), &host, IDC_COLOR_SPECTRUM, RGB(0, 255, 0)));
  msg::pump_messages();
  BYTE h = 0, s = 0, l = 0;
  c.GetHSL(&h, &s, &l);
  EXPECT_EQ(h, 80);
  EXPECT_EQ(l, 120);
  const RECT sp = c.GetSpectrumRect();
  ui::test::click_at(c.m_hWnd, POINT{sp.right - 1, 60});
  c.GetHSL(&h, &s, &l);
  EXPECT_EQ(h, 239);  // the right edge never gives 240
  const RECT bar = c.GetLuminosityRect();
  ui::test::click_at(c.m_hWnd, POINT{(bar.left + bar.right) / 2, 11});
  c.GetHSL(&h, &s, &l);
  EXPECT_EQ(l, 240);
  // The luminosity keys while the bar has the focus: 5 a step, 1 with Ctrl, 10 with Shift, the ends.
  c.SetHSL(100, 200, 100);
  struct Key {
    UINT vk;
    bool shift, ctrl;
    int luminosity;
  };
  // Each row starts from the result of the one before: 100 + 5, - 1, + 10, then the two ends. Page
  // Up from 0 reaches 240 in one press.
  const Key keysPressed[] = {{VK_UP, false, false, 105}, {VK_DOWN, false, true, 104}, {VK_UP, true, false, 114},
                             {VK_HOME, false, false, 240}, {VK_END, false, false, 0}, {VK_PRIOR, false, false, 240}};
  for (const Key& k : keysPressed) {
    c.SetFocus();
    ui::test::key(k.vk, k.shift, k.ctrl);
    msg::pump_messages();
    c.GetHSL(&h, &s, &l);
    EXPECT_EQ(l, k.luminosity) << k.vk;
  }
  // Beside the markers and outside the bar only the focus changes.
  c.SetHSL(100, 200, 100);
  ui::test::click_at(c.m_hWnd, POINT{sp.right + 2, 3});
  c.GetHSL(&h, &s, &l);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(s, 200);
  EXPECT_EQ(l, 100);
  // A marker makes its key current and tells the parent.
  ui::test::click_at(c.m_hWnd, POINT{sp.left + 160 * (sp.right - sp.left - 1) / 239, sp.top});
  // The click was aimed at hue 160, scaled from 0..239 to the spectrum's width, which is where the
  // blue key's marker stands.
  EXPECT_EQ(keys.GetCurrentIndex(), 1);
  c.SetColor(RGB(0, 255, 0));
  msg::pump_messages();
  lmtui::ExpectGolden(lmtui::Capture(c.m_hWnd), "color_picker");
  c.DestroyWindow();
  host.DestroyWindow();
}

// ---- dialog ----------------------------------------------------------------------------------------
std::vector<int16_t> Wave(int n) {
  // A sine whose amplitude climbs from 0 towards 20000 and drops back every 2000 samples, so the
  // sound holds both quiet and loud stretches; the peak stays inside int16_t.
  std::vector<int16_t> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    s[static_cast<size_t>(i)] = static_cast<int16_t>(20000.0 * std::sin(i / 40.0) * (i % 2000) / 2000.0);
  return s;
}

TEST(ColorWalk, KeysOnlyAtTheStartTheTurningPointsAndTheEnd) {
  C_ColorFlyerCtrlCurveDlg d("", 0, 100000, 0, 1, 2);
  d.m_nSampleRate = 8000;
  d.m_random.Seed(12345);
  const std::vector<tagCtrlPoint> keys = d.RandomWalk(99);  // speed "100"
  ASSERT_GT(keys.size(), 4u);
  EXPECT_EQ(keys.front().position, 0u);
  EXPECT_EQ(keys.front().ramp, 1);
  EXPECT_EQ(keys.back().position, 100000u);
  EXPECT_EQ(keys.back().ramp, 0);
  // At most 0.031875 per sample: a channel needs 8000 samples between its two ends.
  uint32_t lastTurn[3] = {0, 0, 0};
  int lastEnd[3] = {-1, -1, -1};
  // The first and last keys are left out: they stand at the range ends, whether or not a channel
  // turns there.
  for (size_t k = 1; k + 1 < keys.size(); ++k) {
    EXPECT_LT(keys[k - 1].position, keys[k].position);
    EXPECT_EQ(keys[k].ramp, 1);
    bool turning = false;
    for (int c = 0; c < 3; ++c) {
      const int v = ColorChannel(keys[k].color, c);
      if (v != 0 && v != 255) continue;
      turning = true;
      // Only a change from 0 to 255 or back is timed; -1 means the channel has not touched an end
      // yet. 255 / 8000 = 0.031875, so a full crossing takes at least one second at this rate,
      // with one sample allowed for rounding.
      if (lastEnd[c] >= 0 && lastEnd[c] != v) { EXPECT_GE(keys[k].position - lastTurn[c], 7999u); }
      lastEnd[c] = v;
      lastTurn[c] = keys[k].position;
    }
    // A key between the ends is there because a channel has reached 0 or 255; one without such a
    // channel would be superfluous.
    EXPECT_TRUE(turning) << k;
  }
  // The same seed gives the same walk.
  d.m_random.Seed(12345);
  EXPECT_EQ(d.RandomWalk(99).size(), keys.size());
}

TEST(ColorWalk, OneSampleGivesTwoKeysAndNoRateGivesNone) {
  C_ColorFlyerCtrlCurveDlg d("", 100, 101, 0, 1, 2);
  d.m_random.Seed(7);
  const std::vector<tagCtrlPoint> keys = d.RandomWalk(49);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].position, 100u);
  EXPECT_EQ(keys[1].position, 101u);
  EXPECT_EQ(keys[1].ramp, 0);
  d.m_nSampleRate = 0;
  EXPECT_TRUE(d.RandomWalk(49).empty());
}

class ColorDialogTest : public ::testing::Test {
 protected:
  INT_PTR Run(CDialog& d, const std::function<int(HWND)>& act) {
    // The answer is set up before DoModal, which does not return until the dialog closes. act then
    // runs while the dialog is open and gets its handle; the button id it returns is pressed to
    // end the dialog, and 0 presses nothing.
    uihost::answer_dialog([&](HWND h) {
      msg::pump_messages();
      const int button = act(h);
      if (button) ui::test::press(h, button);
      return 0;
    });
    return d.DoModal();
  }
  uihost::ScopedScript m_script;
  std::vector<int16_t> m_samples = Wave(8000);
};

TEST_F(ColorDialogTest, FlyerModeMapsChannelsTakesTheTypedColourAndReturnsKeysAndPins) {
  C_ColorFlyerCtrlCurveDlg d("sound.wav", 0, 7999, 2, 5, 9);
  d.m_nEndPos = 7999;
  d.m_nHighestPos = 7999;
  d.SetSamples(m_samples.data(), static_cast<int64_t>(m_samples.size()));
  int red = 0, green = 0, blue = 0;
  const INT_PTR r = Run(d, [&](HWND h) {
    // Pins count from 0 inside and from 1 on the labels: pins 2 and 9 read 03 and 10.
    EXPECT_EQ(Text(h, IDC_COLOR_PIN_LABEL1), "03");
    EXPECT_EQ(Text(h, IDC_COLOR_PIN_LABEL1 + 2), "10");
    EXPECT_EQ(Text(h, IDC_COLOR_START_UNIT), "Samples");
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_COLOR_SPEED, CB_GETCURSEL, 0, 0), 49);
    EXPECT_EQ(Text(h, CColorDialog::kRedEdit), "255");
    lmtui::ExpectGolden(lmtui::Capture(h), "color_flyer_dlg");
    ui::test::press(h, IDC_COLOR_RED_PIN1 + 1);  // red on the second pin: green moves to the first
    d.GetRGBPins(&red, &green, &blue);
    // Red was on pin 2 and takes pin 5 from green, which gets pin 2 in exchange; blue keeps 9.
    EXPECT_EQ(red, 5);
    EXPECT_EQ(green, 2);
    EXPECT_EQ(blue, 9);
    // Green cannot take the second pin, which red holds, nor blue the first, which green holds.
    // Red itself may take a pin in use, as the press above did.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_COLOR_GREEN_PIN1 + 1)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_COLOR_BLUE_PIN1 + 2)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_COLOR_BLUE_PIN1)));
    // The spectrum's focus change for a key that does not exist fails and changes nothing.
    EXPECT_NE(::SendMessage(h, WM_XCOLORPICKER_FOCUSCHANGE, 7, IDC_COLOR_SPECTRUM), 0);
    EXPECT_EQ(::SendMessage(h, WM_XCOLORPICKER_FOCUSCHANGE, 1, IDC_COLOR_SPECTRUM), 0);
    EXPECT_EQ(d.m_wndBar.GetCurrentKey(), 1);
    ::SendMessage(h, LMT_MSG_COLOR_KEY_CURRENT, 0, 0);  // as the band tells it
    // Key 1 is the last reset key with ramp 0, so the morphing box is clear.
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_COLOR_MORPHING), static_cast<UINT>(BST_UNCHECKED));
    ui::test::retype(::GetDlgItem(h, CColorDialog::kRedEdit), "0");
    ui::test::retype(::GetDlgItem(h, CColorDialog::kGreenEdit), "200");
    ui::test::retype(::GetDlgItem(h, CColorDialog::kBlueEdit), "10");
    EXPECT_EQ(d.m_wndBar.GetCurrentKeyColor(), RGB(0, 200, 10));
    ui::test::press(h, IDC_COLOR_MORPHING);
    EXPECT_EQ(d.m_wndBar.GetCurrentKeyMorph(), 1);
    return IDOK;
  });
  EXPECT_EQ(r, IDOK);
  // The dialog has closed by now; keys and pins are read from the object, which keeps them after
  // OK.
  EXPECT_EQ(KeysOf(d.m_keys), (Keys{{0, RGB(255, 0, 0), 1}, {7999, RGB(0, 200, 10), 1}}));
  d.GetRGBPins(&red, &green, &blue);
  EXPECT_EQ(red, 5);
  EXPECT_EQ(green, 2);
  EXPECT_EQ(blue, 9);
}

TEST_F(ColorDialogTest, EnvelopeModeShowsTheHistogramOfTheSpanAndAPercentRuler) {
  C_ColorFlyerCtrlCurveDlg d("", 1000, 2999, 0, 1, 2);
  d.SetMode(1);
  d.m_nStartPos = 1000;
  d.m_nEndPos = 2999;
  d.m_nHighestPos = 7999;
  d.SetSamples(m_samples.data(), static_cast<int64_t>(m_samples.size()));
  const INT_PTR r = Run(d, [&](HWND h) {
    int total = 0;
    for (int b : d.m_wndHistogram.GetBins()) total += b;
    EXPECT_EQ(total, 2000);
    EXPECT_EQ(d.m_wndRuler.m_bPercent, 1);
    EXPECT_EQ(d.m_wndRuler.m_nMax, 100);
    ui::test::press(h, IDC_COLOR_GENERATE);
    // The walk is not seeded here, so only its first and last key are certain.
    EXPECT_GE(KeysOf(d.m_keys).size(), 2u);
    ui::test::press(h, IDC_COLOR_RESET);
    // Reset places its keys at the span's ends, not at the ends of the whole sound, 0 and 7999.
    EXPECT_EQ(KeysOf(d.m_keys), (Keys{{1000, RGB(255, 0, 0), 1}, {2999, RGB(0, 128, 255), 0}}));
    msg::pump_messages();
    lmtui::ExpectGolden(lmtui::Capture(h), "color_envelop_dlg");
    // A start after the end keeps the dialog open with the range box.
    ui::test::retype(::GetDlgItem(h, IDC_CURVE_START), "3000");
    // The box must have its answer before OK is pressed, because the press does not return until
    // the box is closed.
    uihost::answer_message_box(IDOK);
    ui::test::press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h));
    const auto shown = uihost::records();
    EXPECT_EQ(shown.back().caption, "Check Value Range");
    EXPECT_NE(shown.back().text.find("End Position must be larger than Start Position"), std::string::npos);
    return IDCANCEL;
  });
  EXPECT_EQ(r, IDCANCEL);
}

}  // namespace

namespace {

TEST(ColorPicker, TheTooltipNamesTheColourUnderTheMouseInItsFormat) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 240, 160, nullptr, nullptr));
  CXColorSpectrumCtrl none;
  ASSERT_TRUE(none.Create(nullptr, WS_VISIBLE, CRect(0, 0, 240, 160), &host, 1, RGB(0, 255, 0), 0));
  EXPECT_EQ(none.GetTooltip(), nullptr);
  none.DestroyWindow();
  struct Case {
    int format;
    const char* text;
  };
  // Full luminosity at the top of the bar: white whatever the hue.
  const Case cases[] = {{1, "RGB(255,255,255)"}, {2, "#FFFFFF"}, {3, "FFFFFF"}, {4, "HSL(0,0,240)"}};
  for (const Case& c : cases) {
    CXColorSpectrumCtrl s;
    ASSERT_TRUE(s.Create(nullptr, WS_VISIBLE, CRect(0, 0, 240, 160), &host, 1, RGB(0, 255, 0), c.format));
    msg::pump_messages();
    EXPECT_NE(s.GetTooltip(), nullptr);
    const RECT bar = s.GetLuminosityRect();
    // White has neither hue nor saturation, so the HSL text reads 0,0,240 although the picker was
    // set to a green of hue 80.
    EXPECT_EQ(s.TooltipText(POINT{bar.left + 2, bar.top}), c.text);
    EXPECT_EQ(s.TooltipText(POINT{bar.left - 3, 2}), "");
    s.DestroyWindow();
  }
  CXColorSpectrumCtrl rgb;
  ASSERT_TRUE(rgb.Create(nullptr, WS_VISIBLE, CRect(0, 0, 240, 160), &host, 1, RGB(0, 255, 0), 1));
  msg::pump_messages();
  const RECT sp = rgb.GetSpectrumRect();
  const gdi::Surface shot = lmtui::Capture(rgb.m_hWnd);
  // The expected text is built from the pixel as drawn, so this fails if painting and tooltip work
  // out different colours. The captured pixel has red in bits 16 to 23, hence the shift below.
  const uint32_t p = shot.At(sp.left + 40, sp.top + 20);
  char expected[40];
  std::snprintf(expected, sizeof expected, "RGB(%u,%u,%u)", p >> 16, (p >> 8) & 0xFF, p & 0xFF);
  EXPECT_EQ(rgb.TooltipText(POINT{sp.left + 40, sp.top + 20}), expected);
  rgb.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ColorDialogTest, AClickOnTheBandShowsTheNewKeyInTheEditsAndOnTheWave) {
  C_ColorFlyerCtrlCurveDlg d("", 0, 7999, 0, 1, 2);
  d.m_nEndPos = 7999;
  d.m_nHighestPos = 7999;
  d.SetSamples(m_samples.data(), static_cast<int64_t>(m_samples.size()));
  Run(d, [&](HWND h) {
    EXPECT_EQ(d.m_wndWave.m_nRedX, 0);
    RECT c;
    d.m_wndBar.GetClientRect(&c);
    const int x = c.right / 2;
    // Three pixels above the bottom edge is inside the marker area, and the middle is far from the
    // markers of both end keys, so a key is inserted.
    ui::test::click_at(d.m_wndBar.m_hWnd, POINT{x, c.bottom - 3});
    msg::pump_messages();
    EXPECT_EQ(d.m_wndBar.GetCurrentKey(), 1);
    // The wave window and the band use the same horizontal scale, so the red line stands at the x
    // of the click.
    EXPECT_EQ(d.m_wndWave.m_nRedX, x);
    // The wave window's label names the key's sample and its time at 8000 Hz.
    const int at = d.m_wndWave.m_nRedSample;
    // 8000 samples a second are 8 per millisecond: sample 4000 would read 500 msec.
    EXPECT_EQ(d.m_wndWave.StatusText(), " S: " + std::to_string(at) + ", T: " + std::to_string(at / 8) + " msec");
    EXPECT_EQ(d.m_wndWave.m_bHasData, 1);
    EXPECT_NE(d.m_wndWave.m_pColumns, nullptr);
    // The average of red and RGB(0,128,255), morphing.
    EXPECT_EQ(Text(h, CColorDialog::kRedEdit), "127");
    EXPECT_EQ(Text(h, CColorDialog::kGreenEdit), "64");
    EXPECT_EQ(Text(h, CColorDialog::kBlueEdit), "127");
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_COLOR_MORPHING), static_cast<UINT>(BST_CHECKED));
    ui::test::press(h, IDC_COLOR_AVERAGING);
    // Three keys leave two gaps, 7999 / 2 = 3999, so averaging puts the middle key there.
    EXPECT_EQ(std::get<0>(KeysOf(d.m_keys)[1]), 3999u);
    return IDCANCEL;
  });
}

}  // namespace
