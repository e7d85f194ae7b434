// C_MelodyReporter: counts errors and warnings, stops at the limit, and writes the closing summary.
#include "melody/t745x/melody_reporter.h"

#include <cstdio>
#include <cstring>

#include "base/messages.h"
#include "platform/msg/msg.h"

namespace {

// Turns result codes into messages and keeps the running error and warning counts. Init sets the
// window, source name and limit and clears the counts; Report then sends a text to the window or
// falls back to a message box, and ReportSummary sends the totals. The index into this table is
// the result code, so its order must follow the kMelody values.
const char* const kCodeTexts[] = {
    "No errors.",
    "Error : Can't open file.",
    "Error : Can't read file.",
    "Error : Can't write file.",
    "Error : Error midi format.",
    "Error : Error midi data.",
    "Error : Internal error.",
    "Error : Can't convert midi format.",
};

void CopyCut(char (&dst)[256], const char* src) {
  // When 255 characters are copied, strncpy adds no terminator; the cleared last byte provides it.
  // A null source leaves an empty string.
  std::memset(dst, 0, sizeof dst);
  if (src) std::strncpy(dst, src, sizeof dst - 1);
}

}  // namespace

void SendMelodyRecord(HWND window, int kind, const char* source, const char* text) {
  tagOutputRecord record{};
  record.kind = kind;
  CopyCut(record.source, source);
  record.value = 0;
  CopyCut(record.text, text);
  // The record lives on this stack frame, which works because SendMessage returns only after the
  // window has handled it; a posted message would outlive it.
  SendMessage(window, kOutputRecordMessage, 0, reinterpret_cast<LPARAM>(&record));
}

const char* C_MelodyReporter::CodeText(int code) {
  if (code >= 0 && code < static_cast<int>(sizeof kCodeTexts / sizeof kCodeTexts[0])) return kCodeTexts[code];
  return "";
}

void C_MelodyReporter::Init(HWND window, const char* source, int limit) {
  m_window = window;
  m_source = source ? source : "";
  if (m_source.size() > 259) m_source.resize(259);
  m_limit = static_cast<int16_t>(limit);
  m_errors = 0;
  m_warnings = 0;
}

void C_MelodyReporter::Send(int kind, const char* text) const { SendMelodyRecord(m_window, kind, m_source.c_str(), text); }

bool C_MelodyReporter::ReportStart() {
  if (IsWindow(m_window)) Send(kOutputInfo, "Filtering midi file ...");
  return true;
}

void C_MelodyReporter::Report(int code) {
  // At the limit warnings are ignored as well as errors, and a limit of 0 silences every code.
  if (m_errors >= m_limit) return;
  int kind = code < 100 ? kOutputError : kOutputWarning;
  const char* text = CodeText(code);
  bool window = IsWindow(m_window) != FALSE;
  if (window)
    Send(kind, text);
  else
    MessageBox(m_window, text, "T745x", MB_OK);
  if (code < 100) {
    ++m_errors;
    // Equality holds once, on the error that reaches the limit, because later calls return at the
    // top.
    if (m_errors == m_limit && window) {
      char line[128];
      std::snprintf(line, sizeof line, "Error count exceeds %d; stopping compilation.", m_limit);
      Send(kOutputInfo, line);
    }
  } else {
    ++m_warnings;
  }
}

void C_MelodyReporter::ReportSummary() {
  if (!IsWindow(m_window)) return;
  char line[512];
  std::snprintf(line, sizeof line, "%s - %d error(s), %d warning(s).", m_source.c_str(), m_errors, m_warnings);
  Send(kOutputInfo, line);
}
