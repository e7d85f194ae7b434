// Tests of silence detection, segment building and muting.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "audio/wav_data.h"

namespace {

// Start and last frame of each segment, both inclusive: four quiet frames beginning at frame 2 are
// {2, 5}.
typedef std::vector<std::pair<DWORD, DWORD>> Segments;

// A null list flattens to an empty vector, so comparing the result with {} cannot tell a null list
// from an empty one. Where that difference matters the pointer itself is compared with nullptr.
Segments Of(C_SilenceSegmentList* list) {
  Segments out;
  if (!list) return out;
  for (C_SilenceSegment* s : list->Elements()) out.emplace_back(s->GetStart(), s->GetEnd());
  return out;
}

// The samples are taken as interleaved, so the channel count changes how they are grouped into
// frames and not how many bytes are set.
void Fill16(C_WavData& d, const std::vector<int16_t>& samples, WORD channels = 1) {
  DWORD size = static_cast<DWORD>(samples.size() * 2);
  d.SetData(samples.data(), size);
  d.SetFormat(8000, size, channels, 16, 16, 1);
}

// Each pair is a value and how many times it repeats: {{1000, 2}, {0, 3}} gives 1000, 1000, 0, 0,
// 0.
std::vector<int16_t> Runs(std::vector<std::pair<int16_t, int>> runs) {
  std::vector<int16_t> out;
  for (auto& r : runs) out.insert(out.end(), static_cast<size_t>(r.second), r.first);
  return out;
}

}  // namespace

TEST(SilenceDetect, RefusedSettings) {
  C_WavData d;
  Fill16(d, std::vector<int16_t>(10, 0));
  S_SilenceDetectSettings s{2048, 1, 0, 9, 0, 0, nullptr};
  EXPECT_EQ(nullptr, d.DetectSilenceIn(&s));
  // One below the refused 2048 with all else unchanged, so the threshold alone decides.
  s.threshold = 2047;
  EXPECT_NE(nullptr, d.DetectSilenceIn(&s));
  // The threshold is still the accepted 2047 here; the refusal comes from the range.
  s.lastFrame = 0;
  EXPECT_EQ(nullptr, d.DetectSilenceIn(&s));
  EXPECT_EQ(nullptr, d.DetectSilenceIn(nullptr));
}

TEST(SilenceDetect, ThresholdScaledToSixteenBits) {
  // Threshold 1 on the 12-bit scale is 16 in 16 bits: quiet means -17 <= a <= 16.
  struct Case {
    int16_t value;
    bool quiet;
  } cases[] = {{16, true}, {-17, true}, {17, false}, {-18, false}, {0, true}};
  for (const Case& c : cases) {
    C_WavData d;
    // Loud frames 0, 1, 6 and 7 enclose the tested value at frames 2 to 5, so a quiet value gives
    // exactly {2, 5} and a loud one gives nothing.
    Fill16(d, Runs({{1000, 2}, {c.value, 4}, {1000, 2}}));
    Segments got = Of(d.DetectSilence(1, 1));
    Segments expected = c.quiet ? Segments{{2, 5}} : Segments{};
    EXPECT_EQ(expected, got) << c.value;
  }
}

// With a minimum of 64, a run of 63 is dropped when sound follows it but reported when it reaches
// the last frame, so a run at the end passes with one frame less. The single quiet frame shows
// that the end alone is not enough. In the last row 70 + 3 + 80 frames put the second run at 73 to
// 152.
TEST(SilenceDetect, MinimumLengthTable) {
  struct Case {
    const char* name;
    std::vector<int16_t> samples;
    Segments expected;
  } cases[] = {
      {"63 quiet then sound", Runs({{0, 63}, {1000, 1}}), {}},
      {"64 quiet then sound", Runs({{0, 64}, {1000, 1}}), {{0, 63}}},
      {"63 quiet at the end", Runs({{1000, 1}, {0, 63}}), {{1, 63}}},
      {"single quiet frame at the end", Runs({{1000, 5}, {0, 1}}), {}},
      {"two runs", Runs({{0, 70}, {1000, 3}, {0, 80}}), {{0, 69}, {73, 152}}},
  };
  for (auto& c : cases) {
    C_WavData d;
    Fill16(d, c.samples);
    EXPECT_EQ(c.expected, Of(d.DetectSilence(0, 64))) << c.name;
  }
}

TEST(SilenceDetect, StereoFramesAverage) {
  C_WavData d;
  // Frames 1 and 2 hold 5 and -5, which average to 0 and so pass a threshold of 0.
  Fill16(d, {1000, 1000, 5, -5, 5, -5, 1000, 1000}, 2);
  EXPECT_EQ((Segments{{1, 2}}), Of(d.DetectSilence(0, 1)));
}

