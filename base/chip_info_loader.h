// C_ChipInfoLoader: binds the chip-information module Partlore.dll (one binding per process).
#pragma once

#include "interfaces/partlore.h"
#include "platform/core/wintypes.h"

// Gives its user the chip-information service and typed access to the interfaces of a chip object.
// Load, or GetService on first use, fills the pointer from a binding that the loader objects
// share.
class C_ChipInfoLoader {
 public:
  C_ChipInfoLoader() = default;
  virtual ~C_ChipInfoLoader() = default;

  bool Load(HWND owner, const char* folder);
  bool LoadFromModuleDirectory(HWND owner);
  I_ChipInfoService* GetService();

  static void* QueryChipInterface(I_ChipObject* chip, int id);
  static I_ChipPortInfo* GetChipInterface3(I_ChipObject* chip) {
    // The cast from void* is unchecked, so the id and the returned type must be changed together.
    return static_cast<I_ChipPortInfo*>(QueryChipInterface(chip, kChipPortInfo));
  }
  static I_ChipFeatureInfo* GetChipInterface4(I_ChipObject* chip) {
    return static_cast<I_ChipFeatureInfo*>(QueryChipInterface(chip, kChipFeatureInfo));
  }
  static I_ChipEventInfo* GetChipInterface7(I_ChipObject* chip) {
    return static_cast<I_ChipEventInfo*>(QueryChipInterface(chip, kChipEventInfo));
  }

  // Drops this module's binding (services released, module freed).
  static void Unbind();

 private:
  // Not owned: the shared binding releases the service, not this object.
  I_ChipInfoService* m_pService = nullptr;
};
