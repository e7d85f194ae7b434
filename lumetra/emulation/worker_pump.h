// One step of emulation work on a worker thread while the window thread keeps handling its messages
// and idle work in 2 ms slices, so the windows stay responsive and the worker may send to them.
#pragma once

#include "platform/process/process.h"

// The worker's exit code (0: failure). A thread that cannot be made fails the step as well: the work
// did not run, so nothing after it may take it as done.
DWORD RunWorkerPumping(LPTHREAD_START_ROUTINE routine, void* parameter);

// What makes the thread (null: CreateThread); tests put one in that refuses.
typedef HANDLE (*T_WorkerThreadStarter)(LPTHREAD_START_ROUTINE routine, void* parameter);
void SetWorkerThreadStarter(T_WorkerThreadStarter starter);
