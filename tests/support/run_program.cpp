// Programs run with posix_spawn, their output through files in a private scratch folder.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

// Starts a program with posix_spawn, waits for it to end and hands back its result and what it
// wrote. The public functions all rest on Run, which keeps the exit code and the ending signal
// apart: RunProgramToFiles folds the two into one number, while RunProgram drops the signal and
// answers -1. Output goes to files instead of pipes, so a talkative program cannot block on a full
// pipe, and the files are read only after the wait.
extern char** environ;

namespace testsupport {

namespace {

// The exit code, or -1 when the program did not start or did not exit; *signal the signal that ended it.
int Run(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
        const std::string& folder, int* signal) {
  *signal = 0;
  if (argv.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Descriptor 1 must be open on outFile before it is duplicated; the two streams then share one
  // file offset and do not overwrite each other.
  if (errFile.empty())
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order they were added, so relative output paths are opened from the
  // caller's folder, before this change.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) *signal = WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunProgramToFiles(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
                      const std::string& folder) {
  int signal = 0;
  const int code = Run(argv, outFile, errFile, folder, &signal);
  // A program ended by SIGSEGV (11) gives 139, as a shell reports it.
  return signal ? 128 + signal : code;
}

ProgramRun RunProgramApart(const std::vector<std::string>& argv, const std::string& folder) {
  ProgramRun run;
  TempFolder scratch("run");
  if (scratch.Path().empty()) return run;
  run.status = RunProgramToFiles(argv, scratch.Path("out"), scratch.Path("err"), folder);
  run.out = ReadFile(scratch.Path("out"));
  run.err = ReadFile(scratch.Path("err"));
  return run;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  TempFolder scratch("run");
  if (scratch.Path().empty()) return -1;
  int signal = 0;
  const int code = Run(argv, scratch.Path("output"), "", "", &signal);
  if (output) *output = ReadFile(scratch.Path("output"));
  return code;
}

}  // namespace testsupport
