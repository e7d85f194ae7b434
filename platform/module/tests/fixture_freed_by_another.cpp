// A module that another module loads and frees from its static destructor; it says when its end comes.
#include "platform/core/wintypes.h"

namespace {
using Say = void (*)(const char*);
Say g_say = nullptr;
struct End {
  ~End() {
    if (g_say) g_say("freed module ends");
  }
} g_end;
}  // namespace

TOOLSET_EXPORT void FixtureTellEnd(Say say) { g_say = say; }
TOOLSET_EXPORT int FixtureAlive() { return 1; }
