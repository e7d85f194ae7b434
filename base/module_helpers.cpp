// Loading modules and looking up their exports, with error boxes on request.
#include "base/module_helpers.h"

#include <cstdio>
#include <string>

#include "base/messages.h"
#include "platform/msg/msg.h"
#include "platform/sys/errors.h"

// Wraps module loading and export lookup so that a failure can be shown to the user while the
// caller still gets the null result. Both functions read GetLastError before any other call can
// overwrite it, turn the code into text, and cut the message to the shared buffer size. With
// report zero, a failure shows no box.
HMODULE LoadLibraryWithMessage(const char* path, const char* caption, HWND owner, int report) {
  // The caller's module decides where a bare name is searched first.
  HMODULE h = LoadLibraryEx(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!h && report) {
    DWORD code = GetLastError();
    std::string why = sys::ErrorText(code);
    char text[kCUMessageBufferSize];
    std::snprintf(text, sizeof(text), "Load '%s' failed !\r\nError Code %lu: %s", path ? path : "",
                  static_cast<unsigned long>(code), why.c_str());
    MessageBox(owner, text, caption ? caption : "Load Dll Library", MB_OK);
  }
  return h;
}

FARPROC GetProcAddressWithMessage(HMODULE module, const char* name, const char* caption, HWND owner, int report) {
  // A null module returns without a box even when report is set, so lookups after a failed load
  // add no further messages.
  if (!module) return nullptr;
  FARPROC p = GetProcAddress(module, name);
  if (!p && report) {
    DWORD code = GetLastError();
    std::string why = sys::ErrorText(code);
    std::string file = sys::ModuleFileName(module);
    char text[kCUMessageBufferSize];
    std::snprintf(text, sizeof(text), "Get '%s()' address from '%s' failed !\r\nError Code %lu: %s", name ? name : "",
                  file.c_str(), static_cast<unsigned long>(code), why.c_str());
    MessageBox(owner, text, caption ? caption : "Get Procedure Address", MB_OK);
  }
  return p;
}
