// The levelled logger: settings from "SvLog.ini", line building under a timed lock, file and console sinks.
#include "base/sv_logger.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/profile/profile.h"

namespace {

// Turns a format, a level and an optional source position into one text line and hands it to the
// virtual Write, which decides where it goes. Log and LogAt pass their arguments down to Emit,
// which filters by threshold and builds the line in a member guarded by the logger's lock. Each
// constructor loads the settings of its own class, as a virtual call there would not reach a
// derived one. The multi logger owns a file and a console logger and gives them finished lines, so
// their own thresholds play no part in what it forwards.
const char* const kLevelNames[] = {"FETAL", "ERROR", "WARNING", "INFO", "DEBUG", "TRACE"};

// Only the address matters: dladdr maps it to the module this code is linked into.
void SiteAnchor() {}

// Null, empty and unresolvable paths all give an empty string, which OfThisModule takes as the
// sign to use the program's own path.
std::string RealPath(const char* path) {
  char buf[PATH_MAX];
  if (path && *path && realpath(path, buf)) return buf;
  return std::string();
}

bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  // Any second character ':' counts as a drive, so "C:log.txt" is left without a folder in front.
  return path.size() > 1 && path[1] == ':';
}

}  // namespace

SvLogSite SvLogSite::OfThisModule() {
  std::string file;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&SiteAnchor), &info) && info.dli_fname) file = RealPath(info.dli_fname);
  // The main program may be reported by the name it was started with; the kernel knows better.
  std::string exe = RealPath("/proc/self/exe");
  if (file.empty()) file = exe;
  SvLogSite site;
  size_t slash = file.find_last_of('/');
  // The slash is kept because SettingsPath simply appends the file name: "/opt/app/tool.so" gives
  // the folder "/opt/app/" and the name "tool".
  site.folder = slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  // Shared objects carry a ".so" in place of the ".dll" the section is named without.
  size_t dot = name.find_last_of('.');
  // Just the last extension goes ("libx.so.1" becomes "libx.so"), and a name whose only dot comes
  // first stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  site.moduleName = name;
  return site;
}

// ---------------------------------------------------------------------------------------------

C_SvLogger::C_SvLogger(const SvLogSite* site) : m_site(site ? *site : SvLogSite::OfThisModule()) {
  C_SvLogger::LoadSettings();
}

bool C_SvLogger::SettingsFileExists() const {
  return pfs::IsRegularFile(m_site.SettingsPath());
}

int C_SvLogger::ReadSettingInt(const char* key) const {
  return static_cast<int>(GetPrivateProfileInt(m_site.moduleName.c_str(), key, SVLOG_NOT_SET,
                                               m_site.SettingsPath().c_str()));
}

// Returns 1 only when a level was read. Otherwise the threshold keeps its value, initially 1,
// which lets levels 0 and 1 through.
int C_SvLogger::LoadSettings() {
  if (!SettingsFileExists()) return 0;
  int level = ReadSettingInt(SVLOG_KEY_LEVEL);
  if (level == SVLOG_NOT_SET) return 0;
  m_threshold = level;
  return 1;
}

void C_SvLogger::Write(const char*) {}

void C_SvLogger::Log(const char* format, int level, ...) {
  va_list args;
  va_start(args, level);
  LogV(format, level, args);
  va_end(args);
}

void C_SvLogger::LogAt(const char* format, int level, const char* sourceFile, int sourceLine, ...) {
  va_list args;
  va_start(args, sourceLine);
  LogAtV(format, level, sourceFile, sourceLine, args);
  va_end(args);
}

void C_SvLogger::LogV(const char* format, int level, va_list args) { Emit(format, level, nullptr, 0, args); }

void C_SvLogger::LogAtV(const char* format, int level, const char* sourceFile, int sourceLine, va_list args) {
  // Emit takes a null file to mean that no position is wanted, so a null from the caller becomes
  // "" and the line still ends in, say, "(:12)".
  Emit(format, level, sourceFile ? sourceFile : "", sourceLine, args);
}

void C_SvLogger::Emit(const char* format, int level, const char* sourceFile, int sourceLine, va_list args) {
  if (level > m_threshold) return;
  // A line that cannot get the lock in time is dropped rather than blocking the caller.
  if (!m_mutex.try_lock_for(std::chrono::milliseconds(500))) return;
  // The mutex is already held, so the guard adopts it and only sees to the unlocking, even if
  // building the line throws.
  std::lock_guard<std::timed_mutex> hold(m_mutex, std::adopt_lock);

  m_line = FormatLogTime(time(nullptr));
  const char* name = GetLogLevelName(level);
  char head[32];
  if (name)
    snprintf(head, sizeof head, "%s: ", name);
  else
    snprintf(head, sizeof head, "Lv%d: ", level);
  m_line += head;

  if (format) {
    va_list copy;
    // Formatting uses up a va_list, and a long text is formatted twice, so each pass works on its
    // own copy.
    va_copy(copy, args);
    char small[512];
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // vsnprintf returns the full length without the terminator: 511 characters still fit, while
    // 600 take a second pass into 601 bytes. A negative result adds no text.
    if (n >= static_cast<int>(sizeof small)) {
      std::vector<char> big(static_cast<size_t>(n) + 1);
      va_copy(copy, args);
      vsnprintf(big.data(), big.size(), format, copy);
      va_end(copy);
      m_line.append(big.data(), static_cast<size_t>(n));
    } else if (n > 0) {
      m_line.append(small, static_cast<size_t>(n));
    }
  }

  if (sourceFile) {
    char tail[64];
    m_line += "(";
    m_line += sourceFile;
    snprintf(tail, sizeof tail, ":%d)\n", sourceLine);
    m_line += tail;
  } else {
    m_line += "\n";
  }
  // Write runs with the lock held, so an override must not log through the same logger.
  Write(m_line.c_str());
}

