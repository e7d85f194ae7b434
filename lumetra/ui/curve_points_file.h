// The curve-points text file: UNIT and MODE lines, then a time and up to 32 pin values per line.
// The reader builds each pin's final control points; the writer formats the edit pins' values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"

constexpr int kCurvePointsColumns = 32;

enum E_CurvePointsUnit { CURVE_POINTS_SAMPLES = 0, CURVE_POINTS_MSEC = 1, CURVE_POINTS_SECONDS = 2 };
enum E_CurvePointsMode { CURVE_POINTS_LEVEL = 0, CURVE_POINTS_POLYLINE = 1, CURVE_POINTS_SPLINE = 2 };

struct S_CurvePointsPin {
  int mode = CURVE_POINTS_LEVEL;
  std::vector<tagLMTCurveCtrlPoint> points;  // final points, ordered by position
};

// Reads the file's text for a sound of `samples` samples at `rate` (8000 when not positive).
std::array<S_CurvePointsPin, kCurvePointsColumns> LMTParseCurvePoints(const std::string& text, int rate,
                                                                        int64_t samples);

// The pin's value at a position, for the writer.
class I_CurvePointsSource {
 public:
  virtual int PinValue(int pin, int64_t position) = 0;

 protected:
  virtual ~I_CurvePointsSource() = default;
};

// The file's text (CRLF line ends) for the pins in editMask; empty when the interval is not above 0.
// Times are k x interval, so no rounding error adds up over the rows.
std::string LMTFormatCurvePoints(uint32_t editMask, int unit, double interval, int rate, int64_t samples,
                                 I_CurvePointsSource& source);
