// Tests of the levelled logger: settings, line format, sinks and concurrent callers.
#include "base/sv_logger.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

// Only the shape of the stamp is matched, so no test depends on the clock. It has no capture
// group, so group 1 of a pattern built on it is the caller's own.
const char* const kStamp = R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] )";

// Each test gets its own temporary folder, and m_site points the logger at it. Settings have to be
// written before the C_SvMultiLogger is constructed, because the tests inspect its sinks right
// after construction.
class SvLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running; with an empty path the files
    // would land in the root folder.
    ASSERT_FALSE(m_tmp.Path().empty());
    m_dir = m_tmp.Path();
    // The site's folder carries a trailing slash while m_dir does not, so paths built from m_dir
    // add their own.
    m_site.folder = m_dir + "/";
    m_site.moduleName = "Lumetra";
  }

  void WriteSettings(const std::string& body) {
    // The stream truncates the file, so a second call replaces the settings. The temporary is
    // destroyed at the end of the statement, which flushes and closes the file before a logger can
    // read it.
    std::ofstream(m_dir + "/SvLog.ini") << "[Lumetra]\r\n" << body;
  }
  // Splits at CR LF only. "a\r\n" gives one line, with no empty one after it, and "a\r\nb" gives
  // two, so an unfinished last line still counts.
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p < text.size()) {
      size_t e = text.find("\r\n", p);
      if (e == std::string::npos) {
        out.push_back(text.substr(p));
        break;
      }
      out.push_back(text.substr(p, e - p));
      p = e + 2;
    }
    return out;
  }
  std::string DefaultLog() { return m_dir + "/Lumetra.log"; }

  testsupport::TempFolder m_tmp{"svlog_test"};
  std::string m_dir;
  SvLogSite m_site;
};

