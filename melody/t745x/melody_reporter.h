// C_MelodyReporter: result codes of a melody conversion as output records (message 1124) or message boxes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/wintypes.h"

enum : int {
  kMelodyOk = 0,
  kMelodyCantOpen = 1,
  kMelodyCantRead = 2,
  kMelodyCantWrite = 3,
  kMelodyFormatError = 4,
  kMelodyDataError = 5,
  kMelodyInternalError = 6,
  kMelodyCantConvert = 7,
};

class C_MelodyReporter {
 public:
  static constexpr int kDefaultLimit = 50;

  C_MelodyReporter() = default;
  C_MelodyReporter(HWND window, const char* source, int limit) { Init(window, source, limit); }

  void Init(HWND window, const char* source, int limit);
  bool ReportStart();
  void Report(int code);
  void ReportSummary();

  int16_t GetErrorCount() const { return m_errors; }
  int16_t GetWarningCount() const { return m_warnings; }
  // The text of a result code ("" for codes without one).
  static const char* CodeText(int code);

 private:
  void Send(int kind, const char* text) const;

  int16_t m_errors = 0;
  int16_t m_warnings = 0;
  std::string m_source;
  int16_t m_limit = kDefaultLimit;
  HWND m_window = nullptr;
};

// Sends the melody converters' output record: kind, source cut to 255 characters, value 0, text.
void SendMelodyRecord(HWND window, int kind, const char* source, const char* text);
