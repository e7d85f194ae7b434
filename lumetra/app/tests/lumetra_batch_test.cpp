// Tests of the batch import: NORMAL and SCALE results on the curves, events and regions of the target,
// every failure line, the refused REPEAT mode, and that a failed run leaves the target whole.
#include "lumetra/app/lumetra_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_refusal.h"
#include "lumetra/app/lmt_samples.h"
#include "lumetra/app/lumetra_console.h"
#include "lumetra/app/lumetra_options.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/fs/fs.h"

namespace {

using L = S_LMTSampleLayout;

// Calls the batch import inside the test's own process, then opens the written file afresh to see
// which curves, events, regions and samples it holds. Run() keeps the console output of the call
// in m_out and m_err and passes on its result, 1 for success and 0 for failure. Opened turns the
// model's lists into plain vectors, so a test compares whole lists and an extra entry fails as
// well as a missing one. The target's first bytes are kept from SetUp to show that a run left it
// alone.
struct CurveSpan {
  int kind;
  uint32_t start, end;
  bool operator==(const CurveSpan& o) const { return kind == o.kind && start == o.start && end == o.end; }
};

// Tests check code first: it is 0 after a good open, and the lists mean something only then. The
// object owns the content manager, so pointers taken from it end with it.
struct Opened {
  std::unique_ptr<C_LMTContentMgr> mgr = std::make_unique<C_LMTContentMgr>();
  int code = -1;
  explicit Opened(const std::string& path) { code = mgr->Open(path.c_str(), {}, nullptr); }
  // The curves of a pin but its base curves (level curves from 0 over at least the sample sound's length;
  // every open adds one and a save keeps it, so an edited file holds several).
  std::vector<CurveSpan> Curves(int pin) {
    std::vector<CurveSpan> out;
    C_LMTPwmPinCtrlCurve* list = mgr->GetAgent()->GetPinCurve(pin);
    // A pin without a curve list gives an empty result.
    for (int i = 0; list && i < list->GetCount(); ++i) {
      C_LMTUnitCtrlCurve* c = list->GetAt(i);
      // The end is the last sample itself, so end + 1 is the length covered from 0. The smaller of
      // the two lengths is used because a base curve may be shorter than a lengthened sound: one
      // that covers kSamples still counts in a file of 2 x kSamples. In a file of 1000 samples an
      // end of 999 is enough.
      if (c->GetKind() == LMT_CURVE_LEVEL && c->GetStart() == 0 &&
          c->GetEnd() + 1 >= static_cast<uint32_t>(std::min(L::kSamples, mgr->GetSampleCount())))
        continue;
      out.push_back({c->GetKind(), c->GetStart(), c->GetEnd()});
    }
    return out;
  }
  std::vector<DWORD> Events() {
    std::vector<DWORD> out;
    C_ActionEventList* list = mgr->GetWavData()->GetEventMgr()->GetEventList();
    for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetAt(i)->GetPosition());
    return out;
  }
  // Pairs of start and length, unlike the curves, which hold start and end.
  std::vector<std::pair<DWORD, DWORD>> Regions() {
    std::vector<std::pair<DWORD, DWORD>> out;
    C_ActionSilenceRegionList* list = mgr->GetWavData()->GetEventMgr()->GetRegionList();
    for (int i = 0; i < list->GetCount(); ++i) out.emplace_back(list->GetAt(i)->GetStart(), list->GetAt(i)->GetLength());
    return out;
  }
  // Views the wave's bytes as 16-bit samples without copying them.
  const int16_t* Samples() { return reinterpret_cast<const int16_t*>(mgr->GetWavData()->GetData()); }
};

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtbatch", m_dir));
    m_target = m_dir + "/a.wio";
    ASSERT_TRUE(LMTMakeSampleWio(m_target));
    ASSERT_TRUE(pfs::ReadFileBytes(m_target, m_targetBytes));
  }
  void TearDown() override { pfs::RemoveTree(m_dir); }

  // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. The
  // same name used again names the same file.
  std::string Wave(const std::string& name, int samples) {
    const std::string path = m_dir + "/" + name;
    EXPECT_TRUE(LMTMakeToneWave(path, samples, L::kRate, 660.0));
    return path;
  }
  int Run(const std::string& import, const std::string& output, int mode) {
    // Output is captured only while this object lives, so both texts are copied out before the
    // function returns.
    lmtconsole::ScopedCapture capture;
    int r = LMTRunBatch(m_target, import, output, mode);
    m_out = capture.Text();
    m_err = capture.Err();
    return r;
  }
  // A target that cannot be read counts as changed.
  bool TargetUnchanged() {
    std::string now;
    return pfs::ReadFileBytes(m_target, now) && now == m_targetBytes;
  }

  std::string m_dir, m_target, m_targetBytes, m_out, m_err;
};

