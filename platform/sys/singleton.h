// Thread-safe first-use creation of per-process objects.
#pragma once

namespace sys {

// The one object of type T, made on first use (a function-local static is initialised once,
// even when the first calls come from several threads at once).
template <class T>
T& FirstUse() {
  static T instance;
  return instance;
}

}  // namespace sys
