// The editor's console output: results on the parent's console (here the standard output), messages about
// errors on its standard error; with a sink tests can install.
#pragma once

#include <functional>
#include <string>

// Writes length bytes of text; no line end is added. Nothing is written when no console can be had.
void LMTConsoleOutput(const char* text, int length);
// As LMTConsoleOutput; a length of -1 means the whole zero-terminated text.
void LMTConsolePrint(const char* text, int length = -1);
// printf-style helper over LMTConsolePrint.
void LMTConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// As LMTConsolePrint and LMTConsolePrintf, for messages about errors: they go to the standard error.
void LMTConsoleError(const char* text, int length = -1);
void LMTConsoleErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace lmtconsole {
// Everything written (results and errors, in order) goes to the sink instead of the console while one is
// set; an empty function restores the console.
void SetSink(std::function<void(const std::string&)> sink);
// As SetSink, telling error messages (true) from results (false).
void SetStreamSink(std::function<void(const std::string&, bool error)> sink);

// Collects the console output for a test's scope.
class ScopedCapture {
 public:
  ScopedCapture();
  ~ScopedCapture();
  ScopedCapture(const ScopedCapture&) = delete;
  ScopedCapture& operator=(const ScopedCapture&) = delete;
  // Everything, in order; what went to the standard output; what went to the standard error.
  const std::string& Text() const { return m_text; }
  const std::string& Out() const { return m_out; }
  const std::string& Err() const { return m_err; }
  void Clear() {
    m_text.clear();
    m_out.clear();
    m_err.clear();
  }

 private:
  std::string m_text, m_out, m_err;
};
}  // namespace lmtconsole