TEST_F(SvLoggerTest, WithoutSettingsNothingIsWrittenAnywhere) {
  C_SvMultiLogger log(&m_site);
  EXPECT_EQ(log.GetFileLogger(), nullptr);
  EXPECT_EQ(log.GetConsoleLogger(), nullptr);
  // The level is passed twice: first as the level of the message, then as the argument for %d.
  for (int level = 0; level < 8; ++level) log.Log("line %d", level, level);
  EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(SvLoggerTest, LevelThreeToFileKeepsLevelsUpToThree) {
  WriteSettings("Level=3\r\nType=1\r\n");
  C_SvMultiLogger log(&m_site);
  ASSERT_NE(log.GetFileLogger(), nullptr);
  EXPECT_EQ(log.GetConsoleLogger(), nullptr);
  EXPECT_EQ(log.GetThreshold(), 3);
  for (int level = 0; level <= 5; ++level) log.Log("message %d", level, level);

  std::vector<std::string> lines = Lines(ReadFile(DefaultLog()));
  // Levels 0 to 5 are logged and the threshold is 3, so 4 and 5 are dropped and four lines remain.
  ASSERT_EQ(lines.size(), 4u);
  const char* names[] = {"FETAL", "ERROR", "WARNING", "INFO"};
  for (int level = 0; level < 4; ++level) {
    std::regex want(std::string(kStamp) + names[level] + ": message " + std::to_string(level));
    EXPECT_TRUE(std::regex_match(lines[static_cast<size_t>(level)], want)) << lines[static_cast<size_t>(level)];
  }
}

TEST_F(SvLoggerTest, SinksFollowTheTypeBits) {
  struct Row {
    const char* name;
    const char* settings;
    bool file;
    bool console;
  };
  const Row rows[] = {
      {"type 0 has no sink", "Level=5\r\nType=0\r\n", false, false},
      {"type 1 is the file", "Level=5\r\nType=1\r\n", true, false},
      {"type 2 is the console", "Level=5\r\nType=2\r\n", false, true},
      {"type 3 is both", "Level=5\r\nType=3\r\n", true, true},
      {"missing type is nothing", "Level=5\r\n", false, false},
      {"missing level is nothing", "Type=3\r\n", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one folder. Without this, the log written by the "type 1" row would still
    // exist when the "type 2" row expects no file.
    fs::remove(DefaultLog());
    WriteSettings(row.settings);
    C_SvMultiLogger log(&m_site);
    EXPECT_EQ(log.GetFileLogger() != nullptr, row.file);
    EXPECT_EQ(log.GetConsoleLogger() != nullptr, row.console);
    // A temporary stream stands in for the console. Its position stays 0 unless the sink writes to
    // it, so the same check serves rows with and without a console.
    FILE* console = tmpfile();
    if (log.GetConsoleLogger()) log.GetConsoleLogger()->SetStream(console);
    log.Log("%s", SVLOG_ERROR, "hello");
    EXPECT_EQ(fs::exists(DefaultLog()), row.file);
    fflush(console);
    EXPECT_EQ(ftell(console) > 0, row.console);
    fclose(console);
  }
}

TEST_F(SvLoggerTest, LogAtAddsSourceAndLine) {
  WriteSettings("Level=3\r\nType=3\r\n");
  C_SvMultiLogger log(&m_site);
  ASSERT_NE(log.GetConsoleLogger(), nullptr);
  FILE* console = tmpfile();
  log.GetConsoleLogger()->SetStream(console);
  log.LogAt("%s", SVLOG_ERROR, "LMTUtil", 74, "abc");

  std::string file = ReadFile(DefaultLog());
  EXPECT_TRUE(std::regex_match(file, std::regex(std::string(kStamp) + R"(ERROR: abc\(LMTUtil:74\)\r\n)"))) << file;

  // The console gets the line as built, with a bare line feed.
  char buf[256] = {};
  // A stream that was just written must be repositioned before it is read, and the read has to
  // start at the first byte.
  rewind(console);
  size_t n = fread(buf, 1, sizeof buf - 1, console);
  fclose(console);
  std::string shown(buf, n);
  EXPECT_TRUE(std::regex_match(shown, std::regex(std::string(kStamp) + R"(ERROR: abc\(LMTUtil:74\)\n)"))) << shown;
}

TEST_F(SvLoggerTest, LevelsAboveFiveAreNumbered) {
  WriteSettings("Level=9\r\nType=1\r\n");
  C_SvMultiLogger log(&m_site);
  // Level 7 has no name and appears as "Lv7", while 5 is the last named level. Both pass the
  // threshold of 9.
  log.Log("deep", 7);
  log.Log("trace", 5);
  std::vector<std::string> lines = Lines(ReadFile(DefaultLog()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(std::string(kStamp) + "Lv7: deep"))) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(std::string(kStamp) + "TRACE: trace"))) << lines[1];
}

