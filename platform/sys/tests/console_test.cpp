// Console handles over the standard streams and the capturable debugger output.
#include "platform/sys/console.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/sys/errors.h"

namespace {

// Exercises console handles on the real descriptors and the sink for debugger texts. The first
// test swaps descriptor 1 for a pipe, writes through the handle, restores the descriptor and only
// then reads and checks. The others cover closed and unknown handles, the title, and which texts
// reach an installed sink.
TEST(Console, WritesGoToTheStandardStream) {
  // Put a pipe in place of standard output for the duration of the test.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // Text still buffered in stdout would otherwise be flushed into the pipe and mix with the bytes
  // under test.
  std::fflush(stdout);
  // dup2 closes the old descriptor 1, so this copy is the only way back to the real output.
  int saved = dup(1);
  dup2(pipeFds[1], 1);
  EXPECT_TRUE(AttachConsole(ATTACH_PARENT_PROCESS));
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  // The result is kept and checked after the restore, so that a failure message about it goes to
  // the real output and not into the pipe.
  BOOL ok = WriteConsole(out, "line\r\n", 6, &written, nullptr);
  dup2(saved, 1);
  close(saved);
  // The restore closed one write end and this closes the other. With none left, the read below
  // reports end of file instead of blocking when nothing was written.
  close(pipeFds[1]);
  char buf[16] = {};
  // One byte is held back so that the zeroed buffer stays terminated.
  ssize_t n = read(pipeFds[0], buf, sizeof buf - 1);
  close(pipeFds[0]);
  EXPECT_TRUE(ok);
  EXPECT_EQ(written, 6u);
  EXPECT_EQ(n, 6);
  EXPECT_STREQ(buf, "line\r\n");
}

TEST(Console, HandlesAndTitle) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  EXPECT_NE(err, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), err);
  EXPECT_EQ(GetStdHandle(5), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(err));  // the stream itself stays open
  EXPECT_FALSE(WriteConsole(err, "x", 1, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The address of a local was never given out as a handle, so it stands for an unknown one.
  int other = 0;
  EXPECT_FALSE(WriteConsole(&other, "x", 1, nullptr, nullptr));
  EXPECT_TRUE(AllocConsole());
  EXPECT_TRUE(SetConsoleTitle("Lumetra log"));
  EXPECT_EQ(sys::ConsoleTitle(), "Lumetra log");
  EXPECT_TRUE(FreeConsole());
}

TEST(DebugOutput, SinkCapturesEachText) {
  std::vector<std::string> seen;
  sys::SetDebugOutputSink([&](const std::string& s) { seen.push_back(s); });
  OutputDebugString("first\n");
  // A null text still reaches the sink, as an empty string, which is why two entries are expected.
  OutputDebugString(nullptr);
  sys::SetDebugOutputSink(nullptr);
  OutputDebugString("not captured\n");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "first\n");
  EXPECT_EQ(seen[1], "");
}

}  // namespace
