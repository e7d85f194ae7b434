// Named page-file mappings: first size kept, ERROR_ALREADY_EXISTS, lifetime, views and a second process.
#include "platform/shm/file_mapping.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/process/process.h"

namespace {

// Exercises shared memory through the Win32-style calls: tests create or open an object, map views
// of it, write through one view and read through another. Handles and views are released within
// the tests, since an object lives until the last of both is gone. UniqueName keeps tests from
// meeting each other's objects where a fresh one is needed. The last test starts a second process,
// which reaches the same bytes by name alone.
std::string UniqueName(const char* stem) {
  static int counter = 0;
  // The process id separates concurrent runs and the counter separates calls within one run: the
  // first call with Life in process 4711 gives Life_{4711-1}.
  return std::string(stem) + "_{" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "}";
}

TEST(FileMapping, ExistingNameKeepsItsFirstSizeAndSharesTheBytes) {
  std::string name = UniqueName("MAINEDIT_");
  HANDLE first = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT | SEC_NOCACHE, 0, 24,
                                   name.c_str());
  ASSERT_NE(first, nullptr);
  // Creating and joining both return a valid handle; the last error tells them apart, and it has
  // to be read before another call can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(sys::MappingSize(first), 24u);
  // Asks for far more than the 24 bytes that exist; the name is already taken, so the call hands
  // back a handle to the old object and the new size has no effect.
  HANDLE second = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100000, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(sys::MappingSize(second), 24u);

  auto* a = static_cast<char*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* b = static_cast<char*>(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 24));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b[0], 0);  // a new object starts zeroed
  std::memcpy(a, "SVKN", 4);
  EXPECT_EQ(std::memcmp(b, "SVKN", 4), 0);
  // A copy-on-write view keeps its changes to itself.
  auto* c = static_cast<char*>(MapViewOfFile(first, FILE_MAP_COPY, 0, 0, 0));
  ASSERT_NE(c, nullptr);
  c[0] = 'X';
  EXPECT_EQ(a[0], 'S');
  EXPECT_TRUE(UnmapViewOfFile(c));
  EXPECT_TRUE(UnmapViewOfFile(a));
  EXPECT_TRUE(UnmapViewOfFile(b));
  EXPECT_FALSE(UnmapViewOfFile(b));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(second));
}

TEST(FileMapping, ObjectGoesAwayWithItsLastHandleButNotBeforeItsLastView) {
  std::string name = UniqueName("Life");
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, name.c_str());
  ASSERT_NE(h, nullptr);
  auto* view = static_cast<char*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  std::strcpy(view, "kept");
  // With the only handle closed, the mapped view alone keeps the object and its name alive.
  EXPECT_TRUE(CloseHandle(h));
  HANDLE again = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());  // the view holds it
  ASSERT_NE(again, nullptr);
  auto* read = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
  EXPECT_STREQ(read, "kept");
  // Both views and the handle must go before the name can be expected to vanish.
  UnmapViewOfFile(read);
  UnmapViewOfFile(view);
  CloseHandle(again);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  // A new object of the same name starts afresh, with its own size.
  HANDLE fresh = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 32, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(sys::MappingSize(fresh), 32u);
  CloseHandle(fresh);
}

TEST(FileMapping, ViewsOutsideTheObjectAndBadArgumentsFail) {
  HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);  // unnamed
  ASSERT_NE(h, nullptr);
  // 4096 is a whole number of 4 KB pages but not a multiple of the 64 KB allocation granularity
  // that view offsets must follow.
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 4096, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 4097), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // This offset is aligned, so only its position beyond the 4096 bytes can make it fail.
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 65536, 1), nullptr);
  void* whole = MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  ASSERT_NE(whole, nullptr);
  static_cast<char*>(whole)[4095] = 1;
  UnmapViewOfFile(whole);
  CloseHandle(h);
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Page-file memory has no file to take a size from, so zero is invalid.
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "zero"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The address of a plain variable is non-null, yet no handle.
  int notAFile = 0;
  EXPECT_EQ(CreateFileMapping(&notAFile, nullptr, PAGE_READWRITE, 0, 8, "file"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // The protection given at creation limits the views: writing is refused, reading still works.
  HANDLE ro = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 8, UniqueName("ro").c_str());
  ASSERT_NE(ro, nullptr);
  EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  void* r = MapViewOfFile(ro, FILE_MAP_READ, 0, 0, 0);
  EXPECT_NE(r, nullptr);
  UnmapViewOfFile(r);
  CloseHandle(ro);
}

TEST(FileMapping, NamesAreEncodedIntoOneSafeObjectName) {
  std::string plain = sys::SharedMemoryName("Sarvek~{1-2-3-1A2B-5-6}");
  EXPECT_EQ(plain, "/sarvek-" + std::to_string(geteuid()) + "-Sarvek~{1-2-3-1A2B-5-6}");
  std::string odd = sys::SharedMemoryName("a/../b\\c d");
  EXPECT_EQ(odd.find('/', 1), std::string::npos);
  // Replacing odd characters by underscores alone would make these two names collide.
  EXPECT_NE(odd, sys::SharedMemoryName("a_.._b_c_d"));
  EXPECT_EQ(sys::SharedMemoryName("Local\\X"), sys::SharedMemoryName("X"));
  EXPECT_NE(sys::SharedMemoryName("x"), sys::SharedMemoryName("X"));  // case counts
  std::string longName(600, 'n');
  EXPECT_LT(sys::SharedMemoryName(longName).size(), 255u);
  // The names differ only in character 601, so plain truncation would merge them.
  EXPECT_NE(sys::SharedMemoryName(longName), sys::SharedMemoryName(longName + "m"));

  // An unusual name still works as a mapping.
  HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "odd/../name\\here");
  ASSERT_NE(h, nullptr);
  HANDLE o = OpenFileMapping(FILE_MAP_READ, FALSE, "odd/../name\\here");
  EXPECT_NE(o, nullptr);
  CloseHandle(o);
  CloseHandle(h);
}

TEST(FileMapping, SecondProcessJoinsByNameAndWritesBack) {
  std::string name = UniqueName("LMTEditor_");
  HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str());
  ASSERT_NE(h, nullptr);
  auto* view = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  std::strcpy(view, "ping");
  std::string line = "ClipFixture shm \"" + name + "\" pong";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The command line is passed as writable memory, and with no application name the program is
  // taken from its first word.
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // The child must have finished before its exit code and its write to the view are checked.
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Starts non-zero so a failed query cannot pass for success.
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);  // it saw ERROR_ALREADY_EXISTS, the first size and "ping"
  EXPECT_STREQ(view, "pong");
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  UnmapViewOfFile(view);
  CloseHandle(h);
}

}  // namespace
