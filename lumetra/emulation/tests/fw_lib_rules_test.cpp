// The synthesis-library rules: chip-family defaults and valid values, file types, the decoder's clock,
// the dialogs' clock ranges and the preview's pin events.
#include <gtest/gtest.h>

#include "lumetra/emulation/lmt_fw_lib_rules.h"

using namespace lmtlib;

namespace {

// Checks the chip rules as plain calls: each test passes a constant S_Chip to lmtlib functions and
// compares the result with a literal. No window, module or stored setting takes part. The chips
// below are shared, read-only input; the flag is true for the two K720 entries alone, and kOther
// stands for a name with no special case in these tables. A change to a default therefore shows up
// here first as a changed number.
const S_Chip kK720{"K720D", true, 1};
const S_Chip kK720C{"k720c100", true, 0};
const S_Chip kK745C{"K745C", false, 1};
const S_Chip kK728C{"K728C2", false, 1};
const S_Chip kK786{"K786A", false, 1};
const S_Chip kQ745L{"Q745L", false, 1};
const S_Chip kQ722{"Q722H", false, 1};
const S_Chip kOther{"K722D400", false, 1};

TEST(FWLibRules, DefaultsFollowTheChipFamily) {
  struct Row {
    const S_Chip* chip;
    int format, output, clock, pins;
  };
  // Columns are format id, audio output id, clock in Hz and pin count. Two chips with equal flags
  // can still differ: K745C and Q745L share format 4 but default to outputs 3 and 1.
  const Row rows[] = {
      {&kK720, 17, 1, 8192000, 4},  {&kK720C, 17, 1, 4096000, 4},  {&kK745C, 4, 3, 6144000, 8},
      {&kK728C, 1, 1, 6144000, 8},  {&kK786, 4, 3, 8000000, 8},    {&kQ745L, 4, 1, 6144000, 8},
      {&kOther, 4, 1, 6144000, 8},
  };
  for (const Row& r : rows) {
    // Four expectations share this loop, so the trace tells which chip a failure belongs to.
    SCOPED_TRACE(r.chip->name);
    EXPECT_EQ(DefaultFormat(*r.chip), r.format);
    EXPECT_EQ(DefaultAudioOutput(*r.chip), r.output);
    EXPECT_EQ(DefaultClock(*r.chip), r.clock);
    EXPECT_EQ(DefaultPinCount(*r.chip), r.pins);
  }
}

// A stored value is kept only if it is valid for that chip; otherwise the chip's default replaces
// it. Format 18 stays 18 on the K720 but becomes 17 on the K720C.
TEST(FWLibRules, InvalidStoredValuesReadBackAsDefaults) {
  EXPECT_EQ(EffectiveFormat(kK720, 99), 17);
  EXPECT_EQ(EffectiveFormat(kK720, 18), 18);
  EXPECT_EQ(EffectiveFormat(kK720C, 18), 17);
  EXPECT_EQ(EffectiveFormat(kK728C, 3), 1);
  EXPECT_EQ(EffectiveFormat(kOther, 2), 2);
  EXPECT_EQ(EffectiveFormat(kOther, 0), 4);
  EXPECT_EQ(EffectiveAudioOutput(kOther, 4), 1);
  EXPECT_EQ(EffectiveAudioOutput(kK720, 3), 3);   // speakers allowed
  EXPECT_EQ(EffectiveAudioOutput(kK720C, 3), 1);  // "SpeakerTypes" 0: PWM only
  EXPECT_EQ(EffectiveAudioOutput(kK720, 0), 1);
  // Out-of-range clocks fall back to the default and are not clamped to the nearest limit:
  // 12000000 gives 8192000 here, and 999999 below gives 6144000, not 1000000.
  EXPECT_EQ(EffectiveClock(kK720, 12000000), 8192000);
  EXPECT_EQ(EffectiveClock(kOther, 12000000), 12000000);
  EXPECT_EQ(EffectiveClock(kOther, 999999), 6144000);
}

TEST(FWLibRules, DefaultPinsAndGroupOfEachFamily) {
  EXPECT_EQ(DefaultPinMode(kK720C, 2), 0);
  EXPECT_EQ(DefaultPinMode(kK720C, 1), 2);
  EXPECT_EQ(DefaultPinMode(kK720, 3), 2);
  EXPECT_EQ(DefaultPinMode(kK786, 0), 2);
  EXPECT_EQ(DefaultPinMode(kK786, 3), 1);
  EXPECT_EQ(DefaultPinMode(kQ722, 5), 1);
  EXPECT_EQ(DefaultPinMode(kQ722, 6), 2);
  EXPECT_EQ(DefaultPinMode(kOther, 4), 1);
  EXPECT_EQ(DefaultPinMode(kOther, 7), 2);
  EXPECT_STREQ(GroupDefaults(kK720C).group, "");
  EXPECT_EQ(GroupDefaults(kK720C).b, 2057);
  EXPECT_EQ(GroupDefaults(kK720).b, 2065);
  EXPECT_STREQ(GroupDefaults(kK786).group, "TMG");
  EXPECT_STREQ(GroupDefaults(kK745C).group, "TMG0");
  EXPECT_STREQ(GroupDefaults(kQ745L).group, "FXF10");
  const S_GroupDefaults other = GroupDefaults(kOther);
  EXPECT_STREQ(other.group, "TMG1");
  EXPECT_EQ(other.a, 50);
  EXPECT_EQ(other.b, 16);
  EXPECT_EQ(other.c, 6);
}

// A format id has no file type by itself, because the chip is part of the key: format 3 gives 59
// on the K720 and 45 on the general chip.
TEST(FWLibRules, FileTypeOfEachFormat) {
  EXPECT_EQ(FileTypeId(kK720, 18), 44);
  EXPECT_EQ(FileTypeId(kK720, 3), 59);
  EXPECT_EQ(FileTypeId(kK720, 17), 43);
  EXPECT_EQ(FileTypeId(kOther, 1), 15);
  EXPECT_EQ(FileTypeId(kOther, 2), 5);
  EXPECT_EQ(FileTypeId(kOther, 3), 45);
  EXPECT_EQ(FileTypeId(kOther, 4), 47);
}

// The expected values fit d = round(clock / 1024000 - 1) and a result of clock / (d + 1) * 2. For
// 6144000, d is 5 and 6144000 / 6 * 2 = 2048000. When d falls outside 1..15 the clock is doubled
// undivided. Other chips get their clock back unchanged.
TEST(FWLibRules, K745ChipsDecodeAtTheDividedClock) {
  EXPECT_EQ(DecodeClock(kK745C, 6144000), 2048000);  // d = 5
  EXPECT_EQ(DecodeClock(S_Chip{"k745j", false, 1}, 1536000), 1536000);  // d = 0.5 -> 1: 768000 * 2
  EXPECT_EQ(DecodeClock(S_Chip{"K745D", false, 1}, 1000000), 2000000);  // d rounds to 0
  EXPECT_EQ(DecodeClock(S_Chip{"K745D", false, 1}, 20000000), 40000000);  // d 19 is outside 1..15
  EXPECT_EQ(DecodeClock(kOther, 6144000), 6144000);
  EXPECT_DOUBLE_EQ(DecodeTiming(8192000), 4.0);
}

TEST(FWLibRules, SettingDialogClockRanges) {
  // The K720C dialog's choices all pass; the bounds are inclusive.
  for (int kHz : {3584, 4096, 8192}) EXPECT_TRUE(ClockInRange(kHz, 1000, MaxClock(kK720C) / 1000));
  EXPECT_TRUE(ClockInRange(1000, 1000, 12000));
  EXPECT_TRUE(ClockInRange(12000, 1000, 12000));
  // The range is checked in kHz while MaxClock returns Hz, hence the division by 1000. This value
  // and the next lie one step outside the 1000 and 10000 limits.
  EXPECT_FALSE(ClockInRange(999, 1000, 12000));
  EXPECT_FALSE(ClockInRange(10001, 1000, MaxClock(kK720) / 1000));
}

// Each pass writes one event per pin on neighbouring samples, then moves on by step plus the pin
// count. With step 125 and two pins the passes start at 0, 127 and 254; the next would be 381,
// past the 300 samples, so six events result.
TEST(FWLibRules, PreviewEventsOfTwoPinsSitOnConsecutiveSamplesEveryPass) {
  const int rate = 8000;  // step 125
  const std::vector<S_ActivePin> pins = {{0, 63, 2}, {3, 63, 1}};
  const auto events = PreviewEvents(rate, 300, pins, [](int pin, int64_t p) { return pin == 0 ? 255 : int(p % 256); });
  ASSERT_EQ(events.size(), 6u);
  const int64_t step = rate / 64;
  const int64_t want[] = {0, 1, step + 2, step + 3, 2 * step + 4, 2 * step + 5};
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].position, want[i]) << i;
  // The code counts down from 253 by pin number: pin 0 gives 253 and pin 3 gives 250.
  EXPECT_EQ(events[0].code, 253);
  EXPECT_EQ(events[1].code, 250);
  EXPECT_EQ(events[0].level, 63);      // 255 * 63 / 255
  // The callback receives the event's own position, 128 here, not the start of the pass at 127.
  EXPECT_EQ(events[3].level, int((step + 3) % 256));  // mode 1 takes the value itself
  EXPECT_TRUE(PreviewEvents(rate, 300, {}, [](int, int64_t) { return 0; }).empty());
}

}  // namespace
