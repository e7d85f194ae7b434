// A tiny module that lacks the export the loader tests look for.
#include "platform/core/wintypes.h"

#include <cstdlib>

TOOLSET_EXPORT int Unrelated() { return 7; }

// Uses the C library, whose functions the loader must not hand out as this module's exports.
TOOLSET_EXPORT void* FixtureAllocate(size_t n) { return std::malloc(n); }
