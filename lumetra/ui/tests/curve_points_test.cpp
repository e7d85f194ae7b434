// The curve-points text file: line kinds, units, modes and cells of the reader; the writer's rows
// checked by python3's csv module (times k x interval, no drift over 200 rows); interval 0 refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lumetra/model/tests/doc_test_support.h"
#include "lumetra/ui/curve_points_file.h"
#include "platform/fs/fs.h"

namespace {

using Points = std::vector<std::pair<uint32_t, int>>;

// Reduces each point to position and level, so that a result can be compared with a literal list
// in one expression.
Points Of(const S_CurvePointsPin& p) {
  Points out;
  for (const tagLMTCurveCtrlPoint& c : p.points) out.emplace_back(c.position, c.level);
  return out;
}

TEST(CurvePointsReader, SplineAndLevelModesGiveTheirPoints) {
  const std::string rows = "0,0\n100,H\n200,L\n";
  // The last two arguments are the sample rate and the length in samples. At 8000 Hz one
  // millisecond is 8 samples, so 100 ms lands on 800. H reads as 255 and L as 0.
  auto spline = LMTParseCurvePoints("UNIT,MS\nMODE,SPLINE\n" + rows, 8000, 4000);
  EXPECT_EQ(spline[0].mode, CURVE_POINTS_SPLINE);
  EXPECT_EQ(Of(spline[0]), (Points{{0, 0}, {800, 255}, {1600, 0}}));
  for (int pin = 1; pin < kCurvePointsColumns; ++pin) EXPECT_TRUE(spline[static_cast<size_t>(pin)].points.empty()) << pin;
  // Level steps: each level is held until one sample before the next, the last to the sound's end.
  auto level = LMTParseCurvePoints("UNIT,MS\r\nMODE,LEVEL\r\n" + rows, 8000, 4000);
  // The row at 800 adds a point at 799 that still holds the old 0, which makes the step sharp. The
  // last level runs to 3999, the final sample of a 4000-sample sound. This text also ends its
  // lines with CRLF.
  EXPECT_EQ(Of(level[0]), (Points{{0, 0}, {799, 0}, {800, 255}, {1599, 255}, {1600, 0}, {3999, 0}}));
}

TEST(CurvePointsReader, FieldsSeparatorsAndLineKinds) {
  // pin counts from 0, while field 0 of a line is the time, so pin 0 is the first value column. In
  // "UNIT, MSEC" the comma and the blank each separate, which moves MSEC to pin 1. Pin 0 then
  // counts in seconds, and 0.25 s becomes sample 2000. A column without a mode is read as level
  // steps.
  struct Row {
    const char* name;
    const char* text;
    int pin;
    Points points;
  } rows[] = {
      {"comma and blank: the unit belongs to column 2", "UNIT, MSEC\nMODE,POLYLINE,POLYLINE\n1,10,20\n2,30,40\n", 1,
       {{8, 20}, {16, 40}}},
      {"...and column 1 stays in seconds", "UNIT, MSEC\nMODE,POLYLINE,POLYLINE\n0.25,10,20\n0.375,30,40\n", 0,
       {{2000, 10}, {3000, 30}}},
      {"semicolons, tabs and case", "unit;sample\nmode;polyline\n10\thigh\n20\tLow\n", 0, {{10, 255}, {20, 0}}},
      {"two separators in a row leave an empty field", "unit;sample;sample\nmode;polyline;polyline\n10\t h\n20\t L\n",
       1, {{10, 255}, {20, 0}}},
      {"the first value of one time is kept", "UNIT,Sample\nMODE,POLYLINE\n5,1\n5,2\n9,3\n", 0, {{5, 1}, {9, 3}}},
      {"comments, empty keys and bad cells are skipped",
       "; a comment\n,1,2\nUNIT,Sample\nMODE,POLYLINE\n\n1,256\n2,-1\n3,7\n-4,9\n99999,9\n5,8\n", 0, {{3, 7}, {5, 8}}},
      {"one point in polyline mode is no curve", "UNIT,Sample\nMODE,POLYLINE\n5,1\n", 0, {{5, 1}}},
      {"one point in level mode is held to the end", "UNIT,Sample\n5,1\n", 0, {{5, 1}, {3999, 1}}},
      {"equal neighbours make no step", "UNIT,Sample\n0,7\n10,7\n11,9\n", 0, {{0, 7}, {10, 7}, {11, 9}, {3999, 9}}},
      {"unknown unit words are seconds", "UNIT,minutes\nMODE,POLYLINE\n0.001,1\n0.002,2\n", 0, {{8, 1}, {16, 2}}},
      {"times that no sound reaches", "MODE,POLYLINE\n1e300,1\nnan,2\n-0.5,3\n0.1,4\n", 0, {{800, 4}}},
  };
  for (const Row& r : rows) {
    // The length of 4000 samples matters to the rows: time 99999 is dropped for lying past it, and
    // held levels end at 3999.
    auto pins = LMTParseCurvePoints(r.text, 8000, 4000);
    EXPECT_EQ(Of(pins[static_cast<size_t>(r.pin)]), r.points) << r.name;
  }
  // Field 32 is pin 31; a 33rd value belongs to no pin.
  const std::string gap(31, ',');
  // The 31 commas of gap plus the one before the word make 32 separators. Fields 1 to 31 are
  // therefore empty and the word falls into field 32.
  auto wide = LMTParseCurvePoints("UNIT" + gap + ",Sample\nMODE" + gap + ",POLYLINE\n1" + gap + ",1,1\n2" + gap + ",2,2\n", 8000, 4000);
  EXPECT_EQ(Of(wide[31]), (Points{{1, 1}, {2, 2}}));
}

// Values that tell the positions apart: position % 1000 fits a signed 16-bit number.
class PositionValues : public I_CurvePointsSource {
 public:
  // The remainder is taken before the cast, so a large 64-bit position cannot overflow int. Adding
  // the pin tells the columns apart: position 100 gives 102 on pin 2.
  int PinValue(int pin, int64_t position) override { return static_cast<int>(position % 1000) + pin; }
};

TEST(CurvePointsWriter, HeaderLinesAndColumnsOfTheEditPins) {
  PositionValues values;
  // Mask 0x5 selects pins 0 and 2. Pin 1 keeps its column with empty cells, so that pin 2 stays in
  // its place. Rows stop before sample 250, hence 0, 100 and 200.
  const std::string text = LMTFormatCurvePoints(0x5, CURVE_POINTS_SAMPLES, 100, 8000, 250, values);
  EXPECT_EQ(text, "UNIT,SAMPLE,SAMPLE,SAMPLE\r\nMODE,LEVEL,LEVEL,LEVEL\r\n0,0,,2\r\n100,100,,102\r\n200,200,,202\r\n");
  // Times are written in the file's unit but values are read at samples: 10 ms is sample 80. The
  // next row after 160 would be 240, past the length of 200.
  EXPECT_EQ(LMTFormatCurvePoints(0x1, CURVE_POINTS_MSEC, 10, 8000, 200, values),
            "UNIT,MSEC\r\nMODE,LEVEL\r\n0,0\r\n10,80\r\n20,160\r\n");
  // Without an edit pin only the times are written.
  EXPECT_EQ(LMTFormatCurvePoints(0, CURVE_POINTS_SECONDS, 0.01, 8000, 200, values),
            "UNIT,\r\nMODE,\r\n0.000000\r\n0.010000\r\n0.020000\r\n");
}

TEST(CurvePointsWriter, AnIntervalOfZeroIsRefused) {
  PositionValues values;
  // NaN is in the list because it compares false with every number, so a plain "interval <= 0"
  // test would let it through.
  for (double interval : {0.0, -1.0, std::nan("")})
    EXPECT_EQ(LMTFormatCurvePoints(0x1, CURVE_POINTS_SECONDS, interval, 8000, 4000, values), "") << interval;
}

TEST(CurvePointsWriter, TwoHundredRowsAtAFifthOfASecondKeepTheirTimesAsReadByPythonCsv) {
  doctest::TempFolder dir;
  PositionValues values;
  // 40 seconds at 8000 Hz: rows at 0.0, 0.2, ... 39.8 s.
  const std::string text = LMTFormatCurvePoints(0x3, CURVE_POINTS_SECONDS, 0.2, 8000, 320000, values);
  const std::string file = dir.Path("points.csv");
  ASSERT_TRUE(pfs::WriteFileAtomic(file, text));
  const std::string check = dir.Path("check.py");
  // newline='' passes the CRLF line ends to the csv module untouched. The script works out each
  // position in whole numbers: row 3 is sample 4800, so its cells must be 800 and 801.
  ASSERT_TRUE(pfs::WriteFileAtomic(check, R"(import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='')))
assert rows[0] == ['UNIT', 'SEC', 'SEC'], rows[0]
assert rows[1] == ['MODE', 'LEVEL', 'LEVEL'], rows[1]
data = rows[2:]
assert len(data) == 200, len(data)
for k, row in enumerate(data):
    assert row[0] == '%.6f' % (k * 0.2), (k, row[0])
    position = k * 200 * 8
    assert row[1] == str(position % 1000) and row[2] == str(position % 1000 + 1), (k, row)
print('ok')
)"));
  const std::string out = dir.Path("out.txt");
  // A failed assert makes python3 exit with a nonzero status, which fails the test here.
  ASSERT_EQ(doctest::RunProgram({"python3", check, file}, out), 0) << text.substr(0, 400);
}

TEST(CurvePointsWriter, AnExportReadsBackAsStepCurvesOnTheSamePins) {
  class Steps : public I_CurvePointsSource {
   public:
    // The jump at 2000 falls on a row, since 0.05 s is 400 samples and 2000 is five of them. A
    // jump between two rows would come back at the later row.
    int PinValue(int pin, int64_t position) override { return pin == 1 ? (position < 2000 ? 0 : 200) : 0; }
  } steps;
  const std::string text = LMTFormatCurvePoints(0x2, CURVE_POINTS_SECONDS, 0.05, 8000, 4000, steps);
  auto pins = LMTParseCurvePoints(text, 8000, 4000);
  EXPECT_EQ(Of(pins[0]), Points{}) << "pin 0 was no edit pin";
  // The ten rows from 0 to 3600 come back as points, and the reader adds two: 1999, which holds 0
  // up to the jump, and 3999, the end of the sound.
  EXPECT_EQ(Of(pins[1]), (Points{{0, 0}, {400, 0}, {800, 0}, {1200, 0}, {1600, 0}, {1999, 0}, {2000, 200}, {2400, 200},
                                 {2800, 200}, {3200, 200}, {3600, 200}, {3999, 200}}));
}

}  // namespace
