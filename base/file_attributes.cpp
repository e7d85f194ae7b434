// C_FileAttributes: file times and lengths through Stamvel.dll when present, else the file layer.
#include "base/file_attributes.h"

#include <string>

#include "base/file_helpers.h"
#include "base/module_helpers.h"
#include "base/windows_version.h"
#include "platform/fs/fs.h"

namespace {
// Answers file time and length queries through one shared object. Its constructor tries to load
// Stamvel.dll from this module's folder, and the handle it keeps decides the route of later calls:
// with a handle, the function is looked up by name in that module on each call; without one, the
// platform file layer answers. The free functions at the end forward to the shared object.
typedef int (*GetFileTimesProc)(const char*, FILETIME*, FILETIME*, FILETIME*);
typedef DWORD (*GetFileLenProc)(const char*);
}  // namespace

C_FileAttributes::C_FileAttributes() {
  DWORD platform = 0, major = 0, minor = 0;
  if (!GetWindowsVersion(&platform, nullptr, 0, &major, &minor)) return;
  // Platform 2 passes at any version, platform 1 only above 4.0: 4.10 passes, 4.0 does not. If the
  // test fails, the handle stays null.
  bool modern = platform == 2 || (platform == 1 && (major > 4 || (major == 4 && minor != 0)));
  if (!modern) return;
  std::string path = GetModuleDirectory(1).str() + "Stamvel.dll";
  m_hModule = LoadLibraryWithMessage(path.c_str(), nullptr, nullptr, 0);
}

C_FileAttributes::~C_FileAttributes() {
  if (m_hModule) FreeLibrary(m_hModule);
}

bool C_FileAttributes::GetFileTimes(const char* path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  if (m_hModule) {
    auto fn = reinterpret_cast<GetFileTimesProc>(
        GetProcAddressWithMessage(m_hModule, "GetFileTimes", "File Attributes", nullptr, 1));
    // A loaded module that lacks the function means failure; the file layer is not tried then.
    if (!fn) return false;
    return fn(path, creation, lastAccess, lastWrite) != 0;
  }
  if (!path || !pfs::IsRegularFile(path)) return false;
  return pfs::GetFileTimes(path, creation, lastAccess, lastWrite);
}

int C_FileAttributes::GetFileLength(const char* path) {
  if (m_hModule) {
    auto fn = reinterpret_cast<GetFileLenProc>(
        GetProcAddressWithMessage(m_hModule, "GetFileLen", "File Attributes", nullptr, 1));
    if (!fn) return -1;
    return static_cast<int>(fn(path));
  }
  // -1 marks failure, since 0 is the length of an empty file.
  if (!path || !pfs::IsRegularFile(path)) return -1;
  return static_cast<int>(pfs::GetFileLength(path));
}

C_FileAttributes& CU_GetFileAttributes() {
  // Never destroyed: this module's other exit-time destructors may still ask for file times.
  static C_FileAttributes* instance = new C_FileAttributes;  // thread-safe first use
  return *instance;
}

bool GetFileTimes(const char* path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  return CU_GetFileAttributes().GetFileTimes(path, creation, lastAccess, lastWrite);
}

int GetFileLength(const char* path) { return CU_GetFileAttributes().GetFileLength(path); }
