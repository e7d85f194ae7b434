// Tests of the editor's utilities: paths and text, unit conversions, temporary files, outside
// programs and the pin-setting queries over the emulator stand-in.
#include "lumetra/model/lmt_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumetra/model/tests/doc_test_support.h"

namespace {

TEST(UtilTest, ResolveRelativePath) {
  EXPECT_EQ(ResolveRelativePath("C:/a/b/", "..\\c.txt"), "C:\\a\\c.txt");
  EXPECT_EQ(ResolveRelativePath("C:/a/b/", ".\\x"), "C:\\a\\b\\x");
  // Separators at the front of the relative part are skipped, and steps up beyond the drive's root
  // stay at the root.
  EXPECT_EQ(ResolveRelativePath("C:\\a", "\\\\..\\..\\..\\y"), "C:\\y");
}

TEST(UtilTest, SplitAndJoin) {
  C_CUStringList list;
  // Blanks around the whole text are trimmed, but the empty piece between two commas counts, so
  // later pieces keep their index.
  SplitString("  a,,b,  ", ",", list);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.GetAt(0), "a");
  EXPECT_STREQ(list.GetAt(1), "");
  EXPECT_STREQ(list.GetAt(2), "b");
  std::string ext, folder, name;
  ASSERT_EQ(SplitBackslashPath("C:\\work\\snd\\voice.wio", &ext, &folder, &name), 1);
  EXPECT_EQ(ext, ".wio");
  EXPECT_EQ(name, "voice");
  EXPECT_EQ(folder, "C:\\work\\snd\\");
  EXPECT_EQ(SplitBackslashPath("a.toolongextension", &ext, &folder, &name), 0);
}

TEST(UtilTest, UnitConversions) {
  // 8001 samples at 8 kHz are 1000.125 ms. The last argument chooses between rounding up (false)
  // and cutting off (true).
  EXPECT_EQ(SamplesToMsec(8001, 8000, false), 1001);
  EXPECT_EQ(SamplesToMsec(8001, 8000, true), 1000);
  EXPECT_EQ(SamplesToMsec(0, 8000, false), 0);
  // A rate of 0 gives 0 and must not reach the division.
  EXPECT_EQ(SamplesToMsec(10, 0, false), 0);
  EXPECT_EQ(MsecToSamples(1500, 8000), 12000);
  EXPECT_EQ(MsecToSamples(-5, 8000), 0);
}

TEST(UtilTest, TempFilesArePrivateAndGoAwayWithTheObject) {
  std::string path;
  {
    C_LMTUtil util;
    const std::string folder = util.GetTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(util.GetTempFolder(), folder);
    path = util.NewTempFile();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.compare(0, folder.size(), folder), 0);
    // The file is created and not merely named, so the next call cannot hand out the same path.
    EXPECT_TRUE(pfs::IsRegularFile(path));
    EXPECT_NE(util.NewTempFile(), path);
  }
  EXPECT_FALSE(pfs::FileExists(path));
  EXPECT_EQ(GetLMTUtil().get(), GetLMTUtil().get());
}

TEST(UtilTest, ExecuteCommandRunsWithoutAShell) {
  doctest::TempFolder dir;
  const std::string marker = dir.Path("made; by touch");
  C_LMTUtil util;
  // The quotes make one argument; a shell would have run two commands.
  util.ExecuteCommand(("touch \"" + marker + "\"").c_str());
  // Checked directly after the call, so ExecuteCommand has to wait until the program has ended.
  EXPECT_TRUE(pfs::FileExists(marker));
  // Passes if the call simply returns; an unknown program must not end the process.
  util.ExecuteCommand("no-such-program-here");
}

TEST(UtilTest, ReadWholeFile) {
  doctest::TempFolder dir;
  // The explicit length keeps the zero byte, which the read must not take for the end.
  ASSERT_TRUE(pfs::WriteFileAtomic(dir.Path("f"), std::string("a\0b", 3)));
  std::vector<uint8_t> bytes;
  ASSERT_EQ(ReadWholeFile(dir.Path("f").c_str(), bytes), 1);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 0, 'b'}));
  EXPECT_EQ(ReadWholeFile(dir.Path("g").c_str(), bytes), 0);
}

class PinQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_emu.Accessor(), nullptr);
    SetPinPropertySettingSource([this] { return m_emu.Setting(); });
  }
  // The source set above holds a pointer to this fixture and is kept outside it, so it has to be
  // removed before the fixture is destroyed.
  void TearDown() override { SetPinPropertySettingSource(nullptr); }
  doctest::Emulator m_emu;
};

TEST_F(PinQueryTest, QueriesFollowTheEmulatorSettings) {
  // The stand-in: pins 0..11 configured, mode = pin % 3, default high = pin % 2, steps 4 + pin.
  EXPECT_TRUE(IsPinConfigured(0));
  EXPECT_TRUE(CheckPinConfigured(11));
  EXPECT_FALSE(IsPinConfigured(12));
  EXPECT_FALSE(IsPinConfigured(40));
  EXPECT_EQ(GetPinOutputMode(4), 1);
  // Pin 20 would have mode 2 by the formula; 0 shows that pins that are not configured are left
  // out.
  EXPECT_EQ(GetPinOutputMode(20), 0);
  EXPECT_EQ(GetPinDefaultLevel(3), 255);
  EXPECT_EQ(GetPinDefaultLevel(2), 0);
  // Pin 11 has the most steps, 4 + 11.
  EXPECT_EQ(GetMaxPinSteps(), 15);

  struct Row {
    int code, value, steps, level;
  };
  // The code selects the pin as 253 - code, so 254 and 207 meet no configured pin and give 0.
  // Levels are held within 0 to 255. Stepped values are scaled: 2 x 255 / 4 = 127.5, cut to 127,
  // and with 0 steps the answer is 0 without a division.
  const std::vector<Row> rows = {
      {253, 0, 0, 0},     {253, 7, 0, 255},     // pin 0: on/off
      {252, 300, 0, 255}, {252, -4, 0, 0},      // pin 1: level
      {252, 100, 0, 100}, {251, 2, 4, 127},     // pin 2: stepped
      {251, 2, 0, 0},     {207, 100, 0, 0},     {254, 100, 0, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(PinEventValueToLevel(r.code, r.value, r.steps), r.level) << r.code << " " << r.value;
}

TEST_F(PinQueryTest, MaxStepsIsAtLeastTenAndNothingWithoutSettings) {
  I_PinSettingAccessor* a = m_emu.Accessor();
  for (int pin = 0; pin < 32; ++pin) {
    // Works on a copy of the record and writes it back, so only the step count of each pin
    // changes. With 4 steps everywhere, the largest value lies below the floor of 10.
    S_PinSettingRecord r = a->GetPinSettingRecords()[pin];
    r.steps = 4;
    a->SetPinSettingItems(pin, 0, 0, 0, 0, 0, 0, &r);
  }
  EXPECT_EQ(GetMaxPinSteps(), 10);
  SetPinPropertySettingSource(nullptr);
  EXPECT_EQ(GetPinPropertySetting(), nullptr);
  EXPECT_EQ(GetMaxPinSteps(), 10);
  EXPECT_FALSE(IsPinConfigured(0));
  EXPECT_EQ(PinEventValueToLevel(252, 100, 0), 0);
}

}  // namespace
