// The plot area, the value-to-row mappings and the strip's label places the time-line windows share.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lumetra/ui/time_line_common.h"

namespace {

TEST(TimeLineCommon, PlotAreaLeavesSevenRowsAtTheBottomAndAnEvenHeight) {
  struct Case {
    const char* name;
    RECT client;
    RECT plot;
  };
  const Case cases[] = {
      {"even height", {0, 0, 100, 60}, {0, 7, 100, 53}},
      {"odd height", {0, 0, 100, 61}, {0, 8, 100, 54}},
      {"offset client", {5, 10, 50, 41}, {5, 18, 50, 34}},
  };
  for (const Case& c : cases) {
    const RECT p = LMTGetPlotRect(c.client);
    EXPECT_EQ(p.left, c.plot.left) << c.name;
    EXPECT_EQ(p.top, c.plot.top) << c.name;
    EXPECT_EQ(p.right, c.plot.right) << c.name;
    EXPECT_EQ(p.bottom, c.plot.bottom) << c.name;
    EXPECT_EQ((p.bottom - p.top) % 2, 0) << c.name;
  }
}

TEST(TimeLineCommon, LevelsAndSamplesMapOntoThePlotRows) {
  const RECT plot{0, 7, 100, 53};  // 46 rows
  EXPECT_EQ(LMTLevelToRow(plot, 255), 7);
  EXPECT_EQ(LMTLevelToRow(plot, 0), 52);
  EXPECT_EQ(LMTLevelToRow(plot, 128), 52 - static_cast<int>(45 * 128 / 255.0 + 0.5));
  EXPECT_EQ(LMTSampleToRow(plot, 32767), 7);
  EXPECT_EQ(LMTSampleToRow(plot, -32768), 52);
  EXPECT_EQ(LMTSampleToRow(plot, 0), 52 - static_cast<int>(45 * 32768 / 65535.0 + 0.5));
  // A plot one row high puts every level on its last row.
  const RECT one{0, 7, 10, 8};
  for (int v : {0, 100, 255}) EXPECT_EQ(LMTLevelToRow(one, v), 7);
}

TEST(TimeLineCommon, PinPaletteRepeatsEveryEightPins) {
  EXPECT_EQ(LMTPinColor(0), RGB(64, 64, 64));
  EXPECT_EQ(LMTPinColor(3), RGB(0, 0, 128));
  EXPECT_EQ(LMTPinColor(7), RGB(0, 0, 0));
  EXPECT_EQ(LMTPinColor(9), LMTPinColor(1));
  EXPECT_EQ(LMTPinColor(31), LMTPinColor(7));
}

// Markers and labels as the strip makes them: an event marker spans x - 3 .. x + 3 with its label 5 pixels
// off either side; a region's start pennant spans x .. x + 6, its end pennant x - 6 .. x.
struct Strip {
  std::vector<std::pair<int, int>> markers;
  std::vector<S_LMTStripLabel> labels;
  void Event(int x, int width) {
    markers.emplace_back(x - 3, x + 4);
    Add(x + 5, x - 5, width);
  }
  void Region(int start, int end, int width) {
    markers.emplace_back(start, start + 7);
    Add(start + 11, start - 5, width);
    markers.emplace_back(end - 6, end + 1);
    Add(end + 5, end - 11, width);
  }
  void Add(int right, int leftEnd, int width) {
    S_LMTStripLabel l;
    l.right = right;
    l.leftEnd = leftEnd;
    l.width = width;
    labels.push_back(l);
  }
};

TEST(TimeLineCommon, StripLabelsStayInsideAndCoverNoMarkerAndNoOtherLabel) {
  struct Case {
    const char* name;
    Strip strip;
    std::vector<int> lefts;  // -1: not shown
  };
  std::vector<Case> cases;
  {
    Strip s;  // room everywhere: each label right of its marker
    s.Event(100, 50);
    s.Region(300, 400, 26);
    cases.push_back({"room", s, {105, 311, 405}});
  }
  {
    Strip s;  // the last event's label would run out: it stands left of its marker
    s.Event(100, 50);
    s.Event(790, 50);
    cases.push_back({"right edge", s, {105, 735}});
  }
  {
    Strip s;  // a region ending near the edge, too short for both labels inside it: the start's label
    s.Event(600, 60);  // steps left of its pennant so that the end's label fits inside the region
    s.Region(740, 800, 26);
    cases.push_back({"short region at the edge", s, {605, 709, 763}});
  }
  {
    Strip s;  // markers closer than any label: the squeezed one is left out
    s.Event(400, 50);
    s.Event(420, 50);
    s.Event(440, 50);
    cases.push_back({"crowd", s, {345, -1, 445}});
  }
  for (Case& c : cases) {
    LMTPlaceStripLabels(c.strip.labels, c.strip.markers, 1, 817);
    ASSERT_EQ(c.strip.labels.size(), c.lefts.size()) << c.name;
    for (size_t i = 0; i < c.lefts.size(); ++i) {
      const S_LMTStripLabel& l = c.strip.labels[i];
      EXPECT_EQ(l.shown ? l.left : -1, c.lefts[i]) << c.name << " label " << i;
      if (!l.shown) continue;
      EXPECT_GE(l.left, 1) << c.name;
      EXPECT_LE(l.left + l.width, 817) << c.name;
      for (const auto& m : c.strip.markers) EXPECT_FALSE(l.left < m.second && m.first < l.left + l.width) << c.name;
      for (size_t k = 0; k < i; ++k) {
        const S_LMTStripLabel& o = c.strip.labels[k];
        if (o.shown) {
          EXPECT_FALSE(l.left < o.left + o.width && o.left < l.left + l.width) << c.name << " " << k << "/" << i;
        }
      }
    }
  }
}

}  // namespace
