// Preview through the MCI sequencer on the virtual clock: start position, progress posts, end, stop, length.
#include <gtest/gtest.h>

#include <string>

#include "melody/tests/support/record_window.h"
#include "melody/tests/support/smf_builder.h"
#include "platform/module/module.h"
#include "platform/msg/clock.h"
#include "tests/support/sequencer_driver.h"

using namespace melody_test;

namespace {

using PreviewFn = int (*)(HWND, const char*, const unsigned*);
using StopPreviewFn = int (*)(int);
using IsPreviewingFn = int (*)();
using GetResourceInfoFn = int (*)(const char*, int**);

// 120 quarter notes at 120 beats per minute: 60 seconds.
std::vector<uint8_t> Minute(uint32_t quarters = 120) {
  // At 96 ticks a quarter and 500000 us a quarter, the default gives 96 * 120 = 11520 ticks, or 60
  // s. Passing 240 doubles this to 120 s.
  TrackBytes t;
  t.Tempo(0, 500000).On(0, 0, 60).Off(96 * quarters, 0, 60).End();
  return Smf(0, 96, {t});
}

// Loads the module by name for each test and looks up the four exports, so the tests call them as
// a host program would. Time moves when a test calls advance_and_pump, which keeps the progress
// numbers exact.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibrary("T745x.dll");
    ASSERT_NE(module_, nullptr);
    preview = reinterpret_cast<PreviewFn>(GetProcAddress(module_, "Preview"));
    stop = reinterpret_cast<StopPreviewFn>(GetProcAddress(module_, "StopPreview"));
    previewing = reinterpret_cast<IsPreviewingFn>(GetProcAddress(module_, "IsPreviewing"));
    info = reinterpret_cast<GetResourceInfoFn>(GetProcAddress(module_, "GetResourceInfo"));
    ASSERT_TRUE(preview && stop && previewing && info);
    audio::test::SetSequencerClock(nullptr);
    // Logged searches the whole log, so a "play from" line left by an earlier test would satisfy a
    // later check if it were not cleared here.
    audio::test::ClearSequencerLog();
    path = folder.Write("minute.mid", Minute());
  }
  void TearDown() override {
    // The preview has to stop while the module is still loaded, because stop points into it.
    // GoogleTest runs TearDown even after a failed ASSERT in SetUp, hence the null checks.
    if (stop) stop(0);
    if (module_) FreeLibrary(module_);
  }
  bool Logged(const std::string& line) {
    // Compares whole lines, at any position in the log.
    for (const auto& l : audio::test::SequencerLog())
      if (l == line) return true;
    return false;
  }

  // Declared first, so it is destroyed last: the virtual clock is still in place while TearDown
  // stops the preview and unloads the module.
  msg::clock::ScopedVirtualClock clock;
  TempFolder folder;
  std::string path;
  HMODULE module_ = nullptr;
  PreviewFn preview = nullptr;
  StopPreviewFn stop = nullptr;
  IsPreviewingFn previewing = nullptr;
  GetResourceInfoFn info = nullptr;
};

TEST_F(PreviewTest, PlaysFromTheStartPercentage) {
  RecordWindow w;
  // The start is a percentage of the length: 50 % of 60000 ms is 30000, the position expected in
  // the log.
  unsigned half = 50;
  ASSERT_EQ(preview(w.hwnd, path.c_str(), &half), 1);
  EXPECT_TRUE(Logged("play from 30000"));
  unsigned zero = 0;
  ASSERT_EQ(preview(w.hwnd, path.c_str(), &zero), 1);
  EXPECT_TRUE(Logged("play from 0"));
}

TEST_F(PreviewTest, ProgressIsPostedEvery100MsAndEndsAt100) {
  RecordWindow w;
  unsigned zero = 0;
  ASSERT_EQ(preview(w.hwnd, path.c_str(), &zero), 1);
  EXPECT_EQ(previewing(), 1);
  // 15000 of 60000 ms is 25 %. The first post is 0, so the position at the start is reported as
  // well.
  msg::advance_and_pump(15000);
  ASSERT_FALSE(w.progress.empty());
  EXPECT_EQ(w.progress.back(), 25);
  EXPECT_EQ(w.progress.front(), 0);
  // This brings the clock to exactly 60000 ms, where the last post must be 100 and the preview
  // ends by itself.
  msg::advance_and_pump(45000);
  EXPECT_EQ(w.progress.back(), 100);
  EXPECT_EQ(previewing(), 0);
  // After the end another second of clock time must add no post, which shows that the ticking has
  // stopped.
  size_t posts = w.progress.size();
  msg::advance_and_pump(1000);
  EXPECT_EQ(w.progress.size(), posts);
}

