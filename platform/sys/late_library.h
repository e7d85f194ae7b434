// A system library opened at its first use instead of at program start: a run that never draws text,
// reads or writes a picture or plays a sound (a batch import) does not map, relocate and fault in
// libraries it will not call.
#pragma once

#include <dlfcn.h>

#include <initializer_list>

namespace sys {

// The first of `names` (sonames) that opens; nullptr when none is installed.
inline void* OpenLateLibrary(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return lib;
  return nullptr;
}

// Sets `out` to the library's function `name`; false when it has none.
template <class F>
bool BindLate(void* lib, const char* name, F& out) {
  out = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
  return out != nullptr;
}

}  // namespace sys
