// The packer's binding of the chip-information module's part-number service (Partlore.dll, kind 10).
#pragma once

#include "interfaces/partlore.h"

namespace packer {

// Loads Partlore.dll from this library's folder on first use; null when it cannot be had (a later call retries).
I_ChipSelectService* GetChipInfoService();

}  // namespace packer
