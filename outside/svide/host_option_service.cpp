// C_HostOptionService: chip items offered by the shell and the chip-change notices it received.
#include "outside/svide/host_option_service.h"

int C_HostOptionService::GetChipItems(I_CUStringList* list) {
  if (!list || chipItems.empty()) return 0;
  for (const auto& c : chipItems) list->Add(c.c_str());
  return 1;
}

void C_HostOptionService::OnChipItemChanged(const char* previousChip, int value) {
  notices.push_back(std::string(previousChip ? previousChip : "") + ", " + std::to_string(value));
}
