// The console calls (a program here always writes to its standard streams) and the debugger
// output sink that tests can capture.
#pragma once

#include <functional>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/sys/handles.h"

#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))
#define ATTACH_PARENT_PROCESS (static_cast<DWORD>(-1))

// Always TRUE: the standard streams are the console.
BOOL AttachConsole(DWORD dwProcessId);
BOOL AllocConsole();
BOOL FreeConsole();
BOOL SetConsoleTitle(LPCSTR lpConsoleTitle);
// Handles of the standard streams (closing one does not close the stream); INVALID_HANDLE_VALUE
// for another value.
HANDLE GetStdHandle(DWORD nStdHandle);
// Writes to the stream behind a GetStdHandle handle; FALSE (ERROR_INVALID_HANDLE) for others.
BOOL WriteConsole(HANDLE hConsoleOutput, const void* lpBuffer, DWORD nNumberOfCharsToWrite,
                  LPDWORD lpNumberOfCharsWritten, LPVOID lpReserved);

// Goes to the installed sink; without one to standard error when $TOOLSET_DEBUG_OUTPUT is set,
// else nowhere (as without a debugger).
void OutputDebugString(LPCSTR lpOutputString);

namespace sys {

// An empty function restores the default.
void SetDebugOutputSink(std::function<void(const std::string&)> sink);
// The title last set with SetConsoleTitle.
std::string ConsoleTitle();

}  // namespace sys
