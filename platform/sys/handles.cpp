// The handle table: CloseHandle and the waits dispatch to the kind that registered a handle.
#include "platform/sys/handles.h"

#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/sys/clock.h"
#include "platform/sys/errors.h"

namespace {

// Maps each open handle to the operations of its kind; the table does not own the kinds. The lock
// covers only the map and is not held while a close or wait operation runs.
struct Table {
  std::mutex lock;
  std::unordered_map<HANDLE, const sys::HandleKind*> kinds;
};

Table& TheTable() {
  // Never destroyed: static destructors elsewhere may still call in at exit.
  static Table* table = new Table;
  return *table;
}

}  // namespace

// The entry is removed under the lock, so of two threads closing the same handle only one gets the
// kind. The lock is released before close runs, so that operation may use the table itself without
// deadlock.
BOOL CloseHandle(HANDLE hObject) {
  const sys::HandleKind* kind = nullptr;
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.kinds.find(hObject);
    if (it != t.kinds.end()) {
      kind = it->second;
      t.kinds.erase(it);
    }
  }
  if (kind == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A kind without a close operation has nothing to release, which counts as success.
  return kind->close ? kind->close(hObject) : TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  const sys::HandleKind* kind = sys::FindHandle(hHandle);
  if (kind == nullptr || kind->wait == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return kind->wait(hHandle, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  // With at most 64 handles the results stay distinct: index 2 gives 2 when signalled or 130 when
  // abandoned, both below WAIT_TIMEOUT (258).
  if (nCount == 0 || lpHandles == nullptr || nCount > 64) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Checks every handle before the first poll, so a bad one fails the call before any wait
  // operation has run.
  for (DWORD i = 0; i < nCount; ++i) {
    const sys::HandleKind* kind = sys::FindHandle(lpHandles[i]);
    if (kind == nullptr || kind->wait == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  // Polls the handles in turn: the kinds give no common wake-up, and waits here are short.
  ULONGLONG start = sys::RealTickCount64();
  // For bWaitAll, a handle seen signalled once is not polled again and keeps counting.
  std::vector<bool> done(nCount, false);
  // The sleep grows by 0.25 ms a round, from 0 up to 2 ms.
  for (DWORD pause = 0;; pause = pause < 8 ? pause + 1 : 8) {
    DWORD signalled = 0;
    for (DWORD i = 0; i < nCount; ++i) {
      if (done[i]) {
        ++signalled;
        continue;
      }
      DWORD r = WaitForSingleObject(lpHandles[i], 0);
      if (r == WAIT_FAILED) return WAIT_FAILED;
      if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) {
        if (!bWaitAll) return r + i;
        done[i] = true;
        ++signalled;
      }
    }
    if (bWaitAll && signalled == nCount) return WAIT_OBJECT_0;
    // Tested after a full round, so a timeout of 0 still polls each handle once.
    if (dwMilliseconds != INFINITE && sys::RealTickCount64() - start >= dwMilliseconds) return WAIT_TIMEOUT;
    struct timespec req = {0, static_cast<long>(pause) * 250000L};
    nanosleep(&req, nullptr);
  }
}

namespace sys {

void RegisterHandle(HANDLE handle, const HandleKind* kind) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  t.kinds[handle] = kind;
}

bool UnregisterHandle(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.kinds.erase(handle) > 0;
}

// Leaves the last error alone; the callers set it.
const HandleKind* FindHandle(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.kinds.find(handle);
  return it == t.kinds.end() ? nullptr : it->second;
}

}  // namespace sys
