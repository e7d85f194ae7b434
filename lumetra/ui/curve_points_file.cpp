// Reading and writing the curve-points text file.
#include "base/path_text.h"
#include "lumetra/ui/curve_points_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "lumetra/model/lmt_util.h"
#include "platform/sys/text.h"

namespace {

constexpr const char* kSeparators = ",; \t";

// Cut at every separator: two in a row give an empty field, one at the end gives none.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::string current;
  for (char c : line) {
    if (std::strchr(kSeparators, c)) {
      out.push_back(cu_text::Trimmed(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(cu_text::Trimmed(current));
  return out;
}

// The leading integer as the standard conversion reads it, held inside 64 bits.
int64_t IntegerOf(const std::string& s) {
  errno = 0;
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  return v;
}

// The sample position of a data line's time in the column's unit; -1 when it lies outside.
int64_t PositionOf(const std::string& time, int unit, int rate, int64_t samples) {
  int64_t position = -1;
  if (unit == CURVE_POINTS_SAMPLES) {
    position = IntegerOf(time);
  } else {
    double ms = 0;
    if (unit == CURVE_POINTS_MSEC) {
      ms = static_cast<double>(IntegerOf(time));
    } else {
      const double seconds = std::strtod(time.c_str(), nullptr);
      // A time the sound cannot reach is dropped before any conversion can overflow.
      if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12) return -1;
      ms = std::trunc(seconds * 1000.0);
    }
    if (ms < 0 || ms > 1e15) return -1;
    position = MsecToSamples(ms, rate);
  }
  return position < 0 || position > samples - 1 ? -1 : position;
}

// The level of a cell, or -1 when the cell gives no point.
int LevelOf(const std::string& cell) {
  if (cell.empty()) return -1;
  if (sys::EqualNoCase(cell, "H") || sys::EqualNoCase(cell, "HIGH")) return 255;
  if (sys::EqualNoCase(cell, "L") || sys::EqualNoCase(cell, "LOW")) return 0;
  const int64_t v = IntegerOf(cell);
  return v < 0 || v > 255 ? -1 : static_cast<int>(v);
}

}  // namespace

std::array<S_CurvePointsPin, kCurvePointsColumns> LMTParseCurvePoints(const std::string& text, int rate,
                                                                        int64_t samples) {
  if (rate <= 0) rate = 8000;
  std::array<S_CurvePointsPin, kCurvePointsColumns> pins;
  std::array<int, kCurvePointsColumns> units;
  units.fill(CURVE_POINTS_SECONDS);
  std::array<std::vector<tagLMTCurveCtrlPoint>, kCurvePointsColumns> lists;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = cu_text::Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';') continue;
    const std::vector<std::string> f = Fields(line);
    if (f.empty() || f[0].empty()) continue;
    const size_t columns = std::min<size_t>(f.size(), kCurvePointsColumns + 1);
    if (sys::EqualNoCase(f[0], "UNIT")) {
      for (size_t k = 1; k < columns; ++k) {
        if (f[k].empty()) continue;
        units[k - 1] = sys::EqualNoCase(f[k], "MSEC") || sys::EqualNoCase(f[k], "MS") ? CURVE_POINTS_MSEC
                       : sys::EqualNoCase(f[k], "Sample")                 ? CURVE_POINTS_SAMPLES
                                                              : CURVE_POINTS_SECONDS;
      }
    } else if (sys::EqualNoCase(f[0], "MODE")) {
      for (size_t k = 1; k < columns; ++k) {
        if (f[k].empty()) continue;
        pins[k - 1].mode = sys::EqualNoCase(f[k], "POLYLINE") ? CURVE_POINTS_POLYLINE
                           : sys::EqualNoCase(f[k], "SPLINE") ? CURVE_POINTS_SPLINE
                                                  : CURVE_POINTS_LEVEL;
      }
    } else {
      for (size_t k = 1; k < columns; ++k) {
        const int level = LevelOf(f[k]);
        if (level < 0) continue;
        const int64_t position = PositionOf(f[0], units[k - 1], rate, samples);
        if (position < 0) continue;
        lists[k - 1].push_back(tagLMTCurveCtrlPoint{static_cast<uint32_t>(position), static_cast<uint8_t>(level)});
      }
    }
    if (end == text.size()) break;
  }
  for (int pin = 0; pin < kCurvePointsColumns; ++pin) {
    // A stable sort puts each point after every earlier one at or before its position, as an
    // ordered insert would, without the insert's cost on unsorted or repeated times.
    std::vector<tagLMTCurveCtrlPoint>& list = lists[static_cast<size_t>(pin)];
    std::stable_sort(list.begin(), list.end(), [](const tagLMTCurveCtrlPoint& a, const tagLMTCurveCtrlPoint& b) {
      return a.position < b.position;
    });
    std::vector<tagLMTCurveCtrlPoint> kept;
    for (const tagLMTCurveCtrlPoint& p : lists[static_cast<size_t>(pin)])
      if (kept.empty() || kept.back().position != p.position) kept.push_back(p);
    std::vector<tagLMTCurveCtrlPoint>& out = pins[static_cast<size_t>(pin)].points;
    const bool level = pins[static_cast<size_t>(pin)].mode == CURVE_POINTS_LEVEL;
    for (size_t i = 0; i < kept.size(); ++i) {
      out.push_back(kept[i]);
      if (!level) continue;
      if (i + 1 < kept.size()) {
        const tagLMTCurveCtrlPoint& next = kept[i + 1];
        if (next.position > kept[i].position + 1 && next.level != kept[i].level)
          out.push_back(tagLMTCurveCtrlPoint{next.position - 1, kept[i].level});
      } else if (static_cast<int64_t>(kept[i].position) < samples - 1) {
        out.push_back(tagLMTCurveCtrlPoint{static_cast<uint32_t>(samples - 1), kept[i].level});
      }
    }
  }
  return pins;
}

