// Tests of the waveform presentation: the three column regimes, the joins, zoom steps and refusals.
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "audio/wav_data.h"

namespace {

std::unique_ptr<C_WavData> MakeSound(const std::vector<int16_t>& samples) {
  auto sound = std::make_unique<C_WavData>();
  sound->SetFormat(8000, 0, 1, 16, 16, 1);
  // The size is given in bytes, two for each sample.
  sound->SetData(samples.data(), static_cast<DWORD>(samples.size() * 2));
  return sound;
}

// Each value equals its index, so the minimum and maximum of a column name the first and last
// sample it covers. n may not pass 32768, or the values leave the 16-bit range.
std::vector<int16_t> Ramp(int n) {
  std::vector<int16_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(i);
  return v;
}

// Holds plain copies of a column's two limits. The comparison and the output operator let a failed
// check print whole vectors as ranges such as 0..111.
struct Span {
  int minimum, maximum;
  bool operator==(const Span& o) const { return minimum == o.minimum && maximum == o.maximum; }
};
std::ostream& operator<<(std::ostream& os, const Span& s) { return os << s.minimum << ".." << s.maximum; }

// Reads n records, so the caller must have asked for at least that many columns. The copies stay
// valid when the presentation fills its array again.
std::vector<Span> Spans(const tagLMTWaveColumn* c, int n) {
  std::vector<Span> out;
  for (int i = 0; i < n; ++i) out.push_back(Span{c[i].minimum, c[i].maximum});
  return out;
}

TEST(WaveformPresentation, RefusesMissingSamples) {
  C_LMTWaveformPresentationData p;
  EXPECT_EQ(p.Attach(nullptr), LMT_PRESENT_BAD_ARGUMENT);
  C_WavData empty;
  EXPECT_EQ(p.Attach(&empty), LMT_PRESENT_BAD_ARGUMENT);
  // After a refused Attach every step reports missing samples and the queries return null, while
  // the scale stays at 1 and is not computed from a count of zero.
  EXPECT_EQ(p.SetViewWidth(100), LMT_PRESENT_NO_SAMPLES);
  EXPECT_EQ(p.ZoomIn(), LMT_PRESENT_NO_SAMPLES);
  EXPECT_EQ(p.ZoomOut(), LMT_PRESENT_NO_SAMPLES);
  EXPECT_EQ(p.ZoomFull(), LMT_PRESENT_NO_SAMPLES);
  EXPECT_EQ(p.ZoomToRange(0, 10), LMT_PRESENT_NO_SAMPLES);
  EXPECT_EQ(p.GetVisibleColumns(0), nullptr);
  EXPECT_EQ(p.GetColumnsForWidth(10, 0, 10), nullptr);
  EXPECT_DOUBLE_EQ(p.GetScale(), 1.0);
}

TEST(WaveformPresentation, ExactSpreadingOverTenColumns) {
  // N = 1000, T = 10: column k covers b(k) + 1 .. b(k + 1), b(k) = 111 k; the last holds x[999] alone.
  std::vector<int16_t> x = Ramp(1000);
  // Sample 500 falls into column 4, which covers 445 to 555, so only that column's maximum may
  // show the peak.
  x[500] = 30000;
  auto sound = MakeSound(x);
  // Computing all columns ahead and computing one window at a time must give the same records.
  for (int precompute = 0; precompute <= 1; ++precompute) {
    SCOPED_TRACE(precompute ? "precomputed" : "per window");
    C_LMTWaveformPresentationData p;
    ASSERT_EQ(p.Attach(sound.get()), LMT_PRESENT_OK);
    ASSERT_EQ(p.SetViewWidth(10), LMT_PRESENT_OK);
    p.SetPrecompute(precompute);
    // The scale is columns per sample: 10 / 1000.
    EXPECT_DOUBLE_EQ(p.GetScale(), 0.01);
    const tagLMTWaveColumn* c = p.GetVisibleColumns(0);
    ASSERT_NE(c, nullptr);
    // Ten columns have nine steps between them, 999 / 9 = 111 samples each. Column 0 also takes
    // sample 0, which no earlier column could hold.
    std::vector<Span> want = {{0, 111}, {112, 222}, {223, 333}, {334, 444}, {445, 30000},
                              {556, 666}, {667, 777}, {778, 888}, {889, 999}, {999, 999}};
    EXPECT_EQ(Spans(c, 10), want);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c[i].flag, LMT_COLUMN_PLAIN);
  }
}

