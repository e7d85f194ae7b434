// Module loading over the dynamic loader: name mapping, the search rule, exports and module paths.
#include "platform/module/module.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sys/text.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DirName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf) == nullptr) return path;
  return buf;
}

// The name of a module file to load: the mapped name, with ".so" added when the name has no
// extension (the system adds ".dll" then).
std::string LoadName(const std::string& name) {
  std::string mapped = sys::MapModuleName(name);
  std::string base = BaseName(mapped);
  if (!base.empty() && base.find('.') == std::string::npos) mapped += ".so";
  return mapped;
}

// The base address of the object behind a dlopen handle.
HMODULE BaseOfHandle(void* handle) {
  struct link_map* map = nullptr;
  if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
  Dl_info info;
  if (map->l_ld != nullptr && dladdr(map->l_ld, &info) != 0 && info.dli_fbase != nullptr)
    return static_cast<HMODULE>(info.dli_fbase);
  return reinterpret_cast<HMODULE>(map->l_addr);
}

HMODULE ProgramModule() {
  static HMODULE program = [] {
    void* self = dlopen(nullptr, RTLD_LAZY);
    HMODULE base = BaseOfHandle(self);
    if (self) dlclose(self);
    return base;
  }();
  return program;
}

// A loader handle for a module (one more reference: release it with dlclose). Null when the
// handle is not the base of a loaded object.
void* HandleOfModule(HMODULE module) {
  if (module == nullptr) return nullptr;
  if (module == ProgramModule()) return dlopen(nullptr, RTLD_LAZY);
  Dl_info info;
  if (dladdr(module, &info) == 0 || info.dli_fbase != static_cast<void*>(module) || info.dli_fname == nullptr)
    return nullptr;
  void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr && BaseOfHandle(handle) != module) {
    dlclose(handle);
    return nullptr;
  }
  return handle;
}

std::string LoaderError() {
  const char* e = dlerror();
  return e ? e : "";
}

// Copies with the GetModuleFileName buffer rules.
DWORD CopyPath(const std::string& path, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() + 1 > size) {
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

// Unloading. A module whose last reference goes can stay mapped while a thread's destructors of its
// own are pending; once they ran (the main thread's run first in exit()), any later unload takes it
// away, even from under its own static destructor. So no module is unloaded once the process ends:
// the loader runs what remains of every module's destructors in its own order, as the system does
// at process end. A free asked for while an unload runs (from a destructor of the module being
// unloaded) waits until that unload is over, as a nested free does from a detaching module.
std::atomic<bool> g_processEnding{false};

struct EndSentinel {
  bool armed = false;
  ~EndSentinel() {
    if (armed && gettid() == getpid()) g_processEnding.store(true);
  }
};
thread_local EndSentinel t_endSentinel;
// Armed on the thread that loads this library, the main thread of every program linking it.
const bool g_endSentinelArmed = [] {
  t_endSentinel.armed = true;
  return true;
}();

thread_local int t_unloading = 0;
std::mutex g_deferredLock;
std::vector<HMODULE>& DeferredFrees() {
  static auto* frees = new std::vector<HMODULE>;  // kept to the end: frees come from destructors
  return *frees;
}

bool IsModuleBase(HMODULE module) {
  Dl_info info;
  return module != nullptr && dladdr(module, &info) != 0 && info.dli_fbase == static_cast<void*>(module);
}

BOOL Unload(HMODULE module) {
  void* handle = HandleOfModule(module);
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  dlclose(handle);  // the reference HandleOfModule took
  if (dlclose(handle) != 0) {
    sys::SetLastErrorWithDetail(ERROR_INVALID_HANDLE, LoaderError());
    return FALSE;
  }
  return TRUE;
}

}  // namespace

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  // A null module is refused: looking in the program's global scope would find the C library's
  // functions under a failed load.
  void* handle = HandleOfModule(hModule);
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (lpProcName == nullptr || reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {
    dlclose(handle);
    SetLastError(ERROR_PROC_NOT_FOUND);  // lookups by ordinal are not supported
    return nullptr;
  }
  std::string names[2] = {lpProcName, sys::PlainExportName(lpProcName)};
  void* found = nullptr;
  for (int i = 0; i < 2 && found == nullptr; ++i) {
    if (i == 1 && names[1] == names[0]) break;
    dlerror();
    void* sym = dlsym(handle, names[i].c_str());
    // dlsym also searches the module's dependencies; only the module's own exports count.
    Dl_info info;
    if (sym != nullptr && dladdr(sym, &info) != 0 && info.dli_fbase == static_cast<void*>(hModule)) found = sym;
  }
  dlclose(handle);
  if (found == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(found);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  if (hLibModule != nullptr && hLibModule == ProgramModule()) return TRUE;
  if (g_processEnding.load() || t_unloading > 0) {
    if (!IsModuleBase(hLibModule)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (g_processEnding.load()) return TRUE;
    std::lock_guard<std::mutex> lock(g_deferredLock);
    DeferredFrees().push_back(hLibModule);
    return TRUE;
  }
  ++t_unloading;
  BOOL freed = Unload(hLibModule);
  DWORD error = freed ? ERROR_SUCCESS : GetLastError();
  // The frees the unloaded module's destructors asked for, in their order (each may ask for more).
  for (;;) {
    HMODULE next = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_deferredLock);
      if (DeferredFrees().empty()) break;
      next = DeferredFrees().front();
      DeferredFrees().erase(DeferredFrees().begin());
    }
    Unload(next);
  }
  --t_unloading;
  if (!freed) SetLastError(error);
  return freed;
}

