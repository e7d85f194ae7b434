// Scratch folders, file ages and programs started with posix_spawn (never through a shell).
#include "resources/tests/res_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "platform/fs/fs.h"
#include "platform/module/resources.h"
#include "tests/support/sound_fixture.h"

extern char** environ;

namespace res_test {

// A negative offset lies in the past: -100 makes a source older than an output written now.
void SetAge(const std::string& path, int offsetSeconds) {
  FILETIME t = pfs::UnixTimeToFileTime(static_cast<int64_t>(std::time(nullptr)) + offsetSeconds);
  pfs::SetFileTimes(path, nullptr, &t, &t);
}

// The arguments reach the program unchanged, so blanks and quotes need no escaping. The list must
// hold at least the program name.
int Run(const std::vector<std::string>& argv, std::string* out) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  TempDir scratch;
  std::string capture = scratch.file("stdout.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is redirected. A file, unlike a pipe, cannot fill up and block the child
  // while the parent waits.
  posix_spawn_file_actions_addopen(&actions, 1, capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // A start failure comes back as the return value, not through errno.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // Read only after the child has ended, so the text is complete, and before the scratch folder is
  // removed on return.
  if (out) *out = testsupport::ReadFile(capture);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HavePython() {
  // The static keeps the first answer, so Python is started once per process.
  static const bool have = Run({"/usr/bin/python3", "-c", "import struct"}) == 0;
  return have;
}

std::string Script(const std::string& name) {
  return std::string(TOOLSET_SOURCE_DIR) + "/resources/tests/testdata/" + name;
}

}  // namespace res_test

namespace res_test {

std::string Wave(int rate, int samples) { return testsupport::PcmWave(rate, testsupport::Ramp(samples, 397)); }

RecordWindow::RecordWindow() {
  // The handler holds this object's address, so the object must stay in place until its destructor
  // destroys the window.
  hwnd = msg::create_target([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == kOutputRecordMessage && w == 0) {
      auto* r = reinterpret_cast<const tagOutputRecord*>(l);
      records.push_back({r->kind, r->source, r->value, r->text});
    }
    return 0;
  });
}

RecordWindow::~RecordWindow() { DestroyWindow(hwnd); }

bool RecordWindow::Has(const std::string& text) const {
  for (const auto& r : records)
    if (r.text == text) return true;
  return false;
}

std::vector<std::string> RecordWindow::Texts() const {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r.text);
  return out;
}

namespace {
// The prefixes of error and warning records, as the builder's own string table holds them.
const sys::StringEntry kPrefixes[] = {{40960, "Error: "}, {40961, "Warning: "}};
sys::ResourceRegistrar g_prefixes(kPrefixes);

// A module has to be listed here for its log to be redirected and cleared.
const char* const kLogModules[] = {"CINS744X", "KORVATH", "CSND722X", "T744X", "MELVASK",
                                   "SONWICK", "KSSNDEQUPARSER", "K744AUDEQUPARSER", "QUORVEL"};
}

StandinLogs::StandinLogs() {
  // CSND722X, for example, gets the variable CSND722X_LOG, pointing at a scratch file named
  // CSND722X.
  for (const char* m : kLogModules) setenv((std::string(m) + "_LOG").c_str(), m_dir.file(m).c_str(), 1);
}

StandinLogs::~StandinLogs() {
  for (const char* m : kLogModules) unsetenv((std::string(m) + "_LOG").c_str());
}

std::string StandinLogs::Read(const char* module) const { return testsupport::ReadFile(m_dir.file(module)); }

void StandinLogs::Clear() {
  for (const char* m : kLogModules) pfs::RemoveTree(m_dir.file(m));
}

}  // namespace res_test
