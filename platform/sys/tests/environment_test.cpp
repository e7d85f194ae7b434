// Environment, logon name, OS version, locale values and date/time pictures.
#include "platform/sys/environment.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/errors.h"

namespace {

// Pins down the buffer conventions of the environment, user name, locale and date calls, which
// differ from each other in what they return and whether the terminator is counted. Most tests
// pair a buffer that fits with one that is a byte short. Variables and overrides are process-wide,
// so the tests remove those they set.
TEST(EnvironmentVariable, BufferRulesAndMissingVersusEmpty) {
  ASSERT_TRUE(SetEnvironmentVariable("TOOLSET_TEST_VAR", "value"));
  char buf[16];
  // Success returns the length without the terminator, 5 for "value"; a buffer that is too small
  // gets the size needed with it, 6. A result below the buffer size therefore means the text was
  // copied.
  EXPECT_EQ(GetEnvironmentVariable("TOOLSET_TEST_VAR", buf, 6), 5u);  // exactly big enough
  EXPECT_STREQ(buf, "value");
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetEnvironmentVariable("TOOLSET_TEST_VAR", buf, 5), 6u);  // one too small: size needed
  // The short buffer is left untouched, not filled with a cut text.
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(GetEnvironmentVariable("TOOLSET_TEST_VAR", nullptr, 0), 6u);

  ASSERT_TRUE(SetEnvironmentVariable("TOOLSET_TEST_VAR", ""));
  // An empty variable and a missing one both return 0, and only the last error tells them apart,
  // so it is cleared before the call.
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariable("TOOLSET_TEST_VAR", buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetLastError(), 0u);

  // A null value removes the variable, whereas "" keeps it with no text.
  ASSERT_TRUE(SetEnvironmentVariable("TOOLSET_TEST_VAR", nullptr));
  EXPECT_EQ(GetEnvironmentVariable("TOOLSET_TEST_VAR", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  EXPECT_FALSE(sys::GetEnv("TOOLSET_TEST_VAR").has_value());
  // The environment stores entries as name=value, so a name that is empty or holds '=' is refused.
  EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));
  EXPECT_FALSE(SetEnvironmentVariable("", "x"));
}

TEST(UserName, BufferRulesWithAnOverride) {
  sys::SetUserNameOverride(std::string("tester"));
  char buf[16];
  // The size goes in as the capacity and comes out as the size used or needed, 7 for "tester" and
  // its terminator in both cases.
  DWORD size = 7;
  ASSERT_TRUE(GetUserName(buf, &size));
  EXPECT_STREQ(buf, "tester");
  EXPECT_EQ(size, 7u);  // with the terminator
  size = 6;
  EXPECT_FALSE(GetUserName(buf, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 7u);
  sys::SetUserNameOverride(std::nullopt);
  EXPECT_FALSE(sys::UserName().empty());  // the account of this process
}

TEST(Version, ReportsAnNtWorkstationInBothRecordSizes) {
  OSVERSIONINFOEX ex{};
  // The caller states the record size, and that is how the call tells the long record from the
  // short one; 12 below matches neither.
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionEx(reinterpret_cast<LPOSVERSIONINFO>(&ex)));
  EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_GE(ex.dwMajorVersion, 5u);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_STREQ(ex.szCSDVersion, "Service Pack 1");
  OSVERSIONINFO shortInfo{};
  shortInfo.dwOSVersionInfoSize = sizeof shortInfo;
  EXPECT_TRUE(GetVersionEx(&shortInfo));
  OSVERSIONINFO wrong{};
  wrong.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionEx(&wrong));
}

TEST(Locale, ListSeparatorIsASetting) {
  sys::SetEnv("TOOLSET_LIST_SEPARATOR", std::nullopt);
  EXPECT_EQ(sys::ListSeparator(), ",");
  sys::SetEnv("TOOLSET_LIST_SEPARATOR", std::string(";"));
  EXPECT_EQ(sys::ListSeparator(), ";");
  // The value set in code wins over the environment variable, which still holds ";" here.
  sys::SetListSeparator(std::string("|"));
  char buf[10];
  // Unlike the environment call, the count includes the terminator, so one character gives 2. A
  // null buffer of size 0 asks for the size.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "|");
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, nullptr, 0), 2);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, buf, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Both settings go back to unset, so that later tests see the default separator.
  sys::SetListSeparator(std::nullopt);
  sys::SetEnv("TOOLSET_LIST_SEPARATOR", std::nullopt);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, ".");
}

TEST(DateTimePictures, FieldsAndQuotedText) {
  SYSTEMTIME t = {2024, 3, 2, 5, 7, 8, 9, 0};  // Tuesday 5 March 2024, 07:08:09
  char buf[64];
  // Ten characters and the terminator.
  EXPECT_EQ(GetDateFormat(LOCALE_SYSTEM_DEFAULT, 0, &t, "MM/dd/yyyy", buf, sizeof buf), 11);
  EXPECT_STREQ(buf, "03/05/2024");
  GetTimeFormat(LOCALE_SYSTEM_DEFAULT, 0, &t, "HHmmss", buf, sizeof buf);
  EXPECT_STREQ(buf, "070809");
  // The length of a run of letters picks the form: d gives 5, ddd gives Tue and dddd gives
  // Tuesday. Quoted text is copied without its quotes and is not read as fields.
  EXPECT_EQ(sys::FormatDate(t, "ddd d MMM yy 'at' dddd MMMM"), "Tue 5 Mar 24 at Tuesday March");
  SYSTEMTIME pm = {2024, 3, 2, 5, 13, 5, 0, 0};
  // 13:05 shows the three hour forms: h gives 1, hh gives 01 and H gives 13.
  EXPECT_EQ(sys::FormatTime(pm, "h:mm tt|hh H"), "1:05 PM|01 13");
  EXPECT_EQ(GetDateFormat(0, 0, &t, "MM/dd/yyyy", buf, 10), 0);  // one too small
  // Month 13 makes the call fail instead of printing a date that does not exist.
  SYSTEMTIME bad = {2024, 13, 0, 5, 0, 0, 0, 0};
  EXPECT_EQ(GetDateFormat(0, 0, &bad, "MM/dd/yyyy", buf, sizeof buf), 0);
}

TEST(ProcessIds, AreThoseOfThisProcess) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  EXPECT_NE(GetCurrentThreadId(), 0u);
}

}  // namespace