// Checks the starting point of the other tests: their expected lists are these values, kept, cut
// or scaled.
TEST_F(BatchTest, SampleEffectFileHasItsCurvesEventsAndRegion) {
  Opened a(m_target);
  ASSERT_EQ(a.code, 0);
  EXPECT_EQ(a.mgr->GetSampleCount(), L::kSamples);
  EXPECT_EQ(a.Curves(L::kLevelPin), (std::vector<CurveSpan>{{LMT_CURVE_LEVEL, L::kLevelStart, L::kLevelEnd}}));
  EXPECT_EQ(a.Curves(L::kFlashPin), (std::vector<CurveSpan>{{LMT_CURVE_FLASH, L::kFlashStart, L::kFlashEnd}}));
  EXPECT_EQ(a.Events(), (std::vector<DWORD>{100, 500, 1500}));
  EXPECT_EQ(a.Regions(), (std::vector<std::pair<DWORD, DWORD>>{{L::kRegionStart, L::kRegionLength}}));
}

TEST_F(BatchTest, NormalKeepsTheTargetsCurvesOverTheNewSamples) {
  const std::string b = Wave("b.wav", 2 * L::kSamples);
  ASSERT_EQ(Run(b, "", NORMAL), 1);
  EXPECT_EQ(m_out, "Save to " + m_target + "\n");
  EXPECT_EQ(m_err, "");  // the result line is no error

  // The imported sound is opened the same way as the result, so the samples are compared as the
  // model holds them and not as file bytes.
  Opened result(m_target), sound(b);
  ASSERT_EQ(result.code, 0);
  ASSERT_EQ(sound.code, 0);
  ASSERT_EQ(result.mgr->GetSampleCount(), 2 * L::kSamples);
  // The last factor of 2 is the bytes in one 16-bit sample.
  EXPECT_EQ(std::memcmp(result.Samples(), sound.Samples(), 2 * L::kSamples * 2), 0);
  EXPECT_EQ(result.Curves(L::kLevelPin), (std::vector<CurveSpan>{{LMT_CURVE_LEVEL, L::kLevelStart, L::kLevelEnd}}));
  EXPECT_EQ(result.Curves(L::kFlashPin), (std::vector<CurveSpan>{{LMT_CURVE_FLASH, L::kFlashStart, L::kFlashEnd}}));
  EXPECT_EQ(result.Events(), (std::vector<DWORD>{100, 500, 1500}));
  EXPECT_EQ(result.Regions(), (std::vector<std::pair<DWORD, DWORD>>{{L::kRegionStart, L::kRegionLength}}));
}

