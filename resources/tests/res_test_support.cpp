// Scratch folders, file ages and programs started with posix_spawn (never through a shell).
#include "resources/tests/res_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "platform/fs/fs.h"

extern char** environ;

namespace res_test {

TempDir::TempDir() {
  if (!pfs::MakePrivateTempFolder("res_test_", m_path)) m_path = "/tmp";
}

TempDir::~TempDir() {
  if (m_path != "/tmp") pfs::RemoveTree(m_path);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  std::string p = file(name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void SetAge(const std::string& path, int offsetSeconds) {
  FILETIME t = pfs::UnixTimeToFileTime(static_cast<int64_t>(std::time(nullptr)) + offsetSeconds);
  pfs::SetFileTimes(path, nullptr, &t, &t);
}

int Run(const std::vector<std::string>& argv, std::string* out) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  TempDir scratch;
  std::string capture = scratch.file("stdout.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  if (out) *out = ReadAll(capture);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HavePython() {
  static const bool have = Run({"python3", "-c", "import struct"}) == 0;
  return have;
}

std::string Script(const std::string& name) {
  return std::string(TOOLSET_SOURCE_DIR) + "/resources/tests/testdata/" + name;
}

}  // namespace res_test
