// C_HostOptionService: the shell's host service handed to the project option manager: the chip
// items the shell offers and the notice of a chip change.
#pragma once

#include <string>
#include <vector>

#include "project/sv_option_project.h"

class C_HostOptionService final : public I_SvOptionHostService {
 public:
  std::vector<std::string> chipItems{"K720A050", "K720A100", "K720B200", "Q720H001"};
  int changeValue = 7;
  // "previous chip, value" of every chip-change notice.
  std::vector<std::string> notices;

  int GetChipItems(I_CUStringList* list) override;
  int GetChipChangeValue() override { return changeValue; }
  void OnChipItemChanged(const char* previousChip, int value) override;
  ~C_HostOptionService() override = default;
};
