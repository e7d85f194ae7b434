// Any text as "SvLog.ini" sets the loggers' levels, kinds and file name or leaves the defaults, never a crash.
#include <cstdio>
#include <string>

#include "base/sv_logger.h"
#include "fuzz/doc_fuzz_support.h"
#include "platform/fs/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SvLogSite site;
  site.folder = fuzzdoc::Folder() + "/";
  site.moduleName = "Fuzz";
  if (!pfs::WriteFileAtomic(site.SettingsPath(), std::string(reinterpret_cast<const char*>(data), size))) return 0;
  // The file logger only reads its settings: the name it finds may point anywhere.
  C_SvFileLogger file(&site);
  file.GetPath();
  static FILE* sink = std::fopen("/dev/null", "w");
  C_SvConsoleLogger console(&site);
  console.SetStream(sink);
  console.Log("fuzz %d %s", SVLOG_ERROR, 1, "line");
  console.LogAt("fuzz %d", SVLOG_TRACE, "fuzz.cpp", 12, 2);
  C_SvLogger plain(&site);
  plain.GetThreshold();
  return 0;
}
