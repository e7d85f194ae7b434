// Loading modules ("X.dll" is the shared object X.so), export lookup, module names and folders.
//
// Search rule for a name without a folder part: first the folder of the loading module (the
// module whose code calls LoadLibrary, found from an anchor of the calling unit; sys::LoadLibraryFrom
// takes an explicit address),
// then the program folder (the folder of /proc/self/exe). In each folder the name is tried as
// written after the ".dll" -> ".so" mapping, then without regard to case. A name with a folder
// part is taken as is (after the mapping; "\" counts as "/").
//
// An HMODULE is the load address of the object, as on Windows, so a handle is the same in every
// module of the process and the functions here keep no table of their own.
#pragma once

#include <string>

#include "platform/core/wintypes.h"
#include "platform/sys/errors.h"

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

// The generic function pointer type (GCC lets it convert to any function type without a warning).
typedef void (*FARPROC)();

namespace sys {
HMODULE LoadLibraryFrom(LPCSTR name, const void* callerAddress);
namespace detail {
// One per translation unit, so its address lies in the module the unit is built into.
static const char kModuleAnchor = 0;
}  // namespace detail
}  // namespace sys

// Null on failure: ERROR_MOD_NOT_FOUND (no such file) or ERROR_BAD_EXE_FORMAT (found but not
// loadable), with the loader's message kept as the error detail. Inline, so that the anchor of the
// calling module names the folder searched first.
static inline HMODULE LoadLibrary(LPCSTR lpLibFileName) {
  return sys::LoadLibraryFrom(lpLibFileName, &sys::detail::kModuleAnchor);
}
// LOAD_WITH_ALTERED_SEARCH_PATH: a path with a folder part is loaded from that folder (as
// LoadLibrary does here in every case); other flags are accepted and ignored.
static inline HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE, DWORD) {
  return sys::LoadLibraryFrom(lpLibFileName, &sys::detail::kModuleAnchor);
}
// By plain name; "_Name@8" and "Name@8" also find the plain export "Name". Null with
// ERROR_PROC_NOT_FOUND (or ERROR_INVALID_HANDLE for a null or unknown module).
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);
// Null: the program. A name: a module already loaded whose file name matches (case-blind,
// ".dll" -> ".so"); null with ERROR_MOD_NOT_FOUND when none is.
HMODULE GetModuleHandle(LPCSTR lpModuleName);
// Full path of the module (null: the program). Buffer rules of the system call: the length
// without the terminator; when too small the path is cut to nSize-1 characters, nSize is
// returned and the last error is ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

namespace sys {

// The module that contains an address (code or data), null when none does.
HMODULE ModuleFromAddress(const void* address);
// The module whose code calls (the loader is one shared library, so the anchor is the caller's).
static inline HMODULE CurrentModule() { return ModuleFromAddress(&detail::kModuleAnchor); }
// LoadLibrary searching first the folder of the module that contains callerAddress.
HMODULE LoadLibraryFrom(LPCSTR name, const void* callerAddress);

// "X.dll" (any case of ".dll") -> "X.so"; "Y.exe" -> "Y"; "\" -> "/". Other names unchanged.
std::string MapModuleName(const std::string& name);
// The export name a decorated stdcall name stands for ("_GetFormat@8" -> "GetFormat").
std::string PlainExportName(const std::string& name);

std::string ModuleFileName(HMODULE module);
// Folder of a module, without a trailing "/" (null: the program folder).
std::string ModuleFolder(HMODULE module);
std::string ProgramPath();
std::string ProgramFolder();

// In a folder, the entry named `name` as written, else one matching without regard to case;
// empty when there is none.
std::string FindInFolder(const std::string& folder, const std::string& name);

}  // namespace sys
