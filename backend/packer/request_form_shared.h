// What both request-form writers share: reading the packed file, the sums, and the sections both forms hold.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backend/packer/binary_file_identifier.h"
#include "backend/packer/packer_base.h"

// A packed file of this library read back: header, image, trailer words, extra block and the file sum.
struct PackedForm {
  C_BinaryFileIdentifier id;
  std::string path;
  const uint8_t* image = nullptr;
  int imageLength = 0;  // N
  unsigned trailer[8] = {};
  tagPackExtra extra{};
  uint16_t fileSum = 0;
};

// False when the file is not a whole packed file of this library or its file sum is wrong.
bool ReadPackedForm(const char* path, PackedForm& form);
// The chip item whose ChipItemID in "Partlore.cfg" beside the library is the ID; empty when none.
std::string FindChipItemByID(uint32_t chipId);
// Whether the name is one of the chip items listed in "Partlore.cfg" (without regard to case).
bool IsListedChipItem(const std::string& name);

uint16_t SumRomWords10(const uint8_t* data, int bytes);
uint16_t SumBytes16(const uint8_t* data, int length);
std::string GetBPPinName(int port, int bit);
const char* GetNoteName(int note);

using FormWriter = std::function<void(const std::string&)>;
std::string FormFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Checksum information, series ID and trailer line.
void WriteChecksumSections(const PackedForm& form, const FormWriter& all);
// Used and total ROM words: the map file's used size and the chip's ROM size less its program start.
void WriteRomLine(const PackedForm& form, const std::string& chipItem, const FormWriter& all);
void WriteSoftwareLine(const PackedForm& form, const FormWriter& all);
// The chip's "Voltage" in "ChipSelectInfo.cfg" beside the library; nothing when it is missing.
void WriteWorkingVoltage(const std::string& chipItem, const FormWriter& all);
void WriteClosingBlock(const FormWriter& all);
