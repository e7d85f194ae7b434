// Processes started with posix_spawn from Windows command lines, waited on through the handle table.
#include "platform/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/module/module.h"
#include "platform/process/command_line.h"
#include "platform/sys/clock.h"
#include "platform/sys/environment.h"

// Turns a Windows command line or an argument vector into a posix_spawn child and presents it as
// handles that can be waited on, queried and killed. CreateProcess splits the line and finds the
// program, then goes through SpawnProcess, which sets up arguments, environment, signals and
// descriptors. Handles to one child share a ProcessObject, and the handle table reaches it through
// kProcessKind. Waits and exit code queries both go through ProcessObject::Poll, which reaps the
// child and records its status, so exitCode means nothing until Poll has returned true.
extern char** environ;

namespace {

// State shared by the handles of one child; lock guards the flags and codes. Once exited is set
// the pid may belong to another process, so it must not be signalled or waited for again. pidfd is
// negative where none could be opened.
struct ProcessObject {
  pid_t pid = 0;
  int pidfd = -1;
  std::mutex lock;
  bool exited = false;
  bool terminated = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD terminateCode = 0;

  ~ProcessObject() {
    if (pidfd >= 0) close(pidfd);
  }

  // Reaps the child when it has ended; true once it has.
  bool Poll() {
    std::lock_guard<std::mutex> guard(lock);
    if (exited) return true;
    int status = 0;
    // WNOHANG gives 0 while the child runs and its pid once it is reaped. The status can be
    // collected only once, so the result is kept in exitCode for later calls.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;
    exited = true;
    if (r < 0) {
      exitCode = 0;  // reaped elsewhere: the status is lost
    } else if (terminated) {
      // The caller's code wins over the signal status: after TerminateProcess(h, 5) the result is
      // 5, not 128 + 9 = 137.
      exitCode = terminateCode;
    } else if (WIFEXITED(status)) {
      exitCode = static_cast<DWORD>(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
      exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
    }
    return true;
  }
};

// The process handle and the thread handle both hold the object.
struct ProcessHandle {
  std::shared_ptr<ProcessObject> process;
  bool isThread;
};

BOOL CloseProcessHandle(HANDLE h) {
  auto* holder = static_cast<ProcessHandle*>(h);
  // This copy outlives the holder, so a use count of 1 below means that no other handle or wait
  // refers to the child.
  std::shared_ptr<ProcessObject> p = holder->process;
  delete holder;
  // The last handle of a running child: reap it when it ends, so it leaves no zombie behind.
  if (p.use_count() == 1 && !p->Poll()) {
    // The lambda's copy of p keeps the object until the child ends, while the close itself returns
    // at once.
    std::thread([p] {
      int status;
      while (waitpid(p->pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return TRUE;
}

DWORD WaitProcess(HANDLE h, DWORD ms) {
  std::shared_ptr<ProcessObject> p = static_cast<ProcessHandle*>(h)->process;
  ULONGLONG start = sys::RealTickCount64();
  // Each round polls the child before looking at the limit, so a wait of 0 ms still reports a
  // child that has ended. pause matters only without a pidfd: it runs 1, 2, 4, 8, 16 and then
  // stays at 20 ms.
  for (unsigned pause = 1;; pause = std::min(pause * 2, 20u)) {
    if (p->Poll()) return WAIT_OBJECT_0;
    ULONGLONG elapsed = sys::RealTickCount64() - start;
    if (ms != INFINITE && elapsed >= ms) return WAIT_TIMEOUT;
    // -1 lets poll wait without limit. A remainder above INT_MAX is cut down, and the next round
    // goes on with what is left.
    int timeout = ms == INFINITE ? -1 : static_cast<int>(std::min<ULONGLONG>(ms - elapsed, INT_MAX));
    if (p->pidfd >= 0) {
      // A pidfd becomes readable when its process ends. A timeout or EINTR needs no handling here,
      // since the next round checks the child and the clock again.
      struct pollfd fd = {p->pidfd, POLLIN, 0};
      int r = poll(&fd, 1, timeout);
      if (r < 0 && errno != EINTR) return WAIT_FAILED;
    } else {
      unsigned step = timeout < 0 ? pause : std::min<unsigned>(pause, static_cast<unsigned>(timeout));
      struct timespec req = {0, static_cast<long>(step) * 1000000L};
      nanosleep(&req, nullptr);
    }
  }
}

const sys::HandleKind kProcessKind = {"process", CloseProcessHandle, WaitProcess};

// The kind is checked before the cast. The pointer is borrowed and valid only while a handle is
// open; the hThread of CreateProcess passes as well, being of the same kind.
ProcessObject* ProcessOf(HANDLE h) {
  if (sys::FindHandle(h) != &kProcessKind) return nullptr;
  return static_cast<ProcessHandle*>(h)->process.get();
}

// access alone would accept a folder, whose execute bit means search permission, hence the test
// for a regular file.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string DirName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An executable in a folder under one of the names, as written or without regard to case.
std::string FindExecutable(const std::string& folder, const std::vector<std::string>& names) {
  // The order of names is the order of preference; a match that cannot be executed does not end
  // the search.
  for (const std::string& name : names) {
    std::string hit = sys::FindInFolder(folder, name);
    if (!hit.empty() && IsExecutableFile(hit)) return hit;
  }
  return std::string();
}

std::vector<std::string> ParseEnvironmentBlock(const char* block) {
  std::vector<std::string> entries;
  // Each step skips one text and its null, and an empty text ends the block: "a=b\0c=d\0\0" gives
  // two entries. A null block gives none.
  for (const char* p = block; p && *p; p += std::strlen(p) + 1) entries.emplace_back(p);
  return entries;
}

HANDLE NewProcessHandle(const std::shared_ptr<ProcessObject>& p, bool isThread) {
  auto* holder = new ProcessHandle{p, isThread};
  sys::RegisterHandle(holder, &kProcessKind);
  return holder;
}

}  // namespace

BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                   BOOL /*bInheritHandles*/, DWORD /*dwCreationFlags*/, LPVOID lpEnvironment,
                   LPCSTR lpCurrentDirectory, LPSTARTUPINFO /*lpStartupInfo*/,
                   LPPROCESS_INFORMATION lpProcessInformation) {
  std::vector<std::string> argv = sys::CommandLineToArgv(lpCommandLine ? lpCommandLine : "");
  std::string program;
  if (lpApplicationName && *lpApplicationName) {
    program = lpApplicationName;
    // Keeps argv from being empty, which the assignment to args[0] further down relies on.
    if (argv.empty()) argv.push_back(program);
  } else if (!argv.empty()) {
    program = argv[0];
  }
  if (program.empty() || lpProcessInformation == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  sys::SpawnOptions options;
  if (lpCurrentDirectory) {
    options.workingFolder = lpCurrentDirectory;
    std::replace(options.workingFolder.begin(), options.workingFolder.end(), '\\', '/');
  }
  if (lpEnvironment) {
    // Set even when the block holds no entries, so that the child then gets an empty environment
    // instead of this process's.
    options.replaceEnvironment = true;
    options.environment = ParseEnvironmentBlock(static_cast<const char*>(lpEnvironment));
  }
  std::string path = sys::FindProgram(program);
  if (path.empty()) {
    sys::SetLastErrorWithDetail(ERROR_FILE_NOT_FOUND, "(" + program + ")");
    return FALSE;
  }
  // The child's argv[0] is the path found, as POSIX programs expect.
  std::vector<std::string> args = argv;
  args[0] = path;
  HANDLE process = sys::SpawnProcess(args, options);
  if (process == nullptr) return FALSE;
  ProcessObject* p = ProcessOf(process);
  lpProcessInformation->hProcess = process;
  // A second holder on the same object: each handle is closed on its own, and waiting on either
  // waits for the process.
  lpProcessInformation->hThread = NewProcessHandle(static_cast<ProcessHandle*>(process)->process, true);
  lpProcessInformation->dwProcessId = static_cast<DWORD>(p->pid);
  lpProcessInformation->dwThreadId = static_cast<DWORD>(p->pid);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  ProcessObject* p = ProcessOf(hProcess);
  if (p == nullptr || lpExitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = p->Poll() ? p->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  ProcessObject* p = ProcessOf(hProcess);
  if (p == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    // Poll takes the same lock, so it cannot reap the child between the check and the kill and
    // free the pid for another process.
    std::lock_guard<std::mutex> guard(p->lock);
    if (p->exited) {
      SetLastError(ERROR_ACCESS_DENIED);  // the process has already ended
      return FALSE;
    }
    if (kill(p->pid, SIGKILL) != 0) {
      sys::SetLastErrorFromErrno(errno);
      return FALSE;
    }
    p->terminated = true;
    p->terminateCode = uExitCode;
  }
  return TRUE;
}

DWORD GetProcessId(HANDLE Process) {
  ProcessObject* p = ProcessOf(Process);
  if (p == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(p->pid);
}

namespace sys {

std::string FindProgram(const std::string& name) {
  if (name.empty()) return std::string();
  std::string written = name;
  std::replace(written.begin(), written.end(), '\\', '/');
  std::string mapped = MapModuleName(written);
  // The mapped name comes first and the name as written is the fallback, added only when it
  // differs.
  std::vector<std::string> names = {BaseName(mapped)};
  if (BaseName(written) != names[0]) names.push_back(BaseName(written));
  // A folder part rules out the program folder and $PATH, even when nothing is found.
  if (written.find('/') != std::string::npos) return FindExecutable(DirName(written), names);
  std::string hit = FindExecutable(ProgramFolder(), names);
  if (!hit.empty()) return hit;
  std::optional<std::string> path = GetEnv("PATH");
  std::string dirs = path ? *path : "/usr/local/bin:/usr/bin:/bin";
  // The <= lets an empty last entry count: for "/a:" the second round starts at 3, the size, and
  // gives an empty dir, which stands for the current folder.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    for (const std::string& n : names) {
      std::string candidate = dir + "/" + n;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

HANDLE SpawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options) {
  if (argv.empty() || argv[0].empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string path = argv[0].find('/') != std::string::npos && IsExecutableFile(argv[0]) ? argv[0]
                                                                                          : FindProgram(argv[0]);
  if (path.empty()) {
    SetLastErrorWithDetail(ERROR_FILE_NOT_FOUND, "(" + argv[0] + ")");
    return nullptr;
  }
  // Checked ahead of the spawn so that a bad folder is reported as ERROR_DIRECTORY and not as a
  // failed start.
  if (!options.workingFolder.empty()) {
    struct stat st;
    if (stat(options.workingFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return nullptr;
    }
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  std::vector<std::string> envCopy;
  std::vector<char*> env;
  char** envp = environ;
  if (options.replaceEnvironment || !options.environment.empty()) {
    if (!options.replaceEnvironment)
      for (char** e = environ; e && *e; ++e) envCopy.emplace_back(*e);
    for (const std::string& entry : options.environment) {
      // A later entry replaces an earlier one of the same name.
      std::string key = entry.substr(0, entry.find('='));
      envCopy.erase(std::remove_if(envCopy.begin(), envCopy.end(),
                                   [&](const std::string& e) { return e.substr(0, e.find('=')) == key; }),
                    envCopy.end());
      envCopy.push_back(entry);
    }
    // Pointers are taken only now that envCopy is complete; a later push_back or erase could move
    // the strings and leave them dangling.
    for (std::string& e : envCopy) env.push_back(e.data());
    env.push_back(nullptr);
    envp = env.data();
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
  // Nothing but the standard streams is inherited.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  // Blocked and ignored signals would otherwise pass through exec, so the child starts with an
  // empty mask and default actions.
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigfillset(&defaults);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno.
  int err = posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    SetLastErrorWithDetail(ErrorFromErrno(err), "(" + path + ": " + std::strerror(err) + ")");
    return nullptr;
  }
  auto p = std::make_shared<ProcessObject>();
  p->pid = pid;
#ifdef SYS_pidfd_open
  // The child has not been reaped yet, so the pid still names it even if it has already ended. On
  // failure the -1 makes WaitProcess sleep and poll instead.
  p->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
  return NewProcessHandle(p, false);
}

}  // namespace sys
