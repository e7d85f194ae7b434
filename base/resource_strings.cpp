// The module instance whose string table this copy of the library reads.
#include "base/cu_string.h"
#include "platform/module/module.h"
#include "platform/module/resources.h"

namespace {
HINSTANCE g_resourceInstance = nullptr;
}

void CU_SetResourceInstance(HINSTANCE instance) { g_resourceInstance = instance; }

// Until the module's application object records a handle, the module holding this code serves.
HINSTANCE CU_GetResourceInstance() { return g_resourceInstance ? g_resourceInstance : sys::CurrentModule(); }

bool CU_LoadResourceString(UINT id, std::string& out) {
  out.clear();
  HINSTANCE module = CU_GetResourceInstance();
  if (!module) return false;
  return sys::FindString(module, id, &out);
}
