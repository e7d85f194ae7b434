// Frees a module whose static destructor frees another after the module kept text for the main
// thread, then ends the process: it must end well, every destructor having run (written to stdout).
#include "platform/module/module.h"

#include <unistd.h>

#include <cstring>

namespace {
void Say(const char* text) {
  (void)!write(1, text, std::strlen(text));
  (void)!write(1, "\n", 1);
}
}  // namespace

int main() {
  HMODULE holder = LoadLibrary("FixtureFreesAnother.dll");
  if (holder == nullptr) return 2;
  auto hold = reinterpret_cast<int (*)(void (*)(const char*))>(GetProcAddress(holder, "FixtureHoldAnother"));
  auto keep = reinterpret_cast<int (*)(const char*)>(GetProcAddress(holder, "FixtureKeepThreadText"));
  if (hold == nullptr || keep == nullptr || hold(Say) != 1 || keep("kept for the main thread") == 0) return 3;
  if (!FreeLibrary(holder)) return 4;
  Say("main ends");
  return 0;
}