HMODULE GetModuleHandle(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return ProgramModule();
  struct Search {
    std::string wanted;
    bool withFolder;
    HMODULE found = nullptr;
  } search{LoadName(lpModuleName), false};
  search.withFolder = search.wanted.find('/') != std::string::npos;
  if (search.withFolder) search.wanted = RealPath(search.wanted);
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name == nullptr || *info->dlpi_name == '\0') return 0;
        std::string name = info->dlpi_name;
        bool match = s->withFolder ? strcasecmp(RealPath(name).c_str(), s->wanted.c_str()) == 0
                                   : strcasecmp(BaseName(name).c_str(), s->wanted.c_str()) == 0;
        if (!match) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            Dl_info dl;
            void* address = reinterpret_cast<void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            if (dladdr(address, &dl) != 0) s->found = static_cast<HMODULE>(dl.dli_fbase);
            return 1;
          }
        }
        return 0;
      },
      &search);
  if (search.found == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return search.found;
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path = sys::ModuleFileName(hModule);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return CopyPath(path, lpFilename, nSize);
}

namespace sys {

HMODULE ModuleFromAddress(const void* address) {
  Dl_info info;
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE LoadLibraryFrom(LPCSTR name, const void* callerAddress) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string wanted = LoadName(name);
  std::string path;
  std::vector<std::string> folders;
  if (wanted.find('/') != std::string::npos) {
    if (IsFile(wanted)) {
      path = wanted;
    } else {
      std::string hit = FindInFolder(DirName(wanted), BaseName(wanted));
      if (!hit.empty()) path = hit;
    }
    folders.push_back(DirName(wanted));
  } else {
    HMODULE caller = ModuleFromAddress(callerAddress);
    folders.push_back(ModuleFolder(caller ? caller : ProgramModule()));
    std::string program = ProgramFolder();
    if (program != folders.front()) folders.push_back(program);
    for (const std::string& folder : folders) {
      path = FindInFolder(folder, wanted);
      if (!path.empty()) break;
    }
  }
  if (path.empty()) {
    std::string where;
    for (const std::string& f : folders) where += (where.empty() ? "" : ", ") + f;
    sys::SetLastErrorWithDetail(ERROR_MOD_NOT_FOUND, "(" + wanted + " is not in " + where + ")");
    return nullptr;
  }
  path = RealPath(path);
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    sys::SetLastErrorWithDetail(ERROR_BAD_EXE_FORMAT, "(" + LoaderError() + ")");
    return nullptr;
  }
  HMODULE base = BaseOfHandle(handle);
  if (base == nullptr) {
    dlclose(handle);
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return base;  // the reference dlopen took stays until FreeLibrary
}

std::string MapModuleName(const std::string& name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), '\\', '/');
  if (sys::EndsWithNoCase(s, ".dll"))
    s.replace(s.size() - 4, 4, ".so");
  else if (sys::EndsWithNoCase(s, ".exe"))
    s.erase(s.size() - 4);
  return s;
}

std::string PlainExportName(const std::string& name) {
  size_t at = name.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == name.size()) return name;
  for (size_t i = at + 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return name;
  std::string plain = name.substr(0, at);
  if (!plain.empty() && (plain[0] == '_' || plain[0] == '@')) plain.erase(0, 1);
  return plain.empty() ? name : plain;
}

std::string ModuleFileName(HMODULE module) {
  if (module == nullptr || module == ProgramModule()) return ProgramPath();
  Dl_info info;
  if (dladdr(module, &info) == 0 || info.dli_fbase != static_cast<void*>(module) || info.dli_fname == nullptr ||
      *info.dli_fname == '\0')
    return std::string();
  return RealPath(info.dli_fname);
}

std::string ModuleFolder(HMODULE module) {
  std::string path = ModuleFileName(module);
  return path.empty() ? std::string() : DirName(path);
}

std::string ProgramPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = '\0';
  return buf;
}

std::string ProgramFolder() {
  std::string path = ProgramPath();
  return path.empty() ? std::string() : DirName(path);
}

std::string FindInFolder(const std::string& folder, const std::string& name) {
  if (name.empty()) return std::string();
  std::string dir = folder.empty() ? "." : folder;
  std::string exact = dir == "/" ? "/" + name : dir + "/" + name;
  if (IsFile(exact)) return exact;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::string();
  std::string best;
  while (struct dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    std::string candidate = dir == "/" ? "/" + std::string(e->d_name) : dir + "/" + e->d_name;
    // Of several spellings, the first in byte order, so the choice does not depend on the listing.
    if (IsFile(candidate) && (best.empty() || candidate < best)) best = candidate;
  }
  closedir(d);
  return best;
}

}  // namespace sys
