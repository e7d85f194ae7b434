// The editor's utility object, path and text helpers, unit conversions and pin-setting queries.
#include "lumetra/model/lmt_util.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/sv_logger.h"
#include "platform/fs/fs.h"
#include "platform/process/process.h"
#include "platform/sys/errors.h"
#include "platform/sys/handles.h"

namespace {

// Holds the editor's shared helpers: temporary files, running programs, text splitting, unit
// conversions and pin queries. The pin queries share one installable source, guarded by this
// mutex: GetPinPropertySetting fetches an accessor through it, and the other queries read the pin
// records from there. Without a source or an accessor they give fixed answers (10 steps, mode 0,
// level 0, not configured). Temporary files are listed by NewTempFile and deleted when their
// C_LMTUtil is destroyed.
std::mutex g_sourceMutex;
std::function<I_PinPropertySetting*()> g_source;

}  // namespace

C_LMTUtil::~C_LMTUtil() {
  for (const std::string& f : m_files) std::remove(f.c_str());
  m_files.clear();
  m_folder.clear();
}

std::string C_LMTUtil::GetTempFolder() {
  // A folder made atomically with a unique name: no other user can take the name in between.
  if (m_folder.empty()) {
    std::string folder;
    // The member is set only on success, so after a failure the next call tries again.
    if (pfs::MakePrivateTempFolder("lmt", folder)) m_folder = folder;
  }
  return m_folder;
}

std::string C_LMTUtil::NewTempFile() {
  const std::string folder = GetTempFolder();
  if (folder.empty()) return std::string();
  std::string path;
  if (!pfs::MakePrivateTempFile(folder, "", ".tmp", path)) return std::string();
  m_files.push_back(path);
  return path;
}

void C_LMTUtil::ExecuteCommand(const char* commandLine) {
  auto logger = GetAppLogger();
  if (logger) logger->Log("Execute Command : %s", SVLOG_DEBUG, commandLine ? commandLine : "");
  std::string line = commandLine ? commandLine : "";
  // CreateProcess takes a writable, null-terminated command line, so it gets a buffer of its own.
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    if (logger) logger->Log("CreateProcess failed (%d).", SVLOG_ERROR, static_cast<int>(GetLastError()));
    return;
  }
  // Blocks the calling thread without a time limit until the program ends. The exit code is not
  // looked at.
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

std::shared_ptr<C_LMTUtil> GetLMTUtil() {
  static std::shared_ptr<C_LMTUtil> util = std::make_shared<C_LMTUtil>();
  return util;
}

int ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  if (!path) return 0;
  std::string data;
  if (!pfs::ReadFileBytes(path, data)) return 0;
  // The caller's bytes are replaced only after a successful read; on failure they keep their old
  // content.
  bytes.assign(data.begin(), data.end());
  return 1;
}

// Blanks are trimmed from the ends of the whole text, not from each piece. Empty pieces between
// separators are kept, but a separator at the end adds none: "a,,b," split at "," gives "a", ""
// and "b". With no separators the trimmed text is one piece.
void SplitString(const char* text, const char* separators, C_CUStringList& out) {
  out.RemoveAll();
  if (!text) return;
  std::string s = text;
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  s = s.substr(b, e - b);
  const std::string seps = separators ? separators : "";
  while (!s.empty()) {
    size_t at = s.find_first_of(seps);
    if (at == std::string::npos) {
      out.Add(s.c_str());
      break;
    }
    out.Add(s.substr(0, at).c_str());
    s = s.substr(at + 1);
  }
}

// One sample at 8000 Hz lasts 0.125 ms, which gives 0 when truncated and 1 otherwise. A result
// beyond the int range gives 0, not the largest int.
int SamplesToMsec(int64_t count, int rate, bool truncate) {
  if (count <= 0 || rate <= 0) return 0;
  const double ms = static_cast<double>(count) / rate * 1000.0;
  const double r = truncate ? std::trunc(ms) : std::ceil(ms);
  return r > 0 && r < 2147483647.0 ? static_cast<int>(r) : 0;
}

