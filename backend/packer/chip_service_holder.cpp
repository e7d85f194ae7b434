// The part-number service of the chip-information module, bound once per process.
#include "backend/packer/chip_service_holder.h"

#include <mutex>
#include <string>

#include "base/file_helpers.h"
#include "platform/module/module.h"

namespace packer {

// Binds the service on the first call that succeeds and hands out the same pointer afterwards.
// Module and service are separate statics under one mutex: when the module loaded but gave no
// service, the next call skips LoadLibrary and only asks for the service again.
I_ChipSelectService* GetChipInfoService() {
  static std::mutex mutex;
  static HMODULE module = nullptr;
  static I_ChipSelectService* service = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (service) return service;
  if (!module) {
    const std::string path = std::string(GetModuleDirectory(1).GetString()) + "Partlore.dll";
    module = LoadLibrary(path.c_str());
    if (!module) return nullptr;
  }
  auto get = reinterpret_cast<PFN_GetServiceInstance>(GetProcAddress(module, "GetServiceInstance"));
  void* out = nullptr;
  if (!get || !get(kServiceChipSelect, nullptr, nullptr, &out) || !out) return nullptr;
  service = static_cast<I_ChipSelectService*>(out);
  return service;
}

}  // namespace packer
