// The editor's console output over the platform's console calls.
#include "lumetra/app/lumetra_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sys/console.h"

namespace {
std::mutex g_lock;
std::function<void(const std::string&)> g_sink;
HANDLE g_console = nullptr;
bool g_consoleTried = false;

// Attach to the parent's console first; allocate one (and attach again) when that fails.
HANDLE ConsoleHandle() {
  if (!g_consoleTried) {
    g_consoleTried = true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
      AllocConsole();
      AttachConsole(ATTACH_PARENT_PROCESS);
    }
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    g_console = (h == INVALID_HANDLE_VALUE) ? nullptr : h;
  }
  return g_console;
}
}  // namespace

void LMTConsoleOutput(const char* text, int length) {
  if (!text || length <= 0) return;
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_sink) {
    g_sink(std::string(text, static_cast<size_t>(length)));
    return;
  }
  HANDLE h = ConsoleHandle();
  if (!h) return;
  DWORD written = 0;
  WriteConsole(h, text, static_cast<DWORD>(length), &written, nullptr);
  std::fflush(stdout);
}

void LMTConsolePrint(const char* text, int length) {
  if (!text) return;
  if (length == -1) length = static_cast<int>(std::strlen(text));
  LMTConsoleOutput(text, length);
}

void LMTConsolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    LMTConsoleOutput(buffer.data(), n);
  }
  va_end(args);
}

namespace lmtconsole {
void SetSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_sink = std::move(sink);
}

ScopedCapture::ScopedCapture() {
  SetSink([this](const std::string& s) { m_text += s; });
}
ScopedCapture::~ScopedCapture() { SetSink({}); }
}  // namespace lmtconsole