TEST_F(SvLoggerTest, FileKeyNamesTheLog) {
  struct Row {
    const char* name;
    std::string value;
    std::string expected;
  };
  // The folder has to exist before the rows that log into it, since the logger creates none;
  // UnopenableFileLeavesConsoleWorking checks that.
  fs::create_directory(m_dir + "/logs");
  const Row rows[] = {
      {"empty value is the module's log", "", m_dir + "/Lumetra.log"},
      {"relative to the module folder", "logs/run.log", m_dir + "/logs/run.log"},
      {"backslashes are separators", "logs\\other.log", m_dir + "/logs/other.log"},
      {"absolute path as given", m_dir + "/abs.log", m_dir + "/abs.log"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteSettings("Level=3\r\nType=1\r\nFile=" + row.value + "\r\n");
    C_SvMultiLogger log(&m_site);
    ASSERT_NE(log.GetFileLogger(), nullptr);
    EXPECT_EQ(log.GetFileLogger()->IsEnabled(), 1);
    log.Log("to file", SVLOG_INFO);
    // Searching for the tail of the line skips the stamp in front of it.
    EXPECT_NE(ReadFile(row.expected).find("INFO: to file\r\n"), std::string::npos);
  }
}

TEST_F(SvLoggerTest, UnopenableFileLeavesConsoleWorking) {
  WriteSettings("Level=3\r\nType=3\r\nFile=missing/folder/x.log\r\n");
  C_SvMultiLogger log(&m_site);
  // A file that cannot be opened still leaves a file logger object, only a disabled one, so
  // callers must look at IsEnabled and not just at the pointer.
  ASSERT_NE(log.GetFileLogger(), nullptr);
  EXPECT_EQ(log.GetFileLogger()->IsEnabled(), 0);
  FILE* console = tmpfile();
  log.GetConsoleLogger()->SetStream(console);
  log.Log("still shown", SVLOG_WARNING);
  EXPECT_GT(ftell(console), 0);
  fclose(console);
  EXPECT_FALSE(fs::exists(m_dir + "/missing"));
}

TEST_F(SvLoggerTest, LongMessagesAreKeptWhole) {
  WriteSettings("Level=3\r\nType=1\r\n");
  C_SvMultiLogger log(&m_site);
  std::string big(5000, 'x');
  // The bar after the 5000 characters shows that the end of the message survives, not just a long
  // prefix.
  log.Log("%s|", SVLOG_INFO, big.c_str());
  EXPECT_NE(ReadFile(DefaultLog()).find(big + "|\r\n"), std::string::npos);
}

TEST_F(SvLoggerTest, TwoThreadsLoseNoLine) {
  WriteSettings("Level=3\r\nType=1\r\n");
  C_SvMultiLogger log(&m_site);
  const int perThread = 400;
  // The lambda holds the logger by reference, so both threads must be joined before the logger
  // goes away and before the file is read.
  auto worker = [&](int who) {
    for (int i = 0; i < perThread; ++i) log.Log("thread %d line %d", SVLOG_INFO, who, i);
  };
  std::thread a(worker, 1), b(worker, 2);
  a.join();
  b.join();

  std::vector<std::string> lines = Lines(ReadFile(DefaultLog()));
  // Three checks work together: the count of 800 finds lost lines, the pattern finds lines mixed
  // into each other, and the set finds a message written twice in place of another.
  ASSERT_EQ(lines.size(), 2u * perThread);
  std::set<std::string> seen;
  std::regex shape(std::string(kStamp) + R"(INFO: (thread [12] line \d+))");
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
    // Only the message goes into the set; the stamp has one-second resolution and would add
    // nothing to tell lines apart.
    seen.insert(m[1]);
  }
  EXPECT_EQ(seen.size(), 2u * perThread);
}

TEST(SvLogNames, LevelNamesAndTimeStamp) {
  const char* names[] = {"FETAL", "ERROR", "WARNING", "INFO", "DEBUG", "TRACE"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(GetLogLevelName(i), names[i]);
  EXPECT_EQ(GetLogLevelName(6), nullptr);
  EXPECT_EQ(GetLogLevelName(-1), nullptr);

  setenv("TZ", "UTC", 1);
  // tzset makes the new TZ take effect, so the expected texts hold on a machine in any time zone.
  // 1700000000 is 19675 whole days plus 80000 seconds, which is 22:13:20.
  tzset();
  EXPECT_EQ(FormatLogTime(0), "[1970/01/01 00:00:00] ");
  EXPECT_EQ(FormatLogTime(1700000000), "[2023/11/14 22:13:20] ");
}

TEST(SvLogNames, AppLoggerIsOnePerProcess) {
  // Both pointers stay alive until the comparison, so equal addresses mean one object and not a
  // freed address used again. The two threads race for the first call.
  std::shared_ptr<C_SvMultiLogger> a, b;
  std::thread t1([&] { a = GetAppLogger(); });
  std::thread t2([&] { b = GetAppLogger(); });
  t1.join();
  t2.join();
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a.get(), GetAppLogger().get());
  EXPECT_EQ(a->GetSite().moduleName, "lumetra_model_tests");
}

}  // namespace
