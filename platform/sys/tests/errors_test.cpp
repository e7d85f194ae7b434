// Last error per thread, FormatMessage buffer rules and error texts.
#include "platform/sys/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Covers the error state and the texts made from it. The last error belongs to a thread and can
// carry a detail text, which FormatMessage adds to the system text until the next SetLastError
// drops it. The other tests fix the line end, the buffer limits, the allocated form, inserts and
// the mapping from errno.
TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Starts at 1 so that the 0 expected below must have been read in the new thread.
  DWORD seenInOther = 1;
  std::thread other([&] {
    seenInOther = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  });
  // The join orders the other thread's write to seenInOther before the read here.
  other.join();
  EXPECT_EQ(seenInOther, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FormatMessage, SystemTextEndsWithLineEnd) {
  char buf[256];
  DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_MOD_NOT_FOUND,
                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf, sizeof buf, nullptr);
  EXPECT_STREQ(buf, "The specified module could not be found.\r\n");
  // The returned length leaves out the terminator but counts the closing line end.
  EXPECT_EQ(n, std::strlen(buf));
}

TEST(FormatMessage, BufferExactlyBigEnoughAndOneTooSmall) {
  // ErrorText has no line end and FormatMessage adds one, so two characters are appended. The
  // exact buffer is then text.size() + 1 bytes with the terminator, and text.size() is one short.
  const std::string text = sys::ErrorText(ERROR_ACCESS_DENIED) + "\r\n";
  std::string buf(text.size() + 1, 'x');
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buf.data(),
                          static_cast<DWORD>(text.size() + 1), nullptr),
            text.size());
  EXPECT_EQ(std::string(buf.c_str()), text);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buf.data(),
                          static_cast<DWORD>(text.size()), nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The first call left the full text in this buffer, so a zero here shows that the failed call
  // emptied it.
  EXPECT_EQ(buf[0], '\0');
}

TEST(FormatMessage, AllocatedBufferIsFreedWithLocalFree) {
  LPSTR text = nullptr;
  // With the allocate flag the buffer argument is the address of a pointer that receives the new
  // block, hence the cast. The caller owns the block and releases it with LocalFree, which returns
  // null on success.
  DWORD n = FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_PROC_NOT_FOUND,
                          0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, n), "The specified procedure could not be found.\r\n");
  EXPECT_EQ(LocalFree(text), nullptr);
}

TEST(FormatMessage, UnknownCodeFails) {
  char buf[64];
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 987654, 0, buf, sizeof buf, nullptr), 0u);
  EXPECT_NE(GetLastError(), 0u);
  // ErrorText still gives a readable text for a code that FormatMessage rejects.
  EXPECT_EQ(sys::ErrorText(987654), "Unknown error 987654.");
}

TEST(FormatMessage, DetailFollowsTheLastErrorOnly) {
  sys::SetLastErrorWithDetail(ERROR_MOD_NOT_FOUND, "libX.so: cannot open shared object file");
  char buf[256];
  FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, buf, sizeof buf, nullptr);
  // The detail goes after the system text and before the line end.
  EXPECT_STREQ(buf, "The specified module could not be found. libX.so: cannot open shared object file\r\n");
  EXPECT_EQ(sys::LastErrorDetail(), "libX.so: cannot open shared object file");
  // Setting the same code again is enough to drop the detail, so an old one cannot be attached to
  // a new failure.
  SetLastError(ERROR_MOD_NOT_FOUND);
  FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, buf, sizeof buf, nullptr);
  EXPECT_STREQ(buf, "The specified module could not be found.\r\n");
  EXPECT_EQ(sys::LastErrorDetail(), "");
}

TEST(FormatMessage, StringWithInserts) {
  char buf[128];
  // FormatMessage takes the address of a va_list here, and a variadic lambda is a short way to
  // build one.
  auto format = [&](const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_STRING, pattern, 0, 0, buf, sizeof buf, &args);
    va_end(args);
    return n;
  };
  // %1 with no format is a string, %n becomes a line end and %% one percent sign. An insert can be
  // used more than once: the second prints as 42 with !d! and as 2a with !x!.
  format("Load '%1' failed%n code %2!d! (%2!x!) 100%%", "a.so", 42);
  EXPECT_STREQ(buf, "Load 'a.so' failed\r\n code 42 (2a) 100%");
}

TEST(ErrorFromErrno, CommonCodes) {
  EXPECT_EQ(sys::ErrorFromErrno(ENOENT), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(sys::ErrorFromErrno(EACCES), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(sys::ErrorFromErrno(EEXIST), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The call returns the code it has just stored, so a caller can pass it on directly.
  EXPECT_EQ(sys::SetLastErrorFromErrno(ENOSPC), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
}

}  // namespace
