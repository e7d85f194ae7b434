// Qualmor.dll stand-in: the preview module of the resource editor. It accepts the player calls and
// keeps one line per call, which a test reads with QualmorCallLog (the same module the editor loaded).
#include <mutex>
#include <string>

#include "platform/core/wintypes.h"

namespace {

std::mutex g_lock;
std::string g_log;

void Note(const std::string& line) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log += line + "\n";
}

}  // namespace

TOOLSET_EXPORT int InitialPlayers(HWND window) {
  Note(std::string("InitialPlayers ") + (window ? "window" : "none"));
  return 1;
}

TOOLSET_EXPORT int Preview(HWND window, const char* path, int mode) {
  (void)window;
  Note("Preview " + std::string(path ? path : "") + " " + std::to_string(mode));
  return path && *path ? 1 : 0;
}

TOOLSET_EXPORT int PreviewMultiple(const void* records, int count) {
  Note("PreviewMultiple " + std::to_string(records ? count : 0));
  return records && count > 0 ? 1 : 0;
}

TOOLSET_EXPORT int DoPreview(const void* record) {
  Note(std::string("DoPreview ") + (record ? "record" : "none"));
  return record ? 1 : 0;
}

TOOLSET_EXPORT void ReleaseResource() { Note("ReleaseResource"); }

// Test access: the calls so far, one per line; the log is emptied when clear is nonzero.
TOOLSET_EXPORT const char* QualmorCallLog(int clear) {
  static thread_local std::string copy;
  std::lock_guard<std::mutex> hold(g_lock);
  copy = g_log;
  if (clear) g_log.clear();
  return copy.c_str();
}