// Fractions of a sample are dropped: 500 ms at 8000 Hz is 4000 samples, 0.1 ms is 0. Negative
// times give 0.
int64_t MsecToSamples(double ms, int rate) {
  const double v = std::trunc(ms / 1000.0 * rate);
  return v > 0 ? static_cast<int64_t>(v) : 0;
}

// ---------------------------------------------------------------------------------------------

void SetPinPropertySettingSource(std::function<I_PinPropertySetting*()> source) {
  std::lock_guard<std::mutex> lock(g_sourceMutex);
  g_source = std::move(source);
}

I_PinSettingAccessor* GetPinPropertySetting() {
  std::function<I_PinPropertySetting*()> source;
  {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    // Copied so that the lock is released before the source runs; a source that called back into
    // these functions would otherwise wait on a mutex its own thread holds.
    source = g_source;
  }
  return source ? QueryPinSettingAccessor(source()) : nullptr;
}

namespace {
struct PinQuery {
  const S_PinSettingRecord* record = nullptr;
  BYTE outputMode = 0;
  BYTE defaultHigh = 0;
};

PinQuery QueryPin(int pin) {
  PinQuery q;
  I_PinSettingAccessor* a = GetPinPropertySetting();
  if (!a) return q;
  WORD value = 0;
  BYTE x = 0, y = 0;
  DWORD low = 0, high = 0;
  // The record stays null when there is no accessor, so callers test it before they read the mode.
  // Mode 0 counts as not configured.
  q.record = a->GetPinSetting(pin, &value, &x, &q.outputMode, &q.defaultHigh, &y, &low, &high);
  return q;
}
}  // namespace

int GetMaxPinSteps() {
  int steps = 10;
  I_PinSettingAccessor* a = GetPinPropertySetting();
  if (!a) return steps;
  const S_PinSettingRecord* records = a->GetPinSettingRecords();
  if (!records) return steps;
  // 10 is the lower bound: configured pins can only raise it, and pins with mode 0 are passed
  // over.
  for (int pin = 0; pin < LMT_EMULATOR_PIN_COUNT; ++pin)
    if (records[pin].mode != 0 && records[pin].steps > steps) steps = records[pin].steps;
  return steps;
}

int GetPinOutputMode(int pin) {
  PinQuery q = QueryPin(pin);
  return q.record && q.record->mode != 0 ? q.outputMode : 0;
}

int GetPinDefaultLevel(int pin) {
  PinQuery q = QueryPin(pin);
  return q.record && q.record->mode != 0 && q.defaultHigh ? 255 : 0;
}

bool IsPinConfigured(int pin) {
  PinQuery q = QueryPin(pin);
  return q.record && q.record->mode != 0;
}

bool CheckPinConfigured(int pin) { return IsPinConfigured(pin); }

int PinEventValueToLevel(int code, int value, int steps) {
  if (code < 208 || code > 253 || !GetPinPropertySetting()) return 0;
  if (value < 0) value = 0;
  if (value > 254) value = 255;
  // Event codes run downwards as pins run upwards: 253 is pin 0 and 208 is pin 45, which is why
  // the range check stands at the top.
  switch (GetPinOutputMode(253 - code)) {
    case LMT_PIN_OUTPUT_ONOFF:
      return value > 0 ? 255 : 0;
    case LMT_PIN_OUTPUT_LEVEL:
      return value;
    case LMT_PIN_OUTPUT_STEPPED: {
      if (steps <= 0) return 0;
      // The value is a step number here: 3 of 10 steps gives 76.5, cut to 76. A value at or above
      // the step count gives 255.
      const double level = std::trunc(static_cast<double>(value) / steps * 255.0);
      return level >= 255 ? 255 : static_cast<int>(level);
    }
    default:
      return 0;
  }
}
