// SvLEDEventConvert.dll stand-in: the converter object (0 release, 1 parameter, 2 convert a source
// into a destination file). Converting copies the source; every call is kept for QueryLedConvertLog.
#include <mutex>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/fs/fs.h"

// The converter interface; the resource editor declares the same class.
class I_SvLEDEventConvert {
 public:
  virtual void Release() = 0;                                  // 0
  virtual void SetParam(int value) = 0;                        // 1
  virtual int Convert(const char* source, const char* dest) = 0;  // 2: nonzero when written
  virtual ~I_SvLEDEventConvert() = default;
};

namespace {

std::mutex g_lock;
std::string g_log;

void Note(const std::string& line) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log += line + "\n";
}


class C_LedConvert final : public I_SvLEDEventConvert {
 public:
  void Release() override {
    Note("Release");
    delete this;
  }
  void SetParam(int value) override {
    m_param = value;
    Note("SetParam " + std::to_string(value));
  }
  int Convert(const char* source, const char* dest) override {
    Note("Convert " + std::string(source ? source : "") + " " + (dest ? dest : "") + " " + std::to_string(m_param));
    std::string bytes;
    if (!source || !dest || !pfs::ReadFileBytes(source, bytes)) return 0;
    return pfs::WriteFileAtomic(dest, bytes) ? 1 : 0;
  }

 private:
  int m_param = 0;
};

}  // namespace

TOOLSET_EXPORT int CreateSvLEDEventConvert(void** out) {
  if (!out) return 0;
  *out = static_cast<I_SvLEDEventConvert*>(new C_LedConvert());
  Note("Create");
  return 1;
}

// Test access: the calls so far, one per line; emptied when clear is nonzero.
TOOLSET_EXPORT const char* QueryLedConvertLog(int clear) {
  static thread_local std::string copy;
  std::lock_guard<std::mutex> hold(g_lock);
  copy = g_log;
  if (clear) g_log.clear();
  return copy.c_str();
}
