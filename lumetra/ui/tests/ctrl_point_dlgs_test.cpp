// The point editors inside their dialogs: insert, pick, reorder, the fixed ends, removal, the
// triangle's invariant, the frame geometry; the spline, triangle, envelope and gamma dialogs' buttons,
// checks and results, and their captures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumetra/ui/ctrl_point_curve_dlgs.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

using Points = std::vector<std::pair<uint32_t, int>>;

Points Of(const tagLMTCurveCtrlPoint* p, int n) {
  Points out;
  for (int i = 0; p && i < n; ++i) out.emplace_back(p[i].position, p[i].level);
  return out;
}

Points Of(const tagLMTGammaPoint* p, int n) {
  Points out;
  for (int i = 0; p && i < n; ++i) out.emplace_back(p[i].input, p[i].output);
  return out;
}

Points Spline(C_SplineCtrlEditWnd& e) {
  int n = 0;
  const tagLMTCurveCtrlPoint* p = e.GetCtrlPoints(&n);
  return Of(p, n);
}

// The client point an editor maps to a position and level (searched, so the mapping itself decides).
POINT At(C_CtrlPointEditWndBase& e, int position, int level) {
  RECT c;
  e.GetClientRect(&c);
  POINT best{5, 7};
  int bestCost = 1 << 30;
  for (int x = 0; x < c.right; ++x) {
    int p = 0, l = 0;
    e.MapPoint(POINT{x, c.bottom / 2}, &p, &l);
    if (std::abs(p - position) < bestCost) {
      bestCost = std::abs(p - position);
      best.x = x;
    }
  }
  bestCost = 1 << 30;
  for (int y = 0; y < c.bottom; ++y) {
    int p = 0, l = 0;
    e.MapPoint(POINT{best.x, y}, &p, &l);
    if (std::abs(l - level) < bestCost) {
      bestCost = std::abs(l - level);
      best.y = y;
    }
  }
  return best;
}

// The horizontal ruler's client area covers the editor's drawing area (five pixels inside the editor's
// client area on each side, room for a whole point square at either end) and its scale is the editor's: a tick stands over the sample it names.
void ExpectRulerLinedUp(CWnd& editor, C_RulerBaseWnd& ruler, int range) {
  RECT e, r;
  editor.GetClientRect(&e);
  ruler.GetClientRect(&r);
  POINT eo{0, 0}, ro{0, 0};
  editor.ClientToScreen(&eo);
  ruler.ClientToScreen(&ro);
  EXPECT_EQ(ro.x, eo.x + 5);
  EXPECT_EQ(r.right, e.right - 10);
  EXPECT_DOUBLE_EQ(ruler.GetScale(), static_cast<double>(e.right - 11) / range);
}

class PointDialogs : public ::testing::Test {
 protected:
  // Runs the dialog; act works it while it is up and returns the button that ends it.
  INT_PTR RunDialog(CDialog& d, const std::function<int(HWND)>& act) {
    uihost::answer_dialog([&](HWND h) {
      const int button = act(h);
      if (button) ui::test::press(h, button);
      return 0;
    });
    return d.DoModal();
  }
  uihost::ScopedScript m_script;
};

