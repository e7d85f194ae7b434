// C_ChipInfoLoader: binds the chip-information module Partlore.dll (one binding per process).
#include "base/chip_info_loader.h"

#include <mutex>
#include <string>

#include "base/chip_prop_loader.h"
#include "base/file_helpers.h"
#include "base/mb_text.h"
#include "base/module_helpers.h"

namespace {
// Holds one chip-information service for the process and shares it between loader objects. Load
// works under a mutex, reuses the binding when the folder is the same and otherwise loads the
// module and asks it for a service, first through GetServiceInstance, then through
// CreateServiceInstance. A service got the first way belongs to the module, while a created one
// must be released. The loader objects keep a plain pointer to the service, and Unbind gives up
// the shared binding.
struct Binding {
  std::string folder;
  I_ChipInfoService* gotService = nullptr;
  HMODULE gotModule = nullptr;
  I_ChipInfoService* createdService = nullptr;
  HMODULE createdModule = nullptr;

  void Drop() {
    gotService = nullptr;  // belongs to the module
    if (gotModule) FreeLibrary(gotModule);
    gotModule = nullptr;
    // The created service goes before its module, because Release runs code that lies in that
    // module.
    if (createdService) createdService->Release();
    createdService = nullptr;
    if (createdModule) FreeLibrary(createdModule);
    createdModule = nullptr;
  }
  I_ChipInfoService* Bound() const { return gotService ? gotService : createdService; }
  // No Drop at process exit: freeing the modules from an exit-time destructor can unload the module
  // holding this code (a build ended in a crash on exit). Unbind releases them while running.
};

std::mutex g_mutex;
// Callers hold g_mutex for as long as they use the returned binding.
Binding& State() {
  static Binding b;
  return b;
}
}  // namespace

void C_ChipInfoLoader::Unbind() {
  std::lock_guard<std::mutex> lock(g_mutex);
  State().Drop();
  State().folder.clear();
}

bool C_ChipInfoLoader::Load(HWND owner, const char* folder) {
  if (!folder) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  Binding& b = State();
  // A new folder drops the old binding before the new module is loaded. Letter case does not count
  // as a difference.
  if (cu_mb::CompareNoCase(folder, b.folder.c_str()) != 0) b.Drop();
  if (I_ChipInfoService* s = b.Bound()) {
    m_pService = s;
    return true;
  }
  std::string modulePath = JoinPath(folder, kChipInfoModuleName, nullptr).str();
  std::string configPath = JoinPath(folder, kChipInfoConfigName, nullptr).str();
  HMODULE h = LoadLibraryWithMessage(modulePath.c_str(), "ChipInfo Loader", owner, 1);
  if (!h) return false;
  // The folder is noted before a service exists. If none can be had, Bound still gives null, so
  // the next Load for this folder tries again.
  b.folder = folder;
  auto get = reinterpret_cast<PFN_GetServiceInstance>(
      GetProcAddressWithMessage(h, "GetServiceInstance", "ChipInfo Loader", owner, 0));
  if (get) {
    void* out = nullptr;
    if (get(kServiceChipInfo, configPath.c_str(), nullptr, &out) && out) {
      b.gotService = static_cast<I_ChipInfoService*>(out);
      b.gotModule = h;
    }
  }
  if (!b.gotService) {
    auto create = reinterpret_cast<PFN_CreateServiceInstance>(
        GetProcAddressWithMessage(h, "CreateServiceInstance", "ChipInfo Loader", owner, 1));
    void* out = nullptr;
    if (!create || !create(kCreateChipInfoService, &out) || !out) {
      // The binding does not hold h yet, so Drop would not free it.
      FreeLibrary(h);
      return false;
    }
    auto* service = static_cast<I_ChipInfoService*>(out);
    service->Initialize(configPath.c_str());
    b.createdService = service;
    b.createdModule = h;
  }
  m_pService = b.Bound();
  return true;
}

bool C_ChipInfoLoader::LoadFromModuleDirectory(HWND owner) {
  return Load(owner, GetModuleDirectory(1).GetString());
}

I_ChipInfoService* C_ChipInfoLoader::GetService() {
  // The result of the load is not looked at: after a failure the pointer is still null, the caller
  // gets null and the next call tries again.
  if (!m_pService) LoadFromModuleDirectory(nullptr);
  return m_pService;
}

void* C_ChipInfoLoader::QueryChipInterface(I_ChipObject* chip, int id) {
  if (!chip) return nullptr;
  void* out = nullptr;
  if (!chip->QueryInterface(id, &out)) return nullptr;
  return out;
}
