// The shared test support: scratch folders go with everything in them, golden comparisons fail on a
// difference or a missing golden and leave what they got beside it, and the update setting rewrites.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi/surface.h"
#include "tests/support/golden.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// The path is copied out of the inner block so that it can still be looked up once the folder
// object has been destroyed.
TEST(TempFolder, IsPrivateAndGoesWithItsFoldersAndFiles) {
  std::string path;
  {
    TempFolder folder("support");
    path = folder.Path();
    ASSERT_FALSE(path.empty());
    // The mask leaves just the permission bits, and owner_all is 0700, so a folder that the group
    // or others could enter fails here.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
    // The explicit length of 5 keeps the embedded zero byte: x, NUL, y, CR, LF. Built from the
    // literal alone, the string would end after "x" and the test would miss truncation or line-end
    // translation.
    const std::string bytes("x\0y\r\n", 5);
    const std::string deep = folder.Write("a/b/c.txt", bytes);
    EXPECT_EQ(deep, path + "/a/b/c.txt");
    EXPECT_EQ(testsupport::ReadFile(deep), bytes);
    EXPECT_EQ(fs::path(folder.Path()).parent_path(), fs::temp_directory_path());
  }
  EXPECT_FALSE(fs::exists(path));
  // ReadFile gives an empty string for a missing file, so its result alone cannot tell missing
  // from empty; the existence check above settles that.
  EXPECT_EQ(testsupport::ReadFile(path + "/a/b/c.txt"), "");
}

// The mark goes before the last extension of the file name. A dot in a folder name does not count,
// so "t.d/menus" gets it at the end.
TEST(Golden, ActualPathKeepsTheExtension) {
  const struct {
    const char* golden;
    const char* actual;
  } rows[] = {{"t/box.png", "t/box.actual.png"},
              {"t/ram.var.ini", "t/ram.var.actual.ini"},
              {"t.d/menus", "t.d/menus.actual"},
              {"plain", "plain.actual"}};
  for (const auto& r : rows) EXPECT_EQ(testsupport::ActualPath(r.golden), r.actual) << r.golden;
}

// The update setting is an environment variable and so belongs to the whole process. It is cleared
// before each test, in case the caller's shell set it, and after it, in case a failed ASSERT left
// the update test early.
class GoldenFiles : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("TOOLSET_UPDATE_GOLDEN"); }
  void TearDown() override { unsetenv("TOOLSET_UPDATE_GOLDEN"); }
  // A 4 x 3 white picture whose last pixel, (3, 2), has the given colour. Two pictures with
  // different corners therefore differ in one pixel, at the very end of the data.
  static gdi::Surface Picture(uint32_t corner) {
    gdi::Surface s(4, 3, 0x00ffffff);
    s.Set(3, 2, corner);
    return s;
  }
  TempFolder folder{"golden"};
};

TEST_F(GoldenFiles, ImageMatchFailsNothingAndRemovesAStaleActual) {
  const std::string golden = folder.Path("pic.png"), actual = folder.Path("pic.actual.png");
  ASSERT_TRUE(gdi::WritePng(Picture(0x00112233), golden));
  testsupport::WriteFile(actual, "stale");
  testsupport::ExpectGoldenImage(Picture(0x00112233), golden);
  EXPECT_FALSE(fs::exists(actual));
}

TEST_F(GoldenFiles, ImageDifferenceFailsAndWritesTheImageGot) {
  const std::string golden = folder.Path("pic.png"), actual = folder.Path("pic.actual.png");
  ASSERT_TRUE(gdi::WritePng(Picture(0x00112233), golden));
  // The two colours differ by one in the lowest byte, so any tolerance in the comparison would
  // show. The macro turns the expected failure into a pass and requires exactly one, with this
  // text in its message.
  EXPECT_NONFATAL_FAILURE(testsupport::ExpectGoldenImage(Picture(0x00112234), golden), "capture differs");
  gdi::Surface got;
  ASSERT_TRUE(gdi::ReadPng(actual, &got));
  EXPECT_TRUE(got == Picture(0x00112234));
  // A missing golden image fails too, and still shows what was made.
  EXPECT_NONFATAL_FAILURE(testsupport::ExpectGoldenImage(Picture(7), folder.Path("new.png")), "no golden image");
  EXPECT_TRUE(fs::exists(folder.Path("new.actual.png")));
  EXPECT_FALSE(fs::exists(folder.Path("new.png")));
}

