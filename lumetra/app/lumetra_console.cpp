// The editor's console output over the platform's console calls.
#include "lumetra/app/lumetra_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sys/console.h"

namespace {
// Carries the editor's text either to an installed sink or to the platform's console handles. The
// public functions settle the length or expand the format, and all of them end in Write, which
// under g_lock takes the sink if one is set and otherwise asks ConsoleHandle for the stream's
// handle. The handles are looked up at the first write that finds no sink and are then kept.
std::mutex g_lock;
std::function<void(const std::string&, bool)> g_sink;
HANDLE g_console = nullptr;
HANDLE g_errors = nullptr;
// Set before the attempt, so a failed attach is not repeated at the next write.
bool g_consoleTried = false;

// Attach to the parent's console first; allocate one (and attach again) when that fails.
HANDLE ConsoleHandle(bool error) {
  if (!g_consoleTried) {
    g_consoleTried = true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
      AllocConsole();
      AttachConsole(ATTACH_PARENT_PROCESS);
    }
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    g_console = (h == INVALID_HANDLE_VALUE) ? nullptr : h;
    h = GetStdHandle(STD_ERROR_HANDLE);
    g_errors = (h == INVALID_HANDLE_VALUE) ? nullptr : h;
  }
  return error ? g_errors : g_console;
}

void Write(const char* text, int length, bool error) {
  if (!text || length <= 0) return;
  std::lock_guard<std::mutex> guard(g_lock);
  // The sink runs while g_lock is held, so it must not write to the console or set a sink itself.
  if (g_sink) {
    g_sink(std::string(text, static_cast<size_t>(length)), error);
    return;
  }
  HANDLE h = ConsoleHandle(error);
  if (!h) return;
  DWORD written = 0;
  WriteConsole(h, text, static_cast<DWORD>(length), &written, nullptr);
  std::fflush(error ? stderr : stdout);
}

void VPrintf(bool error, const char* format, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, hence the copy. "Save to %s\n" with "a.wio" measures 14, takes a
  // buffer of 15 and writes 14.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    Write(buffer.data(), n, error);
  }
}
}  // namespace

void LMTConsoleOutput(const char* text, int length) { Write(text, length, false); }

void LMTConsolePrint(const char* text, int length) {
  if (!text) return;
  if (length == -1) length = static_cast<int>(std::strlen(text));
  LMTConsoleOutput(text, length);
}

void LMTConsolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(false, format, args);
  va_end(args);
}

void LMTConsoleError(const char* text, int length) {
  if (!text) return;
  if (length == -1) length = static_cast<int>(std::strlen(text));
  Write(text, length, true);
}

void LMTConsoleErrorf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(true, format, args);
  va_end(args);
}

namespace lmtconsole {
void SetSink(std::function<void(const std::string&)> sink) {
  // Wrapped, an empty function would look like a set sink.
  if (!sink) return SetStreamSink({});
  SetStreamSink([sink = std::move(sink)](const std::string& s, bool) { sink(s); });
}

void SetStreamSink(std::function<void(const std::string&, bool)> sink) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_sink = std::move(sink);
}

ScopedCapture::ScopedCapture() {
  SetStreamSink([this](const std::string& s, bool error) {
    m_text += s;
    (error ? m_err : m_out) += s;
  });
}
// Restores the console, not a sink set earlier, so captures do not nest.
ScopedCapture::~ScopedCapture() { SetStreamSink({}); }
}  // namespace lmtconsole
