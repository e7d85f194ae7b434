// Threads, mutexes and events behind handles, waited on through the handle table.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/process/process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits on cv until ready() or the limit passes; the lock is held on entry and exit.
template <class Ready>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD ms, Ready ready) {
  // INFINITE needs its own branch; as a number of milliseconds it would be a limit of about 49.7
  // days.
  if (ms == INFINITE) {
    cv.wait(lock, ready);
    return true;
  }
  // The fixed deadline keeps early wakeups from stretching the wait. A limit of 0 just gives the
  // present value of ready().
  return cv.wait_until(lock, Clock::now() + std::chrono::milliseconds(ms), ready);
}

// Shared by the handle and the running thread, so the last of the two to let go frees it. exitCode
// is valid once done is set, both under lock.
struct ThreadObject {
  std::mutex lock;
  std::condition_variable cv;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
};

struct ThreadHandle {
  std::shared_ptr<ThreadObject> thread;
};

BOOL CloseThread(HANDLE h) {
  delete static_cast<ThreadHandle*>(h);  // a running thread keeps its own reference
  return TRUE;
}

DWORD WaitThread(HANDLE h, DWORD ms) {
  // The copy keeps the object alive if the handle is closed during the wait.
  std::shared_ptr<ThreadObject> t = static_cast<ThreadHandle*>(h)->thread;
  std::unique_lock<std::mutex> lock(t->lock);
  return WaitUntil(t->cv, lock, ms, [&] { return t->done; }) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

const sys::HandleKind kThreadKind = {"thread", CloseThread, WaitThread};

// Ids are a plain count from 1, unrelated to the system's thread ids.
std::atomic<DWORD> gNextThreadId{1};

// lock is held only briefly to guard owner and count; ownership itself is count > 0 with the
// owner's id. That is what allows waits with a limit and a check of who releases.
struct MutexObject {
  std::mutex lock;
  std::condition_variable cv;
  std::thread::id owner;
  unsigned count = 0;
};

BOOL CloseMutex(HANDLE h) {
  delete static_cast<MutexObject*>(h);
  return TRUE;
}

DWORD WaitMutex(HANDLE h, DWORD ms) {
  auto* m = static_cast<MutexObject*>(h);
  std::unique_lock<std::mutex> lock(m->lock);
  std::thread::id self = std::this_thread::get_id();
  // The owner passes at once and only raises count, so each successful wait needs its own
  // ReleaseMutex.
  if (!WaitUntil(m->cv, lock, ms, [&] { return m->count == 0 || m->owner == self; })) return WAIT_TIMEOUT;
  m->owner = self;
  ++m->count;
  return WAIT_OBJECT_0;
}

const sys::HandleKind kMutexKind = {"mutex", CloseMutex, WaitMutex};

struct EventObject {
  std::mutex lock;
  std::condition_variable cv;
  bool manualReset = false;
  bool signalled = false;
};

BOOL CloseEvent(HANDLE h) {
  delete static_cast<EventObject*>(h);
  return TRUE;
}

DWORD WaitEvent(HANDLE h, DWORD ms) {
  auto* e = static_cast<EventObject*>(h);
  std::unique_lock<std::mutex> lock(e->lock);
  if (!WaitUntil(e->cv, lock, ms, [&] { return e->signalled; })) return WAIT_TIMEOUT;
  // Cleared under the lock that saw it set, so one SetEvent lets a single waiter through even
  // though all are woken.
  if (!e->manualReset) e->signalled = false;
  return WAIT_OBJECT_0;
}

const sys::HandleKind kEventKind = {"event", CloseEvent, WaitEvent};

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (lpStartAddress == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dwCreationFlags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto t = std::make_shared<ThreadObject>();
  try {
    // The thread's own reference to t lets it record its result after the handle is closed. The
    // start routine runs outside the lock, or waits with a limit would block on the lock until it
    // returned.
    std::thread([t, lpStartAddress, lpParameter] {
      DWORD code = lpStartAddress(lpParameter);
      std::lock_guard<std::mutex> guard(t->lock);
      t->exitCode = code;
      t->done = true;
      t->cv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // std::thread throws when the system cannot start a thread; no handle has been registered at
    // this point.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The thread may already have ended by now; nothing is lost, as its result is kept in t.
  auto* holder = new ThreadHandle{t};
  sys::RegisterHandle(holder, &kThreadKind);
  if (lpThreadId) *lpThreadId = gNextThreadId++;
  return holder;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  if (sys::FindHandle(hThread) != &kThreadKind || lpExitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::shared_ptr<ThreadObject> t = static_cast<ThreadHandle*>(hThread)->thread;
  std::lock_guard<std::mutex> guard(t->lock);
  *lpExitCode = t->done ? t->exitCode : STILL_ACTIVE;
  return TRUE;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR) {
  auto* m = new MutexObject;
  if (bInitialOwner) {
    m->owner = std::this_thread::get_id();
    m->count = 1;
  }
  sys::RegisterHandle(m, &kMutexKind);
  return m;
}

BOOL ReleaseMutex(HANDLE hMutex) {
  if (sys::FindHandle(hMutex) != &kMutexKind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* m = static_cast<MutexObject*>(hMutex);
  std::lock_guard<std::mutex> guard(m->lock);
  if (m->count == 0 || m->owner != std::this_thread::get_id()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  // With count 2 the first release leaves 1 and the mutex stays taken; the second reaches 0.
  // Waking one waiter is enough, since only one can take it.
  if (--m->count == 0) {
    m->owner = std::thread::id();
    m->cv.notify_one();
  }
  return TRUE;
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
  auto* e = new EventObject;
  e->manualReset = bManualReset != FALSE;
  e->signalled = bInitialState != FALSE;
  sys::RegisterHandle(e, &kEventKind);
  return e;
}

// Setting wakes all waiters, and each checks signalled again under the lock: a manual event lets
// them all pass while it stays set, an automatic one only the first. Resetting makes no wait
// succeed, so it wakes nobody.
static BOOL SetEventState(HANDLE hEvent, bool state) {
  if (sys::FindHandle(hEvent) != &kEventKind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* e = static_cast<EventObject*>(hEvent);
  std::lock_guard<std::mutex> guard(e->lock);
  e->signalled = state;
  if (state) e->cv.notify_all();
  return TRUE;
}

BOOL SetEvent(HANDLE hEvent) { return SetEventState(hEvent, true); }
BOOL ResetEvent(HANDLE hEvent) { return SetEventState(hEvent, false); }
