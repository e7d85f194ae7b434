// Time conversions, hooks for virtual time and local time against a fixed time zone.
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/sys/errors.h"
#include "tests/support/clock_driver.h"

namespace {

// Checks the clock layer from three sides: calendar fields against 100 ns counts since 1601,
// replaceable tick, sleep and time sources, and the shift between UTC and local time. The table
// rows run through one parameterised test in both directions. The sources are process-wide and the
// lambdas installed here capture locals by reference, so they are reset with nullptr before later
// tests run. The zone tests pin TZ in a fixture, which makes the expected offset independent of
// the machine.
struct DateRow {
  const char* name;
  ULONGLONG fileTime;
  SYSTEMTIME st;  // year, month, day of week, day, h, m, s, ms
};

class FileTimeRows : public ::testing::TestWithParam<DateRow> {};

// The way back starts from the fields in the table, not from those just computed, so an error in
// one direction cannot be cancelled by the same error in the other.
TEST_P(FileTimeRows, ConvertBothWays) {
  const DateRow& row = GetParam();
  FILETIME ft = sys::UInt64ToFileTime(row.fileTime);
  SYSTEMTIME st{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, row.st.wYear);
  EXPECT_EQ(st.wMonth, row.st.wMonth);
  EXPECT_EQ(st.wDay, row.st.wDay);
  EXPECT_EQ(st.wDayOfWeek, row.st.wDayOfWeek);
  EXPECT_EQ(st.wHour, row.st.wHour);
  EXPECT_EQ(st.wMinute, row.st.wMinute);
  EXPECT_EQ(st.wSecond, row.st.wSecond);
  EXPECT_EQ(st.wMilliseconds, row.st.wMilliseconds);
  FILETIME back{};
  ASSERT_TRUE(SystemTimeToFileTime(&row.st, &back));
  EXPECT_EQ(sys::FileTimeToUInt64(back), row.fileTime);
}

// The third field is the day of the week, Sunday being 0, and the fourth the day: {2000, 2, 2, 29,
// ...} is Tuesday 29 February. Its count ends in 7890000, which is 789 ms in 100 ns units. 2000 is
// a leap year because 400 divides it; 2100 is not.
INSTANTIATE_TEST_SUITE_P(
    Dates, FileTimeRows,
    ::testing::Values(DateRow{"Start1601", 0ULL, {1601, 1, 1, 1, 0, 0, 0, 0}},
                      DateRow{"UnixEpoch", 116444736000000000ULL, {1970, 1, 4, 1, 0, 0, 0, 0}},
                      DateRow{"LeapDay2000", 125963012967890000ULL,
                              {2000, 2, 2, 29, 12, 34, 56, 789}},
                      DateRow{"EndOf1999", 125911583990000000ULL, {1999, 12, 5, 31, 23, 59, 59, 0}},
                      DateRow{"Year2100March", 157520160000000000ULL, {2100, 3, 1, 1, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<DateRow>& info) { return std::string(info.param.name); });

TEST(FileTimeConversion, RejectsOutOfRangeFields) {
  FILETIME ft;
  struct Row {
    const char* name;
    SYSTEMTIME st;
  } rows[] = {
      {"month 13", {2020, 13, 0, 1, 0, 0, 0, 0}},
      {"February 30", {2021, 2, 0, 30, 0, 0, 0, 0}},
      {"February 29 in a common year", {2100, 2, 0, 29, 0, 0, 0, 0}},
      {"hour 24", {2020, 1, 0, 1, 24, 0, 0, 0}},
      {"year 1600", {1600, 12, 0, 31, 0, 0, 0, 0}},
      {"ms 1000", {2020, 1, 0, 1, 0, 0, 0, 1000}},
  };
  for (const auto& row : rows) {
    // The row before leaves the same error code behind, so without this reset a call that fails
    // silently would still pass the check.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&row.st, &ft)) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << row.name;
  }
  // The lowest count with the top bit set, the first one the conversion refuses.
  FILETIME tooLate = sys::UInt64ToFileTime(0x8000000000000000ULL);
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

TEST(FileTimeConversion, UnixTimeRoundTrip) {
  FILETIME ft = sys::UnixTimeToFileTime(1700000000, 500000000);
  // 1700000000 s are 17000000000000000 units of 100 ns, and 500000000 ns add 5000000 more.
  EXPECT_EQ(sys::FileTimeToUInt64(ft), 116444736000000000ULL + 17000000005000000ULL);
  // The half second is dropped on the way back, not rounded up.
  EXPECT_EQ(sys::FileTimeToUnixTime(ft), 1700000000);
  // One second before 1970 is still a positive count since 1601, so the result has to come back as
  // -1 and not as a huge unsigned number.
  EXPECT_EQ(sys::FileTimeToUnixTime(sys::UnixTimeToFileTime(-1, 0)), -1);
  FILETIME a = sys::UInt64ToFileTime(5), b = sys::UInt64ToFileTime(7);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST(VirtualTime, TickAndTimeSourcesAndSleepHook) {
  ULONGLONG ticks = 0x100000005ULL;  // past the 32-bit wrap
  sys::SetTickSource([&] { return ticks; });
  EXPECT_EQ(GetTickCount64(), 0x100000005ULL);
  // Only the low 32 bits remain: 0x100000005 becomes 5.
  EXPECT_EQ(GetTickCount(), 5u);
  DWORD slept = 0;
  // The hook moves the tick source itself, so time passes without waiting: 5 + 1000 gives the 1005
  // expected below.
  sys::SetSleepHook([&](DWORD ms) {
    slept += ms;
    ticks += ms;
  });
  Sleep(1000);
  EXPECT_EQ(slept, 1000u);
  EXPECT_EQ(GetTickCount(), 1005u);

  SYSTEMTIME fixed = {2024, 7, 0, 14, 9, 8, 7, 6};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&fixed, &ft));
  sys::test::SetTimeSource([&] { return sys::FileTimeToUInt64(ft); });
  SYSTEMTIME now{};
  GetSystemTime(&now);
  EXPECT_EQ(now.wYear, 2024);
  EXPECT_EQ(now.wMonth, 7);
  EXPECT_EQ(now.wDay, 14);
  EXPECT_EQ(now.wDayOfWeek, 0);  // a Sunday
  EXPECT_EQ(now.wHour, 9);
  EXPECT_EQ(now.wMilliseconds, 6);

  // All three lambdas refer to locals of this test, so they must be gone before it returns. The
  // checks that follow show that the real clocks are back.
  sys::SetTickSource(nullptr);
  sys::SetSleepHook(nullptr);
  sys::test::SetTimeSource(nullptr);
  ULONGLONG before = GetTickCount64();
  Sleep(2);
  // Only a lower bound is checked, because a real sleep may last longer than asked.
  EXPECT_GE(GetTickCount64() - before, 2u);
  GetSystemTime(&now);
  EXPECT_GE(now.wYear, 2024);
}

// Saves TZ before each test and puts it back afterwards; hadTz_ keeps a variable that was unset
// apart from one that was empty.
class FixedZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadTz_ = old != nullptr;
    // The text is copied because the setenv below may invalidate the pointer getenv returned.
    if (old) oldTz_ = old;
    setenv("TZ", "XST-2", 1);  // two hours east of UTC, no daylight saving
    // Makes the C library read the changed TZ; TearDown needs the same call after restoring it.
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    sys::test::SetTimeSource(nullptr);
  }
  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_F(FixedZone, LocalTimeIsShiftedByTheZoneOffset) {
  SYSTEMTIME utc = {2023, 12, 0, 31, 23, 30, 0, 0};
  FILETIME ft, local, back;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
  ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
  EXPECT_EQ(sys::FileTimeToUInt64(local) - sys::FileTimeToUInt64(ft), 2ULL * 3600 * 10000000);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(sys::FileTimeToUInt64(back), sys::FileTimeToUInt64(ft));

  // 23:30 UTC on 31 December plus two hours is 01:30 on 1 January, so year, month, day and hour
  // all have to carry.
  sys::test::SetTimeSource([&] { return sys::FileTimeToUInt64(ft); });
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2024);  // crosses the new year
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wHour, 1);
  EXPECT_EQ(st.wMinute, 30);
}

}  // namespace
