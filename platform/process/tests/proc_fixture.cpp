// Test helper program: ProcFixture <out file> <exit code | wait> [args...]. Writes its working
// folder, the variable PROC_FIXTURE_VAR, the open descriptors beyond the standard three and its
// arguments to the out file, then exits with the code (or waits to be killed).
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 100;
  std::string out = argv[1];
  std::string tmp = out + ".part";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return 101;
  char cwd[4096];
  std::fprintf(f, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  const char* var = std::getenv("PROC_FIXTURE_VAR");
  std::fprintf(f, "var=%s\n", var ? var : "(unset)");
  std::string fds;
  if (DIR* d = opendir("/proc/self/fd")) {
    int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      int fd = std::atoi(e->d_name);
      if (e->d_name[0] == '.' || fd <= 2 || fd == own || fd == fileno(f)) continue;
      fds += std::string(" ") + e->d_name;
    }
    closedir(d);
  }
  std::fprintf(f, "fds=%s\n", fds.c_str());
  for (int i = 3; i < argc; ++i) std::fprintf(f, "arg=%s\n", argv[i]);
  std::fclose(f);
  std::rename(tmp.c_str(), out.c_str());
  if (std::strcmp(argv[2], "wait") == 0) {
    for (;;) pause();
  }
  return std::atoi(argv[2]);
}
