// One table of kernel-object handles: each kind (file, process, thread, mapping, ...) registers its
// handles with a close and a wait operation, and CloseHandle / WaitForSingleObject dispatch on it.
#pragma once

#include <cstddef>

#include "platform/core/wintypes.h"

#ifndef TOOLSET_SECURITY_ATTRIBUTES_DEFINED
#define TOOLSET_SECURITY_ATTRIBUTES_DEFINED
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* PSECURITY_ATTRIBUTES;
#endif

#ifndef TOOLSET_SIZE_T_DEFINED
#define TOOLSET_SIZE_T_DEFINED
typedef size_t SIZE_T;
#endif

#ifndef INFINITE
#define INFINITE 0xFFFFFFFF
#endif
#ifndef WAIT_OBJECT_0
#define WAIT_OBJECT_0 0x00000000L
#endif
#ifndef WAIT_ABANDONED
#define WAIT_ABANDONED 0x00000080L
#endif
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 258L
#endif
#ifndef WAIT_FAILED
#define WAIT_FAILED 0xFFFFFFFF
#endif
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259L
#endif

// FALSE with ERROR_INVALID_HANDLE for a handle no kind has registered (a second close included).
BOOL CloseHandle(HANDLE hObject);
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED (ERROR_INVALID_HANDLE) for an unknown or
// non-waitable handle.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// bWaitAll FALSE: WAIT_OBJECT_0 + index of the first signalled handle; TRUE: WAIT_OBJECT_0 once all are.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

namespace sys {

// Operations of one kind of handle. `close` releases the object behind the handle (the table
// entry is already gone when it runs) and gives TRUE on success. `wait` is null for kinds that
// cannot be waited on; it returns WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
struct HandleKind {
  const char* name;
  BOOL (*close)(HANDLE handle);
  DWORD (*wait)(HANDLE handle, DWORD milliseconds);
};

// The kind must outlive the handle (a static object). Registering a handle twice replaces it.
void RegisterHandle(HANDLE handle, const HandleKind* kind);
// Takes the handle out of the table without closing it; false when it was not there.
bool UnregisterHandle(HANDLE handle);
// The kind of a live handle, null when unknown.
const HandleKind* FindHandle(HANDLE handle);

}  // namespace sys