TEST(SilenceDetect, RangeIsKeptInsideTheSoundAndReportsProgress) {
  struct Sink : I_ProgressCallback {
    std::vector<int> got;
    int ends = 0;
    void OnBegin() override {}
    void OnProgress(int p) override { got.push_back(p); }
    void OnEnd() override { ++ends; }
  } sink;
  C_WavData d;
  Fill16(d, Runs({{1000, 10}, {0, 10}}));
  // The search runs from frame 5 to frame 1000000 of a 20-frame sound. The end is cut to frame 19,
  // so the silence comes out as 10 to 19.
  S_SilenceDetectSettings s{0, 1, 5, 1000000, 0, 7, &sink};
  EXPECT_EQ((Segments{{10, 19}}), Of(d.DetectSilenceIn(&s)));
  EXPECT_EQ(100, sink.got.back());
  EXPECT_EQ(1, sink.ends);
}

// A region covers start to start + length - 1, so {10, 5} ends at 14 and a region starting at 15
// touches it, while one starting at 16 leaves frame 15 between them.
TEST(SilenceSegments, BuildJoinsTouchingRegions) {
  struct Case {
    const char* name;
    std::vector<std::pair<DWORD, DWORD>> regions;  // start, length
    bool join;
    Segments expected;
  } cases[] = {
      {"touching joins", {{10, 5}, {15, 3}}, true, {{10, 17}}},
      {"gap stays apart", {{10, 5}, {16, 3}}, true, {{10, 14}, {16, 18}}},
      {"overlap joins", {{10, 5}, {12, 10}}, true, {{10, 21}}},
      {"no join", {{10, 5}, {15, 3}}, false, {{10, 14}, {15, 17}}},
      {"cut at the last frame", {{95, 10}}, true, {{95, 99}}},
      {"length zero is one frame", {{3, 0}}, true, {{3, 3}}},
      {"past the end is dropped", {{150, 4}}, true, {}},
  };
  for (auto& c : cases) {
    C_WavData d;
    Fill16(d, std::vector<int16_t>(100, 0));
    C_ActionEventMgr regions;
    // The regions sit in a manager of their own; the sound supplies the limit of 100 frames, which
    // makes 99 the last possible end.
    for (auto& r : c.regions) regions.AddRegion(r.first, r.second);
    C_SilenceSegmentList target;
    d.BuildSegments(regions.GetRegionList(), &target, c.join);
    EXPECT_EQ(c.expected, Of(&target)) << c.name;
  }
}

TEST(SilenceSegments, RegionSegmentsAndMerge) {
  C_WavData d;
  Fill16(d, std::vector<int16_t>(100, 0));
  EXPECT_EQ(nullptr, d.BuildRegionSegments());
  // Added in descending order on purpose: the segments must come back sorted by start.
  d.GetEventMgr()->AddRegion(40, 5);
  d.GetEventMgr()->AddRegion(10, 5);
  EXPECT_EQ((Segments{{10, 14}, {40, 44}}), Of(d.BuildRegionSegments()));
  EXPECT_EQ(2, d.GetSilenceRegionCount());

  C_SilenceSegmentList a, b, target;
  a.Add(new C_SilenceSegment(50, 59));
  b.Add(new C_SilenceSegment(20, 29));
  b.Add(new C_SilenceSegment(60, 61));
  // 59 and 60 are neighbours, so the segments from the two lists join into {50, 61}, and {20, 29}
  // comes first although it is in the second list.
  d.MergeSegmentLists(&a, &b, &target);
  EXPECT_EQ((Segments{{20, 29}, {50, 61}}), Of(&target));

  d.SetSilenceRegionsFrom(&target);
  EXPECT_EQ(2, d.GetSilenceRegionCount());
  // The two regions set earlier are replaced, not added to. The second one covers 50 to 61, which
  // is 12 frames.
  EXPECT_EQ(12u, d.GetEventMgr()->GetRegionList()->At(1)->GetLength());

  d.CopySegments(&a, &target);
  // Copying appends without joining: {50, 59} lies inside {50, 61} and is still counted as a third
  // segment.
  EXPECT_EQ(3, target.GetCount());
}

TEST(SilenceSegments, SetAndMute) {
  C_WavData d;
  std::vector<uint16_t> samples(6, 4000);  // 12-bit unsigned
  d.SetData(samples.data(), 12);
  d.SetFormat(8000, 12, 1, 12, 16, 0);
  C_SilenceSegmentList list;
  list.Add(new C_SilenceSegment(1, 2));
  list.Add(new C_SilenceSegment(5, 9));  // reaches past the end
  EXPECT_EQ(2, d.SetSilenceSegments(&list));
  EXPECT_EQ(2, d.MuteSilenceSegments());
  const uint16_t* raw = reinterpret_cast<const uint16_t*>(d.GetData());
  // Silence in unsigned 12-bit data is the mid value 2048, not 0. The segment 5 to 9 mutes just
  // frame 5, the last of the six, yet still counts as a muted segment.
  EXPECT_EQ((std::vector<uint16_t>{4000, 2048, 2048, 4000, 4000, 2048}), std::vector<uint16_t>(raw, raw + 6));
  // Source and destination are the same list here, so the segments must survive being set from
  // themselves.
  EXPECT_EQ(2, d.SetSilenceSegments(d.GetSilenceSegments()));
  EXPECT_EQ(0, d.SetSilenceSegments(nullptr));
  EXPECT_EQ(0, d.GetSilenceSegments()->GetCount());
}
