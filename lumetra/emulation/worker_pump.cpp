// The worker step with the window thread pumping meanwhile.
#include "lumetra/emulation/worker_pump.h"

#include <atomic>

#include "platform/fw/win_app.h"
#include "platform/msg/msg.h"
#include "platform/sys/handles.h"

namespace {

std::atomic<T_WorkerThreadStarter> g_starter{nullptr};

// Everything waiting for this thread, then idle work with a rising count until it wants no more.
void PumpOnce() {
  CWinApp* app = AfxGetApp();
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (app) {
      if (!AfxPumpMessage()) break;
      continue;
    }
    // No application object (a tool or a test): the plain loop.
    if (!::GetMessage(&msg, nullptr, 0, 0)) break;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  if (app) {
    LONG count = 0;
    while (app->OnIdle(count++)) {
    }
  }
}

}  // namespace

void SetWorkerThreadStarter(T_WorkerThreadStarter starter) { g_starter = starter; }

DWORD RunWorkerPumping(LPTHREAD_START_ROUTINE routine, void* parameter) {
  const T_WorkerThreadStarter starter = g_starter.load();
  HANDLE thread = starter ? starter(routine, parameter) : ::CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
  if (!thread) return 0;
  while (::WaitForSingleObject(thread, 2) == WAIT_TIMEOUT) PumpOnce();
  DWORD code = 0;
  if (!::GetExitCodeThread(thread, &code)) code = 0;
  ::CloseHandle(thread);
  return code;
}