std::string LMTFormatCurvePoints(uint32_t editMask, int unit, double interval, int rate, int64_t samples,
                                 I_CurvePointsSource& source) {
  // An interval of 0 (or less, or no number) would write the same row for ever.
  if (!(interval > 0) || !std::isfinite(interval)) return std::string();
  if (rate <= 0) rate = 8000;
  int columns = 0;
  for (int pin = 0; pin < kCurvePointsColumns; ++pin)
    if (editMask & (1u << pin)) columns = pin + 1;
  const char* word = unit == CURVE_POINTS_SAMPLES ? "SAMPLE" : unit == CURVE_POINTS_MSEC ? "MSEC" : "SEC";
  std::string out = "UNIT,";
  for (int j = 0; j < columns; ++j) out += std::string(j ? "," : "") + word;
  out += "\r\nMODE,";
  for (int j = 0; j < columns; ++j) out += std::string(j ? "," : "") + "LEVEL";
  out += "\r\n";
  // A hair above the exact product keeps k x 0.2 s from landing one millisecond short after truncation.
  constexpr double kNudge = 1e-7;
  char buffer[64];
  for (int64_t k = 0;; ++k) {
    const double t = static_cast<double>(k) * interval;
    int64_t position;
    if (unit == CURVE_POINTS_SAMPLES) {
      position = t + kNudge > 9e18 ? INT64_MAX : static_cast<int64_t>(std::trunc(t + kNudge));
    } else {
      const double ms = unit == CURVE_POINTS_MSEC ? std::trunc(t + kNudge) : std::trunc(t * 1000.0 + kNudge);
      position = ms > 1e15 ? INT64_MAX : MsecToSamples(ms, rate);
    }
    if (position > samples - 1) break;
    if (unit == CURVE_POINTS_SECONDS)
      std::snprintf(buffer, sizeof buffer, "%04f", t);
    else
      std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(std::trunc(t + kNudge)));
    out += buffer;
    for (int j = 0; j < columns; ++j) {
      out += ",";
      if (editMask & (1u << j)) {
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int16_t>(source.PinValue(j, position)));
        out += buffer;
      }
    }
    out += "\r\n";
  }
  return out;
}
