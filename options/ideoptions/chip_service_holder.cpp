// C_ChipServiceHolder: Partlore.dll's GetServiceInstance with kind 10.
#include "options/ideoptions/chip_service_holder.h"

#include <cstdio>

#include "base/cu_string.h"
#include "base/file_helpers.h"
#include "platform/module/module.h"

namespace {
// One holder serves the whole process, and GetService fills it step by step: first the module,
// then its entry point, then the service.
C_ChipServiceHolder g_holder;
}

I_ChipSelectService* C_ChipServiceHolder::GetService() {
  C_ChipServiceHolder& h = g_holder;
  // Once obtained, the service is handed out again without touching the module.
  if (h.m_pService) return h.m_pService;
  // A module that loaded is kept when a later step fails, so a retry does not load it again.
  if (!h.m_hModule) {
    C_CUString path;
    path.Format("%s/Partlore.dll", GetModuleDirectory(0).GetString());
    h.m_hModule = LoadLibrary(path.GetString());
    if (!h.m_hModule) return nullptr;
  }
  auto get = reinterpret_cast<PFN_GetServiceInstance>(GetProcAddress(h.m_hModule, "GetServiceInstance"));
  if (!get) return nullptr;
  void* out = nullptr;
  if (!get(kServiceChipSelect, nullptr, nullptr, &out) || !out) return nullptr;
  h.m_pService = static_cast<I_ChipSelectService*>(out);
  return h.m_pService;
}
