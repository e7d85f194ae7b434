// Every test program keeps its emulated registry in a private file of its own, made fresh for the run,
// so suites running side by side (and the developer's own settings) never see each other's values.
// A registry file named from outside (SARVEK_REGISTRY_FILE) is kept.
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

struct SuiteRegistry {
  std::string folder, file;
  SuiteRegistry() {
    const char* given = getenv("SARVEK_REGISTRY_FILE");
    if (given && *given) return;
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/suite-registry-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    file = folder + "/registry.ini";
    setenv("SARVEK_REGISTRY_FILE", file.c_str(), 1);
  }
  ~SuiteRegistry() {
    if (folder.empty()) return;
    unlink(file.c_str());
    unlink((file + ".lock").c_str());
    rmdir(folder.c_str());
  }
};

SuiteRegistry g_suiteRegistry;

}  // namespace
