// Test driver of the drawing layer's system tables: the built-in colours and metrics back.
#pragma once

#include "platform/gdi/system_tables_state.h"

namespace gdi::test {

// Undoes SetSysColors and SetScreenSize.
inline void ResetSystemTables() {
  std::lock_guard<std::mutex> g(Tables().lock);
  Tables().Reset();
}

}  // namespace gdi::test