TEST_F(BatchTest, NormalWithAShorterSoundDropsWhatLiesPastTheNewEnd) {
  const std::string b = Wave("short.wav", 1000);
  ASSERT_EQ(Run(b, "", NORMAL), 1);
  Opened result(m_target);
  ASSERT_EQ(result.code, 0);
  EXPECT_EQ(result.mgr->GetSampleCount(), 1000);
  // With 1000 samples the positions 100 and 500 still exist, while 1500 lies past the end and is
  // dropped.
  EXPECT_EQ(result.Events(), (std::vector<DWORD>{100, 500}));
  EXPECT_TRUE(result.Regions().empty());
  EXPECT_EQ(result.Curves(L::kLevelPin), (std::vector<CurveSpan>{{LMT_CURVE_LEVEL, L::kLevelStart, L::kLevelEnd}}));
}

TEST_F(BatchTest, ScaleLandsEveryPositionOnItsExactScaledSample) {
  // A start lands on k x its place; an end on the last sample of its scaled share, (end + 1) x k - 1.
  struct Case {
    const char* name;
    int num, den;
  } cases[] = {{"twice", 2, 1}, {"twenty times", 20, 1}, {"half", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An event at 500 goes to 1000, 10000 or 250. The product is formed in 64 bits so that it
    // cannot overflow before the division.
    auto at = [&](int v) { return static_cast<uint32_t>(static_cast<int64_t>(v) * c.num / c.den); };
    // Scaling the end itself would leave a gap. An end of 199 covers 200 samples; doubled these
    // are 400, so the last one is 399, while 199 x 2 would give 398. At one half it is 100 - 1 =
    // 99.
    auto last = [&](int v) { return static_cast<uint32_t>(static_cast<int64_t>(v + 1) * c.num / c.den - 1); };
    const int samples = L::kSamples * c.num / c.den;
    const std::string b = Wave("b.wav", samples);
    const std::string out = m_dir + "/scaled.wio";
    ASSERT_EQ(Run(b, out, SCALE), 1);
    EXPECT_EQ(m_out, "Save to " + out + "\n");
    // The result goes to another file, so each factor starts again from the same target.
    EXPECT_TRUE(TargetUnchanged());

    Opened result(out);
    ASSERT_EQ(result.code, 0);
    ASSERT_EQ(result.mgr->GetSampleCount(), samples);
    EXPECT_EQ(result.Curves(L::kLevelPin),
              (std::vector<CurveSpan>{{LMT_CURVE_LEVEL, at(L::kLevelStart), last(L::kLevelEnd)}}));
    EXPECT_EQ(result.Curves(L::kFlashPin),
              (std::vector<CurveSpan>{{LMT_CURVE_FLASH, at(L::kFlashStart), last(L::kFlashEnd)}}));
    // Every base curve still starts at the first sample.
    C_LMTPwmPinCtrlCurve* pin = result.mgr->GetAgent()->GetPinCurve(L::kLevelPin);
    // Must hold before the first curve is read, as an empty list has none.
    ASSERT_GT(pin->GetCount(), 0);
    EXPECT_EQ(pin->GetAt(0)->GetStart(), 0u);
    EXPECT_EQ(result.Events(), (std::vector<DWORD>{at(100), at(500), at(1500)}));
    // A region's length is a count and not a last position, so it is scaled like a start, without
    // the + 1 and - 1 of an end.
    EXPECT_EQ(result.Regions(), (std::vector<std::pair<DWORD, DWORD>>{{at(L::kRegionStart), at(L::kRegionLength)}}));
  }
}

TEST_F(BatchTest, OutputOptionLeavesTheTargetAsItWas) {
  const std::string out = m_dir + "/out.wio";
  ASSERT_EQ(Run(Wave("b.wav", 3000), out, NORMAL), 1);
  EXPECT_EQ(m_out, "Save to " + out + "\n");
  EXPECT_TRUE(TargetUnchanged());
  Opened result(out);
  EXPECT_EQ(result.mgr->GetSampleCount(), 3000);
}

TEST_F(BatchTest, TargetWithoutCurvesGivesAResultWithoutCurves) {
  // The target is now a bare wave in the same folder, so TearDown still removes it. The kept bytes
  // belong to the effect file, so TargetUnchanged() does not fit this test.
  m_target = Wave("plain.wav", L::kSamples);
  ASSERT_EQ(Run(Wave("b.wav", 3000), m_dir + "/out.wio", SCALE), 1);
  Opened result(m_dir + "/out.wio");
  ASSERT_EQ(result.code, 0);
  // Curves() leaves out the base curves that an open adds, so empty means that no other curve was
  // made up for the pin.
  for (int pin = 0; pin < 3; ++pin) EXPECT_TRUE(result.Curves(pin).empty()) << pin;
}

// Builds the second line of a refused sound. The accepted formats come from the shared macro,
// which must be a string literal to join its neighbours.
std::string Cause(const std::string& what) { return "Cause: " + what + "; " SOUND_ACCEPTED_TEXT ".\n"; }

// The paths are known only at run time, so the expected line holds marks that the loop fills in.
// An empty output stands for writing to the target itself.
struct FailureCase {
  const char* name;
  int mode;
  std::string import;  // "@wav" = a good sound
  std::string output;  // "" = the target
  bool badTarget;
  std::string line;  // "%t", "%i", "%o" stand for the paths
};

TEST_F(BatchTest, FailuresPrintTheirLineAndLeaveTheTargetWhole) {
  const std::string good = Wave("b.wav", 3000);
  const std::string noFolder = m_dir + "/missing/out.wio";
  const std::string garbage = m_dir + "/garbage.wav";
  ASSERT_TRUE(pfs::WriteFileAtomic(garbage, "RIFF\x04\0\0\0WAVE"));
  const std::vector<FailureCase> cases = {
      // A refused sound is followed by the line that says why.
      {"target that is no sound", NORMAL, "@wav", "", true,
       "Fail to load target file : %t\n" + Cause("a RIFF file that is not a WAVE")},
      {"unreadable import, normal", NORMAL, garbage, "", false,
       "Fail to load wave form from file : %i\n" + Cause("a RIFF file that is not a WAVE")},
      {"unreadable import, scale", SCALE, garbage, "", false,
       "Fail to load wave form file : %i\n" + Cause("a RIFF file that is not a WAVE")},
      {"missing import", NORMAL, m_dir + "/none.wav", "", false,
       "Fail to load wave form from file : %i\n" + Cause("no such file")},
      {"output folder missing, normal", NORMAL, "@wav", noFolder, false, "Fail to save to file : %o\n"},
      {"output folder missing, scale", SCALE, "@wav", noFolder, false, "Fail to save result to : %o\n"},
      {"output is a folder", NORMAL, "@wav", m_dir, false, "Fail to save to file : %o\n"},
      {"repeat is refused", REPEAT, "@wav", "", false, LMT_BATCH_REPEAT_REFUSED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept because a bad target case points m_target at the garbage file for one run. It is put
    // back before TargetUnchanged(), which compares the sample effect file with its first bytes.
    const std::string target = m_target;
    if (c.badTarget) m_target = garbage;
    const std::string import = c.import == "@wav" ? good : c.import;
    EXPECT_EQ(Run(import, c.output, c.mode), 0);
    std::string line = c.line;
    // Fills in the first place where the two-letter mark stands; a line without the mark stays as
    // it is.
    auto put = [&](const char* key, const std::string& v) {
      size_t p = line.find(key);
      if (p != std::string::npos) line.replace(p, 2, v);
    };
    put("%t", m_target);
    put("%i", import);
    put("%o", c.output);
    // The failure text shows up in both captures, whereas a successful run leaves the error text
    // empty.
    EXPECT_EQ(m_out, line);
    EXPECT_EQ(m_err, line);  // failures go to the standard error
    m_target = target;
    EXPECT_TRUE(TargetUnchanged());
    // The program must not create the missing folder, or the output in it, on its way to failing.
    EXPECT_FALSE(pfs::FileExists(noFolder));
  }
}

}  // namespace