// ---------------------------------------------------------------------------------------------

C_SvFileLogger::C_SvFileLogger(const SvLogSite* site) : C_SvLogger(site) { C_SvFileLogger::LoadSettings(); }

int C_SvFileLogger::LoadSettings() {
  // The result is not used: the file sink depends on whether its path opens, not on a level being
  // set.
  C_SvLogger::LoadSettings();
  if (SettingsFileExists()) {
    char value[1024];
    // The current path is the default, so a missing key keeps it; on the first load it is empty
    // and becomes the module's name with ".log" in its folder.
    GetPrivateProfileString(m_site.moduleName.c_str(), SVLOG_KEY_FILE, m_path.c_str(), value, sizeof value,
                            m_site.SettingsPath().c_str());
    std::string path = value;
    if (path.empty())
      path = m_site.folder + m_site.moduleName + ".log";
    else if (!IsAbsolutePath(path))
      path = m_site.folder + path;
    m_path = path;
  }
  // Text mode: the log's lines end in CRLF, as on the system it was written for.
  FILE* f = m_path.empty() ? nullptr : pfs::OpenFile(m_path, "a");
  // The file is opened here just to learn whether it can be; Write opens it again for every line.
  m_enabled = f ? 1 : 0;
  if (f) fclose(f);
  return m_enabled;
}

void C_SvFileLogger::Write(const char* line) {
  if (!m_enabled || !line) return;
  FILE* f = pfs::OpenFile(m_path, "a");
  if (!f) return;
  fputs(line, f);
  fclose(f);
}

// ---------------------------------------------------------------------------------------------

C_SvConsoleLogger::C_SvConsoleLogger(const SvLogSite* site) : C_SvLogger(site) {
  C_SvConsoleLogger::LoadSettings();
}

C_SvConsoleLogger::~C_SvConsoleLogger() {
  // The stream is flushed but not closed, as it is standard error or belongs to whoever called
  // SetStream.
  if (m_consoleAllocated && m_stream) fflush(m_stream);
  m_consoleAllocated = 0;
}

int C_SvConsoleLogger::LoadSettings() {
  // The process's standard error stands for the console window the logger would open.
  if (C_SvLogger::LoadSettings() == 1) m_consoleAllocated = 1;
  // Once set, the flag survives a later load that finds no level.
  return m_consoleAllocated;
}

void C_SvConsoleLogger::Write(const char* line) {
  if (!m_consoleAllocated || !m_stream || !line) return;
  fputs(line, m_stream);
  fflush(m_stream);
}

// ---------------------------------------------------------------------------------------------

C_SvMultiLogger::C_SvMultiLogger(const SvLogSite* site) : C_SvLogger(site) { C_SvMultiLogger::LoadSettings(); }

C_SvMultiLogger::~C_SvMultiLogger() {
  m_console.reset();
  m_file.reset();
}

int C_SvMultiLogger::LoadSettings() {
  // Without a level no sinks are created, and lines sent to this logger go nowhere.
  if (C_SvLogger::LoadSettings() == 0) return 0;
  if (SettingsFileExists()) {
    int type = ReadSettingInt(SVLOG_KEY_TYPE);
    if (type == SVLOG_NOT_SET) return 0;
    // Type is a bit mask: 1 gives the file, 2 the console, 3 both. Loading again can add a sink,
    // but neither removes one nor reloads its settings.
    if ((type & 1) && !m_file) m_file = std::make_unique<C_SvFileLogger>(&m_site);
    if ((type & 2) && !m_console) m_console = std::make_unique<C_SvConsoleLogger>(&m_site);
  }
  return 1;
}

void C_SvMultiLogger::Write(const char* line) {
  if (m_file) m_file->Write(line);
  if (m_console) m_console->Write(line);
}

std::shared_ptr<C_SvMultiLogger> GetAppLogger() {
  static std::shared_ptr<C_SvMultiLogger> logger = std::make_shared<C_SvMultiLogger>();
  // The caller gets a share in the ownership, so a held copy keeps the logger alive even after the
  // static one is destroyed at exit.
  return logger;
}

std::string FormatLogTime(time_t t) {
  struct tm local;
  if (!localtime_r(&t, &local)) return std::string();
  char buf[128];
  size_t n = strftime(buf, sizeof buf, "[%Y/%m/%d %H:%M:%S] ", &local);
  if (n == 0) return std::string();
  return std::string(buf, n);
}

const char* GetLogLevelName(int level) {
  if (level < 0 || level > 5) return nullptr;
  return kLevelNames[level];
}