TEST_F(PreviewTest, StopAndTwoPreviewsInARow) {
  EXPECT_EQ(stop(0), 1);  // nothing playing
  RecordWindow a, b;
  unsigned zero = 0;
  std::string other = folder.Write("two.mid", Minute(240));
  ASSERT_EQ(preview(a.hwnd, path.c_str(), &zero), 1);
  // The second preview replaces the first. No clock time passes between the two calls, so window a
  // must stay without a single post.
  ASSERT_EQ(preview(b.hwnd, other.c_str(), &zero), 1);
  msg::advance_and_pump(1000);
  EXPECT_TRUE(a.progress.empty());
  EXPECT_FALSE(b.progress.empty());
  // During a preview the playing file's length is given, whatever the path.
  int length = 0;
  // The export takes the address of a pointer and writes the length through that pointer, so out
  // has to point at a real int.
  int* out = &length;
  EXPECT_EQ(info(path.c_str(), &out), 1);
  EXPECT_EQ(length, 120000);
  EXPECT_EQ(stop(0), 1);
  EXPECT_EQ(previewing(), 0);
  EXPECT_EQ(info(path.c_str(), &out), 1);
  EXPECT_EQ(length, 60000);
}

TEST_F(PreviewTest, FailuresAreReportedToTheWindow) {
  RecordWindow w;
  unsigned zero = 0;
  EXPECT_EQ(preview(w.hwnd, folder.File("none.mid").c_str(), &zero), 0);
  ASSERT_EQ(w.records.size(), 1u);
  EXPECT_EQ(w.records[0].kind, 3);
  EXPECT_EQ(w.records[0].text, "Can't open device or file.");
  EXPECT_EQ(w.records[0].source, folder.File("none.mid"));
  EXPECT_EQ(previewing(), 0);
  int length = 0;
  int* out = &length;
  EXPECT_EQ(info(folder.File("none.mid").c_str(), &out), 0);
  // A start past the end cannot be played: the device is closed again.
  unsigned past = 150;
  // 150 % of 60000 ms is 90000, which lies past the end. The file opens but the play step fails,
  // so the text differs from the one for a missing file.
  EXPECT_EQ(preview(w.hwnd, path.c_str(), &past), 0);
  EXPECT_EQ(w.records.back().text, "Can't play file.");
  EXPECT_EQ(previewing(), 0);
}

TEST_F(PreviewTest, ALengthBeyondTheIntAnswerIsNoLength) {
  // About 159 days: no length in milliseconds that the int answer can hold.
  TrackBytes t;
  // 0x0FFFFFFF ticks / 96 * 4.915232 s is about 13.7 million seconds, or 1.37e10 ms, while an int
  // ends at 2147483647.
  t.Ev(0, {0xFF, 0x51, 0x03, 0x4B, 0x00, 0x20}).Ev(0, {0x90, 0x3C, 0x50}).Ev(0x0FFFFFFF, {0x80, 0x3C, 0x00}).End();
  std::string longFile = folder.Write("long.mid", Smf(0, 96, {t}));
  // 7 is a marker: a refused length must leave the caller's value alone.
  int length = 7;
  int* out = &length;
  EXPECT_EQ(info(longFile.c_str(), &out), 0);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(info(path.c_str(), &out), 1);
  EXPECT_EQ(length, 60000);
}

TEST_F(PreviewTest, AFileOfLengthZeroEndsAtTheFirstTick) {
  RecordWindow w;
  TrackBytes t;
  t.On(0, 0, 60).Off(0, 0, 60).End();
  std::string empty = folder.Write("empty.mid", Smf(0, 96, {t}));
  unsigned zero = 0;
  ASSERT_EQ(preview(w.hwnd, empty.c_str(), &zero), 1);
  msg::advance_and_pump(100);
  // The vector holds exactly one post: with no length to divide, the first tick reports 100 and no
  // 0 comes before it.
  EXPECT_EQ(w.progress, std::vector<int>{100});
  EXPECT_EQ(previewing(), 0);
}

}  // namespace
