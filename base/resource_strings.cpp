// The module instance whose string table this copy of the library reads.
#include "base/cu_string.h"

namespace {
HINSTANCE g_resourceInstance = nullptr;
}

void CU_SetResourceInstance(HINSTANCE instance) { g_resourceInstance = instance; }
HINSTANCE CU_GetResourceInstance() { return g_resourceInstance; }

bool CU_LoadResourceString(UINT id, std::string& out) {
  out.clear();
  (void)id;
  return false;
}