TEST_F(PointDialogs, TheSplineEditorInsertsPicksReordersAndKeepsItsEnds) {
  C_SplineCtrlCurveDlg d(nullptr, 0, 1000, 20, 200, 1);
  d.m_nEndPos = 1000;
  d.m_nHighestPos = 7999;
  ASSERT_EQ(RunDialog(d, [&](HWND h) {
              C_SplineCtrlEditWnd& e = d.m_wndEditor;
              EXPECT_EQ(Spline(e), (Points{{0, 20}, {1000, 200}})) << "a new spline has its two end points";
              ExpectRulerLinedUp(e, d.m_wndHRuler, 1000);
              // A click inserts in order and drags the new point; a click on a point's position picks it.
              ui::test::click_at(e.m_hWnd, At(e, 500, 100));
              ui::test::click_at(e.m_hWnd, At(e, 250, 50));
              const Points three = Spline(e);
              EXPECT_EQ(three.size(), 4u);
              if (three.size() != 4u) return IDCANCEL;
              EXPECT_EQ(three[1].first, 250u);
              EXPECT_EQ(three[2].first, 500u);
              ui::test::click_at(e.m_hWnd, At(e, 500, 150));
              EXPECT_EQ(Spline(e).size(), 4u) << "no second point at one position";
              EXPECT_NEAR(Spline(e)[2].second, 150, 2);
              // Dragging past the neighbour reorders, and onto the range ends stops one sample inside.
              ui::test::drag(e.m_hWnd, At(e, 250, 50), At(e, 750, 60));
              Points moved = Spline(e);
              EXPECT_EQ(moved[1].first, 500u);
              EXPECT_EQ(moved[2].first, 750u);
              ui::test::drag(e.m_hWnd, At(e, 750, 60), POINT{-50, 40});
              EXPECT_EQ(Spline(e)[1].first, 1u);
              ui::test::drag(e.m_hWnd, At(e, 1, Spline(e)[1].second), At(e, 1000, 30));
              EXPECT_EQ(Spline(e)[2].first, 999u);
              // The end points only change level; a right click removes an inner point, never an end.
              ui::test::drag(e.m_hWnd, At(e, 0, 20), At(e, 400, 250));
              EXPECT_EQ(Spline(e).front().first, 0u);
              EXPECT_GT(Spline(e).front().second, 240);
              const POINT endPoint = At(e, 1000, 200);
              ui::test::right_click_at(e.m_hWnd, endPoint);
              EXPECT_EQ(Spline(e).size(), 4u);
              ui::test::right_click_at(e.m_hWnd, At(e, 500, Spline(e)[1].second));
              EXPECT_EQ(Spline(e).size(), 3u);
              ui::test::hover(e.m_hWnd, At(e, 600, 128));
              lmtui::ExpectGolden(lmtui::Capture(h), "spline_curve_dlg");
              // Flat leaves the two end points with their levels.
              ui::test::press(h, IDC_SPLINE_FLAT);
              EXPECT_EQ(Spline(e).size(), 2u);
              EXPECT_EQ(Spline(e).back(), (std::pair<uint32_t, int>{1000, 200}));
              return IDOK;
            }),
            IDOK);
  // The points stay readable after the dialog closed.
  EXPECT_EQ(Spline(d.m_wndEditor).size(), 2u);
}

TEST_F(PointDialogs, PresetPointsAndALockedModeReEditACurve) {
  C_SplineCtrlCurveDlg d(nullptr, 100, 900, 0, 0, 0);
  d.m_presetPoints = {{100, 10}, {400, 220}, {900, 30}};
  d.m_bSplineModeLocked = 1;
  d.m_nStartPos = 100;
  d.m_nEndPos = 900;
  d.m_nHighestPos = 7999;
  ASSERT_EQ(RunDialog(d, [&](HWND h) {
              EXPECT_EQ(Spline(d.m_wndEditor), (Points{{100, 10}, {400, 220}, {900, 30}}));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_SPLINE_MODE)));
              EXPECT_EQ(d.m_wndEditor.GetSplineMode(), 0);
              ui::test::hover(d.m_wndEditor.m_hWnd, POINT{0, 0});
              lmtui::ExpectGolden(lmtui::Capture(h), "polyline_curve_dlg");
              return IDOK;
            }),
            IDOK);
}

TEST_F(PointDialogs, EditorEdgeCases) {
  C_SplineCtrlCurveDlg d(nullptr, 0, 255, 0, 255, 1);
  RunDialog(d, [&](HWND) {
    C_SplineCtrlEditWnd& e = d.m_wndEditor;
    e.RemoveInnerPoints();
    EXPECT_EQ(Spline(e).size(), 2u) << "nothing inner to remove";
    const tagLMTCurveCtrlPoint one[1] = {{5, 5}};
    e.SetCtrlPoints(1, one);
    int n = 7;
    EXPECT_EQ(e.GetCtrlPoints(&n), nullptr);
    EXPECT_EQ(n, 0);
    // The frame: even and odd heights.
    const auto even = e.GetFrame(107, 50), odd = e.GetFrame(107, 51);
    EXPECT_EQ(even.y0, 42);
    EXPECT_EQ(even.h, 35);
    EXPECT_EQ(odd.y0, 44);
    EXPECT_EQ(odd.h, 35);
    EXPECT_DOUBLE_EQ(even.sx, 96.0 / 255);  // 107 columns less the insets and the last column
    return IDCANCEL;
  });
}

