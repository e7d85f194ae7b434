// C_ChipServiceHolder: the process-wide binding of the chip-selection service (Partlore.dll, kind 10).
#pragma once

#include "interfaces/partlore.h"
#include "platform/core/wintypes.h"

class C_ChipServiceHolder {
 public:
  // Loads Partlore.dll from this module's folder on first use; null when it cannot be had (a later call retries).
  static I_ChipSelectService* GetService();

 private:
  I_ChipSelectService* m_pService = nullptr;  // first field: the module writes it
  HMODULE m_hModule = nullptr;
};
