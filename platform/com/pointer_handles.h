// 32-bit handles for object pointers that an interface passes as unsigned 32-bit values.
//
// The table is one per process and shared by every module of it (each module links its own copy
// of this code): it lives in a named memory object that the first user maps and the others find
// among the process's own mappings. It dies with the process and is never seen by another.
#pragma once

#include <cstdint>

namespace com {

// 0 for null. A pointer that has a handle already gets the same one again. 0 when the table is full.
uint32_t HandleFromPointer(void* pointer);
// The pointer a live handle stands for; null for 0 and for handles not given out (or released).
void* PointerFromHandle(uint32_t handle);
// The handle no longer resolves; it may be given out again later.
void ReleasePointerHandle(uint32_t handle);

template <class T>
T* PointerFromHandleAs(uint32_t handle) {
  return static_cast<T*>(PointerFromHandle(handle));
}

}  // namespace com
