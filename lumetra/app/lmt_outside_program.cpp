// Outside programs over the platform's process calls.
#include "lumetra/app/lmt_outside_program.h"

#include "base/sv_logger.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"

// Finds, starts and waits for programs in the program folder. LMTRunProgram and LMTStartProgram
// share Start, which puts the program path in front of the arguments, logs the command line and
// hands back a process handle or an error code. Each caller closes the handle it receives.
std::string LMTProgramPath(const char* name) { return pfs::JoinPath(sys::ProgramFolder(), sys::MapModuleName(name)); }

namespace {
HANDLE Start(const std::string& program, const std::vector<std::string>& args, DWORD* error) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  if (auto log = GetAppLogger()) log->Log("Execute Command : %s", SVLOG_DEBUG, sys::ArgvToCommandLine(argv).c_str());
  HANDLE h = sys::SpawnProcess(argv);
  if (!h) {
    *error = GetLastError();
    if (auto log = GetAppLogger()) log->Log("CreateProcess failed (%d).", SVLOG_ERROR, static_cast<int>(*error));
  }
  return h;
}
}  // namespace

// When started is false, error holds the reason and exitCode stays -1. A caller has to test both
// started and exitCode, as -1 also remains when the exit code cannot be read.
S_LMTProgramRun LMTRunProgram(const std::string& program, const std::vector<std::string>& args, DWORD stepMs,
                              const std::function<void()>& idle) {
  S_LMTProgramRun run;
  HANDLE h = Start(program, args, &run.error);
  if (!h) return run;
  run.started = true;
  while (WaitForSingleObject(h, stepMs) == WAIT_TIMEOUT)
    if (idle) idle();
  DWORD code = 0;
  if (GetExitCodeProcess(h, &code)) run.exitCode = static_cast<int>(code);
  CloseHandle(h);
  return run;
}

bool LMTStartProgram(const std::string& program, const std::vector<std::string>& args) {
  DWORD error = 0;
  HANDLE h = Start(program, args, &error);
  if (!h) return false;
  CloseHandle(h);  // it runs on by itself
  return true;
}
