// Shared helpers of the audio tests.
#include "audio/tests/test_helpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fs/fs.h"

extern char** environ;

namespace audio_test {

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "audio_test_XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) m_path = buf.data();
}

ScratchDir::~ScratchDir() {
  if (!m_path.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string all = path;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string dir = all.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return "";
}

int RunTool(const std::vector<std::string>& argv, std::string* output) {
  if (argv.empty()) return -1;
  char outName[] = "/tmp/audio_tool_out_XXXXXX";
  int fd = mkstemp(outName);
  if (fd < 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_adddup2(&actions, fd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  int code = -1;
  if (rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) code = WEXITSTATUS(status);
  close(fd);
  if (output) {
    std::vector<uint8_t> bytes = ReadBytes(outName);
    output->assign(bytes.begin(), bytes.end());
  }
  unlink(outName);
  return code;
}

ScopedTempFolder::ScopedTempFolder() {
  const char* old = std::getenv("TMPDIR");
  m_had = old != nullptr;
  if (old) m_old = old;
  setenv("TMPDIR", m_dir.Path().c_str(), 1);
}

ScopedTempFolder::~ScopedTempFolder() {
  if (m_had)
    setenv("TMPDIR", m_old.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

size_t ScopedTempFolder::Files() const {
  size_t n = 0;
  for (const char* pattern : {"vcd*", "clp*", "raw*", "*.fpt"})
    for (const pfs::FindEntry& e : pfs::ListFolder(m_dir.Path(), pattern)) {
      ADD_FAILURE() << "left: " << e.name;
      ++n;
    }
  return n;
}

}  // namespace audio_test
