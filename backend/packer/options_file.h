// The options file of a build: sections of named text values (the mask options first), written as
// 32-bit little-endian counts and offsets with zero-terminated texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "backend/packer/packer_base.h"

using OptionPairs = std::vector<std::pair<std::string, std::string>>;

struct OptionSection {
  std::string title;
  OptionPairs pairs;
};

// The mask-option pairs of a chip from the option block; oscillatorClock gets the clock the options choose.
OptionPairs MaskOptionPairs(const char* chip, const tagPackExtra& block, unsigned long& oscillatorClock);
// The file bytes of the sections.
std::string OptionsFileBytes(const std::vector<OptionSection>& sections);
