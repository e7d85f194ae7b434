// A module that holds another one loaded and frees it from its static destructor, with text of its
// own per thread: once a thread kept some, its last free leaves it mapped until the thread's end.
#include "platform/core/wintypes.h"
#include "platform/module/module.h"

#include <string>

namespace {
using Say = void (*)(const char*);
struct Holder {
  HMODULE other = nullptr;
  Say say = nullptr;
  ~Holder() {
    if (say) say("holder ends");
    if (other) {
      BOOL freed = FreeLibrary(other);
      if (say) say(freed ? "holder freed the other" : "holder's free failed");
    }
    if (say) say("holder ended");
  }
} g_holder;
thread_local std::string t_text;
}  // namespace

TOOLSET_EXPORT int FixtureHoldAnother(Say say) {
  g_holder.say = say;
  g_holder.other = LoadLibrary("FixtureFreedByAnother.dll");
  if (g_holder.other == nullptr) return 0;
  auto tell = reinterpret_cast<void (*)(Say)>(GetProcAddress(g_holder.other, "FixtureTellEnd"));
  if (tell) tell(say);
  return tell ? 1 : 0;
}

TOOLSET_EXPORT int FixtureKeepThreadText(const char* text) {
  t_text = text;
  return static_cast<int>(t_text.size());
}
