// Console calls over the standard streams, and the debugger output sink.
#include "platform/sys/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/sys/environment.h"
#include "platform/sys/errors.h"

namespace {

struct ConsoleState {
  std::mutex lock;
  std::function<void(const std::string&)> sink;
  std::string title;
};

ConsoleState& TheState() {
  // Never destroyed: static destructors elsewhere may still log at exit.
  static ConsoleState* state = new ConsoleState;
  return *state;
}

// One object per standard stream; its address is the handle.
struct StdStream {
  int fd;
};
StdStream gStreams[3] = {{0}, {1}, {2}};

// Closing the handle leaves the stream open; GetStdHandle hands it out again.
BOOL KeepStream(HANDLE) { return TRUE; }

const sys::HandleKind kStreamKind = {"console", KeepStream, nullptr};

}  // namespace

BOOL AttachConsole(DWORD) { return TRUE; }
BOOL AllocConsole() { return TRUE; }
BOOL FreeConsole() { return TRUE; }

BOOL SetConsoleTitle(LPCSTR lpConsoleTitle) {
  ConsoleState& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.title = lpConsoleTitle ? lpConsoleTitle : "";
  return TRUE;
}

HANDLE GetStdHandle(DWORD nStdHandle) {
  int index;
  if (nStdHandle == STD_INPUT_HANDLE)
    index = 0;
  else if (nStdHandle == STD_OUTPUT_HANDLE)
    index = 1;
  else if (nStdHandle == STD_ERROR_HANDLE)
    index = 2;
  else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = &gStreams[index];
  sys::RegisterHandle(h, &kStreamKind);  // again after a CloseHandle
  return h;
}

BOOL WriteConsole(HANDLE hConsoleOutput, const void* lpBuffer, DWORD nNumberOfCharsToWrite,
                  LPDWORD lpNumberOfCharsWritten, LPVOID) {
  if (lpNumberOfCharsWritten) *lpNumberOfCharsWritten = 0;
  if (sys::FindHandle(hConsoleOutput) != &kStreamKind || lpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int fd = static_cast<StdStream*>(hConsoleOutput)->fd;
  // Keep the order with what the C library has buffered for the same stream.
  if (fd == 1) std::fflush(stdout);
  if (fd == 2) std::fflush(stderr);
  const char* p = static_cast<const char*>(lpBuffer);
  DWORD done = 0;
  while (done < nNumberOfCharsToWrite) {
    ssize_t n = write(fd, p + done, nNumberOfCharsToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sys::SetLastErrorFromErrno(errno);
      if (lpNumberOfCharsWritten) *lpNumberOfCharsWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfCharsWritten) *lpNumberOfCharsWritten = done;
  return TRUE;
}

void OutputDebugString(LPCSTR lpOutputString) {
  std::string text = lpOutputString ? lpOutputString : "";
  std::function<void(const std::string&)> sink;
  {
    ConsoleState& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    sink = s.sink;
  }
  if (sink) {
    sink(text);
    return;
  }
  if (sys::GetEnv("TOOLSET_DEBUG_OUTPUT")) std::fputs(text.c_str(), stderr);
}

namespace sys {

void SetDebugOutputSink(std::function<void(const std::string&)> sink) {
  ConsoleState& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.sink = std::move(sink);
}

std::string ConsoleTitle() {
  ConsoleState& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.title;
}

}  // namespace sys
