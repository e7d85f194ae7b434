// Kill points through ptrace and a seccomp filter: the child stops at the entry of each system call that
// changes files; the parent counts them and kills the child at the chosen one.
#include "tests/support/kill_points.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace testsupport {

namespace {

const long kCalls[] = {SYS_write,    SYS_pwrite64, SYS_writev,    SYS_pwritev, SYS_fsync,    SYS_fdatasync,
                       SYS_rename,   SYS_renameat, SYS_renameat2, SYS_unlink,  SYS_unlinkat, SYS_ftruncate,
                       SYS_truncate, SYS_fchmod,   SYS_chmod,     SYS_fchmodat};

// A filter that hands the tracer only the calls that change files, so the child runs at full speed between
// them (stopping at every call made a packing step take minutes).
bool InstallFilter() {
  std::vector<sock_filter> f;
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
  for (long call : kCalls) {
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  }
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  struct sock_fprog prog = {static_cast<unsigned short>(f.size()), f.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

// Counts file-changing calls up to killAt (0: never kill). The count, or -1 on a trace failure or an
// abnormal end; *killed tells whether the kill was made.
int Trace(const std::function<void()>& work, int killAt, bool* killed) {
  *killed = false;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(120);
    raise(SIGSTOP);
    if (!InstallFilter()) _exit(121);
    work();
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL));
  int count = 0;
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  for (;;) {
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? count : -1;
    if (WIFSIGNALED(status)) return *killed ? count : -1;
    int deliver = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
      if (++count == killAt) {
        kill(pid, SIGKILL);
        *killed = true;
      }
    } else {
      deliver = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(deliver)));
  }
}

}  // namespace

int CountFileChanges(const std::function<void()>& work) {
  bool killed = false;
  return Trace(work, 0, &killed);
}

bool RunKilledAtFileChange(const std::function<void()>& work, int n) {
  bool killed = false;
  Trace(work, n, &killed);
  return killed;
}

}  // namespace testsupport
