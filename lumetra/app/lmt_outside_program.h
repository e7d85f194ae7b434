// Running the editor's outside programs: found in the program folder, started with an argument vector
// (user paths are never quoted into a command line), waited for, and their exit codes returned.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

struct S_LMTProgramRun {
  bool started = false;
  int exitCode = -1;
  DWORD error = 0;  // the system error when it could not be started
};

// The program's path in the program folder ("X.exe" names the program "X").
std::string LMTProgramPath(const char* name);
// Starts program (a path) with the arguments and waits for its end; between waits of stepMs, `idle`
// runs (INFINITE: one wait without a limit). Logs "Execute Command : %s" at level 4, and
// "CreateProcess failed (%d)." at level 1 when it cannot start.
S_LMTProgramRun LMTRunProgram(const std::string& program, const std::vector<std::string>& args,
                              DWORD stepMs = 0xFFFFFFFF, const std::function<void()>& idle = {});
// Starts it without waiting; false (and the log line) when it cannot start.
bool LMTStartProgram(const std::string& program, const std::vector<std::string>& args);