TEST_F(PointDialogs, TheTriangleKeepsItsBasesBelowItsPeakAndReturnsTheEditedPoints) {
  C_TriangleCtrlCurveDlg d(nullptr, 0, 1000, 500, 50, 200);
  d.m_nFreqInteger = 3;
  d.m_nStartPos = 0;
  d.m_nEndPos = 1000;
  d.m_nHighestPos = 7999;
  ASSERT_EQ(RunDialog(d, [&](HWND h) {
              C_TriangleCtrlEditWnd& e = d.m_wndEditor;
              auto points = [&] {
                int n = 0;
                const tagLMTCurveCtrlPoint* p = e.GetTrianglePoints(&n);
                return Of(p, n);
              };
              EXPECT_EQ(points(), (Points{{0, 50}, {500, 200}, {1000, 50}}));
              ExpectRulerLinedUp(e, d.m_wndHRuler, 1000);
              ui::test::hover(e.m_hWnd, At(e, 750, 100));
              lmtui::ExpectGolden(lmtui::Capture(h), "triangle_curve_dlg");
              ui::test::drag(e.m_hWnd, At(e, 0, 50), At(e, 0, 255));
              EXPECT_EQ(points(), (Points{{0, 199}, {500, 200}, {1000, 199}}));
              ui::test::drag(e.m_hWnd, At(e, 1000, 199), At(e, 1000, 50));
              ui::test::drag(e.m_hWnd, At(e, 500, 200), At(e, 1000, 0));
              EXPECT_EQ(points(), (Points{{0, 50}, {999, 51}, {1000, 50}}));
              ui::test::drag(e.m_hWnd, At(e, 999, 51), At(e, 300, 180));
              return IDOK;
            }),
            IDOK);
  EXPECT_EQ(d.m_nBaseLevel, 50);
  EXPECT_NEAR(d.m_nPeakPosition, 300, 5);
  EXPECT_NEAR(d.m_nPeakLevel, 180, 4);
}

TEST_F(PointDialogs, TheTriangleChecksTheFrequencyAndThePositions) {
  C_TriangleCtrlCurveDlg d(nullptr, 0, 1000, 500, 50, 200);
  d.m_nFreqInteger = 0;
  d.m_nFreqFraction = 0;
  d.m_nStartPos = 10;
  d.m_nEndPos = 10;
  d.m_nHighestPos = 100;
  EXPECT_EQ(d.CollectErrors(),
            "Frequency value out of range (0.01 ~ 100.00)\nEnd Position must be larger than Start Position\n");
}

TEST_F(PointDialogs, TheEnvelopeStartsWithTheIdentityGammaAndLimitsTheGroupSize) {
  C_EnvelopeCtrlCurveDlg d;
  d.m_nGroupSize = 256;
  d.m_nStartPos = 0;
  d.m_nEndPos = 100;
  d.m_nHighestPos = 7999;
  ASSERT_EQ(RunDialog(d, [&](HWND h) {
              int n = 0;
              const tagLMTGammaPoint* gamma = d.GetGammaPoints(&n);
              EXPECT_EQ(Of(gamma, n), (Points{{0, 0}, {255, 255}}));
              ui::test::hover(d.m_wndGamma.m_hWnd, POINT{0, 0});
              lmtui::ExpectGolden(lmtui::Capture(h), "envelope_curve_dlg");
              return IDOK;
            }),
            IDOK);
  for (uint32_t size : {63u, 2049u}) {
    d.m_nGroupSize = size;
    EXPECT_EQ(d.CollectErrors(), "Sample Per Group Value out of range (64,2048)\n") << size;
  }
  for (uint32_t size : {64u, 2048u}) {
    d.m_nGroupSize = size;
    EXPECT_EQ(d.CollectErrors(), "") << size;
  }
  // Gamma points set before the dialog runs are the editor's points when it opens.
  C_EnvelopeCtrlCurveDlg e;
  e.m_nGroupSize = 256;
  e.m_nEndPos = 10;
  e.m_nHighestPos = 100;
  const tagLMTGammaPoint gamma[3] = {{0, 0}, {128, 30}, {255, 255}};
  e.SetGammaPoints(3, gamma);
  RunDialog(e, [&](HWND) {
    int n = 0;
    const tagLMTCurveCtrlPoint* points = e.m_wndGamma.GetCtrlPoints(&n);
    EXPECT_EQ(Of(points, n), (Points{{0, 0}, {128, 30}, {255, 255}}));
    return IDOK;
  });
}

TEST_F(PointDialogs, GammaNormalAndInvert) {
  C_GammaCurveDlg d(nullptr, 0, 255, 0, 255, 1);
  d.m_presetPoints = {{0, 10}, {100, 60}, {200, 90}, {255, 250}};
  ASSERT_EQ(RunDialog(d, [&](HWND h) {
              const Points before = Spline(d.m_wndEditor);
              ExpectRulerLinedUp(d.m_wndEditor, d.m_wndHRuler, 255);
              ui::test::press(h, IDC_GAMMA_INVERT);
              EXPECT_EQ(Spline(d.m_wndEditor), (Points{{0, 245}, {100, 195}, {200, 165}, {255, 5}}));
              ui::test::press(h, IDC_GAMMA_INVERT);
              EXPECT_EQ(Spline(d.m_wndEditor), before);
              ui::test::hover(d.m_wndEditor.m_hWnd, POINT{0, 0});
              lmtui::ExpectGolden(lmtui::Capture(h), "gamma_curve_dlg");
              ui::test::press(h, IDC_GAMMA_NORMAL);
              EXPECT_EQ(Spline(d.m_wndEditor), (Points{{0, 0}, {255, 255}}));
              return IDOK;
            }),
            IDOK);
}

}  // namespace