TEST_F(GoldenFiles, UpdateSettingRewritesTheGolden) {
  const std::string golden = folder.Path("pic.png");
  ASSERT_TRUE(gdi::WritePng(Picture(1), golden));
  setenv("TOOLSET_UPDATE_GOLDEN", "1", 1);
  testsupport::ExpectGoldenImage(Picture(2), golden);
  // There is no report.txt yet, so this also shows that the update setting creates a missing
  // golden.
  testsupport::ExpectGoldenText("new text\r\n", folder.Path("report.txt"));
  unsetenv("TOOLSET_UPDATE_GOLDEN");
  gdi::Surface now;
  ASSERT_TRUE(gdi::ReadPng(golden, &now));
  EXPECT_TRUE(now == Picture(2));
  EXPECT_EQ(testsupport::ReadFile(folder.Path("report.txt")), "new text\r\n");
}

TEST_F(GoldenFiles, TextComparesEveryByte) {
  const std::string golden = folder.Path("report.txt"), actual = folder.Path("report.actual.txt");
  testsupport::WriteFile(golden, "line\r\n");
  testsupport::ExpectGoldenText("line\r\n", golden);
  EXPECT_FALSE(fs::exists(actual));
  // The texts differ in the carriage return alone, which a comparison in text mode could hide.
  EXPECT_NONFATAL_FAILURE(testsupport::ExpectGoldenText("line\n", golden), "text differs");
  EXPECT_EQ(testsupport::ReadFile(actual), "line\n");
  // An empty text is not matched by a golden file that is not there.
  EXPECT_NONFATAL_FAILURE(testsupport::ExpectGoldenText("", folder.Path("none.txt")), "no golden file");
}

TEST(Programs, RunWithArgumentsAsGivenAndReportTheExitCode) {
  const std::string sh = testsupport::FindProgram("sh");
  ASSERT_FALSE(sh.empty());
  EXPECT_EQ(testsupport::FindProgram("no-such-program-here"), "");
  std::string out;
  // The argument reaches the program as one word: no shell splits or expands it.
  EXPECT_EQ(testsupport::RunProgram({sh, "-c", "printf '%s|' \"$0\"; echo err >&2; exit 3", "a b;$HOME"}, &out), 3);
  EXPECT_EQ(out, "a b;$HOME|err\n");
  // A program that cannot be started gives -1, which no exit code of a finished program can equal.
  EXPECT_EQ(testsupport::RunProgram({"/no/such/program"}, &out), -1);
}

TEST(Speech, IsSixteenBitMonoAtTheAskedRate) {
  if (testsupport::FindProgram("espeak-ng").empty() || testsupport::FindProgram("sox").empty())
    GTEST_SKIP() << "espeak-ng or sox missing";
  const std::vector<int16_t> at8k = testsupport::Speech("one two three");
  const std::vector<int16_t> at16k = testsupport::Speech("one two three", {.rate = 16000, .voice = "", .dither = true});
  // At 8 kHz this is more than half a second of sound; it also keeps the division below away from
  // zero.
  ASSERT_GT(at8k.size(), 4000u);
  // Twice the rate, twice the samples (give or take the resampler's edges).
  EXPECT_NEAR(static_cast<double>(at16k.size()) / at8k.size(), 2.0, 0.01);
  int peak = 0;
  // The sample is widened before abs, so -32768 gives 32768.
  for (int16_t s : at8k) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 2000) << "speech, not silence";
  TempFolder folder("speech");
  ASSERT_TRUE(testsupport::WriteSpeechWave(folder.Path("s.wav"), "one two three"));
  const std::string wav = testsupport::ReadFile(folder.Path("s.wav"));
  // A plain PCM wave header takes 44 bytes, so a longer file holds samples too. Bytes 4 to 7
  // between the two tags are the RIFF size.
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
}

}  // namespace
