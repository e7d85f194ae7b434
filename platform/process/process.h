// Processes started from Windows-style command lines (argument vector via posix_spawn, never a
// shell), their waits and exit codes; threads, mutexes and events with the same handle model.
//
// Program lookup: the program is the first argument of the command line (or lpApplicationName).
// "Y.exe" stands for the program "Y". A name without a folder part is looked for in the program
// folder (as written, then without regard to case), then along $PATH. A name with a folder part
// is taken as is ("\" counts as "/"; "Y.exe" is tried as "Y" first).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/sys/errors.h"
#include "platform/sys/handles.h"

// Creation flags are accepted and ignored.
#define DEBUG_PROCESS 0x00000001
#define CREATE_SUSPENDED 0x00000004
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define CREATE_NO_WINDOW 0x08000000

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESTDHANDLES 0x00000100

struct STARTUPINFO {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFO* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// lpEnvironment: null for this process's environment, else a block "a=b\0c=d\0\0".
// lpCurrentDirectory: null for the current folder. Handles are never inherited (besides the
// standard input, output and error). On success both handles of lpProcessInformation must be
// closed with CloseHandle. On failure FALSE with ERROR_FILE_NOT_FOUND (no such program),
// ERROR_DIRECTORY (bad working folder) or ERROR_INVALID_PARAMETER (no command).
BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                   LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                   LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFO lpStartupInfo,
                   LPPROCESS_INFORMATION lpProcessInformation);
// STILL_ACTIVE while running; the exit status, or 128 + signal number for a killed process.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// Kills the process (SIGKILL); its exit code becomes uExitCode.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
DWORD GetProcessId(HANDLE Process);

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);

// The thread runs at once (CREATE_SUSPENDED is not supported and gives FALSE/null with
// ERROR_NOT_SUPPORTED). Closing the handle of a running thread lets it run on.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);

// Unnamed (a name is accepted and ignored: the objects are private to the process). A mutex is
// recursive for its owning thread; waiting on it takes it.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

namespace sys {

// Where a command's program is found (empty when it is not): see the lookup rule above.
std::string FindProgram(const std::string& name);

struct SpawnOptions {
  std::string workingFolder;                 // empty: the current folder
  bool replaceEnvironment = false;           // true: `environment` is the whole environment
  std::vector<std::string> environment;      // "NAME=value" entries
};

// Starts a program from an argument vector; returns the process handle (null with the last
// error set on failure). The program name in argv[0] follows the lookup rule.
HANDLE SpawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options = {});

}  // namespace sys
