// The editor's console output: the parent's console (here the standard output), with a sink tests can install.
#pragma once

#include <functional>
#include <string>

// Writes length bytes of text; no line end is added. Nothing is written when no console can be had.
void LMTConsoleOutput(const char* text, int length);
// As LMTConsoleOutput; a length of -1 means the whole zero-terminated text.
void LMTConsolePrint(const char* text, int length = -1);
// printf-style helper over LMTConsolePrint.
void LMTConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace lmtconsole {
// Everything written goes to the sink instead of the console while one is set; an empty function restores the console.
void SetSink(std::function<void(const std::string&)> sink);

// Collects the console output for a test's scope.
class ScopedCapture {
 public:
  ScopedCapture();
  ~ScopedCapture();
  ScopedCapture(const ScopedCapture&) = delete;
  ScopedCapture& operator=(const ScopedCapture&) = delete;
  const std::string& Text() const { return m_text; }
  void Clear() { m_text.clear(); }

 private:
  std::string m_text;
};
}  // namespace lmtconsole
