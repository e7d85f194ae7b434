// The levelled logger: file, console and multi loggers switched on by "SvLog.ini" beside the module.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#define SVLOG_SETTINGS_FILE "SvLog.ini"
#define SVLOG_KEY_LEVEL "Level"
#define SVLOG_KEY_TYPE "Type"
#define SVLOG_KEY_FILE "File"
// The value a missing integer key is read as.
#define SVLOG_NOT_SET 0x7FFFFFFF

enum {
  SVLOG_FETAL = 0,
  SVLOG_ERROR = 1,
  SVLOG_WARNING = 2,
  SVLOG_INFO = 3,
  SVLOG_DEBUG = 4,
  SVLOG_TRACE = 5,
};

// Where a logger finds its settings: the module's folder (with a trailing separator)
// and the module's file name without folder and extension (the settings section).
struct SvLogSite {
  std::string folder;
  std::string moduleName;

  // The module that contains this code (the program or the shared object it is linked into).
  static SvLogSite OfThisModule();
  std::string SettingsPath() const { return folder + SVLOG_SETTINGS_FILE; }
};

class I_SvLog {
 public:
  virtual void Log(const char* format, int level, ...) = 0;
  virtual void LogAt(const char* format, int level, const char* sourceFile, int sourceLine, ...) = 0;
  virtual void Write(const char* line) = 0;
  virtual int LoadSettings() = 0;
  virtual ~I_SvLog() = default;
};

class C_SvLogger : public I_SvLog {
 public:
  // Without a site the settings are looked for beside the module that contains the logger.
  explicit C_SvLogger(const SvLogSite* site = nullptr);
  C_SvLogger(const C_SvLogger&) = delete;
  C_SvLogger& operator=(const C_SvLogger&) = delete;

  void Log(const char* format, int level, ...) override;
  void LogAt(const char* format, int level, const char* sourceFile, int sourceLine, ...) override;
  void Write(const char* line) override;
  int LoadSettings() override;

  void LogV(const char* format, int level, va_list args);
  void LogAtV(const char* format, int level, const char* sourceFile, int sourceLine, va_list args);

  int GetThreshold() const { return m_threshold; }
  const SvLogSite& GetSite() const { return m_site; }

 protected:
  // Reads an integer key of the module's section; SVLOG_NOT_SET when missing.
  int ReadSettingInt(const char* key) const;
  bool SettingsFileExists() const;

  int m_threshold = 1;
  std::string m_line;
  std::timed_mutex m_mutex;
  SvLogSite m_site;

 private:
  void Emit(const char* format, int level, const char* sourceFile, int sourceLine, va_list args);
};

class C_SvFileLogger : public C_SvLogger {
 public:
  explicit C_SvFileLogger(const SvLogSite* site = nullptr);
  void Write(const char* line) override;
  int LoadSettings() override;

  const std::string& GetPath() const { return m_path; }
  int IsEnabled() const { return m_enabled; }

 private:
  std::string m_path;
  int m_enabled = 0;
};

class C_SvConsoleLogger : public C_SvLogger {
 public:
  explicit C_SvConsoleLogger(const SvLogSite* site = nullptr);
  ~C_SvConsoleLogger() override;
  void Write(const char* line) override;
  int LoadSettings() override;

  int IsConsoleAllocated() const { return m_consoleAllocated; }
  // The console is the process's standard error; tests may point it elsewhere.
  void SetStream(FILE* stream) { m_stream = stream; }

 private:
  int m_consoleAllocated = 0;
  FILE* m_stream = stderr;
};

class C_SvMultiLogger : public C_SvLogger {
 public:
  explicit C_SvMultiLogger(const SvLogSite* site = nullptr);
  ~C_SvMultiLogger() override;
  void Write(const char* line) override;
  int LoadSettings() override;

  C_SvConsoleLogger* GetConsoleLogger() { return m_console.get(); }
  C_SvFileLogger* GetFileLogger() { return m_file.get(); }

 private:
  std::unique_ptr<C_SvConsoleLogger> m_console;
  std::unique_ptr<C_SvFileLogger> m_file;
};

// The per-process logger, created and configured on first use (safe from any thread).
std::shared_ptr<C_SvMultiLogger> GetAppLogger();

// "[%Y/%m/%d %H:%M:%S] " in local time; empty when the time cannot be formatted.
std::string FormatLogTime(time_t t);
// The name of levels 0..5, null for any other level.
const char* GetLogLevelName(int level);
