// The plot area and the value-to-row mappings the time-line windows share.
#include <gtest/gtest.h>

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

}  // namespace