TEST(WaveformPresentation, WindowsOfAWiderLayout) {
  std::vector<int16_t> x(1000, 0);
  x[0] = -5;
  x[999] = 7;
  auto sound = MakeSound(x);
  C_LMTWaveformPresentationData p;
  ASSERT_EQ(p.Attach(sound.get()), 0);
  // The view shows 4 of the 100 columns set below, so the last full window starts at column 96 and
  // its entry 3 is column 99.
  ASSERT_EQ(p.SetViewWidth(4), 0);
  p.SetColumnCount(100);
  const tagLMTWaveColumn* first = p.GetVisibleColumns(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(int{first[0].minimum}, -5);
  const tagLMTWaveColumn* last = p.GetVisibleColumns(96);
  ASSERT_NE(last, nullptr);
  // The last column holds only sample 999, so both limits are 7 and the zeros before it do not
  // show.
  EXPECT_EQ(Span({last[3].minimum, last[3].maximum}), Span({7, 7}));
  // A first column past the end is held to the last full window.
  const tagLMTWaveColumn* beyond = p.GetVisibleColumns(1000000);
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(int{beyond[3].maximum}, 7);
}

// Column records are made when columns are first computed, for what is drawn, never one per sample.
TEST(WaveformPresentation, ColumnsAreMadeWhenFirstDrawn) {
  auto sound = MakeSound(Ramp(30000));
  C_LMTWaveformPresentationData p;
  p.SetPrecompute(1);
  ASSERT_EQ(p.Attach(sound.get()), 0);
  ASSERT_EQ(p.SetViewWidth(300), 0);
  // Attaching and setting the width only fix the layout. No record exists until columns are asked
  // for, even with precomputing on.
  EXPECT_EQ(p.GetColumnCapacity(), 0u);
  const tagLMTWaveColumn* c = p.GetVisibleColumns(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(p.GetColumnCapacity(), 300u);
  const int top = c[299].maximum;  // packed records: read the field before comparing
  EXPECT_EQ(top, 29999);
  // A zoom step computes the visible window (and the column before it) only, never all T columns.
  ASSERT_EQ(p.ZoomIn(), 0);
  // The zoom changes the column count but computes nothing yet, so the 300 records of the last
  // drawing are all there is.
  EXPECT_EQ(p.GetColumnCapacity(), 300u);
  ASSERT_NE(p.GetVisibleColumns(100), nullptr);
  // 300 visible columns and column 99, which is needed to join the first visible one to its left
  // neighbour.
  EXPECT_EQ(p.GetColumnCapacity(), 301u);
}

TEST(WaveformPresentation, PrecomputedWindowsAreSlicesOfTheWholeLayout) {
  std::vector<int16_t> x(5000);
  // A repeatable, jagged signal between -2000 and 2000, in which neighbouring columns nearly
  // always differ, so a window shifted by one column would be noticed.
  for (int i = 0; i < 5000; ++i) x[static_cast<size_t>(i)] = static_cast<int16_t>((i * 7919) % 4001 - 2000);
  auto sound = MakeSound(x);
  C_LMTWaveformPresentationData whole, p;
  ASSERT_EQ(whole.Attach(sound.get()), 0);
  ASSERT_EQ(p.Attach(sound.get()), 0);
  p.SetPrecompute(1);
  const int total = 1237;
  // This view is as wide as the whole layout, so a single call gives all 1237 columns as the
  // reference for the 40-column windows of the other one.
  ASSERT_EQ(whole.SetViewWidth(total), 0);
  ASSERT_EQ(p.SetViewWidth(40), 0);
  p.SetColumnCount(total);
  const tagLMTWaveColumn* all = whole.GetColumnsForWidth(total, 0, total);
  ASSERT_NE(all, nullptr);
  const std::vector<tagLMTWaveColumn> reference(all, all + total);
  // Covers the first window, one that needs a single column to its left, a start just below the
  // window width, and the last two full windows, 1196 and 1197.
  for (int first : {0, 1, 39, 600, total - 41, total - 40}) {
    const tagLMTWaveColumn* c = p.GetVisibleColumns(first);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 40; ++i) {
      const int lo = c[i].minimum, hi = c[i].maximum;
      const int wantLo = reference[static_cast<size_t>(first + i)].minimum;
      const int wantHi = reference[static_cast<size_t>(first + i)].maximum;
      ASSERT_EQ(lo, wantLo) << first << " " << i;
      ASSERT_EQ(hi, wantHi) << first << " " << i;
    }
    // Drawn again unchanged, the kept window is handed back; a change of samples is seen after Recompute.
    EXPECT_EQ(p.GetVisibleColumns(first), c);
  }
  // The index is 700 x 5000 / 1237 = 2829, which falls close to column 700 and so inside the
  // window of columns 680 to 719 read below.
  x[700 * 5000 / total] = 32000;
  sound->SetData(x.data(), static_cast<DWORD>(x.size() * 2));
  // Attached again after the samples changed, so that no window computed from the old ones is
  // handed back. Width and column count are then set anew.
  p.Attach(sound.get());
  p.SetViewWidth(40);
  p.SetColumnCount(total);
  const tagLMTWaveColumn* c = p.GetVisibleColumns(680);
  ASSERT_NE(c, nullptr);
  int top = -32768;
  for (int i = 0; i < 40; ++i) top = std::max<int>(top, c[i].maximum);
  // The new peak lies far above the 2000 the signal otherwise reaches, so an old window cannot
  // pass.
  EXPECT_EQ(top, 32000);
}

TEST(WaveformPresentation, JoinsRaiseTheMidpoint) {
  // Neighbours 0 and 1 have midpoint 0: the left join of the 1 column lifts it to 1.
  auto sound = MakeSound({0, 0, 1, 1});
  C_LMTWaveformPresentationData p;
  ASSERT_EQ(p.Attach(sound.get()), 0);
  p.ComputeColumn(0, 1, 2);
  // With a count of 0 the call computes nothing and hands back the records as they are, so entry 0
  // is still the column made by the line above. Computed afresh it would be 0..0.
  const tagLMTWaveColumn* c = p.GetColumnsForWidth(4, 0, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Span({c[0].minimum, c[0].maximum}), Span({1, 1}));

  // One column per sample: each column reaches half-way toward its neighbours.
  auto steps = MakeSound({0, 10, 10, -10});
  ASSERT_EQ(p.Attach(steps.get()), 0);
  ASSERT_EQ(p.SetViewWidth(4), 0);
  c = p.GetVisibleColumns(0);
  ASSERT_NE(c, nullptr);
  // Between 0 and 10 the midpoint is 5: column 0 reaches up to 5 and column 1 starts at 6, so they
  // meet without overlapping. Between 10 and -10 the midpoint is 0, and the two columns stop at 1
  // and -1.
  std::vector<Span> want = {{0, 5}, {6, 10}, {1, 10}, {-10, -1}};
  EXPECT_EQ(Spans(c, 4), want);
}

TEST(WaveformPresentation, InterpolatesAndMarksSamples) {
  // 20 columns for 4 samples: c = 19 > 4 x 3, so the columns on samples are marked.
  auto sound = MakeSound({0, 100, 50, 50});
  C_LMTWaveformPresentationData p;
  ASSERT_EQ(p.Attach(sound.get()), 0);
  ASSERT_EQ(p.SetViewWidth(20), 0);
  const tagLMTWaveColumn* c = p.GetVisibleColumns(0);
  ASSERT_NE(c, nullptr);
  std::vector<int> flags;
  for (int i = 0; i < 20; ++i) flags.push_back(c[i].flag);
  std::vector<int> wantFlags(20, 0);
  wantFlags[0] = 1;
  // 19 steps for 3 sample gaps put samples 1 and 2 at columns 6.33 and 12.67. The mark goes to the
  // next whole column, 7 and 13. A rise gives 2; a fall, no change and the first sample give 1.
  wantFlags[7] = 2;   // 100 rises above the column before it
  wantFlags[13] = 1;  // 50 falls
  wantFlags[19] = 1;
  EXPECT_EQ(flags, wantFlags);
  EXPECT_EQ(Span({c[1].minimum, c[1].maximum}), Span({1, 16}));   // trunc(100 x 3/19 + 0.5)
  // A marked column shows the sample itself, 100, and not the interpolated 95. It starts at 96,
  // one above column 6, which ends at trunc(94.7 + 0.5) = 95.
  EXPECT_EQ(Span({c[7].minimum, c[7].maximum}), Span({96, 100}));
  // Going down, the join is at the top: the column before shows 100, so this one starts at 99 and
  // reaches its own value, 87.
  EXPECT_EQ(Span({c[8].minimum, c[8].maximum}), Span({87, 99}));
  // Column 12 ends at 55, so this one covers 54 down to the sample's 50.
  EXPECT_EQ(Span({c[13].minimum, c[13].maximum}), Span({50, 54}));
  EXPECT_EQ(Span({c[19].minimum, c[19].maximum}), Span({50, 50}));

  // Fewer than four columns per sample: nothing is marked.
  const tagLMTWaveColumn* wide = p.GetColumnsForWidth(10, 0, 10);
  ASSERT_NE(wide, nullptr);
  // Ten columns have 9 steps, fewer than the 4 x 3 = 12 needed for marks.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(wide[i].flag, 0);
}

TEST(WaveformPresentation, ColumnsForWidthUseTheirOwnLayout) {
  auto sound = MakeSound(Ramp(1000));
  C_LMTWaveformPresentationData p;
  ASSERT_EQ(p.Attach(sound.get()), 0);
  ASSERT_EQ(p.SetViewWidth(500), 0);
  // The layout of 10 columns is given with the call; the view's own 500 columns play no part in
  // it.
  const tagLMTWaveColumn* c = p.GetColumnsForWidth(10, 8, 2);
  ASSERT_NE(c, nullptr);
  // The first column of a window also takes its left boundary sample.
  EXPECT_EQ(Spans(c, 2), (std::vector<Span>{{888, 999}, {999, 999}}));
  // A single column has no step to the next one, so the spacing over T - 1 = 0 cannot be formed
  // and the call is refused.
  EXPECT_EQ(p.GetColumnsForWidth(1, 0, 1), nullptr);
}

TEST(WaveformPresentation, ZoomSteps) {
  struct Row {
    const char* name;
    int samples;
    int width;
    std::function<int(C_LMTWaveformPresentationData&)> step;
    int code;
    int total;
  };
  // Zooming in starts at one column per sample. If that is wider than the view it is halved while
  // the half still exceeds the width: 100000 goes to 781. If it is narrower it is doubled: 100
  // goes to 800. The limit of 128 columns per sample comes last, so 2 samples stop at 256.
  const std::vector<Row> rows = {
      {"zoom in to one column per sample", 1000, 600, [](auto& p) { return p.ZoomIn(); }, 0, 1000},
      {"zoom in limited to 128 per sample", 2, 600, [](auto& p) { return p.ZoomIn(); }, 0, 256},
      {"zoom in from a short sound doubles past the width", 100, 600, [](auto& p) { return p.ZoomIn(); }, 0, 800},
      {"zoom in twice doubles", 100000, 600,
       [](auto& p) {
         p.ZoomIn();
         return p.ZoomIn();
       },
       0, 1562},  // 781 (the first halving whose half fits), then doubled
      {"zoom out keeps the width", 100000, 600, [](auto& p) { return p.ZoomOut(); }, 0, 600},
      {"zoom out halves", 100000, 600,
       [](auto& p) {
         // Sets a zoomed-in layout directly, so the halving from 4000 to 2000 does not depend on
         // ZoomIn.
         p.SetColumnCount(4000);
         return p.ZoomOut();
       },
       0, 2000},
      {"zoom out snaps to one per sample", 1000, 600,
       [](auto& p) {
         // Half of 1960 is 980, which would pass below one column for each of the 1000 samples, so
         // the step stops at exactly 1000.
         p.SetColumnCount(1960);
         return p.ZoomOut();
       },
       0, 1000},
      {"range of one sample is refused", 1000, 600, [](auto& p) { return p.ZoomToRange(5, 5); }, 2, 600},
      {"range past the end is refused", 1000, 600, [](auto& p) { return p.ZoomToRange(1000, 2000); }, 2, 600},
      {"range of 100 samples", 1000, 600, [](auto& p) { return p.ZoomToRange(0, 99); }, 0, 6000},
      {"range limited to 128 per sample", 1000, 600, [](auto& p) { return p.ZoomToRange(0, 1); }, 0, 128000},
      {"range cut at the last sample", 1000, 600, [](auto& p) { return p.ZoomToRange(900, 5000); }, 0, 6000},
      {"zoom full", 1000, 600,
       [](auto& p) {
         p.ZoomIn();
         return p.ZoomFull();
       },
       0, 600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto sound = MakeSound(Ramp(row.samples));
    C_LMTWaveformPresentationData p;
    ASSERT_EQ(p.Attach(sound.get()), 0);
    ASSERT_EQ(p.SetViewWidth(row.width), 0);
    EXPECT_EQ(row.step(p), row.code);
    // Checked for refused steps too: a bad range has to leave the layout at its 600 columns.
    EXPECT_EQ(p.GetColumnCount(), row.total);
  }
}

TEST(WaveformPresentation, ZoomedViewsStayInsideTheirArrays) {
  // Every zoom level over a short and a long sound, scrolled from start to end.
  for (int n : {1, 2, 3, 37, 1000}) {
    std::vector<int16_t> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = static_cast<int16_t>((i * 7919) % 2001 - 1000);
    auto sound = MakeSound(x);
    C_LMTWaveformPresentationData p;
    ASSERT_EQ(p.Attach(sound.get()), 0);
    ASSERT_EQ(p.SetViewWidth(10), 0);
    // The odd lengths run with precomputing and the even ones without, so both ways are scrolled
    // through.
    p.SetPrecompute(n % 2);
    // Once the limit of 128 columns per sample is reached, further zooming leaves the count as it
    // is, and the remaining rounds repeat the widest layout.
    for (int zoom = 0; zoom < 12; ++zoom) {
      int total = p.GetColumnCount();
      // Starts below 0 and runs past the last column, because starts outside the layout must be
      // held to a full window. The step is at least 1, or the loop would not end for layouts of
      // fewer than 7 columns.
      for (int first = -3; first < total + 3; first += std::max(1, total / 7)) {
        const tagLMTWaveColumn* c = p.GetVisibleColumns(first);
        // Fewer than two columns have no spacing between them, so null is the right answer here.
        if (total < 2) {
          EXPECT_EQ(c, nullptr);
          continue;
        }
        ASSERT_NE(c, nullptr);
        // A layout narrower than the view has only total columns to read.
        for (int i = 0; i < std::min(10, total); ++i) {
          // Packed records: copy the fields before comparing.
          int lo = c[i].minimum, hi = c[i].maximum;
          ASSERT_LE(lo, hi) << n << " " << total << " " << first << " " << i;
          // The samples stay within -1000 to 1000, so neither interpolation nor joins may go
          // beyond. A read outside the arrays would probably show as a value out of this range.
          ASSERT_GE(lo, -1000);
          ASSERT_LE(hi, 1000);
        }
      }
      p.ZoomIn();
    }
  }
}

}  // namespace
